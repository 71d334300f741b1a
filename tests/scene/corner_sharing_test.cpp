#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "scene/mesh.h"

namespace rv {

namespace {

// Corners are one vertex only where every bit a screen vertex is made of agrees: a -0 against a 0, a w of
// another value or a colour of another value would change the bits of the frame if they were shared.
TEST(CornerSharing, MatchesCornersThatAgreeToTheBit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vertex second;
        bool colours;
        Color secondColour;
        bool shared;
    };
    const Vertex first{{0.5f, 0.25f, 0, 1}, {0, 0, 1}, 0, 0.75f, 2};
    const auto with = [&](auto change) {
        Vertex v = first;
        change(v);
        return v;
    };
    const Color white{1, 1, 1, 1};
    const Case cases[] = {
        {"the same bits", first, false, white, true},
        {"s of -0 against 0", with([](Vertex& v) { v.s = -0.0f; }), false, white, false},
        {"another w", with([](Vertex& v) { v.position.w = 2; }), false, white, false},
        {"another normal", with([](Vertex& v) { v.normal.y = 1e-30f; }), false, white, false},
        {"t NaN against a number", with([&](Vertex& v) { v.t = nan; }), false, white, false},
        {"another link only", with([](Vertex& v) { v.prev = 0; }), false, white, true},
        {"another colour", first, true, {1, 0.5f, 1, 1}, false},
        {"another colour, colours off", first, false, {1, 0.5f, 1, 1}, true},
    };
    for (const Case& c : cases) {
        SceneObject object;
        object.addPolygon(std::vector<Vertex>{first, first, first});
        object.addPolygon(std::vector<Vertex>{c.second, first, first});
        object.vertexColors = c.colours;
        object.colors.assign(6, white);
        object.colors[3] = c.secondColour;
        object.shareIdenticalCorners();
        const std::vector<std::uint32_t> expected{0, 0, 0, c.shared ? 0u : 3u, 0, 0};
        EXPECT_EQ(std::vector<std::uint32_t>(object.sameAs.entries().begin(), object.sameAs.entries().end()), expected)
            << c.name;
        EXPECT_EQ(object.sameCorner(0, 3), c.shared) << c.name;
    }
}

// A table that names an earlier first corner shares; anything else leaves the corner standing for itself,
// without reading past the table.
TEST(CornerSharing, OnlyAnEarlierFirstCornerIsShared) {
    const std::vector<std::uint32_t> table{0, 0, 7, 1, 3, 4, UINT32_MAX};
    const bool expected[] = {false, true, false, false, false, false, false};
    for (std::size_t k = 0; k < table.size(); ++k) EXPECT_EQ(sharesEarlierCorner(table, k), expected[k]) << k;
}

} // namespace

} // namespace rv
