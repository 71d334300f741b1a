// The pieces of the "as OpenGL" shading against values worked out by hand from
// OpenGL 1.1's equations: per-vertex lighting, the level of detail, GL_CLAMP
// sampling, and the screen-space derivatives of s and t.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "raster/edge.h"
#include "raster/fixed_function_lighting.h"
#include "raster/mip_pyramid.h"
#include "raster/opengl_texture_sampling.h"
#include "raster/texture_gradients.h"
#include "raster/vertex_processing.h"
#include "scene/scene.h"

namespace rv {
namespace {

void expectColor(const Color& actual, const Color& expected, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, 2e-6f) << what << ", red";
    EXPECT_NEAR(actual.g, expected.g, 2e-6f) << what << ", green";
    EXPECT_NEAR(actual.b, expected.b, 2e-6f) << what << ", blue";
    EXPECT_NEAR(actual.a, expected.a, 2e-6f) << what << ", alpha";
}

// Ambient 0.2 on a material of ambient and diffuse (0.5, 0.25, 1, 0.75) and a
// small specular colour; the vertex at (0, 0, -2) in eye space sees the eye
// straight along +z unless a case moves it. Expected values from the equation
// by hand (powers and square roots to double precision).
TEST(FixedFunctionLighting, MatchesOpenGL11Equation) {
    const Color white{1, 1, 1, 1};
    const Color ambientOnly{0.1f, 0.05f, 0.2f, 0.75f};
    struct Case {
        const char* name;
        std::vector<EyeLight> lights;
        float shininess;
        Vector3 position;
        Vector3 normal;
        Color expected;
    };
    const Case cases[] = {
        // No diffuse, and no highlight although N.H is positive.
        {"light behind the surface", {{{0, 0, -1}, white}}, 0, {0, 0, -2}, {0, 0, 1}, ambientOnly},
        {"N.L = 0, the light edge-on", {{{1, 0, 0}, white}}, 0, {0, 0, -2}, {0, 0, 1}, ambientOnly},
        // N.H = 0.948683; to the power 0 the whole specular colour; blue clamped from 1.0625.
        {"shininess 0", {{{0.6f, 0, 0.8f}, white}}, 0, {0, 0, -2}, {0, 0, 1}, {0.75f, 0.375f, 1, 0.75f}},
        // 0.948683^128 = 0.00117902.
        {"shininess 128", {{{0.6f, 0, 0.8f}, white}}, 128, {0, 0, -2}, {0, 0, 1},
         {0.50029475f, 0.25014738f, 1, 0.75f}},
        {"a normal of length 3 lights as a unit one", {{{0.6f, 0, 0.8f}, white}}, 128, {0, 0, -2}, {0, 0, 3},
         {0.50029475f, 0.25014738f, 1, 0.75f}},
        {"a zero normal: ambient only", {{{0.6f, 0, 0.8f}, white}}, 0, {0, 0, -2}, {0, 0, 0}, ambientOnly},
        // 0.2 m + (m + s) 0.5 + (0.8 m + s) (0.25, 0.5, 1); the second light is edge-on.
        {"several lights, each in its colour",
         {{{0, 0, 1}, {0.5f, 0.5f, 0.5f, 1}}, {{0, 1, 0}, white}, {{0.6f, 0, 0.8f}, {0.25f, 0.5f, 1, 1}}},
         0,
         {0, 0, -2},
         {0, 0, 1},
         {0.6375f, 0.4f, 1, 0.75f}},
        // The eye seen at 45 degrees: N.H = 0.92388, to the power 10 = 0.453058; an
        // infinite viewer would give the full highlight.
        {"local viewer", {{{0, 0, 1}, white}}, 10, {2, 0, -2}, {0, 0, 1}, {0.71326441f, 0.35663221f, 1, 0.75f}},
    };
    for (const Case& c : cases) {
        const LightModel model{{0.2f, 0.2f, 0.2f, 1}, c.lights};
        const VertexMaterial material{{0.5f, 0.25f, 1, 0.75f}, {0.25f, 0.125f, 0.0625f, 1}, c.shininess};
        expectColor(lightVertex(model, material, c.position, c.normal), c.expected, c.name);
    }
}

TEST(FixedFunctionLighting, ClampsEachComponentAndNaNToZero) {
    const Color clamped = clampColor({-0.5f, 1.5f, std::nanf(""), 0.25f});
    EXPECT_EQ(clamped, (Color{0, 1, 0, 0.25f}));
}

// A light is set after the camera's modelview is loaded: its direction turns
// with the view. Normals take the inverse transpose, so a stretched model keeps
// them perpendicular to its surface.
TEST(FixedFunctionLighting, LightsAndNormalsReachEyeSpaceAsOpenGLTransformsThem) {
    Scene scene;
    scene.addLight({5, 0, 0}, {1, 1, 1, 1});
    scene.addLight({0, 0, 0}, {1, 1, 1, 1});
    MatrixStack view;
    view.reset();
    view.rotateZ(90);
    std::vector<EyeLight> lights;
    eyeLights(scene, view.current, lights);
    ASSERT_EQ(lights.size(), 2u);
    EXPECT_NEAR(lights[0].toLight.x, 0, 1e-5f);
    EXPECT_NEAR(lights[0].toLight.y, 1, 1e-5f);
    EXPECT_NEAR(lights[0].toLight.z, 0, 1e-5f);
    EXPECT_EQ(lights[1].toLight.x, 0) << "a zero direction stays zero rather than NaN";

    Matrix4 stretch;
    stretch(0, 0) = 2;
    Matrix4 inverse;
    ASSERT_TRUE(invert(stretch, inverse));
    // The surface x + y = 0 stretched along x is 0.5 x + y = 0, with normal (0.5, 1, 0).
    const Vector3 n = eyeNormal(inverse, {1, 1, 0});
    EXPECT_EQ(n.x, 0.5f);
    EXPECT_EQ(n.y, 1.0f);
    EXPECT_EQ(n.z, 0.0f);
    const Vector3 p = eyePosition(stretch, {1, 2, 3, 2});
    EXPECT_EQ(p.x, 1.0f) << "divided by w";
    EXPECT_EQ(p.y, 1.0f);
    EXPECT_EQ(p.z, 1.5f);
}

TEST(OpenGLLevelOfDetail, IsLog2OfTheLongerFootprintSide) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        TexCoordDerivatives d;
        int width, height;
        float expected;
    };
    const Case cases[] = {
        {"one texel per pixel", {1 / 256.0f, 0, 0, 1 / 256.0f}, 256, 256, 0},
        {"four texels across, one down: the longer side", {4 / 256.0f, 0, 0, 1 / 256.0f}, 256, 256, 2},
        {"the length of the y derivative (3, 4)", {0, 0, 3 / 256.0f, 4 / 256.0f}, 256, 256, 2.321928f},
        {"width and height scale s and t apart", {1 / 64.0f, 0, 0, 1 / 64.0f}, 64, 256, 2},
        {"magnified four times", {0.25f / 256, 0, 0, 0.25f / 256}, 256, 256, -2},
    };
    for (const Case& c : cases) EXPECT_NEAR(openGLLevelOfDetail(c.d, c.width, c.height), c.expected, 1e-6f) << c.name;
    EXPECT_EQ(openGLLevelOfDetail({0, 0, 0, 0}, 8, 8), -inf) << "no footprint";
    EXPECT_TRUE(std::isnan(openGLLevelOfDetail({std::nanf(""), 0, 0, 0}, 8, 8)));
    EXPECT_TRUE(std::isnan(openGLLevelOfDetail({0, 0, std::nanf(""), 1}, 8, 8))) << "NaN is not hidden by the max";
}

