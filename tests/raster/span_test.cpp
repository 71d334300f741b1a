#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "raster/band_renderer.h"
#include "raster/span.h"
#include "raster/span_visibility.h"
#include "raster_fixtures.h"

namespace rv {

namespace {

// One span on row 5 of a 16 x 16 frame, between two hand-set edges.
struct SpanFixture : ::testing::Test {
    Scene scene = flatScene();
    FrameBuffer frame;
    MemoryImage image{16, 16};
    VertexMaker v;

    SpanFixture() { prepareFrame(frame, 16, 16); }

    // A vertical edge at x whose values are those of its lower end.
    Edge edgeAt(float x, float z = 0.5f, const Vector3& normal = {0, 0, 1}) {
        return Edge(v.at(x, 0, z, normal), v.at(x, 10, z, normal));
    }
    void fill(const Edge& left, const Edge& right, const Material& material = plainMaterial()) {
        fillSpan(scene, frame, &image, 5, left, right, material);
    }
    float depthAt(int x) const { return frame.depth()[5 * 16 + x]; }
    bool drawn(int x) const { return depthAt(x) != FrameBuffer::empty; }
};

TEST_F(SpanFixture, CoversTheRoundedHalfOpenRange) {
    fill(edgeAt(10.4f, 0.1f), edgeAt(12.5f, 0.4f));
    for (int x = 0; x < 16; ++x) EXPECT_EQ(drawn(x), x >= 10 && x <= 12) << "column " << x;
    EXPECT_EQ(depthAt(10), 0.1f);
    EXPECT_FLOAT_EQ(depthAt(11), 0.2f) << "three pixels share the difference";
    EXPECT_FLOAT_EQ(depthAt(12), 0.3f);
    EXPECT_EQ(image.spansOpened, 1);
    EXPECT_EQ(frame.stats.fragmentsCovered, 3);
}

TEST_F(SpanFixture, EmptySpanOpensNoBracket) {
    fill(edgeAt(10.6f), edgeAt(11.4f));
    EXPECT_EQ(image.spansOpened, 0);
    EXPECT_EQ(frame.stats.spans, 0);
}

TEST_F(SpanFixture, LeftClippingAdvancesTheAttributes) {
    // -2.7 gives column -2: nine steps to column 7, two of them skipped.
    fill(edgeAt(-2.7f, 0.0f), edgeAt(7.3f, 0.9f));
    for (int x = 0; x < 16; ++x) EXPECT_EQ(drawn(x), x < 7) << "column " << x;
    EXPECT_FLOAT_EQ(depthAt(0), 0.2f);
    EXPECT_FLOAT_EQ(depthAt(6), 0.8f);
}

TEST_F(SpanFixture, RightClippingStopsAtTheFrameWidth) {
    fill(edgeAt(3.2f), edgeAt(40.0f));
    for (int x = 0; x < 16; ++x) EXPECT_EQ(drawn(x), x >= 3) << "column " << x;
    EXPECT_EQ(image.pointsPlotted, 13);
}

TEST_F(SpanFixture, SpansBesideTheFrameOpenAnEmptyBracket) {
    fill(edgeAt(-9.0f), edgeAt(-2.0f));
    fill(edgeAt(20.0f), edgeAt(25.0f));
    EXPECT_EQ(image.spansOpened, 2);
    EXPECT_EQ(image.pointsPlotted, 0);
}

TEST_F(SpanFixture, NonFiniteEnds) {
    const float inf = std::numeric_limits<float>::infinity();
    fill(edgeAt(std::nanf("")), edgeAt(8));
    fill(edgeAt(2), edgeAt(std::nanf("")));
    EXPECT_EQ(image.spansOpened, 0) << "a span without a position is skipped";
    fill(edgeAt(-inf), edgeAt(inf));
    EXPECT_EQ(image.spansOpened, 1);
    EXPECT_EQ(image.pointsPlotted, 16) << "infinite ends saturate and the row is clipped to the frame";
}

TEST_F(SpanFixture, ZeroNormalDropsOnlyThatFragment) {
    frame.depth()[5 * 16 + 2] = 0.7f;
    // Normals +z to -z over four pixels: the third pixel's normal is exactly zero.
    fill(edgeAt(0, 0.5f, {0, 0, 1}), edgeAt(4, 0.5f, {0, 0, -1}));
    EXPECT_TRUE(drawn(0));
    EXPECT_TRUE(drawn(1));
    EXPECT_EQ(depthAt(2), 0.7f) << "the dropped fragment leaves the depth buffer alone";
    EXPECT_TRUE(drawn(3));
    EXPECT_EQ(image.pointsPlotted, 3);
}

TEST_F(SpanFixture, EveryFragmentTakesThePolygonsMaterial) {
    Material material;
    material.diffuse = {0.5f, 0.25f, 0, 1};
    material.specular = {0.25f, 0.25f, 0.25f, 1};
    // A black light adds no diffuse term; with shininess 0 its specular term is the specular colour.
    scene.lights.push_back({{0, 0, 1}, {0, 0, 0, 1}});
    fill(edgeAt(2), edgeAt(6), material);
    for (int x = 2; x < 6; ++x)
        EXPECT_EQ(image.at(x, 5), (Color{0.75f, 0.5f, 0.25f, 1})) << "diffuse under full ambient plus specular at " << x;
}


// A span lying behind what its row holds is passed over without stepping it,
// judged by a bound on the rounding of its depths: whatever the bound says,
// each column must end as the test of its own stepped depth decides. Row 5 is
// filled first with depths `stored` away from the span's exact ones.
struct HiddenCase {
    const char* name;
    float zLeft, zRight;
    // Added to the span's exact depth at each column for the depth stored there.
    float storedOffset;
    // Columns [emptyFrom, width) hold nothing (-1: none).
    int emptyFrom = -1;
    // Every column stores the span's nearest exact depth plus the offset.
    bool flat = false;
};

void PrintTo(const HiddenCase& c, std::ostream* out) { *out << c.name; }

class HiddenSpans : public ::testing::TestWithParam<HiddenCase> {};

TEST_P(HiddenSpans, EachColumnAsItsOwnTestDecides) {
    const HiddenCase& c = GetParam();
    constexpr int width = 400;
    for (const bool simd : {false, true}) {
        Scene scene = flatScene();
        scene.simd = simd;
        FrameBuffer frame;
        MemoryImage image(width, 8);
        prepareFrame(frame, width, 8);
        VertexMaker v;
        const Edge left(v.at(0, 0, c.zLeft), v.at(0, 10, c.zLeft));
        const Edge right(v.at(width, 0, c.zRight), v.at(width, 10, c.zRight));
        // The depths span filling steps to, one float addition after the other.
        std::vector<float> depth(width);
        const float dz = (c.zRight - c.zLeft) / static_cast<float>(width);
        float z = c.zLeft;
        for (int x = 0; x < width; ++x, z += dz) depth[x] = z;
        float* row = frame.depth() + 5 * width;
        for (int x = 0; x < width; ++x) {
            const double exact = c.zLeft + (static_cast<double>(c.zRight) - c.zLeft) * x / width;
            const double base = c.flat ? std::min(c.zLeft, c.zRight) : exact;
            row[x] = c.emptyFrom >= 0 && x >= c.emptyFrom ? FrameBuffer::empty
                                                          : static_cast<float>(base + c.storedOffset);
        }
        const std::vector<float> before(row, row + width);
        fillSpan(scene, frame, &image, 5, left, right);
        long passed = 0;
        for (int x = 0; x < width; ++x) {
            const bool passes = depth[x] < before[x];
            passed += passes;
            ASSERT_TRUE(sameBits(row[x], passes ? depth[x] : before[x]))
                << (simd ? "vector" : "scalar") << ", column " << x << ": " << row[x];
        }
        EXPECT_EQ(frame.stats.fragmentsPlotted, passed);
        EXPECT_EQ(frame.stats.fragmentsCovered, width);
        EXPECT_EQ(image.spansOpened, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HiddenSpans,
    ::testing::Values(HiddenCase{"far behind", 0.3f, 0.7f, -0.1f}, HiddenCase{"far in front", 0.3f, 0.7f, 0.1f},
                      // Within the rounding of 400 additions: only each column's own test can tell.
                      HiddenCase{"a hair behind", 0.3f, 0.7f, -1e-7f},
                      HiddenCase{"a hair in front", 0.3f, 0.7f, 1e-7f},
                      HiddenCase{"equal", 0.5f, 0.5f, 0},
                      HiddenCase{"large depths", -3e5f, 7e5f, -1e-1f},
                      HiddenCase{"behind with an empty end", 0.3f, 0.7f, -0.1f, 350},
                      HiddenCase{"nothing stored", 0.3f, 0.7f, -0.1f, 0},
                      // Steps of -0.6 units in the last place each round to a whole unit: the
                      // stepped depths end 160 units nearer than the exact line, in front of
                      // depths no nearer than the line anywhere.
                      HiddenCase{"rounding runs ahead", 0.75f, 0.75f - 240 * 0x1p-24f, 0, -1, true}));

// The depths span filling gives the columns [xFirst, xEnd) of a span from xStart
// to xEnd between edge depths a and b, one float operation after the other:
// the plain fragment-by-fragment reference for the bound.
std::vector<float> steppedDepths(float a, float b, int xStart, int xEnd, int xFirst) {
    const float step = (b - a) / static_cast<float>(xEnd - xStart);
    float z = a;
    if (xStart < 0) z += static_cast<float>(-xStart) * step;
    std::vector<float> depths;
    for (int x = xFirst; x < xEnd; ++x, z += step) depths.push_back(z);
    return depths;
}

// Short spans, spans reaching past column 0 and depths at the ends of the range,
// with each column's stored depth right at its fragment's: the fragment there
// fails its test on an equal depth and passes on the next float behind it.
struct BoundCase {
    const char* name;
    float a, b;
    int xStart, xEnd;
};

void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.name; }

class SpanBound : public ::testing::TestWithParam<BoundCase> {};
class SpanFillingBound : public ::testing::TestWithParam<BoundCase> {};

// No column may be cut off the visible run while its fragment would pass.
TEST_P(SpanBound, NeverHidesAFragmentThatPasses) {
    const BoundCase& c = GetParam();
    const int xFirst = std::max(c.xStart, 0);
    const std::vector<float> z = steppedDepths(c.a, c.b, c.xStart, c.xEnd, xFirst);
    const int count = static_cast<int>(z.size());
    const int columns = c.xEnd - c.xStart;
    // All equal: every fragment fails; then each one alone passes, by the smallest step.
    for (int passing = -1; passing < count; ++passing) {
        std::vector<float> row(z);
        if (passing >= 0) row[passing] = std::nextafter(z[passing], std::numeric_limits<float>::infinity());
        const int visible = visibleColumns(c.a, c.b, columns, row.data(), count);
        ASSERT_GE(visible, 0);
        ASSERT_LE(visible, count);
        EXPECT_GT(visible, passing) << "column " << xFirst + passing << " passes but was cut off";
    }
    // A surface clearly in front of both ends hides all of it.
    const float nearest = std::min(c.a, c.b);
    if (std::fabs(c.a) < 1e36f && std::fabs(c.b) < 1e36f) {
        const std::vector<float> front(z.size(), nearest - 0.01f * std::fabs(nearest) - 1e-30f);
        EXPECT_EQ(visibleColumns(c.a, c.b, columns, front.data(), count), 0);
    }
}

const BoundCase boundCases[] = {
    BoundCase{"one column, nearer to the right", 0.5f, 0.2f, 3, 4},
    BoundCase{"one column, farther to the right", 0.2f, 0.5f, 3, 4},
    BoundCase{"two columns", 0.7f, 0.1f, 3, 5}, BoundCase{"three columns", 0.1f, 0.9f, 3, 6},
    BoundCase{"three columns, nearer to the right", 0.9f, 0.1f, 3, 6},
    BoundCase{"four columns, nearer to the right", 0.9f, 0.1f, 2, 6},
    BoundCase{"four columns, steps that round", 0.3f, 0.7000001f, 5, 9},
    BoundCase{"equal ends", 0.5f, 0.5f, 0, 3},
    BoundCase{"through zero", -0.5f, 0.5f, 0, 3},
    BoundCase{"left of column 0", 0.9f, 0.1f, -2, 2},
    BoundCase{"far left of column 0", 0.9f, 0.1f, -1000, 3},
    BoundCase{"far left, farther to the right", 0.1f, 0.9f, -1000, 3},
    BoundCase{"huge", 3e36f, 1e36f, 0, 3}, BoundCase{"huge, far left", -1e36f, 9e36f, -500, 7},
    BoundCase{"tiny", 1e-40f, 3e-41f, 0, 3}, BoundCase{"tiny, far left", 3e-41f, 1e-40f, -77, 2},
    BoundCase{"tiny to zero", 0x1p-149f, 0, 0, 2},
    BoundCase{"beyond the bound's range", 2e37f, 3e38f, 0, 3},
    BoundCase{"infinite end", 0.5f, std::numeric_limits<float>::infinity(), 0, 3},
    BoundCase{"NaN end", std::numeric_limits<float>::quiet_NaN(), 0.5f, 0, 3}
};

INSTANTIATE_TEST_SUITE_P(Table, SpanBound, ::testing::ValuesIn(boundCases));

// The cases with depths that shading lights: all but the huge and not finite ones.
std::vector<BoundCase> litBoundCases() {
    std::vector<BoundCase> lit;
    for (const BoundCase& c : boundCases)
        if (std::fabs(c.a) < 1e30f && std::fabs(c.b) < 1e30f) lit.push_back(c);
    return lit;
}

INSTANTIATE_TEST_SUITE_P(Table, SpanFillingBound, ::testing::ValuesIn(litBoundCases()));

// The same spans through span filling, scalar and in vector lanes, on a row of
// 16 columns: with every stored depth equal to its fragment's, nothing is
// drawn; with one of them the next float behind, exactly that fragment is.
TEST_P(SpanFillingBound, DrawsExactlyTheFragmentsThatPass) {
    const BoundCase& c = GetParam();
    constexpr int width = 16;
    // Edge columns that round to xStart and xEnd (towards zero, after adding a half).
    auto edgeX = [](int column) { return static_cast<float>(column) + (column < 0 ? -0.7f : -0.2f); };
    for (const bool simd : {false, true}) {
        Scene scene = flatScene();
        scene.simd = simd;
        VertexMaker v;
        const Edge left(v.at(edgeX(c.xStart), 0, c.a), v.at(edgeX(c.xStart), 10, c.a));
        const Edge right(v.at(edgeX(c.xEnd), 0, c.b), v.at(edgeX(c.xEnd), 10, c.b));
        FrameBuffer frame;
        MemoryImage image(width, 8);
        prepareFrame(frame, width, 8);
        fillSpan(scene, frame, &image, 5, left, right);
        const std::vector<float> drawn(frame.depth() + 5 * width, frame.depth() + 6 * width);
        const int xFirst = std::max(c.xStart, 0), rowEnd = std::min(c.xEnd, width);
        int lit = 0;
        for (int x = 0; x < width; ++x) {
            const bool inside = x >= xFirst && x < rowEnd;
            if (!inside) {
                ASSERT_EQ(drawn[x], FrameBuffer::empty) << "column " << x;
            }
            lit += inside && drawn[x] != FrameBuffer::empty;
        }
        ASSERT_GT(lit, 0);
        for (int passing = -1; passing < width; ++passing) {
            if (passing >= 0 && drawn[passing] == FrameBuffer::empty) continue;
            prepareFrame(frame, width, 8);
            float* row = frame.depth() + 5 * width;
            for (int x = 0; x < width; ++x) row[x] = drawn[x];
            if (passing >= 0) row[passing] = std::nextafter(drawn[passing], std::numeric_limits<float>::infinity());
            const std::vector<float> before(row, row + width);
            fillSpan(scene, frame, &image, 5, left, right);
            for (int x = 0; x < width; ++x)
                ASSERT_TRUE(sameBits(row[x], x == passing ? drawn[x] : before[x]))
                    << (simd ? "vector" : "scalar") << ", column " << x << " with column " << passing << " passing";
            EXPECT_EQ(frame.stats.fragmentsPlotted, passing >= 0 ? 1 : 0);
        }
    }
}

// A sweep of spans of 1 to 40 columns, some starting left of column 0, with
// depths of every size: each column alone passing must stay in the visible run.
TEST(SpanBoundSweep, NeverHidesAFragmentThatPasses) {
    // Not the low bits of a linear congruential sequence: they repeat every few
    // draws, and gave spans of six widths only, nearly all starting left of column 0.
    std::mt19937 random(12345);
    auto next = [&] { return static_cast<std::uint32_t>(random()); };
    auto depth = [&] {
        const float scale = std::ldexp(1.0f, static_cast<int>(next() % 200) - 140);
        return (static_cast<float>(next() % 20001) / 10000.0f - 1.0f) * scale;
    };
    for (int trial = 0; trial < 4000; ++trial) {
        const int columns = 1 + static_cast<int>(next() % 40);
        const int xStart = next() % 4 == 0 ? -static_cast<int>(next() % static_cast<std::uint32_t>(columns)) : 0;
        const float a = depth();
        const float b = next() % 3 == 0 ? a + depth() * 1e-6f : depth();
        const int xEnd = xStart + columns;
        const int xFirst = std::max(xStart, 0);
        const std::vector<float> z = steppedDepths(a, b, xStart, xEnd, xFirst);
        const int count = static_cast<int>(z.size());
        for (int passing = 0; passing < count; ++passing) {
            std::vector<float> row(z);
            row[passing] = std::nextafter(z[passing], std::numeric_limits<float>::infinity());
            ASSERT_GT(visibleColumns(a, b, columns, row.data(), count), passing)
                << "a " << a << ", b " << b << ", columns " << xStart << ".." << xEnd << ", passing " << passing;
        }
    }
}

// The exact test of spans of one to eight columns against each fragment's
// own, one by one, four lanes at once and eight: depths of every size, ends a
// hair apart, spans cut short by the frame's right side, and stored depths at,
// a float before and a float behind each fragment's, or far off. One column
// too many draws nothing wrong but costs a span's set-up; one too few loses a
// fragment that passes.
TEST(ShortSpanVisibility, CountsUpToTheLastFragmentThatPasses) {
    std::mt19937 random(777);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); };
    auto depth = [&] {
        const float scale = std::ldexp(1.0f, below(200) - 140);
        return (static_cast<float>(below(20001)) / 10000.0f - 1.0f) * scale;
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (int trial = 0; trial < 12000; ++trial) {
        const int columns = 1 + below(exactVisibilityColumns);
        ASSERT_TRUE(shortVisibilityFits(below(9), columns));
        const int count = below(4) == 0 ? 1 + below(columns) : columns;
        const float a = trial % 50 == 0 ? std::nanf("") : depth();
        const float b = below(3) == 0 ? a + depth() * 1e-6f : depth();
        const std::vector<float> z = steppedDepths(a, b, 0, columns, 0);
        // Eight depths: the columns past `count` hold nothing, where any fragment would pass.
        std::vector<float> row(exactVisibilityColumns, FrameBuffer::empty);
        int want = 0;
        for (int j = 0; j < count; ++j) {
            const float here = z[static_cast<size_t>(j)];
            switch (below(5)) {
            case 0: row[static_cast<size_t>(j)] = here; break;
            case 1: row[static_cast<size_t>(j)] = std::nextafter(here, inf); break;
            case 2: row[static_cast<size_t>(j)] = std::nextafter(here, -inf); break;
            case 3: row[static_cast<size_t>(j)] = FrameBuffer::empty; break;
            default: row[static_cast<size_t>(j)] = depth();
            }
            if (here < row[static_cast<size_t>(j)]) want = j + 1;
        }
        ASSERT_EQ(shortVisibleColumns(a, b, columns, row.data(), count), want)
            << "a " << a << ", b " << b << ", " << columns << " columns, " << count << " in the frame";
        if (columns <= fourLaneColumns) {
            ASSERT_EQ(shortVisibleColumnsOfFour(a, b, columns, row.data(), count), want)
                << "four at once: a " << a << ", b " << b << ", " << columns << " columns, " << count << " in the frame";
        }
        ASSERT_EQ(shortVisibleColumnsOfEight(a, b, columns, row.data(), count), want)
            << "eight at once: a " << a << ", b " << b << ", " << columns << " columns, " << count << " in the frame";
    }
    // Spans the exact test leaves to the bound: wider ones, and those starting left
    // of column 0, whose first depth is advanced by a product of the step.
    EXPECT_FALSE(shortVisibilityFits(-1, 2));
    EXPECT_FALSE(shortVisibilityFits(0, exactVisibilityColumns + 1));
    EXPECT_FALSE(shortVisibilityFits(0, 0));
}

// flatScene with one light and a shiny material, its object begun: every
// fragment lit, so a value a span gets wrong shows in its colour.
Scene litFlatScene() {
    Scene scene = flatScene();
    scene.ambient = {0.2f, 0.2f, 0.2f, 1};
    scene.addLight({0.3f, 0.5f, 2}, {1, 1, 1, 1});
    scene.setMaterial({0.8f, 0.6f, 0.4f, 1}, {0.5f, 0.5f, 0.5f, 1}, 20);
    scene.beginObject();
    return scene;
}

// The scene drawn in vector lanes on every target, on one and two threads in
// bands of `bandRows`, must give `scalar` (its frame with scene.simd off); a
// failure writes the scalar picture with the differing pixels in red.
void expectVectorFramesAsScalar(Scene& scene, const Drawn& scalar, int width, int height, int bandRows,
                                const char* pictureName) {
    scene.simd = true;
    for (const std::int64_t target : simdTargets()) {
        const TargetChoice choice(target);
        for (const int threads : {1, 2}) {
            SCOPED_TRACE(targetName(target) + ", " + std::to_string(threads) + " threads");
            BandRenderer renderer(threads, bandRows);
            const Drawn drawn = drawInBands(scene, width, height, renderer);
            expectSame(scalar, drawn, width);
            if (!::testing::Test::HasFailure()) continue;
            MemoryImage picture(width, height);
            std::vector<bool> marked(drawn.depth.size());
            picture.beginSpan();
            for (size_t i = 0; i < marked.size(); ++i) {
                marked[i] = !sameBits(drawn.depth[i], scalar.depth[i]) || drawn.colors[i * 3] != scalar.colors[i * 3] ||
                            drawn.colors[i * 3 + 1] != scalar.colors[i * 3 + 1] ||
                            drawn.colors[i * 3 + 2] != scalar.colors[i * 3 + 2];
                picture.plot(static_cast<int>(i % width), static_cast<int>(i / width),
                             {scalar.colors[i * 3], scalar.colors[i * 3 + 1], scalar.colors[i * 3 + 2], 1});
            }
            picture.endSpan();
            FAIL() << "differing pixels in red: " << writeDiffPicture(pictureName, picture, marked);
        }
    }
}

// Disjoint strips three columns wide, all of one material and lit: their spans
// of one to three fragments fill the queue's batch again and again, without a
// shared pixel to flush it early, and a span that no longer fits the batch's
// room is taken in two parts. Drawn in vector lanes on every target, in one
// band or several, the frame must be the scalar one's.
TEST(ShortSpans, FillBatchesAsTheScalarFrame) {
    constexpr int width = 64, height = 64;
    Scene scene = litFlatScene();
    auto at = [&](float x, float y, float z) {
        scene.addVertex(x / (width / 2.0f) - 1, y / (height / 2.0f) - 1, z);
    };
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 16; ++column) {
            const float x0 = 4.0f * static_cast<float>(column) + 0.3f, y0 = 6.0f * static_cast<float>(row) + 0.2f;
            const float z = 0.1f * static_cast<float>((row + column) % 7) - 0.3f;
            scene.normal = {0.1f * static_cast<float>(column % 5) - 0.2f, 0.05f * static_cast<float>(row), 1};
            scene.beginPolygon();
            at(x0, y0, z);
            at(x0 + 3, y0, z + 0.05f);
            at(x0 + 3, y0 + 5, z);
            scene.beginPolygon();
            at(x0, y0, z);
            at(x0 + 3, y0 + 5, z);
            at(x0, y0 + 5, z - 0.05f);
        }
    scene.simd = false;
    const Drawn scalar = drawPlain(scene, width, height);
    ASSERT_GT(scalar.stats.fragmentsPlotted, 3 * shadingBatch);
    expectVectorFramesAsScalar(scene, scalar, width, height, 16, "short_spans");
}

// Triangles across the frame's left side, each leaving its rows one to four
// columns inside: a span from left of column 0 advances every value by the
// columns cut off before its first fragment, however few fragments it has
// left. Lit at slanted normals and depths and in vertex colours, so that a
// value taken from the left edge as it stands shows in the frame, which must
// be the scalar one's on every target.
TEST(ShortSpans, CutByTheLeftSideGiveTheScalarFrame) {
    constexpr int width = 16, height = 40;
    Scene scene = litFlatScene();
    auto at = [&](float x, float y, float z) {
        scene.setNormal(0.05f * x, 0.02f * y, 1);
        scene.addVertex(x / (width / 2.0f) - 1, y / (height / 2.0f) - 1, z);
    };
    float y = 0.2f;
    for (const float reach : {0.7f, 1.6f, 2.4f, 3.3f, 4.2f})
        for (const float from : {-0.8f, -2.6f, -5.3f}) {
            scene.beginPolygon();
            at(from, y, -0.4f);
            at(reach, y + 1.1f, 0.3f);
            at(from, y + 2.3f, 0.1f);
            y += 2.5f;
        }
    colourFromPositions(scene.objects.back());
    scene.simd = false;
    const Drawn scalar = drawPlain(scene, width, height);
    ASSERT_GT(scalar.stats.fragmentsPlotted, 30);
    expectVectorFramesAsScalar(scene, scalar, width, height, 8, "short_spans_cut");
}

// Thin triangles behind a wall, through it and before it, one to nine columns
// wide, starting at every column from the frame's left side and near and past
// its right one: the walk counts a short span wholly hidden itself and tests
// the others four or eight columns at once where as many depths can be read,
// one by one near the right side, and hands a wider one on. Every span,
// column and fragment must count and draw as the span-by-span frame has them;
// a span cut by the right side counted at its full width, or a column past the
// span let through, shows in the counters or the depths.
TEST(HiddenShortSpans, CountAndDrawAsTheSpanBySpanFrame) {
    constexpr int width = 20, height = 40;
    Scene scene = flatScene();
    scene.beginObject();
    auto at = [&](float x, float y, float z) {
        scene.addVertex(x / (width / 2.0f) - 1, y / (height / 2.0f) - 1, z);
    };
    auto triangle = [&](float x0, float y0, float x1, float y1, float x2, float y2, float z0, float z1) {
        scene.beginPolygon();
        at(x0, y0, z0);
        at(x1, y1, z1);
        at(x2, y2, z0);
    };
    // The wall, at depth 0 over the whole frame.
    triangle(0, 0, width, 0, width, height, 0, 0);
    triangle(0, 0, width, height, 0, height, 0, 0);
    struct Depths {
        float left, right;
    };
    // Behind, in front, and through the wall from either side.
    const Depths depths[] = {{0.5f, 0.5f}, {-0.5f, -0.5f}, {-0.3f, 0.4f}, {0.4f, -0.3f}};
    const int starts[] = {0, 1, 7, width - 5, width - 4, width - 3, width - 2, width - 1, width, width + 1};
    float y = 0.3f;
    for (const float columns : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f})
        for (const int start : starts) {
            const Depths& z = depths[static_cast<size_t>(start) % std::size(depths)];
            // Two rows or so of spans `columns` wide from column `start`, a little further down each time.
            const float x = static_cast<float>(start) + 0.2f;
            triangle(x, y, x + columns, y + 0.6f, x, y + 2.4f, z.left, z.right);
            y += 0.35f;
            if (y > height - 3) y = 0.3f;
        }
    const Drawn plain = drawPlain(scene, width, height);
    ASSERT_LT(plain.stats.fragmentsPlotted, plain.stats.fragmentsCovered) << "some spans are hidden";
    for (const bool simd : {false, true})
        for (const int threads : {1, 2}) {
            SCOPED_TRACE(std::string(simd ? "vector" : "scalar") + ", " + std::to_string(threads) + " threads");
            scene.simd = simd;
            BandRenderer renderer(threads, 8);
            expectSame(plain, drawInBands(scene, width, height, renderer), width);
        }
}

