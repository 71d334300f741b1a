// Frames drawn in bands on several threads against the plain one-thread frame:
// colours, depths and counters must agree to the bit.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "raster/band_ranges.h"
#include "raster/band_renderer.h"
#include "raster/band_rows.h"
#include "raster/draw_objects.h"
#include "raster/mip_pyramid.h"
#include "raster/parallel_chunks.h"
#include "raster_fixtures.h"
#include "tests/support/grid_scene.h"

namespace rv {

namespace {

struct Workers {
    int threads;
    int bandHeight;
};

// Thread counts that divide the bands evenly and not, and band heights down to one
// row, where every row is some band's first: on one thread each band picks its
// polygons up where the band below handed them on.
constexpr Workers workerChoices[] = {
    {1, BandRenderer::defaultBandHeight}, {2, BandRenderer::defaultBandHeight}, {3, BandRenderer::defaultBandHeight},
    {7, BandRenderer::defaultBandHeight}, {2, 1},                               {3, 5},
    {1, BandRenderer::oneThreadBandHeight}, {1, 1},                             {1, 5},
};

struct View {
    const char* name;
    float spin, tilt, zoom;
};

constexpr View views[] = {
    {"startup", startSpin, startTilt, startZoom},
    {"filling", 0, 0, 8},
    {"grazing", startSpin, -84, 6},
    // The near corner crosses the near plane, then the eye.
    {"nearPlane", startSpin, startTilt, 9.9f},
    {"behindEye", startSpin, startTilt, 40},
};

struct FrameCase {
    int width, height;
    View view;
};

std::vector<FrameCase> frameCases() {
    struct Size {
        int width, height;
    };
    constexpr Size sizes[] = {{1, 1}, {1, 97}, {97, 1}, {37, 23}, {480, 480}, {1920, 1080}};
    std::vector<FrameCase> cases;
    for (const Size& s : sizes)
        for (const View& v : views) {
#ifdef RV_SANITIZED
            // Ten times slower under a sanitizer: the largest frame only where the square covers little.
            const std::string name = v.name;
            if (s.width == 1920 && name != "startup" && name != "grazing" && name != "behindEye") continue;
#endif
            cases.push_back({s.width, s.height, v});
        }
    return cases;
}

void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.width << " x " << c.height << ", " << c.view.name << " view";
}

class BandedFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(BandedFrame, EqualsTheOneThreadFrameForEveryThreadCountAndBandHeight) {
    const FrameCase& c = GetParam();
    StartupScene startup;
    setupView(startup.scene, c.view.spin, c.view.tilt, c.view.zoom, c.width, c.height);
    const Drawn plain = drawPlain(startup.scene, c.width, c.height);
    for (const Workers& w : workerChoices) {
        SCOPED_TRACE(std::to_string(w.threads) + " threads, " + std::to_string(w.bandHeight) + " rows per band");
        BandRenderer renderer(w.threads, w.bandHeight);
        expectSame(plain, drawInBands(startup.scene, c.width, c.height, renderer), c.width);
    }
}

INSTANTIATE_TEST_SUITE_P(SizesAndViews, BandedFrame, ::testing::ValuesIn(frameCases()),
                         [](const ::testing::TestParamInfo<FrameCase>& info) {
                             const FrameCase& c = info.param;
                             return std::to_string(c.width) + "x" + std::to_string(c.height) + "_" + c.view.name;
                         });

// Frames that go only to memory step spans, test depths and plot in vector
// lanes: on every target and thread count they give the scalar one-thread
// frame, with spans ending on and around every lane boundary.
TEST(BandedFrameEveryTarget, EqualsTheScalarOneThreadFrame) {
    struct Case {
        int width, height;
        View view;
    };
    const Case cases[] = {{480, 480, views[0]}, {480, 480, views[2]}, {15, 9, views[1]},  {16, 9, views[1]},
                          {17, 9, views[1]},    {33, 5, views[1]},    {129, 7, views[1]}, {200, 150, views[3]}};
    StartupScene startup;
    Scene& scene = startup.scene;
    for (const Case& c : cases) {
        setupView(scene, c.view.spin, c.view.tilt, c.view.zoom, c.width, c.height);
        scene.simd = false;
        const Drawn scalar = drawPlain(scene, c.width, c.height);
        scene.simd = true;
        for (const std::int64_t target : simdTargets()) {
            const TargetChoice choice(target);
            for (const int threads : {1, 2, 3}) {
                SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " + c.view.name +
                             " view, " + targetName(target) + ", " + std::to_string(threads) + " threads");
                BandRenderer renderer(threads, 3);
                expectSame(scalar, drawInBands(scene, c.width, c.height, renderer), c.width);
            }
        }
    }
}