// s/w = 0.25, t/w = 0.5, 1/w = 0.5 (s = 0.5, t = 1) with d/dx (0.1, 0, 0.05) and
// d/dy (0, 0.2, -0.05): ds/dx = (0.1 - 0.5 * 0.05) / 0.5 = 0.15, dt/dx = (0 - 0.05) / 0.5,
// ds/dy = (0 + 0.025) / 0.5, dt/dy = (0.2 + 0.05) / 0.5.
TEST(TextureGradients, GiveTheDerivativesOfSAndTUnderPerspective) {
    ScreenGradients g;
    g.dx = {0.1f, 0, 0.05f};
    g.dy = {0, 0.2f, -0.05f};
    const TexCoordDerivatives d = texCoordDerivatives(g, {0.25f, 0.5f, 0.5f});
    EXPECT_FLOAT_EQ(d.dsdx, 0.15f);
    EXPECT_FLOAT_EQ(d.dtdx, -0.1f);
    EXPECT_FLOAT_EQ(d.dsdy, 0.05f);
    EXPECT_FLOAT_EQ(d.dtdy, 0.5f);
}

// Three vertices of the plane (s/w, t/w, 1/w) = (0.01 x + 0.02 y, 0.5 - 0.03 y, 1 + 0.001 x).
TEST(TextureGradients, RecoverThePlaneThroughThreeVerticesAndNothingFromALine) {
    std::vector<ScreenVertex> kept;
    kept.reserve(16);
    auto vertex = [&](float x, float y) {
        ScreenVertex& v = kept.emplace_back();
        v.x = x;
        v.y = y;
        v.value[slot::sOverW] = 0.01f * x + 0.02f * y;
        v.value[slot::tOverW] = 0.5f - 0.03f * y;
        v.value[slot::oneOverW] = 1 + 0.001f * x;
        return refOf(v);
    };
    const ScreenGradients g = planeGradients(vertex(0, 0), vertex(64, 0), vertex(0, 32));
    EXPECT_FLOAT_EQ(g.dx.x, 0.01f);
    EXPECT_FLOAT_EQ(g.dy.x, 0.02f);
    EXPECT_NEAR(g.dx.y, 0, 1e-9f);
    EXPECT_FLOAT_EQ(g.dy.y, -0.03f);
    EXPECT_FLOAT_EQ(g.dx.z, 0.001f);
    EXPECT_NEAR(g.dy.z, 0, 1e-9f);
    const ScreenGradients line = planeGradients(vertex(0, 0), vertex(8, 8), vertex(16, 16));
    EXPECT_EQ(line.dx.x, 0);
    EXPECT_EQ(line.dy.z, 0);

    // A quad whose first three corners lie almost on one line: the polygon's plane
    // comes from its broad corners, not from a sliver's rounding.
    const float corners[][2] = {{0, 0}, {1, 0.001f}, {64, 32}, {0, 32}};
    std::vector<float> packed;
    std::vector<int> links;
    for (int k = 0; k < 4; ++k) {
        const VertexRef r = vertex(corners[k][0], corners[k][1]);
        packed.insert(packed.end(), {r.x, r.y});
        packed.insert(packed.end(), r.value, r.value + slot::plainCount);
        links.push_back((k + 3) % 4);
    }
    const ScreenGradients quad = outlineGradients({packed.data(), links.data(), 4, slot::plainCount});
    EXPECT_FLOAT_EQ(quad.dx.x, 0.01f);
    EXPECT_FLOAT_EQ(quad.dy.x, 0.02f);
    EXPECT_FLOAT_EQ(quad.dy.y, -0.03f);
    EXPECT_FLOAT_EQ(quad.dx.z, 0.001f);
}

