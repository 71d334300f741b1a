#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "raster/clipping.h"

namespace rv {

namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// A corner whose every slot is a linear function of its clip coordinates (the
// depth slot clip z, the 1/w slot 1, as clipVertexOf sets them), so an exact
// cut (t a power of two) must carry exactly these values.
ClipVertex vertexAt(const Vector4& c) {
    ColoredVertex v;
    v.normal = {c.x, c.y, c.z + c.w};
    v.s = c.y - c.x;
    v.t = c.x + c.y;
    return clipVertexOf(c, v, {c.x, c.y + c.w, c.z, c.w - c.x}, slot::count);
}

// One loop, vertices in index order, each one's prev the one before.
std::vector<ClipVertex> loopOf(const std::vector<Vector4>& corners) {
    std::vector<ClipVertex> loop;
    const int n = static_cast<int>(corners.size());
    for (int k = 0; k < n; ++k) {
        loop.push_back(vertexAt(corners[k]));
        loop.back().prev = k == 0 ? n - 1 : k - 1;
    }
    return loop;
}

bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool sameBits(const Vector4& a, const Vector4& b) {
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z) && sameBits(a.w, b.w);
}

bool sameBits(const ClipVertex& a, const ClipVertex& b) {
    for (int c = 0; c < slot::count; ++c)
        if (!sameBits(a.value[c], b.value[c])) return false;
    return sameBits(a.clip, b.clip) && a.prev == b.prev;
}

std::string describe(const Vector4& c) {
    return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.z) + ", " +
           std::to_string(c.w) + ")";
}

// With w = 1 the near plane is z = -1 and the far plane z = 1; z = -2 and z = 2
// lie as far outside as z = 0 lies inside, so most cuts are halfway.
struct ClipCase {
    const char* name;
    std::vector<Vector4> in;
    std::vector<Vector4> out;
};

void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

class ClipLoops : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipLoops, GiveTheseVerticesInThisOrderAsOneClosedLoop) {
    const ClipCase& c = GetParam();
    PolygonClipper clipper;
    clipper.clip(loopOf(c.in), slot::count);
    ASSERT_EQ(clipper.vertices.size(), c.out.size());
    const int n = static_cast<int>(c.out.size());
    for (int k = 0; k < n; ++k) {
        SCOPED_TRACE("vertex " + std::to_string(k) + ", expected at " + describe(c.out[k]));
        EXPECT_EQ(clipper.vertices[k].clip, c.out[k]) << "got " << describe(clipper.vertices[k].clip);
        ClipVertex expected = vertexAt(c.out[k]);
        expected.prev = k == 0 ? n - 1 : k - 1;
        EXPECT_TRUE(sameBits(clipper.vertices[k], expected));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ClipLoops,
    ::testing::Values(
        ClipCase{"AllInside", {{0, 0, 0, 1}, {1, 0, 0.5f, 1}, {1, 1, 0, 1}, {0, 1, -0.5f, 1}},
                 {{0, 0, 0, 1}, {1, 0, 0.5f, 1}, {1, 1, 0, 1}, {0, 1, -0.5f, 1}}},
        // The cut of the side coming in comes first, then that of the side going out.
        ClipCase{"OneBehindNearGivesAPentagon", {{0, 0, -2, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}},
                 {{0, 0.5f, -1, 1}, {0.5f, 0, -1, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}}},
        ClipCase{"TwoBehindNearGiveAQuad", {{0, 0, -2, 1}, {1, 0, -2, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}},
                 {{0, 0.5f, -1, 1}, {1, 0.5f, -1, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}}},
        ClipCase{"AllBehindNearGivesNothing", {{0, 0, -2, 1}, {1, 0, -3, 1}, {1, 1, -2, 1}}, {}},
        ClipCase{"AllBeyondFarGivesNothing", {{0, 0, 2, 1}, {1, 0, 3, 1}, {1, 1, 2, 1}}, {}},
        // Behind the eye w < 0, and a projection puts z below -w there.
        ClipCase{"BehindTheEyeIsOutside", {{0, 0, -2, -1}, {1, 0, 0, 1}, {1, 1, 0, 1}},
                 {{0.75f, 0.75f, -0.5f, 0.5f}, {0.75f, 0, -0.5f, 0.5f}, {1, 0, 0, 1}, {1, 1, 0, 1}}},
        // Near first, then far on what the near plane left.
        ClipCase{"CrossingBothPlanes", {{0, 0, -2, 1}, {1, 0, 0, 1}, {1, 1, 2, 1}, {0, 1, 0, 1}},
                 {{0, 0.5f, -1, 1}, {0.5f, 0, -1, 1}, {1, 0, 0, 1}, {1, 0.5f, 1, 1}, {0.5f, 1, 1, 1}, {0, 1, 0, 1}}},
        // A vertex at distance 0 is inside and is its own cut: no second copy of it.
        ClipCase{"OnTheNearPlaneIsInsideAndNotDoubled", {{0, 0, -1, 1}, {1, 0, -2, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}},
                 {{0, 0, -1, 1}, {1, 0.5f, -1, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}}},
        ClipCase{"OnTheFarPlaneIsInsideAndNotDoubled", {{0, 0, 1, 1}, {1, 0, 2, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}},
                 {{0, 0, 1, 1}, {1, 0.5f, 1, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}}},
        // A NaN corner has no place to cut towards: it leaves, with its two sides.
        ClipCase{"NaNDepthIsOutside", {{0, 0, nan, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}},
                 {{1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}}},
        ClipCase{"NaNWIsOutside", {{0, 0, 0, nan}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}},
                 {{1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}}},
        // Only the corner on the plane survives: a single point is no polygon.
        ClipCase{"LeftDegenerateIsDropped", {{0, 0, -1, 1}, {1, 0, -2, 1}, {0, 1, -2, 1}}, {}}),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return std::string(info.param.name); });