// Polygons placed on whole pixels of a 64 x 64 frame, where ties are exact: a
// bow-tie whose sides cross on a row, so their order there is the one the rows
// below left; corners on band boundaries, where the shared-vertex rule drops a
// side on a band's first row; a square with a hole; sides from below the frame
// to above it; and coplanar overlaps, where the first polygon drawn must keep
// the pixel. Depth and normals vary per corner, so any drift in an edge's
// values shows in the depth buffer and the lit colours.
class Crowded {
public:
    static constexpr int side = 64;

    Crowded() : scene(flatScene()) {
        scene.ambient = {0.2f, 0.2f, 0.2f, 1};
        scene.addLight({0.3f, 0.5f, 2}, {1, 1, 1, 1});
        object({0.9f, 0.2f, 0.1f, 1});
        // Listed so that the polygon's edge order is not the order in x below the crossing.
        polygon({{40, 8, 0.1f}, {8, 40, -0.2f}, {8, 8, -0.5f}, {40, 40, 0.3f}});
        object({0.1f, 0.8f, 0.3f, 1});
        polygon({{32, 0, 0.2f}, {48, 16, -0.1f}, {32, 32, 0.4f}, {16, 16, 0.0f}});
        polygon({{20, 24, 0}, {60, 24, 0}, {60, 56, 0}, {20, 56, 0}});
        object({0.2f, 0.3f, 0.9f, 1});
        polygon({{4, 30, 0}, {44, 30, 0}, {44, 62, 0}, {4, 62, 0}});
        polygon({{3.3f, -20, -0.6f}, {9.7f, 90.2f, 0.7f}, {61.1f, 40.6f, 0.05f}});
        object({0.7f, 0.7f, 0.2f, 1});
        // Outline, then the hole, as one polygon of two loops.
        scene.beginPolygon();
        loop({{12, 44, -0.3f}, {56, 44, -0.3f}, {56, 63, -0.25f}, {12, 63, -0.25f}});
        scene.loopStart = 4;
        loop({{24, 48, -0.3f}, {44, 48, -0.3f}, {44, 60, -0.3f}, {24, 60, -0.3f}});
    }

    Scene scene;

private:
    struct Corner {
        float x, y, z;
    };
    void object(const Color& color) {
        scene.setMaterial(color, {0.5f, 0.5f, 0.5f, 1}, 20);
        scene.beginObject();
    }
    void polygon(const std::vector<Corner>& corners) {
        scene.beginPolygon();
        loop(corners);
    }
    // Window pixels to normalised device coordinates: exact for whole and half pixels.
    void loop(const std::vector<Corner>& corners) {
        for (const Corner& c : corners) {
            scene.setNormal(c.x / side - 0.5f, c.y / side - 0.5f, 1);
            scene.addVertex(c.x / (side / 2) - 1, c.y / (side / 2) - 1, c.z);
        }
    }
};

TEST(BandedCrowd, EveryBandHeightGivesTheOneThreadFrame) {
    const Crowded crowd;
    const Drawn plain = drawPlain(crowd.scene, Crowded::side, Crowded::side);
    ASSERT_LT(plain.stats.fragmentsPlotted, plain.stats.fragmentsCovered) << "the overlaps lose fragments";
    for (int threads : {1, 2, 3})
        for (int bandHeight : {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 24, 64}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(bandHeight) + " rows per band");
            BandRenderer renderer(threads, bandHeight);
            expectSame(plain, drawInBands(crowd.scene, Crowded::side, Crowded::side, renderer), Crowded::side);
        }
}

// Every object of the scene drawn in vertex colours that vary with position,
// untextured so that the colours show.
void colourVertices(Scene& scene) {
    for (SceneObject& object : scene.objects) colourFromPositions(object);
}

// Vertex colours take the steps the other values take, on every thread count,
// band height and vector target, through overlaps, crossings and holes.
TEST(BandedCrowd, VertexColoursGiveTheScalarOneThreadFrameEverywhere) {
    Crowded crowd;
    colourVertices(crowd.scene);
    crowd.scene.simd = false;
    const Drawn plain = drawPlain(crowd.scene, Crowded::side, Crowded::side);
    crowd.scene.simd = true;
    for (const std::int64_t target : simdTargets()) {
        const TargetChoice choice(target);
        for (int threads : {1, 2, 3})
            for (int bandHeight : {1, 5, 64}) {
                SCOPED_TRACE(targetName(target) + ", " + std::to_string(threads) + " threads, " +
                             std::to_string(bandHeight) + " rows per band");
                BandRenderer renderer(threads, bandHeight);
                expectSame(plain, drawInBands(crowd.scene, Crowded::side, Crowded::side, renderer), Crowded::side);
            }
    }
}