// One lambda per 2 x 2 quad, from differences of s and t between pixel centres:
// along x from the quad's lower left pixel to its right neighbour, along y from
// it down to the row beneath (the pairing the OpenGL path's blends show). On a
// 100 x 100 texture, with s = 0.1 x / (1 + 0.1 x) (t = 0): the quad of columns
// 2 and 3 has lambda = log2(100 (s(3.5) - s(2.5))) = log2(100 (0.35 / 1.35 - 0.2)),
// the next quad log2(100 (0.55 / 1.55 - 0.45 / 1.45)). With t = 0.1 y / (1 + 0.1 y)
// the quad of rows 4 and 5 takes log2(100 (0.45 / 1.45 - 0.35 / 1.35)).
TEST(TextureGradients, GiveOneLevelOfDetailPerQuadFromPixelCentreDifferences) {
    ScreenGradients alongX;
    alongX.exact = true;
    alongX.at = {0, 0, 1};
    alongX.dx = {0.1f, 0, 0.1f};
    ScreenGradients alongY = alongX;
    alongY.dx = {0, 0, 0};
    alongY.dy = {0, 0.1f, 0.1f};
    const double leftQuad = std::log2(100 * (0.35 / 1.35 - 0.2));
    const double rightQuad = std::log2(100 * (0.55 / 1.55 - 0.45 / 1.45));
    const double rowsFourAndFive = std::log2(100 * (0.45 / 1.45 - 0.35 / 1.35));
    struct Case {
        const ScreenGradients* plane;
        int x, y;
        double lambda;
    };
    const Case cases[] = {
        {&alongX, 2, 4, leftQuad},  {&alongX, 3, 4, leftQuad},  {&alongX, 2, 5, leftQuad},
        {&alongX, 3, 5, leftQuad},  {&alongX, 4, 4, rightQuad}, {&alongX, 5, 7, rightQuad},
        {&alongY, 0, 4, rowsFourAndFive}, {&alongY, 1, 5, rowsFourAndFive},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(quadLevelOfDetail(*c.plane, c.x, c.y, 100, 100), c.lambda, 2e-5)
            << "pixel (" << c.x << ", " << c.y << ")";
}

// The planes give a fragment's values at any point of its pixel: the pixel's
// centre, where OpenGL evaluates it. A lit quad whose four colours lie on no
// plane keeps the colours its spans step to.
TEST(TextureGradients, EvaluateThePlanesAtAPointAndKeepNoColourPlaneOffThePlane) {
    std::vector<float> packed;
    std::vector<int> links;
    // Depth 0.5 + 0.01 x, (s/w, t/w, 1/w) = (0.01 x, 0.02 y, 1), colour over w
    // (0.1 x, 0.05 y, 0.5, 1); one corner's red bent off its plane when asked.
    auto quad = [&](bool bent) {
        packed.clear();
        links.clear();
        const float corners[][2] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
        for (int k = 0; k < 4; ++k) {
            const float x = corners[k][0], y = corners[k][1];
            const float red = bent && k == 2 ? 0.2f : 0.1f * x;
            packed.insert(packed.end(),
                          {x, y, 0.5f + 0.01f * x, 0.01f * x, 0.02f * y, 1, 0, 0, 1, red, 0.05f * y, 0.5f, 1});
            links.push_back((k + 3) % 4);
        }
        return outlineGradients({packed.data(), links.data(), 4, slot::count});
    };
    const ScreenGradients flat = quad(false);
    ASSERT_TRUE(flat.exact);
    ASSERT_TRUE(flat.colors);
    const Vector3 tex = texOverWAt(flat, 2.5f, 4.5f);
    EXPECT_FLOAT_EQ(tex.x, 0.025f);
    EXPECT_FLOAT_EQ(tex.y, 0.09f);
    EXPECT_FLOAT_EQ(tex.z, 1);
    EXPECT_FLOAT_EQ(depthAt(flat, 2.5f, 4.5f), 0.525f);
    expectColor(colorOverWAt(flat, 2.5f, 4.5f), {0.25f, 0.225f, 0.5f, 1}, "colour at (2.5, 4.5)");
    EXPECT_FALSE(quad(true).colors) << "a corner off the colour plane";
    EXPECT_TRUE(quad(true).exact) << "the texture planes stay";
}

// A 4 x 4 texture whose texels are all different, each channel a whole number
// of 255ths as the OpenGL path's texture stores it (so that the stored texel
// is the texel), and its pyramid (2 x 2, 1 x 1).
class ClampedSampling : public ::testing::Test {
protected:
    ClampedSampling() {
        texture.allocate(4, 4, 3);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                texture.setRGB(x, y, {x * 68 / 255.0f, y * 68 / 255.0f, (x + 4 * y) * 16 / 255.0f, 1});
        pyramid = buildPyramid(texture);
        pyramid->source = &texture;
    }
    Color texel(int x, int y) const {
        const float* t = texture.texel(x, y, 0);
        return {t[0], t[1], t[2], 1};
    }
    Texture texture;
    std::unique_ptr<MipPyramid> pyramid;
};

TEST_F(ClampedSampling, NearestTakesTheTexelUnderUAndClampsToTheImage) {
    struct Case {
        float s, t;
        int x, y;
    };
    const Case cases[] = {
        {0, 0, 0, 0},         {0.2499f, 0.5f, 0, 2}, {0.25f, 0.5f, 1, 2}, {0.99f, 0.74f, 3, 2},
        {1, 1, 3, 3},         {-3, 0.3f, 0, 1},      {7, -1, 3, 0},       {std::nanf(""), 0.9f, 0, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sampleNearestClamped(*pyramid, c.s, c.t), texel(c.x, c.y)) << "s " << c.s << ", t " << c.t;
}

TEST_F(ClampedSampling, LinearBlendsTexelCentresAndTheBlackBorderPastTheEdge) {
    EXPECT_EQ(sampleLinearClamped(*pyramid, 0, 0.375f, 0.625f), texel(1, 2)) << "a texel's centre is the texel";
    expectColor(sampleLinearClamped(*pyramid, 0, 0.5f, 0.625f), 0.5f * texel(1, 2) + 0.5f * texel(2, 2),
                "half way between two centres");
    // s = 0 lies half a texel outside the first centre: GL_CLAMP blends half of the border in.
    expectColor(sampleLinearClamped(*pyramid, 0, 0, 0.625f), 0.5f * texel(0, 2) + Color{0, 0, 0, 0},
                "the left edge");
    expectColor(sampleLinearClamped(*pyramid, 0, -2, 1), 0.25f * texel(0, 3) + Color{0, 0, 0, 0},
                "past the corner: three quarters border");
    // The 1 x 1 level is the mean of all sixteen texels.
    const Color mean{102 / 255.0f, 102 / 255.0f, 120 / 255.0f, 1};
    EXPECT_EQ(sampleLinearClamped(*pyramid, 2, 0.5f, 0.5f), mean);
}

// The OpenGL path uploads float texels into an 8-bit texture: each channel is
// clamped and rounded to the nearest 255th (a tie to the even one), and that is
// what its filters blend. Filtering the floats leaves up to half a step.
TEST(StoredTexels, ReadAsTheNearestWholeNumberOf255ths) {
    struct Case {
        float stored;
        float read;
    };
    const Case cases[] = {
        {0.5f, 128 / 255.0f},   // 127.5: the tie goes to the even 128
        {0.999f, 1},            // 254.7
        {0.001f, 0},            // 0.26
        {100.4f / 255, 100 / 255.0f},
        {1.5f, 1},
        {-0.25f, 0},
        {std::nanf(""), 0},
    };
    Texture texture;
    texture.allocate(2, 2, 3);
    for (const Case& c : cases) {
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) texture.setRGB(x, y, {c.stored, 0, 1, 1});
        std::unique_ptr<MipPyramid> pyramid = buildPyramid(texture);
        pyramid->source = &texture;
        EXPECT_EQ(sampleNearestClamped(*pyramid, 0.25f, 0.25f).r, c.read) << "stored " << c.stored;
        EXPECT_EQ(sampleLinearClamped(*pyramid, 0, 0.5f, 0.5f).r, c.read) << "stored " << c.stored << ", linear";
    }
}

TEST_F(ClampedSampling, LevelOfDetailChoosesTheFilterAndTheLevels) {
    const float s = 0.375f, t = 0.625f;
    float used = -5;
    EXPECT_EQ(sampleAsOpenGL(*pyramid, false, 3, 0.3f, 0.3f, &used), texel(1, 1)) << "no mip-mapping: nearest";
    EXPECT_EQ(used, 0);
    EXPECT_EQ(sampleAsOpenGL(*pyramid, true, -1, s, t, &used), sampleLinearClamped(*pyramid, 0, s, t))
        << "magnified: linear on level 0";
    EXPECT_EQ(used, 0);
    EXPECT_EQ(sampleAsOpenGL(*pyramid, true, std::nanf(""), s, t), sampleLinearClamped(*pyramid, 0, s, t));
    expectColor(sampleAsOpenGL(*pyramid, true, 0.25f, s, t, &used),
                0.75f * sampleLinearClamped(*pyramid, 0, s, t) + 0.25f * sampleLinearClamped(*pyramid, 1, s, t),
                "a quarter of the way to level 1");
    EXPECT_EQ(used, 0.25f);
    expectColor(sampleAsOpenGL(*pyramid, true, 1.5f, s, t),
                0.5f * sampleLinearClamped(*pyramid, 1, s, t) + 0.5f * sampleLinearClamped(*pyramid, 2, s, t),
                "between levels 1 and 2");
    EXPECT_EQ(sampleAsOpenGL(*pyramid, true, 9, s, t, &used), sampleLinearClamped(*pyramid, 2, s, t))
        << "beyond the coarsest level: the coarsest";
    EXPECT_EQ(used, 2);
}

} // namespace
} // namespace rv
