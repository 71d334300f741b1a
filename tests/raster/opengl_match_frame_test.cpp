// Frames in the "as OpenGL" shading: colours interpolated perspective-correct,
// the OpenGL path's current colour where nothing is lit, and every thread
// count and vector target giving the one-thread scalar frame to the bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <span>
#include <vector>

#include "raster/band_renderer.h"
#include "raster/draw_objects.h"
#include "raster/mip_pyramid.h"
#include "raster_fixtures.h"
#include "tests/support/grid_scene.h"

namespace rv {
namespace {

const float* pixel(const Drawn& d, int width, int x, int y) {
    return &d.colors[(static_cast<size_t>(y) * width + x) * 3];
}

// The triangle (-1, -1), (1, -1), (-1, 1) over a 16 x 16 frame, red, green and
// blue at corners whose w is 1, 2 and 4: the same place on the screen, but the
// colour must follow the depth. OpenGL evaluates a fragment at its pixel's
// centre: at pixel (x, y) the screen weights are g = (x + 1/2) / 16,
// b = (y + 1/2) / 16, r = 1 - g - b, and the perspective-correct colour is
// (r c_r / 1 + g c_g / 2 + b c_b / 4) / (r / 1 + g / 2 + b / 4). Weights taken at
// the pixel's corner instead miss by half a pixel's change of colour.
TEST(MatchOpenGLColours, InterpolatePerspectiveCorrectAcrossThePolygon) {
    constexpr int side = 16;
    Scene scene = flatScene();
    scene.matchOpenGL = true;
    scene.lightingEnabled = false;
    SceneObject& triangle = addCornerColouredTriangle(scene);
    const float w[] = {1, 2, 4};
    for (size_t k = 0; k < 3; ++k) {
        Vertex& v = triangle.corners(0)[k];
        v.position = {v.position.x * w[k], v.position.y * w[k], v.position.z * w[k], w[k]};
    }
    scene.simd = false;
    const Drawn plain = drawPlain(scene, side, side);
    for (const int y : {0, 8, 12, 14, 15})
        for (int x = 0; x < side - y; ++x) {
            const double g = (x + 0.5) / 16.0, b = (y + 0.5) / 16.0, r = 1 - g - b;
            const double q = r / w[0] + g / w[1] + b / w[2];
            const float expected[] = {static_cast<float>(r / w[0] / q), static_cast<float>(g / w[1] / q),
                                      static_cast<float>(b / w[2] / q)};
            for (int c = 0; c < 3; ++c)
                EXPECT_FLOAT_EQ(pixel(plain, side, x, y)[c], expected[c]) << "pixel (" << x << ", " << y << ")";
        }
    // Near the middle of the bottom the screen weights of red and green are 8/16 and 7.5/16,
    // but the nearer red corner counts twice: red is more than twice the green.
    EXPECT_GT(pixel(plain, side, 7, 0)[0], 2 * pixel(plain, side, 7, 0)[1]);
}

// Unlit and untextured, the OpenGL path draws in its current colour: the
// caption's (white here, on a dark background) until an object drawn in vertex
// colours leaves it black. Lit, the same objects show the lighting equation.
TEST(MatchOpenGLColours, UnlitObjectsTakeTheOpenGLPathsCurrentColour) {
    constexpr int width = 12, height = 4;
    Scene scene = flatScene();
    scene.matchOpenGL = true;
    scene.unlitColor = {1, 1, 1, 1};
    scene.ambient = {0.2f, 0.2f, 0.2f, 1};
    scene.addLight({0, 0, 1}, {0.5f, 0.5f, 0.5f, 1});
    scene.setMaterial({0.25f, 0.5f, 1, 1}, {0, 0, 0, 1}, 0);
    auto strip = [&](float left, bool vertexColors) {
        scene.beginObject();
        scene.beginPolygon();
        scene.setNormal(0, 0, 1);
        for (const float x : {left, left + 2 / 3.0f})
            for (const float y : {-1.0f, 1.0f}) scene.addVertex(x, y, 0.5f);
        const std::span<Vertex> corners = scene.objects.back().corners(0);
        std::swap(corners[2], corners[3]);
        for (size_t k = 0; k < 4; ++k) corners[k].prev = static_cast<int>((k + 3) % 4);
        scene.objects.back().vertexColors = vertexColors;
        scene.objects.back().colors.assign(corners.size(), {0.9f, 0.1f, 0.3f, 1});
    };
    strip(-1, false);
    strip(-1 / 3.0f, true);
    strip(1 / 3.0f, false);
    struct Case {
        bool lighting;
        Color left, middle, right;
    };
    // Lit: ambient 0.2 and diffuse 0.5 of the material, or of the vertex colour (GL_COLOR_MATERIAL).
    const Case cases[] = {
        {false, {1, 1, 1, 1}, {0.9f, 0.1f, 0.3f, 1}, {0, 0, 0, 1}},
        {true, {0.175f, 0.35f, 0.7f, 1}, {0.63f, 0.07f, 0.21f, 1}, {0.175f, 0.35f, 0.7f, 1}},
    };
    for (const Case& c : cases) {
        scene.lightingEnabled = c.lighting;
        scene.simd = false;
        const Drawn plain = drawPlain(scene, width, height);
        const Color expected[] = {c.left, c.middle, c.right};
        for (int part = 0; part < 3; ++part) {
            const float* rgb = pixel(plain, width, part * 4 + 2, 2);
            const std::string where = std::string(c.lighting ? "lit" : "unlit") + ", strip " + std::to_string(part);
            EXPECT_NEAR(rgb[0], expected[part].r, 1e-6f) << where;
            EXPECT_NEAR(rgb[1], expected[part].g, 1e-6f) << where;
            EXPECT_NEAR(rgb[2], expected[part].b, 1e-6f) << where;
        }
    }
}

struct Setting {
    const char* name;
    bool mipmapping;
    bool lighting;
};

// The mode on every target, thread count and band height against the scalar
// one-thread frame: the textured square at views near, far and grazing, with
// and without mip-mapping; and three overlapping grids of small triangles (many
// chunks of the vertex stage), textured, lit in the material and lit in vertex
// colours.
TEST(MatchOpenGLFrame, EqualsTheScalarOneThreadFrameOnEveryThreadCountAndTarget) {
    struct View {
        const char* name;
        float spin, tilt, zoom;
    };
    const View views[] = {{"startup", startSpin, startTilt, startZoom}, {"filling", 0, 0, 8}, {"grazing", startSpin, -84, 6}};
    StartupScene startup;
    Scene grids;
    initGridScene(grids, 24);
    grids.setTextures(nullptr, nullptr, nullptr);
    grids.setMaterial({0.8f, 0.6f, 0.2f, 1}, {0.5f, 0.5f, 0.5f, 1}, 30);
    grids.construction.translate(0.4f, 0.1f, 0.05f);
    buildGrid(grids, 16);
    grids.construction.translate(0.4f, 0.1f, 0.05f);
    buildGrid(grids, 20);
    for (const Vertex& v : grids.objects.back().vertices)
        grids.objects.back().colors.push_back({0.5f + 0.4f * v.position.x, 0.5f - 0.3f * v.position.y, 0.3f, 1});
    grids.objects.back().vertexColors = true;
    buildPyramids(grids);

    const int width = 97, height = 61;
    for (Scene* scene : {&startup.scene, &grids})
        for (const View& view : views)
            for (const bool mipmapping : {true, false}) {
                if (scene == &grids && !mipmapping) continue;
                setupView(*scene, view.spin, view.tilt, view.zoom, width, height);
                scene->matchOpenGL = true;
                scene->mipmapping = mipmapping;
                scene->lightingEnabled = scene == &grids;
                scene->simd = false;
                const Drawn plain = drawPlain(*scene, width, height);
                ASSERT_GT(plain.stats.fragmentsPlotted, 0);
                scene->simd = true;
                for (const std::int64_t target : simdTargets()) {
                    const TargetChoice choice(target);
                    for (const int threads : {1, 2, 3})
                        for (const int bandHeight : {1, 5, 8}) {
                            SCOPED_TRACE(std::string(scene == &grids ? "grids" : "square") + ", " + view.name +
                                         (mipmapping ? ", mip-mapped, " : ", nearest, ") + targetName(target) +
                                         ", " + std::to_string(threads) + " threads, bands of " +
                                         std::to_string(bandHeight));
                            BandRenderer renderer(threads, bandHeight);
                            expectSame(plain, drawInBands(*scene, width, height, renderer), width);
                        }
                }
            }
}

// The default shading is untouched by the mode's existence, and the mode does change the picture.
TEST(MatchOpenGLFrame, DiffersFromTheDefaultShadingWhichStaysAsItWas) {
    StartupScene startup;
    const Drawn before = drawPlain(startup.scene, 64, 64);
    startup.scene.matchOpenGL = true;
    const Drawn matched = drawPlain(startup.scene, 64, 64);
    startup.scene.matchOpenGL = false;
    expectSame(before, drawPlain(startup.scene, 64, 64), 64);
    EXPECT_NE(before.colors, matched.colors);
    // Rows, spans and coverage are the software path's own; the depth is taken at
    // the pixel's centre, half a pixel's slope from its corner.
    ASSERT_EQ(before.depth.size(), matched.depth.size());
    long moved = 0;
    for (size_t i = 0; i < before.depth.size(); ++i) {
        ASSERT_EQ(std::isinf(before.depth[i]), std::isinf(matched.depth[i])) << "pixel " << i;
        if (std::isinf(before.depth[i])) continue;
        EXPECT_NEAR(before.depth[i], matched.depth[i], 1e-3f) << "pixel " << i;
        moved += before.depth[i] != matched.depth[i];
    }
    EXPECT_GT(moved, 0) << "depths at the centre, not at the corner";
}

} // namespace
} // namespace rv