// A triangle with red, green and blue corners on a 16 x 16 frame, lit by the
// ambient light alone at full strength, so every fragment shows its
// interpolated colour as it is. Its sides from the red corner at (0, 0) to the
// green one at (16, 0) and the blue one at (0, 16) leave row y a span of
// 16 - y pixels; where that is a power of two every step is exact, and pixel
// (x, y) must be (1 - (x + y) / 16, x / 16, y / 16).
TEST(VertexColours, CornerColoursBlendExactlyOnEveryThreadCountAndTarget) {
    constexpr int side = 16;
    Scene scene = flatScene();
    scene.setMaterial({0.3f, 0.3f, 0.3f, 1}, {0, 0, 0, 1}, 0);
    addCornerColouredTriangle(scene);

    scene.simd = false;
    const Drawn plain = drawPlain(scene, side, side);
    for (const int y : {0, 8, 12, 14, 15})
        for (int x = 0; x < side - y; ++x) {
            const float* rgb = &plain.colors[(static_cast<size_t>(y) * side + x) * 3];
            const float expected[] = {1 - static_cast<float>(x + y) / side, static_cast<float>(x) / side,
                                      static_cast<float>(y) / side};
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(rgb[c], expected[c]) << "pixel (" << x << ", " << y << "), channel " << c;
        }
    EXPECT_EQ(plain.stats.fragmentsPlotted, side * (side + 1) / 2);

    scene.simd = true;
    for (const std::int64_t target : simdTargets()) {
        const TargetChoice choice(target);
        for (const int threads : {1, 2, 3}) {
            SCOPED_TRACE(targetName(target) + ", " + std::to_string(threads) + " threads");
            BandRenderer renderer(threads, 3);
            expectSame(plain, drawInBands(scene, side, side, renderer), side);
        }
    }
}

// Scenes of many small triangles: bands that skip the polygons missing them, the
// vertex stage split into chunks over the threads, and every vector target, all
// against the plain one-thread frame of the scalar code.
struct GridCase {
    const char* name;
    int n;
    int width, height;
    View view;
    bool vertexColors = false;
};

void PrintTo(const GridCase& c, std::ostream* out) { *out << c.name; }