TEST(ClipCut, CarriesEverySlotFromTheInsideEnd) {
    // d = z + w: 1 inside, -3 outside, so the cut lies a quarter of the way along.
    std::vector<ClipVertex> loop = loopOf({{1, 2, 0, 1}, {5, -2, -4, 1}, {1, 6, 0, 1}});
    const auto set = [](ClipVertex& v, const Vector3& normal, float s, float t, const Color& color) {
        ColoredVertex from;
        from.normal = normal;
        from.s = s;
        from.t = t;
        from.prev = v.prev;
        v = clipVertexOf(v.clip, from, color, slot::count);
    };
    set(loop[0], {0, 0, 1}, 0.25f, 1, {1, 0, 0.5f, 1});
    set(loop[1], {-4, 8, 5}, 1.25f, -3, {0, 1, 0.25f, 0});
    PolygonClipper clipper;
    clipper.clip(loop, slot::count);
    // Order: vertex 0, the cut going out to vertex 1, the cut coming back from it, vertex 2.
    ASSERT_EQ(clipper.vertices.size(), 4u);
    const ClipVertex& cut = clipper.vertices[1];
    EXPECT_EQ(cut.clip, (Vector4{2, 1, -1, 1}));
    const float expected[slot::count] = {-1, 0.5f, 0, 1, -1, 2, 2, 0.75f, 0.25f, 0.4375f, 0.75f};
    for (int c = 0; c < slot::count; ++c) EXPECT_EQ(cut.value[c], expected[c]) << "slot " << c;
    EXPECT_EQ(cut.prev, 0);
    EXPECT_EQ(clipper.vertices[2].clip, (Vector4{2, 4, -1, 1}));
}

// Without vertex colours only the slots before the colour ones are interpolated.
TEST(ClipCut, InterpolatesOnlyThePolygonsSlots) {
    std::vector<ClipVertex> loop = loopOf({{1, 2, 0, 1}, {5, -2, -4, 1}, {1, 6, 0, 1}});
    for (ClipVertex& v : loop)
        for (int c = slot::plainCount; c < slot::count; ++c) v.value[c] = -7;
    PolygonClipper clipper;
    clipper.clip(loop, slot::plainCount);
    ASSERT_EQ(clipper.vertices.size(), 4u);
    EXPECT_EQ(clipper.vertices[1].value[slot::normalZ], vertexAt({2, 1, -1, 1}).value[slot::normalZ]);
    EXPECT_EQ(clipper.vertices[1].value[slot::colorR], -7) << "copied from the inside end, never interpolated";
}

