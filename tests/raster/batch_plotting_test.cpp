// The vector depth test and plotting against the scalar code that defines it,
// bit for bit, on every Highway target compiled in and supported here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "raster/batch_plotting.h"
#include "raster/frame_buffer.h"
#include "raster/span_shading.h"
#include "raster_fixtures.h"

namespace rv {

namespace {

constexpr int rowWidth = 150;

struct Row {
    std::vector<float> depth = std::vector<float>(rowWidth);
    std::vector<float> rgb = std::vector<float>(rowWidth * 3);
};

// Depths drawn from a few values, so that the batch's equal, nearer, farther
// and NaN depths all meet a stored empty, equal or NaN one.
float someDepth(std::mt19937& random) {
    const float choices[] = {0.25f, 0.5f, 0.75f, -0.5f, FrameBuffer::empty, std::numeric_limits<float>::quiet_NaN()};
    return choices[std::uniform_int_distribution<int>(0, 5)(random)];
}

struct Case {
    int first;
    int begin;
    int end;
};

// Ranges that start and end on, before and after lane boundaries, up to a
// whole batch reaching the row's end.
TEST(BatchPlotting, MatchesTheScalarPlottingOnEveryTarget) {
    const std::vector<Case> cases = {{0, 0, 1},   {3, 0, 3},    {0, 0, 4},   {5, 0, 5},  {0, 0, 7},
                                     {1, 0, 8},   {0, 0, 9},    {7, 0, 15},  {0, 0, 16}, {2, 0, 17},
                                     {0, 5, 33},  {0, 16, 48},  {9, 3, 100}, {0, 0, 0},  {rowWidth - shadingBatch, 0, shadingBatch},
                                     {rowWidth - 17, 0, 17}};
    std::mt19937 random(2);
    std::uniform_real_distribution<float> channel(0, 1);
    for (const Case& c : cases)
        for (const bool colors : {true, false}) {
            Row start;
            for (float& d : start.depth) d = someDepth(random);
            for (float& v : start.rgb) v = channel(random);
            alignas(64) float z[shadingBatch];
            ShadedBatch shaded;
            for (int i = 0; i < shadingBatch; ++i) {
                z[i] = someDepth(random);
                shaded.lit[i] = random() % 4 == 0 ? 0 : -1;
                for (float* component : shaded.color) component[i] = channel(random);
            }
            Row expected = start;
            const PlotCounts want = plotBatchScalar(expected.depth.data(), colors ? expected.rgb.data() : nullptr,
                                                    c.first, z, shaded, c.begin, c.end);
            for (const std::int64_t target : simdTargets()) {
                const TargetChoice choice(target);
                Row got = start;
                const PlotCounts counts = plotBatchSimd(got.depth.data(), colors ? got.rgb.data() : nullptr, c.first,
                                                        z, shaded, c.begin, c.end);
                const std::string where = targetName(target) + ", fragments " + std::to_string(c.begin) + " to " +
                                          std::to_string(c.end) + " from column " + std::to_string(c.first) +
                                          (colors ? "" : ", depth only");
                EXPECT_EQ(counts.shaded, want.shaded) << where;
                EXPECT_EQ(counts.plotted, want.plotted) << where;
                EXPECT_EQ(std::memcmp(got.depth.data(), expected.depth.data(), rowWidth * sizeof(float)), 0) << where;
                EXPECT_EQ(std::memcmp(got.rgb.data(), expected.rgb.data(), rowWidth * 3 * sizeof(float)), 0) << where;
            }
        }
}

// A batch gathered from many spans, plotted where each fragment lies, with no
// depth test: batches of lengths on and off lane boundaries, lit throughout or
// with one fragment dark in a whole group of lanes or in the last few, each at
// its own pixel of a frame whose width is no lane count, on every target.
TEST(ScatteredPlotting, StoresEachLitFragmentAtItsOwnPixel) {
    constexpr int width = 37, height = 23;
    struct Scattered {
        int count;
        // The dark fragment, or -1.
        int dark;
    };
    const std::vector<Scattered> cases = {{1, -1}, {7, -1}, {16, -1}, {37, -1}, {shadingBatch, -1},
                                          {shadingBatch, 3},  {33, 32}, {9, 8},   {0, -1}};
    std::mt19937 random(9);
    std::uniform_real_distribution<float> channel(0, 1);
    for (const Scattered& c : cases)
        for (const bool colors : {true, false}) {
            std::vector<int> pixels(width * height);
            std::iota(pixels.begin(), pixels.end(), 0);
            std::shuffle(pixels.begin(), pixels.end(), random);
            FragmentBatch batch;
            ShadedBatch shaded;
            batch.count = c.count;
            for (int i = 0; i < c.count; ++i) {
                batch.x[i] = static_cast<float>(pixels[i] % width);
                batch.y[i] = static_cast<float>(pixels[i] / width);
                batch.z[i] = channel(random);
                shaded.lit[i] = i == c.dark ? 0 : -1;
                for (float* component : shaded.color) component[i] = channel(random);
            }
            const std::vector<float> startDepth(width * height, FrameBuffer::empty), startRgb(width * height * 3, -1);
            std::vector<float> wantDepth = startDepth, wantRgb = startRgb;
            for (int i = 0; i < c.count; ++i) {
                if (i == c.dark) continue;
                wantDepth[pixels[i]] = batch.z[i];
                if (colors)
                    for (int k = 0; k < 3; ++k) wantRgb[pixels[i] * 3 + k] = shaded.color[k][i];
            }
            const long wantCount = c.count - (c.dark >= 0 ? 1 : 0);
            auto check = [&](auto plot, const std::string& where) {
                std::vector<float> depth = startDepth, rgb = startRgb;
                EXPECT_EQ(plot(depth.data(), colors ? rgb.data() : nullptr), wantCount) << where;
                EXPECT_EQ(depth, wantDepth) << where;
                EXPECT_EQ(rgb, wantRgb) << where;
            };
            const std::string batchName = std::to_string(c.count) + " fragments, dark " + std::to_string(c.dark) +
                                          (colors ? "" : ", depth only");
            check([&](float* d, float* rgb) { return plotScatteredScalar(d, rgb, width, batch, shaded); },
                  "scalar, " + batchName);
            for (const std::int64_t target : simdTargets()) {
                const TargetChoice choice(target);
                check([&](float* d, float* rgb) { return plotScatteredSimd(d, rgb, width, batch, shaded); },
                      targetName(target) + ", " + batchName);
            }
        }
}

} // namespace

} // namespace rv