class GridFrame : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridFrame, EqualsTheOneThreadScalarFrameOnEveryThreadCountAndTarget) {
    const GridCase& c = GetParam();
    Scene scene;
    initGridScene(scene, c.n);
    buildPyramids(scene);
    if (c.vertexColors) colourVertices(scene);
    setupView(scene, c.view.spin, c.view.tilt, c.view.zoom, c.width, c.height);
    scene.simd = false;
    const Drawn plain = drawPlain(scene, c.width, c.height);
    ASSERT_GT(plain.stats.fragmentsPlotted, 0);
    scene.simd = true;
    for (const std::int64_t target : simdTargets()) {
        const TargetChoice choice(target);
        for (const int threads : {1, 2, 3, 7}) {
            SCOPED_TRACE(targetName(target) + ", " + std::to_string(threads) + " threads");
            BandRenderer renderer(threads);
            expectSame(plain, drawInBands(scene, c.width, c.height, renderer), c.width);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Grids, GridFrame,
    ::testing::Values(GridCase{"grid16Startup", 16, 480, 480, views[0]}, GridCase{"grid16Filling", 16, 97, 301, views[1]},
                      // Several chunks of the vertex stage, triangles a few pixels across.
                      GridCase{"grid64Filling", 64, 480, 480, views[1]},
                      // Many triangles cut by the near plane, some wholly behind the eye.
                      GridCase{"grid64NearPlane", 64, 200, 200, views[3]},
                      GridCase{"grid64Grazing", 64, 301, 97, views[2]},
                      // Colours cut by the near plane, and in triangles of a few pixels.
                      GridCase{"grid64NearPlaneVertexColours", 64, 200, 200, views[3], true},
                      GridCase{"grid64FillingVertexColours", 64, 480, 480, views[1], true}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

// The viewer keeps one renderer and one buffer from frame to frame while the
// window changes size: each frame starts from empty rows whatever came before.
TEST(BandRendererReuse, OneRendererAndBufferAcrossFramesAndSizes) {
    StartupScene startup;
    BandRenderer renderer(3);
    FrameBuffer frame;
    struct Size {
        int width, height;
    };
    for (const Size s : {Size{480, 480}, Size{1000, 700}, Size{1, 1}, Size{97, 300}, Size{480, 480}}) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        frame.resize(s.width, s.height);
        // Nearer first, so that a pixel left over would hide the farther square.
        for (const float zoom : {6.0f, 2.0f}) {
            setupView(startup.scene, startSpin, startTilt, zoom, s.width, s.height);
            renderer.draw(startup.scene, frame, {.colors = true});
        }
        expectSame(drawPlain(startup.scene, s.width, s.height), keptFrame(frame), s.width);
    }
}

// A frame clears only the columns the frames before it drew into: whatever
// they drew, kept or not, and over whichever background, it holds what the
// same frame drawn into a new buffer holds.
TEST(BandRendererReuse, EachFrameEqualsItselfDrawnIntoANewBuffer) {
    StartupScene startup;
    constexpr int width = 211, height = 157;
    const Color grey{0.25f, 0.5f, 0.75f, 1};
    struct Frame {
        float zoom;
        FrameTargets targets;
    };
    struct Case {
        const char* name;
        std::vector<Frame> frames;
    };
    const Case cases[] = {
        {"nearThenFar", {{6, {.colors = true}}, {2, {.colors = true}}}},
        {"farThenNear", {{2, {.colors = true}}, {6, {.colors = true}}}},
        {"otherBackground", {{6, {.colors = true}}, {2, {.colors = true, .background = grey}}}},
        {"backgroundBack", {{2, {.colors = true, .background = grey}}, {6, {.colors = true}}, {2, {.colors = true}}}},
        {"depthOnlyBetween", {{6, {.colors = true}}, {4, {}}, {2, {.colors = true}}}},
        {"recordsBetween", {{2, {.colors = true}}, {6, {.colors = true, .records = true}}, {4, {.colors = true}}}},
    };
    for (const Case& c : cases)
        for (const int threads : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(threads) + " threads");
            BandRenderer renderer(threads);
            FrameBuffer reused;
            reused.resize(width, height);
            for (const Frame& f : c.frames) {
                setupView(startup.scene, startSpin, startTilt, f.zoom, width, height);
                renderer.draw(startup.scene, reused, f.targets);
            }
            FrameBuffer fresh;
            fresh.resize(width, height);
            renderer.draw(startup.scene, fresh, c.frames.back().targets);
            expectSame(keptFrame(fresh), keptFrame(reused), width);
        }
}

// The difference view draws on fewer threads than the renderer has, frame
// after frame beside the others: every count gives the one-thread frame, and
// the threads kept for one count never serve another.
TEST(BandRendererOnFewerThreads, EveryCountGivesTheOneThreadFrame) {
    StartupScene startup;
    constexpr int width = 240, height = 200;
    setupView(startup.scene, startSpin, startTilt, 6, width, height);
    const Drawn plain = drawPlain(startup.scene, width, height);
    BandRenderer renderer(3);
    FrameBuffer frame;
    frame.resize(width, height);
    for (const int threads : {3, 1, 2, 1, 3, 2, 2}) {
        SCOPED_TRACE(std::to_string(threads) + " of 3 threads");
        std::vector<int> reported(height, 0);
        std::mutex lock;
        renderer.drawOn(threads, startup.scene, frame, {.colors = true}, [&](RowRange rows) {
            const std::lock_guard<std::mutex> hold(lock);
            for (int r = rows.begin; r < rows.end; ++r) ++reported[static_cast<size_t>(r)];
        });
        expectSame(plain, keptFrame(frame), width);
        EXPECT_EQ(reported, std::vector<int>(height, 1));
    }
}

// What the viewer's one-image presentation relies on: each row is reported
// once, by the thread that drew it, and is final by then.
TEST(BandRendererAfterBand, ReportsEveryRowOnceWithItsFinalColours) {
    StartupScene startup;
    setupView(startup.scene, 0, 0, 8, 200, 150);
    for (int threads : {1, 2, 3}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        BandRenderer renderer(threads, 7);
        FrameBuffer frame;
        prepareFrame(frame, 200, 150);
        std::vector<int> reported(150, 0);
        std::vector<float> copied(200 * 150 * 3, -1);
        std::mutex lock;
        renderer.draw(startup.scene, frame, {.colors = true}, [&](RowRange rows) {
            const size_t from = static_cast<size_t>(rows.begin) * 200 * 3, to = static_cast<size_t>(rows.end) * 200 * 3;
            std::copy(frame.colors() + from, frame.colors() + to, copied.begin() + static_cast<long>(from));
            const std::lock_guard<std::mutex> hold(lock);
            for (int r = rows.begin; r < rows.end; ++r) ++reported[static_cast<size_t>(r)];
        });
        EXPECT_EQ(reported, std::vector<int>(150, 1));
        EXPECT_TRUE(std::equal(copied.begin(), copied.end(), frame.colors()));
    }
}

TEST(BandRendererMisuse, IsRefusedWithAReason) {
    for (const Workers& w : {Workers{0, 16}, Workers{maxThreads + 1, 16}, Workers{2, 0}})
        EXPECT_THROW(BandRenderer(w.threads, w.bandHeight), std::invalid_argument)
            << w.threads << " threads, " << w.bandHeight << " rows per band";

    StartupScene startup;
    FrameBuffer frame;
    MemoryImage image(8, 8);
    prepareFrame(frame, 8, 8);
    BandRenderer renderer(2);
    EXPECT_THROW(renderer.draw(startup.scene, frame, {.sink = &image}), std::invalid_argument) << "workers would call the sink";
    for (const int threads : {0, 3})
        EXPECT_THROW(renderer.drawOn(threads, startup.scene, frame, {}), std::invalid_argument) << threads << " of 2 threads";
}

} // namespace

} // namespace rv

