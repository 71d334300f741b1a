// Corners that objects mark as one vertex are transformed once and shared by
// their polygons: the frame must be the frame of the same scene with every
// corner kept apart, to the bit, on every thread count and vector target, and
// a wrong table must never lead the vertex stage outside its arrays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "raster/band_renderer.h"
#include "raster/frame_setup.h"
#include "raster/mip_pyramid.h"
#include "raster/vertex_stage.h"
#include "raster_fixtures.h"
#include "tests/support/grid_scene.h"

namespace rv {

namespace {

constexpr int width = 120, height = 90;

// Two sharing grids of different sizes, with vertex colours when asked, around an object without
// corners and the square that shares nothing: storage of several objects, each with its own slots, in chunks
// that start and end inside objects.
void buildMixedScene(Scene& scene, bool colours) {
    initGridScene(scene, 40);
    scene.beginObject();
    buildSquare(scene, 0.3, 0.2);
    scene.construction.push();
    scene.construction.translate(0.2f, -0.1f, 0.15f);
    scene.construction.rotateZ(30);
    buildGrid(scene, 7);
    scene.construction.pop();
    if (colours)
        for (SceneObject* grid : {&scene.objects.front(), &scene.objects.back()}) {
            colourFromPositions(*grid);
            grid->shareIdenticalCorners();
        }
    buildPyramids(scene);
}

// Each two polygons after the first made one polygon of two loops, as a polygon with a hole is built: its
// links are not those of one loop in turn, so it keeps links of its own. On a grid the two are triangles of
// neighbouring squares, whose sides differ from those of the one loop through all six corners. The corners stay
// as they are.
void joinPolygonPairs(SceneObject& object) {
    std::vector<Polygon> joined(object.polygons.begin(), object.polygons.begin() + 1);
    for (size_t p = 1; p < object.polygons.size(); p += 2) {
        const Polygon first = object.polygons[p];
        if (p + 1 == object.polygons.size()) {
            joined.push_back(first);
            break;
        }
        const Polygon second = object.polygons[p + 1];
        ASSERT_EQ(second.first, first.first + first.count);
        for (std::uint32_t k = 0; k < second.count; ++k)
            object.vertices[second.first + k].prev += static_cast<int>(first.count);
        joined.push_back({first.first, first.count + second.count});
    }
    object.polygons = std::move(joined);
}

void dropSharing(Scene& scene) {
    for (SceneObject& object : scene.objects) object.sameAs.clear();
}

// Everything a frame leaves: colours, depth, counters and the records behind the false-colour views.
struct Outcome {
    std::vector<float> colors;
    std::vector<float> depth;
    RenderStats stats;
    std::vector<InspectionRecord> records;
};

Outcome draw(const Scene& scene, int threads) {
    FrameBuffer frame;
    frame.resize(width, height);
    BandRenderer(threads).draw(scene, frame, {.colors = true, .records = true});
    const size_t n = static_cast<size_t>(width) * height;
    return {{frame.colors(), frame.colors() + n * 3}, {frame.depth(), frame.depth() + n}, frame.stats,
            {frame.records(), frame.records() + n}};
}

bool samePixel(const Outcome& a, const Outcome& b, size_t i) {
    if (std::memcmp(&a.colors[i * 3], &b.colors[i * 3], 3 * sizeof(float)) != 0 ||
        std::memcmp(&a.depth[i], &b.depth[i], sizeof(float)) != 0)
        return false;
    if (a.depth[i] == FrameBuffer::empty) return true;
    const InspectionRecord &r = a.records[i], &q = b.records[i];
    for (const auto& [x, y] : {std::pair{r.lod, q.lod}, {r.s, q.s}, {r.t, q.t}, {r.normal.x, q.normal.x},
                               {r.normal.y, q.normal.y}, {r.normal.z, q.normal.z}})
        if (!sameBits(x, y)) return false;
    return r.span == q.span && r.object == q.object && r.polygon == q.polygon;
}

// Names the differing pixels in a picture of the actual frame, its differences in red.
void expectSameOutcome(const Outcome& expected, const Outcome& actual, const std::string& what) {
    EXPECT_EQ(actual.stats, expected.stats) << what;
    std::vector<bool> marked(expected.depth.size());
    long differing = 0;
    for (size_t i = 0; i < marked.size(); ++i) differing += marked[i] = !samePixel(expected, actual, i);
    if (differing == 0) return;
    MemoryImage image(width, height);
    for (int y = 0; y < height; ++y) {
        image.beginSpan();
        for (int x = 0; x < width; ++x) {
            const float* c = &actual.colors[(static_cast<size_t>(y) * width + x) * 3];
            image.plot(x, y, {c[0], c[1], c[2], 1});
        }
        image.endSpan();
    }
    std::string name = "shared_corners_" + what;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    ADD_FAILURE() << what << ": " << differing << " pixels differ; picture: " << writeDiffPicture(name, image, marked);
}

struct SharingCase {
    const char* name;
    float spin, tilt, zoom;
    bool colours = false;
    bool clipping = true;
    bool matchOpenGL = false;
    // The last grid's polygons joined in pairs (joinPolygonPairs).
    bool twoLoops = false;
};

void PrintTo(const SharingCase& c, std::ostream* out) { *out << c.name; }

class SharedCorners : public ::testing::TestWithParam<SharingCase> {};

TEST_P(SharedCorners, GiveTheFrameOfCornersKeptApartOnEveryThreadCountAndTarget) {
    const SharingCase& c = GetParam();
    const auto build = [&](Scene& scene) {
        buildMixedScene(scene, c.colours);
        if (c.twoLoops) joinPolygonPairs(scene.objects.back());
        setupView(scene, c.spin, c.tilt, c.zoom, width, height);
        scene.clipping = c.clipping;
        scene.matchOpenGL = c.matchOpenGL;
        scene.lightingEnabled = c.matchOpenGL;
        scene.simd = false;
    };
    Scene scene;
    build(scene);
    dropSharing(scene);
    const Outcome apart = draw(scene, 1);
    ASSERT_GT(apart.stats.fragmentsPlotted, 0);

    Scene shared;
    build(shared);
    for (const int threads : {1, 2})
        expectSameOutcome(apart, draw(shared, threads), std::string(c.name) + ", scalar, " + std::to_string(threads) + " threads");
    shared.simd = true;
    for (const std::int64_t target : simdTargets()) {
        const TargetChoice choice(target);
        for (const int threads : {1, 2})
            expectSameOutcome(apart, draw(shared, threads),
                              std::string(c.name) + ", " + targetName(target) + ", " + std::to_string(threads) + " threads");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Views, SharedCorners,
    ::testing::Values(SharingCase{"startUp", startSpin, startTilt, startZoom},
                      SharingCase{"filling", 0, 0, 8},
                      SharingCase{"grazing", startSpin, -84, 6},
                      // Triangles cut by the near plane beside shared ones, some wholly behind the eye.
                      SharingCase{"nearPlane", startSpin, startTilt, 9.9f},
                      SharingCase{"nearPlaneColours", startSpin, startTilt, 9.9f, true},
                      SharingCase{"pastNearPlaneColours", startSpin, startTilt, 11, true},
                      // Nothing cut: corners behind the eye are shared as they project, mirrored.
                      SharingCase{"nearPlaneUnclipped", startSpin, startTilt, 9.9f, true, false},
                      // Per-corner OpenGL colours: the shading that never shares.
                      SharingCase{"asOpenGL", startSpin, startTilt, startZoom, true, true, true},
                      // Shared polygons with links of their own, some of them cut.
                      SharingCase{"twoLoops", startSpin, startTilt, startZoom, false, true, false, true},
                      SharingCase{"twoLoopsNearPlane", startSpin, startTilt, 9.9f, true, true, false, true}),
    [](const ::testing::TestParamInfo<SharingCase>& info) { return std::string(info.param.name); });

// A vertex is packed by the polygon of its first corner; one thread finishes each chunk of polygons as soon as
// it has run, where every vertex its polygons name is packed by then. Polygons listed in another order than
// their corners (reversed, or with the first moved to the end) name vertices that a later chunk packs: a renderer
// that drew another view before must not find their rows from that view's vertices, which can keep a polygon
// from the bands it reaches.
TEST(SharedCorners, PolygonsListedOutOfTheirCornersOrderWaitForEveryVertex) {
    using Reorder = std::function<void(std::vector<Polygon>&)>;
    struct Case {
        const char* name;
        Reorder reorder;
    };
    const Case cases[] = {
        {"as built", [](std::vector<Polygon>&) {}},
        {"reversed", [](std::vector<Polygon>& p) { std::reverse(p.begin(), p.end()); }},
        {"first moved to the end",
         [](std::vector<Polygon>& p) {
             if (!p.empty()) std::rotate(p.begin(), p.begin() + 1, p.end());
         }},
    };
    for (const Case& c : cases)
        for (const float zoom : {startZoom, 9.9f}) {
            const auto build = [&](Scene& scene) {
                buildMixedScene(scene, true);
                for (SceneObject& object : scene.objects) c.reorder(object.polygons);
                scene.simd = false;
            };
            Scene scene;
            build(scene);
            dropSharing(scene);
            setupView(scene, startSpin, startTilt, zoom, width, height);
            const Outcome apart = draw(scene, 1);
            Scene shared;
            build(shared);
            for (const int threads : {1, 2}) {
                BandRenderer kept(threads);
                FrameBuffer frame;
                frame.resize(width, height);
                setupView(shared, startSpin + 150, -20, 2, width, height);
                kept.draw(shared, frame, {.colors = true, .records = true});
                setupView(shared, startSpin, startTilt, zoom, width, height);
                kept.draw(shared, frame, {.colors = true, .records = true});
                const size_t n = static_cast<size_t>(width) * height;
                expectSameOutcome(apart,
                                  {{frame.colors(), frame.colors() + n * 3}, {frame.depth(), frame.depth() + n},
                                   frame.stats, {frame.records(), frame.records() + n}},
                                  std::string(c.name) + ", zoom " + std::to_string(zoom) + ", " +
                                      std::to_string(threads) + " threads");
            }
        }
}

// The polygons of a sharing object refer to its shared vertices, except those cut by a plane, which own theirs;
// a scene that stops sharing (or shades as OpenGL does) owns every one. Catches sharing that silently stops.
TEST(SharedCorners, OnlyCutPolygonsKeepVerticesOfTheirOwn) {
    struct Case {
        const char* name;
        float zoom;
        bool matchOpenGL;
        bool dropTable;
        bool anyShared, anyOwn;
    };
    for (const Case& c : {Case{"start-up", startZoom, false, false, true, false},
                          Case{"near plane", 9.9f, false, false, true, true},
                          Case{"as OpenGL", startZoom, true, false, false, true},
                          Case{"no table", startZoom, false, true, false, true}}) {
        Scene scene;
        initGridScene(scene, 16);
        buildPyramids(scene);
        setupView(scene, startSpin, startTilt, c.zoom, width, height);
        scene.matchOpenGL = c.matchOpenGL;
        if (c.dropTable) dropSharing(scene);
        const FrameSetup setup(scene, width, height);
        VertexStage stage;
        stage.run(setup);
        int shared = 0, own = 0;
        for (const ScreenPolygon& p : stage.polygons()) (p.outline.index ? shared : own) += 1;
        EXPECT_EQ(shared > 0, c.anyShared) << c.name;
        EXPECT_EQ(own > 0, c.anyOwn) << c.name;
    }
}

// Tables the vertex stage cannot trust: an entry it cannot use leaves its corner unshared, so that the frame is
// that of corners kept apart; one that names a wrong but earlier first corner draws the wrong vertex, and must
// still read nothing outside the arrays (the sanitizer builds run this too).
TEST(SharedCorners, AWrongTableIsReadOnlyInsideItsArrays) {
    using Table = std::function<std::vector<std::uint32_t>(size_t corners)>;
    struct Case {
        const char* name;
        Table table;
        bool sameAsApart;
    };
    const std::uint32_t past = std::numeric_limits<std::uint32_t>::max();
    const Case cases[] = {
        {"every entry past the end", [&](size_t n) { return std::vector<std::uint32_t>(n, past); }, true},
        {"every entry the next corner",
         [](size_t n) {
             std::vector<std::uint32_t> t(n);
             for (size_t k = 0; k < n; ++k) t[k] = static_cast<std::uint32_t>(k + 1);
             return t;
         },
         true},
        {"every corner its own",
         [](size_t n) {
             std::vector<std::uint32_t> t(n);
             for (size_t k = 0; k < n; ++k) t[k] = static_cast<std::uint32_t>(k);
             return t;
         },
         true},
        {"one entry short", [](size_t n) { return std::vector<std::uint32_t>(n - 1, 0); }, true},
        {"one entry over", [](size_t n) { return std::vector<std::uint32_t>(n + 1, 0); }, true},
        // Corner 1 names corner 0; every later one names a corner that is not a first one itself.
        {"a chain of earlier corners",
         [](size_t n) {
             std::vector<std::uint32_t> t(n);
             for (size_t k = 1; k < n; ++k) t[k] = static_cast<std::uint32_t>(k - 1);
             return t;
         },
         false},
        {"every corner the first one", [](size_t n) { return std::vector<std::uint32_t>(n, 0); }, false},
    };
    for (const Case& c : cases)
        for (const bool colours : {false, true}) {
            Scene scene;
            initGridScene(scene, 6);
            if (colours) colourFromPositions(scene.objects[0]);
            buildPyramids(scene);
            setupView(scene, startSpin, startTilt, 9.9f, width, height);
            scene.simd = false;
            dropSharing(scene);
            const Outcome apart = draw(scene, 1);
            scene.objects[0].sameAs = c.table(scene.objects[0].vertices.size());
            const std::string what = std::string(c.name) + (colours ? ", colours" : "");
            for (const int threads : {1, 2}) {
                const Outcome drawn = draw(scene, threads);
                if (c.sameAsApart) expectSameOutcome(apart, drawn, what + ", " + std::to_string(threads) + " threads");
            }
        }
}

// The vertex stage keeps each object's numbering of its vertices, with their values, from frame to frame and
// numbers a table again only when it or the object's corners' array changes: a renderer that drew the scene
// before must draw each changed scene as a new renderer does, whichever entries, objects or corners changed,
// even where the new table is wrong.
TEST(SharedCorners, ATableChangedBetweenFramesIsNumberedAgain) {
    using Change = std::function<void(Scene&)>;
    struct Step {
        const char* name;
        Change change;
    };
    // A table is changed by giving the object another: its entries cannot be written in place.
    const auto entriesOf = [](const Scene& scene) {
        const std::span<const std::uint32_t> table = scene.objects.back().sameAs;
        return std::vector<std::uint32_t>(table.begin(), table.end());
    };
    const auto everyCornerItsOwn = [&](Scene& scene) {
        std::vector<std::uint32_t> table = entriesOf(scene);
        for (size_t k = 0; k < table.size(); ++k) table[k] = static_cast<std::uint32_t>(k);
        scene.objects.back().sameAs = std::move(table);
    };
    const Step steps[] = {
        {"as built", [](Scene&) {}},
        {"every corner its own", everyCornerItsOwn},
        {"matched by their bits again", [](Scene& scene) { scene.objects.back().shareIdenticalCorners(); }},
        // Corners of the later polygons move off the vertices they shared with the earlier ones.
        {"matched again, the later polygons moved",
         [](Scene& scene) {
             SceneObject& grid = scene.objects.back();
             for (size_t k = grid.vertices.size() / 2; k < grid.vertices.size(); ++k) grid.vertices[k].position.z += 0.05f;
             grid.shareIdenticalCorners();
         }},
        // One corner of a shared vertex, and the first corner of another, stand for themselves.
        {"two entries changed",
         [&](Scene& scene) {
             std::vector<std::uint32_t> table = entriesOf(scene);
             for (size_t k = 0, changed = 0; k < table.size() && changed < 2; ++k)
                 if (table[k] != k) {
                     table[changed == 0 ? k : table[k]] = static_cast<std::uint32_t>(changed == 0 ? k : table[k]);
                     ++changed;
                 }
             scene.objects.back().sameAs = std::move(table);
         }},
        {"every corner the first one",
         [&](Scene& scene) { scene.objects.back().sameAs = std::vector<std::uint32_t>(entriesOf(scene).size(), 0); }},
        {"table dropped", [](Scene& scene) { scene.objects.back().sameAs.clear(); }},
        {"shading as OpenGL", [](Scene& scene) { scene.matchOpenGL = true; }},
        {"shading as before", [](Scene& scene) { scene.matchOpenGL = false; }},
        // The sharing grid is now the second object, and a second sharing grid the third.
        {"objects before and after it",
         [](Scene& scene) {
             const SceneObject grid = scene.objects.back();
             scene.objects.insert(scene.objects.begin(), scene.objects.front());
             scene.construction.push();
             scene.construction.translate(0.1f, 0.05f, 0.1f);
             buildGrid(scene, 5);
             scene.construction.pop();
         }},
        {"the first grid removed", [](Scene& scene) { scene.objects.erase(scene.objects.begin() + 1); }},
        // Each sharing object replaced by a copy of itself moved aside: the same table, true of the copy too,
        // over other corners.
        {"moved copies holding the same tables",
         [](Scene& scene) {
             for (SceneObject& object : scene.objects) {
                 if (object.sameAs.empty()) continue;
                 SceneObject moved = object;
                 for (Vertex& v : moved.vertices) v.position.x += 0.1f;
                 object = std::move(moved);
             }
         }},
    };
    for (const int threads : {1, 2}) {
        Scene scene;
        initGridScene(scene, 12);
        scene.beginObject();
        buildSquare(scene, 0.3, 0.2);
        std::swap(scene.objects.front(), scene.objects.back());
        colourFromPositions(scene.objects.back());
        scene.objects.back().shareIdenticalCorners();
        buildPyramids(scene);
        setupView(scene, startSpin, startTilt, 9.9f, width, height);
        scene.simd = false;
        BandRenderer kept(threads);
        for (const Step& step : steps) {
            step.change(scene);
            FrameBuffer frame;
            frame.resize(width, height);
            kept.draw(scene, frame, {.colors = true, .records = true});
            const size_t n = static_cast<size_t>(width) * height;
            const Outcome drawn{{frame.colors(), frame.colors() + n * 3}, {frame.depth(), frame.depth() + n},
                                frame.stats, {frame.records(), frame.records() + n}};
            expectSameOutcome(draw(scene, threads), drawn, std::string(step.name) + ", " + std::to_string(threads) + " threads");
        }
    }
}

} // namespace

} // namespace rv
