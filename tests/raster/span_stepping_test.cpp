// The vector span stepping against the scalar code that defines it, bit for
// bit, on every Highway target compiled in and supported here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "raster/span_shading.h"
#include "raster/span_stepping.h"
#include "raster_fixtures.h"

namespace rv {

namespace {

struct Stepped {
    alignas(64) float values[steppedColorCount][shadingBatch];
    float* out[steppedColorCount];
    Stepped() {
        for (int c = 0; c < steppedColorCount; ++c) out[c] = values[c];
    }
};

// Steps of every kind: ordinary, tiny and huge (so that additions round), and
// values that turn infinite or NaN on the way.
SpanStepping someStepping(std::mt19937& random) {
    std::uniform_real_distribution<float> uniform(-2, 2);
    SpanStepping s{};
    for (int c = 0; c < steppedColorCount; ++c) {
        s.value[c] = uniform(random) * (c % 3 == 0 ? 1e6f : 1);
        s.step[c] = uniform(random) * (c % 4 == 0 ? 1e-5f : 0.1f);
    }
    s.value[5] = std::numeric_limits<float>::max();
    s.step[5] = std::numeric_limits<float>::max() / 64;
    s.value[6] = std::numeric_limits<float>::infinity();
    s.step[6] = -std::numeric_limits<float>::infinity();
    s.step[7] = std::numeric_limits<float>::denorm_min();
    return s;
}

// Batches of lengths around every group of 4, 8 and 16 lanes and up to a full
// batch, one after the other, as span filling takes them; with and without the
// colour slots, whose group of four takes a vector of its own on four lanes.
TEST(SpanStepping, MatchesTheScalarStepsOnEveryTarget) {
    const std::vector<int> counts = {1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 33, 0, 127, shadingBatch, 2};
    for (const bool colors : {false, true})
        for (const std::int64_t target : simdTargets()) {
            std::mt19937 random(17);
            SpanStepping scalar = someStepping(random), vector = scalar;
            const TargetChoice choice(target);
            const int values = colors ? steppedColorCount : steppedCount;
            for (const int count : counts) {
                Stepped expected, got;
                stepSpanScalar(scalar, count, expected.out, colors);
                stepSpanSimd(vector, count, got.out, colors);
                for (int c = 0; c < values; ++c)
                    ASSERT_EQ(std::memcmp(expected.values[c], got.values[c], sizeof(float) * count), 0)
                        << targetName(target) << ", value " << c << ", batch of " << count << ", colours " << colors;
                ASSERT_EQ(std::memcmp(scalar.value, vector.value, sizeof(float) * values), 0)
                    << targetName(target) << ": where the values stop after a batch of " << count << ", colours "
                    << colors;
            }
        }
}

// Without vertex colours nothing is written to the colour arrays: a polygon
// without them pays for none of their stores.
TEST(SpanStepping, LeavesTheColourSlotsAloneWithoutColours) {
    for (const std::int64_t target : simdTargets()) {
        const TargetChoice choice(target);
        std::mt19937 random(5);
        SpanStepping stepping = someStepping(random);
        Stepped got;
        for (int c = steppedCount; c < steppedColorCount; ++c) std::fill_n(got.values[c], shadingBatch, -7.0f);
        stepSpanSimd(stepping, 37, got.out);
        for (int c = steppedCount; c < steppedColorCount; ++c)
            EXPECT_EQ(std::count(got.values[c], got.values[c] + shadingBatch, -7.0f), shadingBatch)
                << targetName(target) << ", slot " << c;
    }
}

// The steps' divisions, in one vector division or, across a whole power of two
// columns, by multiplying with its reciprocal: the scalar divisions' bits for
// column counts of both kinds, either sign, and differences that round, vanish
// below the normal range, overflow or are not numbers.
TEST(SpanSteps, DivideAsTheScalarDivisionsOnEveryTarget) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float columns[] = {1, 2, 3, 4, 5, 7, 8, 16, 96, 128, 1000, 1024, 65536, 3e7f, 16777216, -1, -2, -3, -8, -1000};
    const float specials[] = {0, -0.0f, 1e-45f, -1e-40f, 1e-38f, 3e38f, -3e38f, inf, -inf,
                              std::numeric_limits<float>::quiet_NaN(), 1, 1.0000001f, 0.1f, -7.5f};
    std::mt19937 random(23);
    std::uniform_real_distribution<float> uniform(-1e4f, 1e4f);
    for (const std::int64_t target : simdTargets()) {
        const TargetChoice choice(target);
        for (const float n : columns)
            for (int round = 0; round < 8; ++round) {
                SpanStepping scalar{}, vector{};
                alignas(64) float ends[16];
                for (int c = 0; c < 16; ++c) {
                    const bool special = (c + round) % 3 == 0;
                    scalar.value[c] = vector.value[c] =
                        special ? specials[static_cast<size_t>(c + round) % std::size(specials)] : uniform(random);
                    ends[c] = special ? specials[static_cast<size_t>(c * 5 + round) % std::size(specials)]
                                      : uniform(random);
                }
                divideStepsScalar(scalar, ends, n);
                divideStepsSimd(vector, ends, n);
                for (int c = 0; c < 16; ++c)
                    ASSERT_TRUE(sameBits(scalar.step[c], vector.step[c]))
                        << targetName(target) << ", " << n << " columns, slot " << c << ": " << scalar.step[c]
                        << " vs " << vector.step[c];
            }
    }
}

} // namespace

} // namespace rv