namespace rv {
namespace {

// Every index once, in chunks of the asked size with only the last one short,
// on any worker count: a stage whose last chunk stops early leaves polygons
// unprocessed at the top of a large scene; one that runs past writes beyond
// its storage.
TEST(ParallelForChunks, CoversEveryIndexOnceInWholeChunks) {
    struct Case {
        size_t count, chunkSize;
    };
    for (const Case c : {Case{0, 4}, Case{1, 4}, Case{4, 4}, Case{5, 4}, Case{9, 1}, Case{2049, 1024}}) {
        for (const int threads : {0, 1, 3}) {
            SCOPED_TRACE(std::to_string(c.count) + " items in chunks of " + std::to_string(c.chunkSize) + ", " +
                         std::to_string(threads) + " workers");
            std::unique_ptr<BandWorkers> workers = threads ? std::make_unique<BandWorkers>(threads) : nullptr;
            std::vector<int> seen(c.count, 0);
            std::vector<size_t> chunkOf(c.count, 0);
            parallelForChunks(c.count, c.chunkSize, workers.get(), [&](size_t chunk, size_t begin, size_t end) {
                EXPECT_EQ(begin, chunk * c.chunkSize);
                EXPECT_TRUE(end - begin == c.chunkSize || end == c.count);
                for (size_t i = begin; i < end; ++i) {
                    ++seen[i];
                    chunkOf[i] = chunk;
                }
            });
            for (size_t i = 0; i < c.count; ++i) {
                EXPECT_EQ(seen[i], 1) << "index " << i;
                EXPECT_EQ(chunkOf[i], i / c.chunkSize) << "index " << i;
            }
            EXPECT_EQ(chunkCount(c.count, c.chunkSize), (c.count + c.chunkSize - 1) / c.chunkSize);
        }
    }
}

// Slots taking bands in turn on one thread, so that each steal is known: a slot
// draws its own range upward, then the upper part of the fullest range left,
// leaving that range's owner the bands right above the one it is drawing (so
// they still follow its hand-on). A wrong cut gives a band twice, loses one,
// or starts the owner again from scratch.
TEST(BandRanges, ASlotThatRunsOutTakesTheUpperPartOfTheFullestRange) {
    struct Take {
        int slot, band;
    };
    struct Case {
        const char* name;
        std::vector<int> firsts;
        std::vector<Take> takes;
    };
    const Case cases[] = {
        {"ownRangesInTurn", {0, 2, 4}, {{0, 0}, {1, 2}, {0, 1}, {1, 3}, {0, -1}, {1, -1}}},
        {"unstartedRangeHalved",
         {0, 4, 8},
         {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 6}, {0, 7}, {0, 5}, {0, 4}, {0, -1}, {1, -1}}},
        // Slot 1 draws band 4 and has 5 to 7 left: slot 0 takes 6 and 7, slot 1 goes on with 5.
        {"ownerKeepsTheBandsAboveItsOwn",
         {0, 1, 8},
         {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {0, 0}, {0, 6}, {0, 7}, {1, 5}, {0, -1}, {1, -1}}},
        {"lastBandLeftIsTaken", {0, 1, 3}, {{1, 1}, {0, 0}, {0, 2}, {1, -1}, {0, -1}}},
        {"fullestOfSeveral",
         {0, 1, 3, 9},
         {{0, 0}, {0, 6}, {1, 1}, {1, 2}, {1, 4}, {2, 3}, {1, 5}, {1, 8}, {1, 7}, {1, -1}, {2, -1}, {0, -1}}},
        {"emptyRangesAndMoreSlotsThanBands", {0, 0, 2, 2}, {{0, 1}, {2, 0}, {1, -1}, {0, -1}, {2, -1}}},
        {"noBands", {0, 0, 0}, {{0, -1}, {1, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BandRanges ranges;
        ranges.start(c.firsts);
        for (size_t i = 0; i < c.takes.size(); ++i)
            EXPECT_EQ(ranges.take(c.takes[i].slot), c.takes[i].band) << "take " << i << ", slot " << c.takes[i].slot;
    }
}

// Slots taking bands on threads at once, each band given out once however the
// takes and cuts interleave; ranges kept from a larger frame cut no band of the next.
TEST(BandRanges, EveryBandOnceOnEveryThreadCount) {
    BandRanges ranges;
    for (const int bands : {1000, 3, 0, 257})
        for (const int threads : {7, 2, 3}) {
            SCOPED_TRACE(std::to_string(bands) + " bands, " + std::to_string(threads) + " threads");
            std::vector<int> firsts;
            for (int i = 0; i <= threads; ++i) firsts.push_back(bands * i / threads);
            ranges.start(firsts);
            std::vector<std::atomic<int>> given(static_cast<size_t>(bands));
            BandWorkers workers(threads);
            workers.run(threads, [&](int slot) {
                for (int b = ranges.take(slot); b >= 0; b = ranges.take(slot)) {
                    ASSERT_LT(b, bands);
                    given[static_cast<size_t>(b)].fetch_add(1, std::memory_order_relaxed);
                }
            });
            for (int b = 0; b < bands; ++b) EXPECT_EQ(given[static_cast<size_t>(b)].load(), 1) << "band " << b;
        }
}

// Bands tile the frame from row 0 without gap or overlap, the last one cut at
// the frame's top; bandOf and rows agree, so a polygon listed for a band is
// resumed at that band's first row.
TEST(BandRows, TileTheFrameAndAgreeWithBandOf) {
    struct Case {
        int frameHeight, bandHeight, bands;
    };
    for (const Case c : {Case{1, 1, 1}, Case{7, 1, 7}, Case{8, 4, 2}, Case{9, 4, 3}, Case{3, 64, 1}}) {
        SCOPED_TRACE(std::to_string(c.frameHeight) + " rows in bands of " + std::to_string(c.bandHeight));
        const BandRows split{c.frameHeight, c.bandHeight};
        ASSERT_EQ(split.count(), c.bands);
        int next = 0;
        for (int band = 0; band < split.count(); ++band) {
            const RowRange rows = split.rows(band);
            EXPECT_EQ(rows.begin, next);
            EXPECT_EQ(rows.begin, split.firstRow(band));
            EXPECT_LT(rows.begin, rows.end);
            EXPECT_LE(rows.end - rows.begin, c.bandHeight);
            for (int row = rows.begin; row < rows.end; ++row) EXPECT_EQ(split.bandOf(row), band) << "row " << row;
            next = rows.end;
        }
        EXPECT_EQ(next, c.frameHeight);
    }
}

// bandOf multiplies by a reciprocal rather than dividing: it must give the
// quotient for every row a frame or an edge's saturated row can hold.
TEST(BandRows, BandOfIsTheQuotientForEveryRow) {
    constexpr int most = std::numeric_limits<int>::max();
    for (const int height : {1, 2, 3, 7, 8, 64, 135, 1000, 1080, (1 << 30) - 1, most}) {
        const BandRows split{1080, height};
        const long long tall = height;
        for (const long long base : {0LL, tall, 1LL << 20, (1LL << 30) - 1, most - 2 * tall})
            for (int offset = -2; offset <= 2; ++offset) {
                const long long wide = base + offset;
                if (wide < -most || wide > most) continue;
                const int row = static_cast<int>(wide);
                EXPECT_EQ(split.bandOf(row), row / height) << "row " << row << ", bands of " << height;
            }
    }
}

} // namespace
} // namespace rv