// Both triangles of a quad split along a diagonal that crosses the near plane
// walk the diagonal in opposite directions. Each must cut it at the same bits.
TEST(ClipCut, ASharedSideIsCutAtTheSameBitsFromBothSides) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> any(-3, 3), ahead(0.2f, 3);
    for (int i = 0; i < 200; ++i) {
        // a behind the near plane (z < -w), b, c, d ahead of it and before the far plane.
        const float aw = ahead(random);
        const Vector4 a{any(random), any(random), -aw - ahead(random), aw};
        auto front = [&] {
            const float w = ahead(random) + 1;
            return Vector4{any(random), any(random), any(random) * w / 3.5f, w};
        };
        const Vector4 b = front(), c = front(), d = front();
        PolygonClipper first, second;
        first.clip(loopOf({a, b, c}), slot::count);
        second.clip(loopOf({a, c, d}), slot::count);
        ASSERT_EQ(first.vertices.size(), 4u);
        ASSERT_EQ(second.vertices.size(), 4u);
        // Output orders: (cut c-a, cut a-b, b, c) and (cut d-a, cut a-c, c, d).
        ClipVertex fromSecond = second.vertices[1];
        fromSecond.prev = first.vertices[0].prev;
        EXPECT_TRUE(sameBits(first.vertices[0], fromSecond)) << "case " << i;
    }
}

TEST(ClipPolygon, WhollyInsideComesBackUnchangedWhateverItsLoops) {
    // Two loops, the second linked against the order of its indices: nothing for the
    // clipper to reorder when nothing needs cutting.
    std::vector<ClipVertex> loop = loopOf({{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0.5f, 1}, {0.2f, 0.2f, 0, 1},
                                           {0.6f, 0.2f, 0, 1}, {0.4f, 0.6f, 0, 1}});
    loop[0].prev = 3;
    loop[4].prev = 5;
    loop[5].prev = 6;
    loop[6].prev = 4;
    PolygonClipper clipper;
    clipper.clip(loop, slot::count);
    ASSERT_EQ(clipper.vertices.size(), loop.size());
    for (size_t k = 0; k < loop.size(); ++k) EXPECT_TRUE(sameBits(clipper.vertices[k], loop[k])) << k;
}

TEST(ClipPolygon, ClipsEachLoopOnItsOwnAndLaysThemOutInTurn) {
    // An outline with one corner behind the near plane, a hole wholly inside and a
    // loop wholly behind; the clipper is reused from a polygon that left more vertices.
    std::vector<ClipVertex> big =
        loopOf({{-1, -1, -2, 1}, {1, -1, 0, 1}, {1, 1, 0, 1}, {0, 2, 0, 1}, {-1, 1, 0, 1}, {-2, 0, 0, 1}});
    PolygonClipper clipper;
    clipper.clip(big, slot::count);
    ASSERT_EQ(clipper.vertices.size(), 7u);

    std::vector<ClipVertex> vertices;
    auto addLoop = [&](const std::vector<Vector4>& corners) {
        const int base = static_cast<int>(vertices.size());
        for (ClipVertex v : loopOf(corners)) {
            v.prev += base;
            vertices.push_back(v);
        }
    };
    addLoop({{0, 0, -2, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}});
    addLoop({{0.2f, 0.2f, 0, 1}, {0.6f, 0.2f, 0, 1}, {0.4f, 0.6f, 0, 1}});
    addLoop({{0, 0, -3, 1}, {1, 0, -3, 1}, {1, 1, -3, 1}});
    clipper.clip(vertices, slot::count);

    const std::vector<Vector4> expected = {{0, 0.5f, -1, 1}, {0.5f, 0, -1, 1}, {1, 0, 0, 1},       {1, 1, 0, 1},
                                           {0, 1, 0, 1},     {0.2f, 0.2f, 0, 1}, {0.6f, 0.2f, 0, 1}, {0.4f, 0.6f, 0, 1}};
    const std::vector<int> prev = {4, 0, 1, 2, 3, 7, 5, 6};
    ASSERT_EQ(clipper.vertices.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(clipper.vertices[k].clip, expected[k]) << k;
        EXPECT_EQ(clipper.vertices[k].prev, prev[k]) << k;
    }
}

} // namespace

} // namespace rv
