// Fragments that wait to be shaded together, from many spans and polygons:
// where a later polygon reaches a pixel an earlier one's fragment waits for,
// the frame must be the one of drawing one fragment after the other, lit or
// dropped, on every vector target, thread count and band height.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "raster/band_renderer.h"
#include "raster_fixtures.h"

namespace rv {

namespace {

constexpr int side = 16;

// Window pixels to normalised device coordinates on a side x side frame of a flat scene: exact.
float ndc(float pixel) { return pixel / (side / 2) - 1; }

// The bands of the frame drawn with every vector target, thread count and band
// height, against the scalar frame of one thread: the same bits, or a diff
// picture of the first failing draw.
void expectEverywhere(Scene& scene, int width, int height, const Drawn& scalar, const std::string& name) {
    scene.simd = true;
    for (const std::int64_t target : simdTargets()) {
        const TargetChoice choice(target);
        for (const int threads : {1, 2, 3})
            for (const int bandHeight : {1, 3, 8, 64}) {
                const std::string what = name + ", " + targetName(target) + ", " + std::to_string(threads) +
                                         " threads, " + std::to_string(bandHeight) + " rows per band";
                SCOPED_TRACE(what);
                BandRenderer renderer(threads, bandHeight);
                const Drawn drawn = drawInBands(scene, width, height, renderer);
                std::vector<bool> marked(drawn.depth.size());
                bool differs = !(drawn.stats == scalar.stats);
                MemoryImage picture(width, height);
                picture.beginSpan();
                for (size_t i = 0; i < marked.size(); ++i) {
                    marked[i] = std::memcmp(&drawn.depth[i], &scalar.depth[i], sizeof(float)) != 0 ||
                                std::memcmp(&drawn.colors[i * 3], &scalar.colors[i * 3], 3 * sizeof(float)) != 0;
                    differs = differs || marked[i];
                    const int x = static_cast<int>(i % static_cast<size_t>(width));
                    const int y = static_cast<int>(i / static_cast<size_t>(width));
                    picture.plot(x, y, {scalar.colors[i * 3], scalar.colors[i * 3 + 1], scalar.colors[i * 3 + 2], 1});
                }
                picture.endSpan();
                if (differs) {
                    expectSame(scalar, drawn, width);
                    ADD_FAILURE() << "differing pixels in red: " << writeDiffPicture("queue_" + name, picture, marked);
                    return;
                }
            }
    }
}

// Squares of 3 x 3 pixels stacked over the same pixels of one object (so of
// one material, and shaded in one batch but for what keeps them apart), each
// of two triangles at a depth of its own, lit or with a zero normal, which
// drops its fragments and leaves the pixels as they were.
struct Layer {
    float x, y, z;
    bool lit;
    Color color;
};
struct PileCase {
    const char* name;
    std::vector<Layer> layers;
    // The layer the pixel at (5, 5) shows, or -1 for none.
    int winner;
};

void PrintTo(const PileCase& c, std::ostream* out) { *out << c.name; }

constexpr Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, grey{0.5f, 0.5f, 0.5f, 1};

Scene pileScene(const std::vector<Layer>& layers) {
    Scene scene = flatScene();
    scene.beginObject();
    std::vector<Color> colors;
    for (const Layer& layer : layers) {
        // Assigned, not set: setNormal refuses a zero vector.
        scene.normal = layer.lit ? Vector3{0, 0, 1} : Vector3{0, 0, 0};
        const float x0 = ndc(layer.x), x1 = ndc(layer.x + 3), y0 = ndc(layer.y), y1 = ndc(layer.y + 3);
        for (const auto& triangle : {std::vector<std::pair<float, float>>{{x0, y0}, {x1, y0}, {x1, y1}},
                                     std::vector<std::pair<float, float>>{{x0, y0}, {x1, y1}, {x0, y1}}}) {
            scene.beginPolygon();
            for (const auto& [x, y] : triangle) {
                scene.addVertex(x, y, layer.z);
                colors.push_back(layer.color);
            }
        }
    }
    SceneObject& object = scene.objects.back();
    object.vertexColors = true;
    object.colors = colors;
    return scene;
}

class Piles : public ::testing::TestWithParam<PileCase> {};

TEST_P(Piles, LaterLayersWinOrLoseAsOneFragmentAfterTheOther) {
    const PileCase& c = GetParam();
    Scene scene = pileScene(c.layers);
    scene.simd = false;
    const Drawn scalar = drawPlain(scene, side, side);
    // What the definition draws at a pixel every layer covers: the winner alone, or nothing.
    const size_t probe = 5 * side + 5;
    if (c.winner < 0) {
        EXPECT_EQ(scalar.depth[probe], FrameBuffer::empty);
    } else {
        const Drawn alone = drawPlain(pileScene({c.layers[static_cast<size_t>(c.winner)]}), side, side);
        EXPECT_EQ(scalar.depth[probe], alone.depth[probe]);
        const Color& expected = c.layers[static_cast<size_t>(c.winner)].color;
        EXPECT_EQ(scalar.colors[probe * 3], expected.r);
        EXPECT_EQ(scalar.colors[probe * 3 + 1], expected.g);
        EXPECT_EQ(scalar.colors[probe * 3 + 2], expected.b);
    }
    expectEverywhere(scene, side, side, scalar, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Piles,
    ::testing::Values(
        PileCase{"nearLitThenFar", {{4, 4, -0.5f, true, red}, {4, 4, 0.5f, true, green}}, 0},
        // The far layer's test must see the pixel as the dropped fragment left it.
        PileCase{"nearUnlitThenFar", {{4, 4, -0.5f, false, red}, {4, 4, 0.5f, true, green}}, 1},
        PileCase{"farThenNear", {{4, 4, 0.5f, true, red}, {4, 4, -0.5f, true, green}}, 1},
        // Equal depth fails: the first keeps the pixel.
        PileCase{"equalDepths", {{4, 4, 0, true, red}, {4, 4, 0, true, green}}, 0},
        PileCase{"unlitInBetween", {{4, 4, 0.5f, true, red}, {4, 4, -0.5f, false, green}, {4, 4, 0, true, blue}}, 2},
        PileCase{"allUnlit", {{4, 4, -0.5f, false, red}, {4, 4, 0.5f, false, green}}, -1},
        // Overlapping only in part, and from the left and right on the same rows.
        PileCase{"shifted",
                 {{4, 4, 0.2f, true, red}, {2, 3, 0.1f, true, green}, {6, 5, -0.1f, false, blue},
                  {5, 4, 0.3f, true, grey}, {3, 5, 0.15f, true, blue}},
                 4},
        PileCase{"nearestInTheMiddle",
                 {{4, 4, 0.5f, true, red}, {4, 4, -0.5f, true, green}, {4, 4, 0, true, blue}}, 1},
        // The last layer lies behind what is stored while a nearer one still waits,
        // lit or to be dropped: it is hidden without the waiting one being plotted first.
        PileCase{"farBehindWhileNearerWaits",
                 {{4, 4, 0, true, red}, {4, 4, -0.5f, true, green}, {4, 4, 0.5f, true, blue}}, 1},
        PileCase{"farBehindWhileUnlitWaits",
                 {{4, 4, 0, true, red}, {4, 4, -0.5f, false, green}, {4, 4, 0.5f, true, blue}}, 0}),
    [](const ::testing::TestParamInfo<PileCase>& info) { return std::string(info.param.name); });

// Thousands of triangles of a pixel or a few, overlapping at random depths, some
// with zero normals, in objects of different materials: batches gather many
// spans and polygons, and break at material changes, at shared pixels and when full.
struct CrowdCase {
    const char* name;
    int width, height;
    int triangles;
    // Triangles per object: materials change this often.
    int perObject;
    bool vertexColors;
};

void PrintTo(const CrowdCase& c, std::ostream* out) { *out << c.name; }

Scene tinyTriangles(const CrowdCase& c) {
    Scene scene = flatScene();
    scene.ambient = {0.2f, 0.2f, 0.2f, 1};
    scene.addLight({0.3f, 0.5f, 2}, {1, 1, 1, 1});
    std::mt19937 random(1234);
    auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    std::vector<Color> colors;
    for (int k = 0; k < c.triangles; ++k) {
        if (k % c.perObject == 0) {
            if (!scene.objects.empty() && c.vertexColors) {
                scene.objects.back().vertexColors = true;
                scene.objects.back().colors = colors;
            }
            colors.clear();
            scene.setMaterial({uniform(0, 1), uniform(0, 1), uniform(0, 1), 1}, {0.5f, 0.5f, 0.5f, 1}, 20);
            scene.beginObject();
        }
        const float x = uniform(-2, static_cast<float>(c.width) + 2), y = uniform(-2, static_cast<float>(c.height) + 2);
        const float size = uniform(0.3f, 4);
        const bool unlit = random() % 7 == 0;
        scene.beginPolygon();
        for (int corner = 0; corner < 3; ++corner) {
            scene.normal = unlit ? Vector3{0, 0, 0} : Vector3{uniform(-1, 1), uniform(-1, 1), 1};
            const float px = x + uniform(0, size), py = y + uniform(0, size);
            scene.addVertex(px / static_cast<float>(c.width) * 2 - 1, py / static_cast<float>(c.height) * 2 - 1,
                            uniform(-0.9f, 0.9f));
            colors.push_back({uniform(0, 1), uniform(0, 1), uniform(0, 1), 1});
        }
    }
    if (c.vertexColors) {
        scene.objects.back().vertexColors = true;
        scene.objects.back().colors = colors;
    }
    return scene;
}

class TinyTriangles : public ::testing::TestWithParam<CrowdCase> {};

TEST_P(TinyTriangles, GiveTheScalarOneThreadFrame) {
    const CrowdCase& c = GetParam();
    Scene scene = tinyTriangles(c);
    scene.simd = false;
    const Drawn scalar = drawPlain(scene, c.width, c.height);
    ASSERT_GT(scalar.stats.fragmentsPlotted, 0);
    ASSERT_LT(scalar.stats.fragmentsPlotted, scalar.stats.fragmentsCovered) << "fragments are hidden or dropped";
    expectEverywhere(scene, c.width, c.height, scalar, c.name);
}

INSTANTIATE_TEST_SUITE_P(Table, TinyTriangles,
                         ::testing::Values(CrowdCase{"oneMaterial", 48, 40, 3000, 3000, false},
                                           CrowdCase{"materialEveryFewTriangles", 48, 40, 3000, 7, false},
                                           CrowdCase{"vertexColours", 37, 23, 2000, 500, true},
                                           CrowdCase{"wideFrame", 301, 9, 3000, 100, false}),
                         [](const ::testing::TestParamInfo<CrowdCase>& info) { return std::string(info.param.name); });

// The records of a frame of tiny triangles: each pixel's record names the span
// and polygon its fragment came from, and holds what its shading computed,
// however the fragments were gathered.
TEST(TinyTriangles, KeepTheScalarRecordsOnEveryTarget) {
    const CrowdCase c{"records", 48, 40, 3000, 11, false};
    Scene scene = tinyTriangles(c);
    const size_t pixels = static_cast<size_t>(c.width) * c.height;
    auto draw = [&](int threads) {
        FrameBuffer frame;
        frame.resize(c.width, c.height);
        BandRenderer(threads, 3).draw(scene, frame, {.colors = true, .records = true});
        return std::pair{keptFrame(frame), std::vector<InspectionRecord>(frame.records(), frame.records() + pixels)};
    };
    scene.simd = false;
    const auto [scalar, scalarRecords] = draw(1);
    scene.simd = true;
    for (const std::int64_t target : simdTargets()) {
        const TargetChoice choice(target);
        for (const int threads : {1, 2}) {
            SCOPED_TRACE(targetName(target) + ", " + std::to_string(threads) + " threads");
            const auto [drawn, records] = draw(threads);
            expectSame(scalar, drawn, c.width);
            for (size_t i = 0; i < pixels; ++i) {
                if (scalar.depth[i] == FrameBuffer::empty) continue;
                const InspectionRecord &r = scalarRecords[i], &q = records[i];
                for (const auto& [a, b] : {std::pair{r.lod, q.lod}, {r.s, q.s}, {r.t, q.t}, {r.normal.x, q.normal.x},
                                           {r.normal.y, q.normal.y}, {r.normal.z, q.normal.z}})
                    ASSERT_TRUE(sameBits(a, b)) << "pixel " << i;
                ASSERT_EQ(r.span, q.span) << "pixel " << i;
                ASSERT_EQ(r.object, q.object) << "pixel " << i;
                ASSERT_EQ(r.polygon, q.polygon) << "pixel " << i;
            }
        }
    }
}

} // namespace

} // namespace rv
