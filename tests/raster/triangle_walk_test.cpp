#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <random>
#include <ostream>
#include <vector>

#include "raster/frame_setup.h"
#include "raster/frame_view.h"
#include "raster/scanline.h"
#include "raster_fixtures.h"

namespace rv {

namespace {

// A triangle through the triangle walk and through the general one, on the same
// outline: the same edges must join on the same rows in the same order and be
// compared in x alike, or ties, shared corners and crossing sides pair other
// edges, and a pixel, a depth or a span count differs.
struct TriangleCase {
    const char* name;
    std::array<std::array<float, 3>, 3> corners;  // window x, y and depth
};

void PrintTo(const TriangleCase& c, std::ostream* out) { *out << c.name; }

constexpr int side = 24;

class TriangleWalkCheck : public ::testing::Test {
protected:
    // Draws the outline over `rows`, resumed at rows.begin from the general walk's
    // edges there when `resumed`.
    FrameResult draw(MemoryImage& image, const Outline& outline, bool triangles, RowRange rows, bool resumed) {
        FrameBuffer frame;
        prepareFrame(frame, side, side);
        const FrameSetup setup(scene, side, side);
        ScanScratch scratch;
        scratch.triangles = triangles;
        std::vector<Edge> active;
        std::vector<int> ends;
        ScanResume resume{rows.begin, {}};
        if (resumed) {
            ScanScratch walk;
            walk.triangles = triangles;
            const int at[] = {rows.begin};
            walkPolygon(outline, side, at, walk, active, ends);
            resume.active = active;
        }
        scanPolygon(outline, setup, FrameView(frame, &image), shadedMaterial(setup, plainMaterial()), rows, {}, scratch,
                    resumed ? &resume : nullptr);
        return captureFrame(frame, image);
    }

    // The edges kept before each resume row, by the triangle walk and by the
    // general one: the same edges, to the bit, in the same order (which decides
    // ties in x when a band picks them up).
    void expectSameResumes(const Outline& outline, const std::string& what) {
        const int at[] = {3, 7, 11, 12, 20};
        std::vector<Edge> kept[2];
        std::vector<int> ends[2];
        for (const bool triangles : {false, true}) {
            ScanScratch walk;
            walk.triangles = triangles;
            walkPolygon(outline, side, at, walk, kept[triangles], ends[triangles]);
        }
        ASSERT_EQ(ends[true], ends[false]) << what;
        ASSERT_EQ(kept[true].size(), kept[false].size()) << what;
        for (size_t i = 0; i < kept[false].size(); ++i) {
            const Edge &fast = kept[true][i], &general = kept[false][i];
            bool same = fast.yStart == general.yStart && fast.yEnd == general.yEnd && sameBits(fast.x, general.x) &&
                        sameBits(fast.dxdy, general.dxdy);
            for (int c = 0; c < outline.slots; ++c)
                same = same && sameBits(fast.value[c], general.value[c]) && sameBits(fast.dValue[c], general.dValue[c]);
            EXPECT_TRUE(same) << what << ": kept edge " << i << " differs";
        }
    }

    // `picture` names the diff picture written on a failure.
    void expectAlike(const Outline& outline, const std::string& what, const std::string& picture) {
        expectSameResumes(outline, what);
        for (const RowRange rows : {RowRange{0, side}, RowRange{7, 13}, RowRange{11, side}})
            for (const bool resumed : {false, true}) {
                if (resumed && rows.begin == 0) continue;
                MemoryImage fastImage(side, side), generalImage(side, side);
                const FrameResult fast = draw(fastImage, outline, true, rows, resumed);
                const FrameResult general = draw(generalImage, outline, false, rows, resumed);
                const std::string difference = bitDifference(fast, general);
                if (difference.empty()) continue;
                std::vector<bool> marked(static_cast<size_t>(side) * side);
                for (size_t i = 0; i < marked.size(); ++i)
                    marked[i] = !sameBits(fast.depth[i], general.depth[i]) || !sameBits(fast.rgb[i * 3], general.rgb[i * 3]);
                ADD_FAILURE() << what << ", rows " << rows.begin << " to " << rows.end
                              << (resumed ? ", resumed" : "") << ": " << difference << "; picture: "
                              << writeDiffPicture("triangle_walk_" + picture, fastImage, marked);
            }
    }

