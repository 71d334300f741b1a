#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <sstream>
#include <vector>

#include "raster/edge.h"
#include "raster/frame_setup.h"
#include "raster/vertex_stage.h"
#include "raster/scanline.h"
#include "raster/span.h"
#include "raster/spanless.h"
#include "raster_fixtures.h"
#include "scene/scene.h"

namespace rv {

namespace {

// A polygon the vertex stage drops as spanless must give no span on any row,
// by either walk: one dropped that had a span loses pixels, and the test is
// worth its cost only if it drops the slivers that sit inside one column.
struct Corner {
    float x;
    float y;
};

// Spans with start != end on rows [0, height), as the walk (the triangle walk or
// the general one) leaves its edges on each row.
int spansWalked(const Outline& o, int height, bool triangles) {
    int low = height, high = -1;
    for (int k = 0; k < o.count; ++k) {
        const EdgeRows rows = o.rows(k);
        if (rows.yStart == rows.yEnd) continue;
        low = std::min(low, rows.yStart);
        high = std::max(high, rows.yEnd);
    }
    std::vector<int> resumeRows;
    for (int r = std::max(low, 0); r <= std::min(high, height - 1); ++r) resumeRows.push_back(r + 1);
    ScanScratch scratch;
    scratch.triangles = triangles;
    std::vector<Edge> edges;
    std::vector<int> ends;
    walkPolygon(o, height + 1, resumeRows, scratch, edges, ends);
    int spans = 0, begin = 0;
    for (const int end : ends) {
        for (int i = begin + 1; i < end; i += 2) {
            int start = 0, stop = 0;
            spans += spanColumns(edges[static_cast<size_t>(i - 1)], edges[static_cast<size_t>(i)], start, stop);
        }
        begin = end;
    }
    return spans;
}

struct Polygon2 {
    std::vector<float> packed;
    std::vector<int> links;

    explicit Polygon2(const std::vector<Corner>& corners) {
        const int n = static_cast<int>(corners.size());
        for (int k = 0; k < n; ++k) {
            packed.insert(packed.end(), {corners[static_cast<size_t>(k)].x, corners[static_cast<size_t>(k)].y});
            packed.insert(packed.end(), slot::plainCount, 0.5f);
            links.push_back(k == 0 ? n - 1 : k - 1);
        }
    }
    Outline outline() const { return {packed.data(), links.data(), static_cast<int>(links.size()), slot::plainCount}; }

    // Rows bounded as the vertex stage bounds them, here over every corner; a NaN y
    // is left to the stage (its sides are never drawn) and here rules the test out.
    bool spanless() const {
        const Outline o = outline();
        int low = std::numeric_limits<int>::max(), high = std::numeric_limits<int>::min();
        for (int k = 0; k < o.count; ++k) {
            if (std::isnan(o.vertex(k).y)) return false;
            low = std::min(low, edge_rows::rowOf(o.vertex(k).y));
            high = std::max(high, edge_rows::rowOf(o.vertex(k).y));
        }
        return rv::spanless(o.count, [&](int k) { return o.vertex(k).x; }, low, high);
    }

