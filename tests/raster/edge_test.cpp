#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "raster/edge.h"
#include "raster/pixel_index.h"
#include "raster_fixtures.h"

namespace rv {

namespace {

TEST(EdgeSetUp, SpreadsTheEndsOverWholeRows) {
    VertexMaker v;
    Edge e(v.at(20.7f, 8.6f), v.at(10.2f, 3.4f));
    EXPECT_EQ(e.yStart, 3);
    EXPECT_EQ(e.yEnd, 9);
    EXPECT_EQ(e.dy(), 6);
    EXPECT_FLOAT_EQ(e.dxdy, 1.75f);
    EXPECT_EQ(e.x, 10.2f) << "no sub-pixel correction on the first row";
    for (int i = 0; i < 6; ++i) e.step();
    EXPECT_FLOAT_EQ(e.x, 20.7f);
}

TEST(EdgeSetUp, RowsOfTheEnds) {
    struct Case {
        float y;
        int row;
    };
    // Halves go up; below zero the sum truncates toward zero.
    for (const Case c : {Case{3.6f, 4}, {4.4f, 4}, {2.5f, 3}, {-1.2f, 0}, {-0.5f, 0}, {-1.5f, -1}, {-1.6f, -1}}) {
        VertexMaker v;
        const Edge e(v.at(0, c.y), v.at(0, 100));
        EXPECT_EQ(e.yStart, c.row) << "y = " << c.y;
    }
}

TEST(EdgeSetUp, OrdersTheEnds) {
    VertexMaker v;
    ScreenVertex& low = v.at(1, 2);
    ScreenVertex& high = v.at(5, 7);
    // An edge starts with its lower end's x.
    EXPECT_EQ(Edge(low, high).x, low.x);
    EXPECT_EQ(Edge(high, low).x, low.x);
    ScreenVertex& level = v.at(9, 2);
    EXPECT_EQ(Edge(low, level).x, level.x) << "on equal y the second argument is the lower end";
    EXPECT_EQ(Edge(level, low).x, low.x);
}

TEST(EdgeSetUp, StepByMatchesRepeatedSteps) {
    VertexMaker v;
    ScreenVertex& a = v.at(1.3f, 0.2f, 0.1f);
    ScreenVertex& b = v.at(7.9f, 12.6f, 0.8f, {1, 0, 0});
    setTexOverW(a, {0.1f, 0.2f, 0.5f});
    setTexOverW(b, {0.9f, 0.4f, 0.25f});
    Edge stepped(a, b);
    Edge jumped = stepped;
    for (int i = 0; i < 3; ++i) stepped.step();
    jumped.stepBy(3);
    EXPECT_FLOAT_EQ(jumped.x, stepped.x);
    for (int c = 0; c < slot::plainCount; ++c) EXPECT_FLOAT_EQ(jumped.value[c], stepped.value[c]) << "slot " << c;
}

TEST(EdgeSetUp, NonFiniteEndsStayDefined) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    VertexMaker v;
    const Edge throughEye(v.at(3, -inf), v.at(4, 1e30f));
    EXPECT_EQ(throughEye.yStart, -((1 << 30) - 1));
    EXPECT_EQ(throughEye.yEnd, (1 << 30) - 1);
    const Edge undefined(v.at(3, nan), v.at(4, 10));
    EXPECT_EQ(undefined.yStart, undefined.yEnd) << "an end without a position makes the edge one that is never drawn";
}

// Edges set up and step their slots four at a time. Each slot must still get
// its own scalar arithmetic: a division by the rows for the values, one
// reciprocal multiplied in for the colours, and steps that add only its own
// increment; lanes past the polygon's slots must stay zero and never be read
// from beyond a packed vertex (which ends where its slots do).
TEST(EdgeSetUp, EverySlotGetsItsOwnScalarArithmetic) {
    struct Case {
        const char* name;
        int slots;
        float lowY, highY;
    };
    for (const Case c : {Case{"plain", slot::plainCount, 0.4f, 7.6f}, Case{"coloured", slot::count, -2.2f, 1.9f},
                         Case{"plainTall", slot::plainCount, 3.5f, 1000.2f},
                         Case{"colouredOneRow", slot::count, 5.1f, 5.3f}}) {
        SCOPED_TRACE(c.name);
        const size_t size = static_cast<size_t>(packedSize(c.slots));
        // Exactly two packed vertices: a read past the upper one's last slot leaves the allocation.
        std::vector<float> packed(2 * size);
        for (size_t k = 0; k < packed.size(); ++k) packed[k] = 0.7f * static_cast<float>(k) - 1.3f / static_cast<float>(k + 1);
        packed[0] = 2.25f, packed[1] = c.lowY, packed[size] = 9.5f, packed[size + 1] = c.highY;
        const VertexRef low = packedVertex(packed.data()), high = packedVertex(packed.data() + size);
        Edge e(high, low, c.slots);
        const float dy = static_cast<float>(e.yEnd - e.yStart);
        ASSERT_EQ(e.dy(), dy);
        // The column is divided alongside the slots, in a lane of the last group: its own division all the same.
        EXPECT_TRUE(sameBits(e.x, low.x));
        EXPECT_TRUE(sameBits(e.dxdy, dy == 0 ? 0 : (high.x - low.x) / dy)) << e.dxdy;
        for (int k = 0; k < c.slots; ++k) {
            SCOPED_TRACE("slot " + std::to_string(k));
            EXPECT_TRUE(sameBits(e.value[k], low.value[k]));
            const float difference = high.value[k] - low.value[k];
            const float step = dy == 0 ? 0 : k < slot::plainCount ? difference / dy : difference * (1 / dy);
            EXPECT_TRUE(sameBits(e.dValue[k], step)) << e.dValue[k] << " against " << step;
        }
        Edge stepped = e;
        for (int row = 0; row < 5; ++row) stepped.step();
        for (int k = 0; k < c.slots; ++k) {
            float expected = e.value[k];
            for (int row = 0; row < 5; ++row) expected += e.dValue[k];
            EXPECT_TRUE(sameBits(stepped.value[k], expected)) << "slot " << k << " after five steps";
        }
        float expectedX = e.x;
        for (int row = 0; row < 5; ++row) expectedX += e.dxdy;
        EXPECT_TRUE(sameBits(stepped.x, expectedX));
        // The rest of the last group of four, stepped with the slots.
        for (int k = c.slots; k % 4 != 0; ++k) EXPECT_EQ(stepped.value[k], 0) << "lane " << k << " past the slots";
    }
}

TEST(PixelIndex, SaturatesAndTruncates) {
    const double inf = std::numeric_limits<double>::infinity();
    constexpr int limit = (1 << 30) - 1;
    EXPECT_EQ(truncateToIndex(2.9), 2);
    EXPECT_EQ(truncateToIndex(-2.9), -2);
    EXPECT_EQ(truncateToIndex(1e12), limit);
    EXPECT_EQ(truncateToIndex(-inf), -limit);
    EXPECT_EQ(truncateToIndex(std::nan("")), 0);
    EXPECT_EQ(truncateToIndex(1e7 + 0.5), 10000000) << "ordinary large values are untouched";
}

} // namespace

} // namespace rv