    Scene scene = [] {
        Scene s = flatScene();
        s.ambient = {0.5f, 0.25f, 1, 1};
        return s;
    }();
};

class TriangleWalk : public TriangleWalkCheck, public ::testing::WithParamInterface<TriangleCase> {};

TEST_P(TriangleWalk, FillsAsTheGeneralWalk) {
    const TriangleCase& c = GetParam();
    VertexMaker v;
    // With and without colour slots: a run between corners steps the two kinds
    // apart, and a colour lane stepped or left behind shows in the kept edges.
    // Each corner first in turn: which side comes first decides the order of
    // sides that join on one row, and which corner of a side is the lower one.
    for (int turn = 0; turn < 3; ++turn)
        for (const int slots : {slot::plainCount, slot::count}) {
            // Packed as the vertex stage keeps them.
            std::vector<float> corners;
            for (int k = 0; k < 3; ++k) {
                const auto& [x, y, z] = c.corners[static_cast<size_t>((k + turn) % 3)];
                const ScreenVertex& corner = v.at(x, y, z, {x, y, 1});
                corners.insert(corners.end(), {corner.x, corner.y});
                corners.insert(corners.end(), corner.value, corner.value + slot::plainCount);
                if (slots > slot::plainCount) corners.insert(corners.end(), {0.25f, x * 0.01f, y * 0.03f, 1});
            }
            // Both ways round the loop (the side order decides ties), and links that do
            // not close a loop, as a scene may hand over: one with a side of no length,
            // one with a side twice, both of whose copies end where the third side starts.
            const std::array<std::array<int, 3>, 4> linkings = {{{2, 0, 1}, {1, 2, 0}, {0, 0, 1}, {1, 0, 1}}};
            for (const auto& links : linkings) {
                const Outline outline{corners.data(), links.data(), 3, slots};
                expectAlike(outline, "corner " + std::to_string(turn) + " first, slots " + std::to_string(slots) +
                                         ", links " + std::to_string(links[0]) + std::to_string(links[1]) +
                                         std::to_string(links[2]),
                            c.name);
            }
        }
}

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Table, TriangleWalk,
    ::testing::Values(
        TriangleCase{"ordinary", {{{4, 1, 0.1f}, {20, 10, 0.5f}, {8, 20, 0.9f}}}},
        TriangleCase{"thin", {{{2, 2, 0.2f}, {2.1f, 21, 0.3f}, {2.4f, 2.2f, 0.4f}}}},
        TriangleCase{"sliver crossing itself in float", {{{3, 1, 0.2f}, {3.0001f, 23, 0.3f}, {3.0002f, 12, 0.4f}}}},
        TriangleCase{"collinear", {{{1, 1, 0.5f}, {10, 10, 0.5f}, {20, 20, 0.5f}}}},
        TriangleCase{"one point", {{{5, 5, 0.5f}, {5, 5, 0.5f}, {5, 5, 0.5f}}}},
        TriangleCase{"one row high", {{{1, 5.2f, 0.1f}, {20, 5.4f, 0.2f}, {10, 5.6f, 0.3f}}}},
        TriangleCase{"two rows high", {{{1, 5.2f, 0.1f}, {20, 5.6f, 0.2f}, {10, 6.6f, 0.3f}}}},
        TriangleCase{"corners on row boundaries", {{{3, 2.5f, 0.1f}, {15, 7.5f, 0.2f}, {8, 12.5f, 0.3f}}}},
        TriangleCase{"corners on band rows", {{{3, 7, 0.1f}, {15, 11, 0.2f}, {8, 13, 0.3f}}}},
        TriangleCase{"equal x at the start", {{{5, 1, 0.1f}, {5, 20, 0.2f}, {15, 10, 0.3f}}}},
        TriangleCase{"flat bottom", {{{5, 3, 0.1f}, {15, 3, 0.2f}, {5, 18, 0.3f}}}},
        TriangleCase{"flat top", {{{5, 3, 0.1f}, {15, 18, 0.2f}, {5, 18, 0.3f}}}},
        TriangleCase{"below and above the frame", {{{3, -10, 0.1f}, {20, 5, 0.2f}, {8, 40, 0.3f}}}},
        TriangleCase{"wholly below the frame", {{{3, -10, 0.1f}, {20, -5, 0.2f}, {8, -2, 0.3f}}}},
        TriangleCase{"left and right of the frame", {{{-30, 2, 0.1f}, {50, 9, 0.2f}, {-8, 20, 0.3f}}}},
        TriangleCase{"NaN corner", {{{3, 2, 0.1f}, {nan, 9, 0.2f}, {8, 20, 0.3f}}}},
        TriangleCase{"NaN row", {{{3, 2, 0.1f}, {12, nan, 0.2f}, {8, 20, 0.3f}}}},
        TriangleCase{"NaN depth", {{{3, 2, nan}, {12, 9, 0.2f}, {8, 20, 0.3f}}}},
        TriangleCase{"infinite corners", {{{-inf, 3, 0.1f}, {inf, 12, 0.2f}, {8, 20, 0.3f}}}},
        TriangleCase{"through the near plane", {{{-3e9f, -2e9f, -5}, {4e9f, 1e9f, 7}, {8, 20, 0.3f}}}},
        TriangleCase{"spans from far left to far right", {{{-5e9f, 1, 0.1f}, {5e9f, 1, 0.2f}, {0, 20, 0.3f}}}},
        TriangleCase{"infinite rows", {{{3, -inf, 0.1f}, {12, 9, 0.2f}, {8, inf, 0.3f}}}},
        // Its ys sum to infinity, not NaN: the walk's way for corners without a NaN y takes it.
        TriangleCase{"one infinite row", {{{3, 2, 0.1f}, {12, 9, 0.2f}, {8, inf, 0.3f}}}}));

// Beyond the table: many small triangles with corners on a quarter-row lattice,
// where corners on row boundaries, shared rows, ties in x and sides that end on
// the row another starts are common, in every order of corners.
TEST_F(TriangleWalkCheck, RandomSmallTrianglesFillAsTheGeneralWalk) {
    std::mt19937 random(9);
    std::uniform_int_distribution<int> quarter(0, 4 * 12);
    std::uniform_real_distribution<float> depth(0.1f, 0.9f);
    VertexMaker v;
    const int links[3] = {2, 0, 1};
    for (int t = 0; t < 300; ++t) {
        std::vector<float> corners;
        for (int k = 0; k < 3; ++k) {
            const float x = 4 + quarter(random) * 0.25f, y = 4 + quarter(random) * 0.25f;
            const ScreenVertex& corner = v.at(x, y, depth(random), {x, y, 1});
            corners.insert(corners.end(), {corner.x, corner.y});
            corners.insert(corners.end(), corner.value, corner.value + slot::plainCount);
        }
        const Outline outline{corners.data(), links, 3, slot::plainCount};
        expectAlike(outline, "random triangle " + std::to_string(t), "random_" + std::to_string(t));
        if (HasFailure()) return;
    }
}

} // namespace

} // namespace rv