    int spansWalked(int height, bool triangles) const { return rv::spansWalked(outline(), height, triangles); }
};

std::string describe(const std::vector<Corner>& corners) {
    std::ostringstream out;
    out.precision(9);
    for (const Corner& c : corners) out << " (" << c.x << ", " << c.y << ")";
    return out.str();
}

struct SliverCase {
    const char* name;
    std::vector<Corner> corners;
    bool dropped;
};

void PrintTo(const SliverCase& c, std::ostream* out) { *out << c.name; }

class Slivers : public ::testing::TestWithParam<SliverCase> {};

constexpr int tallRows = 3000;

TEST_P(Slivers, DroppedOnlyWithoutSpans) {
    const SliverCase& c = GetParam();
    const Polygon2 polygon(c.corners);
    EXPECT_EQ(polygon.spanless(), c.dropped) << describe(c.corners);
    for (const bool triangles : {true, false}) {
        const int spans = polygon.spansWalked(tallRows + 2, triangles);
        // A case kept must show that the walk really gives a span there, or it
        // would not tell a sound test from one that drops nothing.
        if (c.dropped)
            EXPECT_EQ(spans, 0) << describe(c.corners) << (triangles ? ", triangle walk" : ", general walk");
        else
            EXPECT_GT(spans, 0) << describe(c.corners) << (triangles ? ", triangle walk" : ", general walk");
    }
}

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Table, Slivers,
    ::testing::Values(
        // Column 1000 takes x in [999.5, 1000.5).
        SliverCase{"short, inside a column", {{1000.2f, 10.2f}, {1000.45f, 14.7f}, {999.55f, 12.1f}}, true},
        // A corner past the column is walked where it is the lower end of a side, on its own row.
        SliverCase{"short, one corner on the next column's edge",
                   {{1000.2f, 10.2f}, {1000.45f, 14.7f}, {1000.5f, 12.0f}}, false},
        SliverCase{"short, one corner just past the column's other edge",
                   {{1000.2f, 10.2f}, {1000.45f, 14.7f}, {std::nextafter(999.5f, 0.0f), 12.0f}}, false},
        SliverCase{"tall, well inside a column", {{1000.1f, 0.3f}, {1000.4f, 2999.6f}, {1000.2f, 1500.2f}}, true},
        SliverCase{"tall, reaching the column's edge", {{1000.2f, 0.3f}, {1000.2f, 2999.6f}, {1000.5f, 1500.0f}}, false},
        // Every corner rounds to column 1268, but the long side's x, stepped row by
        // row, rounds past 1268.5 before its end: a test on the corners alone drops it.
        SliverCase{"drifting past the column's edge",
                   {{1268.4989f, 0.300000012f}, {1268.49878f, 48.7310791f}, {1267.59998f, 24.3655396f}}, false},
        SliverCase{"tall, left of the column's edge", {{999.49f, 0.3f}, {999.8f, 2999.6f}, {999.8f, 1500.2f}}, false},
        SliverCase{"starting far below the frame", {{-20.1f, -2500.3f}, {-20.3f, 498.6f}, {-19.8f, 100.2f}}, true},
        SliverCase{"below the frame, reaching into a column", {{5.45f, -2500.3f}, {5.55f, 498.6f}, {5.4f, 0.0f}}, false},
        SliverCase{"around column 0, wider than a column", {{-1.2f, 3.2f}, {0.4f, 40.7f}, {-1.3f, 20.1f}}, true},
        SliverCase{"quad inside a column", {{1000.2f, 10.2f}, {1000.45f, 14.7f}, {1000.3f, 20.0f}, {999.6f, 15.0f}},
                   true},
        SliverCase{"quad reaching the next column", {{1000.2f, 10.2f}, {1000.45f, 14.7f}, {1000.5f, 20.0f}, {999.6f, 15.0f}},
                   false},
        SliverCase{"wide", {{10.2f, 10.2f}, {30.45f, 14.7f}, {20.3f, 20.0f}}, false}));

// Corners the test must not trust: they are never dropped, whatever their columns.
TEST(SpanlessCorners, RulesOutWhatItCannotBound) {
    const std::vector<std::vector<Corner>> cases = {
        {{5.2f, 1.0f}, {nan, 9.0f}, {5.3f, 20.0f}},
        {{5.2f, -inf}, {5.3f, 9.0f}, {5.3f, 20.0f}},
        {{inf, 1.0f}, {5.3f, 9.0f}, {5.3f, 20.0f}},
        {{3e6f, 1.0f}, {3e6f, 9.0f}, {3e6f, 20.0f}},
        {{5.2f, 1.0f}, {5.3f, 3e6f}, {5.3f, 20.0f}},
    };
    for (const auto& corners : cases) EXPECT_FALSE(Polygon2(corners).spanless()) << describe(corners);
}

// Thin polygons at random heights, magnitudes and places within and across a
// column's bounds: every one dropped gives no span by either walk, and most of
// those that lie well inside a column are dropped.
TEST(SpanlessSweep, DroppedPolygonsGiveNoSpan) {
    std::mt19937 random(20261213);
    std::uniform_real_distribution<float> unit(0, 1);
    int dropped = 0, insideKept = 0, inside = 0;
#ifdef RV_SANITIZED
    constexpr int cases = 800;
#else
    constexpr int cases = 4000;
#endif
    for (int i = 0; i < cases; ++i) {
        const float magnitudes[] = {3, 200, 1900, 60000};
        const float column = std::round(magnitudes[i % 4] * (unit(random) * 2 - 1));
        // Corners within a column widened a little either side, so that some reach the next.
        const int count = i % 5 == 0 ? 4 : 3;
        const float heights[] = {2, 30, 400, 2500};
        const float height = heights[(i / 4) % 4] * unit(random);
        const float bottom = i % 7 == 0 ? -height / 2 : 50 * unit(random);
        std::vector<Corner> corners;
        bool within = true;
        for (int k = 0; k < count; ++k) {
            const float x = column - 0.5f + (unit(random) * 1.04f - 0.02f);
            within = within && std::fabs(x - column) < 0.45f;
            corners.push_back({x, bottom + height * unit(random)});
        }
        const Polygon2 polygon(corners);
        const bool drop = polygon.spanless();
        dropped += drop;
        inside += within;
        insideKept += within && !drop;
        if (!drop) continue;
        for (const bool triangles : {true, false})
            ASSERT_EQ(polygon.spansWalked(static_cast<int>(bottom + height) + 2, triangles), 0)
                << "case " << i << ":" << describe(corners);
    }
    EXPECT_GT(dropped, cases / 4) << dropped << " of " << cases;
    // Well inside a column, only the tallest at the largest magnitudes are kept.
    EXPECT_LT(insideKept, inside / 5) << insideKept << " of " << inside;
}


// Through the vertex stage, on polygons of its own, sharing corners and cut by
// the far plane: every polygon keeps the rows its sides cover, except those it
// drops, which the walk gives no span; and among slivers some are dropped.
TEST(SpanlessStage, DropsOnlyPolygonsWithoutSpans) {
    constexpr int size = 256;
    for (const bool shared : {false, true}) {
        Scene scene = flatScene();
        scene.beginObject();
        SceneObject& object = scene.objects.back();
        std::mt19937 random(shared ? 11 : 12);
        std::uniform_real_distribution<float> unit(0, 1);
        // Window x and y to clip coordinates (identity matrices, w = 1).
        const auto corner = [&](float x, float y, float z) {
            Vertex v;
            v.position = {2 * x / size - 1, 2 * y / size - 1, z, 1};
            v.normal = {0, 0, 1};
            return v;
        };
        // Strips of thin triangles along a column's bounds, each sharing two corners with the one before; some
        // reach past the far plane (z > 1) and are cut, some are quads.
        for (int strip = 0; strip < 60; ++strip) {
            const float column = std::round(10 + 230 * unit(random));
            const float bottom = -20 + 200 * unit(random), height = 80 * unit(random);
            const bool cut = strip % 4 == 0;
            std::vector<Vertex> points;
            for (int k = 0; k < 12; ++k)
                points.push_back(corner(column - 0.52f + 1.04f * unit(random), bottom + height * unit(random),
                                        cut && k % 5 == 2 ? 1.5f : -0.5f + unit(random)));
            for (size_t k = 0; k + 2 < points.size(); ++k) {
                std::vector<Vertex> loop(points.begin() + static_cast<std::ptrdiff_t>(k),
                                         points.begin() + static_cast<std::ptrdiff_t>(k + (k % 7 == 3 ? 2 : 3)));
                if (k % 7 == 3) loop.push_back(points[k + 2]), loop.push_back(points[k + 1]);
                for (size_t i = 0; i < loop.size(); ++i) loop[i].prev = static_cast<int>(i == 0 ? loop.size() - 1 : i - 1);
                object.addPolygon(loop);
            }
        }
        if (shared) object.shareIdenticalCorners();
        const FrameSetup setup(scene, size, size);
        VertexStage stage;
        stage.run(setup);
        int dropped = 0, sharing = 0, cuts = 0;
        for (size_t p = 0; p < stage.polygons().size(); ++p) {
            const ScreenPolygon& polygon = stage.polygons()[p];
            sharing += polygon.outline.index != nullptr;
            cuts += polygon.outline.count != static_cast<int>(object.polygons[p].count);
            int low = std::numeric_limits<int>::max(), high = std::numeric_limits<int>::min();
            for (int k = 0; k < polygon.outline.count; ++k) {
                const EdgeRows rows = polygon.outline.rows(k);
                if (rows.yStart == rows.yEnd) continue;
                low = std::min(low, rows.yStart);
                high = std::max(high, rows.yEnd);
            }
            const RowRange sides = low <= high ? RowRange{std::max(low, 0), std::max(high + 1, 0)} : RowRange{};
            const RowRange rows = stage.rows()[p];
            if (rows.begin == sides.begin && rows.end == sides.end) continue;
            ASSERT_EQ(rows.begin, rows.end) << "polygon " << p << ": neither its rows nor dropped";
            ++dropped;
            for (const bool triangles : {true, false})
                EXPECT_EQ(spansWalked(polygon.outline, size, triangles), 0) << "polygon " << p << " dropped";
        }
        EXPECT_GT(dropped, 20) << (shared ? "sharing" : "own vertices");
        EXPECT_EQ(sharing > 0, shared);
        EXPECT_GT(cuts, 0);
    }
}

} // namespace

} // namespace rv