// The walks' quick column test against spanColumn end by end, on every pair of
// ends from a table around where the quick test hands over to the careful one
// (|x| near 2^30) and through NaN and infinities: a wrong hand-over clamps or
// wraps a far column and draws a span across the frame, or one a NaN end should drop.
TEST(SpanColumns, AgreesWithSpanColumnAtEveryEnd) {
    const float inf = std::numeric_limits<float>::infinity();
    const float big = std::ldexp(1.0f, 30);
    const float ends[] = {0.0f, -0.0f, 0.5f, -0.5f, std::nextafter(0.5f, 0.0f), -0.49999997f, 1.5f, 2.5f, 639.5f,
                          std::nextafter(big, 0.0f), big, std::nextafter(big, inf), -std::nextafter(big, 0.0f), -big,
                          -std::nextafter(big, inf), 3e9f, -3e9f, std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min(), inf, -inf, std::nanf("")};
    for (const float l : ends)
        for (const float r : ends) {
            Edge left{}, right{};
            left.x = l;
            right.x = r;
            int start = 7, end = 7;
            const bool filled = spanColumns(left, right, start, end);
            if (std::isnan(l) || std::isnan(r)) {
                EXPECT_FALSE(filled) << l << " to " << r;
                continue;
            }
            const int wantStart = spanColumn(l), wantEnd = spanColumn(r);
            EXPECT_EQ(filled, wantStart != wantEnd) << l << " to " << r;
            EXPECT_EQ(start, wantStart) << l << " to " << r;
            EXPECT_EQ(end, wantEnd) << l << " to " << r;
        }
}

} // namespace

} // namespace rv
