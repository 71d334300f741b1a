// The vector shading against the scalar code that defines it: for every Highway
// target compiled in and supported here, the same image, depth and counters bit
// for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "raster/frame_buffer.h"
#include "raster/frame_view.h"
#include "raster/material.h"
#include "raster/mip_pyramid.h"
#include "raster/span.h"
#include "raster/span_shading.h"
#include "scene/texture.h"
#include "raster_fixtures.h"

namespace rv {

namespace {

struct View {
    const char* name;
    float tilt;
    float zoom;
    int width;
    int height;
    bool mipmapping = true;
};

void PrintTo(const View& v, std::ostream* out) { *out << v.name; }

// Seen 30 degrees off its axis from zoom 9.5 the square covers the whole frame, so
// every span is as wide as the frame.
constexpr float fillTilt = -30, fillZoom = 9.5f;

class EveryTarget : public ::testing::TestWithParam<View> {};

TEST_P(EveryTarget, DrawsTheScalarFrameBitForBit) {
    const View& v = GetParam();
    StartupScene startup;
    Scene& scene = startup.scene;
    setupView(scene, startSpin, v.tilt, v.zoom, v.width, v.height);
    scene.mipmapping = v.mipmapping;
    scene.simd = false;
    const FrameResult scalar = renderFrame(scene, v.width, v.height);
    scene.simd = true;
    for (const std::int64_t target : simdTargets()) {
        const TargetChoice choice(target);
        EXPECT_EQ(bitDifference(scalar, renderFrame(scene, v.width, v.height)), "") << targetName(target);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Views, EveryTarget,
    ::testing::Values(View{"startUp", startTilt, startZoom, 480, 480}, View{"fillingTheWindow", fillTilt, fillZoom, 480, 480},
                      View{"grazing", -84, 6, 480, 480}, View{"mipmappingOff", startTilt, startZoom, 480, 480, false},
                      View{"throughTheNearPlane", startTilt, 9.9f, 480, 480},
                      View{"behindTheEye", startTilt, 40, 480, 480},
                      // Spans shorter than, as long as and one longer than a group of 4, 8 and
                      // 16 lanes, and than a batch.
                      View{"spans3", fillTilt, fillZoom, 3, 3}, View{"spans4", fillTilt, fillZoom, 4, 4},
                      View{"spans5", fillTilt, fillZoom, 5, 5}, View{"spans7", fillTilt, fillZoom, 7, 7},
                      View{"spans8", fillTilt, fillZoom, 8, 8}, View{"spans9", fillTilt, fillZoom, 9, 9},
                      View{"spans15", fillTilt, fillZoom, 15, 15}, View{"spans16", fillTilt, fillZoom, 16, 16},
                      View{"spans17", fillTilt, fillZoom, 17, 17},
                      View{"spans129", fillTilt, fillZoom, shadingBatch + 1, shadingBatch + 1}),
    [](const ::testing::TestParamInfo<View>& info) { return std::string(info.param.name); });

TEST(EveryTargetViews, CoverWhatTheirNamesSay) {
    StartupScene startup;
    Scene& scene = startup.scene;
    for (const int side : {3, 17, shadingBatch + 1}) {
        setupView(scene, startSpin, fillTilt, fillZoom, side, side);
        EXPECT_EQ(renderFrame(scene, side, side).stats.fragmentsPlotted, side * side) << "spans as wide as the frame";
    }
    setupView(scene, startSpin, startTilt, 9.9f);
    EXPECT_GT(renderFrame(scene, 480, 480).stats.fragmentsPlotted, 0) << "part of the square in front of the eye";
}

// Hand-made spans on row 5 of a 16 x 16 frame, lit by one light.
struct HandMadeSpan {
    const char* name;
    float left;
    float right;
    Vector3 leftNormal{0, 0, 1};
    Vector3 rightNormal{0, 0, 1};
    // The column whose normal is exactly zero, or -1.
    int dropped = -1;
};

void PrintTo(const HandMadeSpan& s, std::ostream* out) { *out << s.name; }

class HandMadeSpans : public ::testing::TestWithParam<HandMadeSpan> {};

TEST_P(HandMadeSpans, ShadeAlikeOnEveryTarget) {
    const HandMadeSpan& span = GetParam();
    Scene scene = flatScene();
    scene.ambient = {0.2f, 0.2f, 0.2f, 1};
    scene.lights.push_back({{0.3f, -0.4f, 2}, {0.8f, 0.8f, 0.8f, 1}});
    VertexMaker v;
    Material material;
    material.specular = {0.5f, 0.5f, 0.5f, 1};
    material.shininess = 7;
    const Edge left(v.at(span.left, 0, 0.2f, span.leftNormal), v.at(span.left, 10, 0.2f, span.leftNormal));
    const Edge right(v.at(span.right, 0, 0.6f, span.rightNormal), v.at(span.right, 10, 0.6f, span.rightNormal));
    auto fill = [&] {
        FrameBuffer frame;
        MemoryImage image(16, 16);
        prepareFrame(frame, 16, 16);
        fillSpan(scene, frame, &image, 5, left, right, material);
        return captureFrame(frame, image);
    };
    scene.simd = false;
    const FrameResult scalar = fill();
    if (span.dropped >= 0) {
        EXPECT_EQ(scalar.depth[5 * 16 + span.dropped], FrameBuffer::empty);
        EXPECT_NE(scalar.depth[5 * 16 + span.dropped + 1], FrameBuffer::empty);
    }
    scene.simd = true;
    for (const std::int64_t target : simdTargets()) {
        const TargetChoice choice(target);
        EXPECT_EQ(bitDifference(scalar, fill()), "") << targetName(target);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HandMadeSpans,
    ::testing::Values(HandMadeSpan{"startsLeftOfTheFrameAndEndsPastIt", -5.3f, 40.2f},
                      HandMadeSpan{"oneColumn", 6.8f, 7.6f}, HandMadeSpan{"oneColumnAtTheRightEdge", 14.6f, 15.7f},
                      HandMadeSpan{"lastColumnOfALongSpan", -200, 1}, HandMadeSpan{"fromTheLastColumnOn", 15, 90},
                      // Normals +z to -z over eight columns: column 4 of them gets exactly zero, in
                      // the middle of a group of 8 lanes and at the start of the second group of 4.
                      HandMadeSpan{"zeroNormalInTheMiddleOfAGroup", 0, 8, {0, 0, 1}, {0, 0, -1}, 4},
                      HandMadeSpan{"zeroNormalInALaterGroup", 3, 11, {0, 0, 1}, {0, 0, -1}, 7}),
    [](const ::testing::TestParamInfo<HandMadeSpan>& info) { return std::string(info.param.name); });

// Batches of fragments whose values break naive lane code: signed zeros, denormals,
// huge, infinite and NaN values, and values on texel, level and int boundaries,
// mixed into ordinary ones, so that each lane group holds both.
struct Mixture {
    const char* name;
    bool mipmapping = true;
    bool colorTexture = true;
    bool bumpMap = true;
    int lights = 1;
    // Chance of a special value in each component.
    double special = 0.2;
    // Each fragment's own colour in place of the material's diffuse one.
    bool vertexColors = false;
    // A colour texture whose neighbouring texels and channels all differ: the
    // square's tiles repeat their colours, and a lane that fetched a neighbour's
    // texel, or green for red, would still match there.
    bool distinctTexels = false;
};

// Every texel and channel its own value, with reduced levels.
Texture distinctTexelTexture() {
    Texture texture;
    texture.allocate(61, 47, 3);
    for (int y = 0; y < texture.height; ++y)
        for (int x = 0; x < texture.width; ++x)
            for (int k = 0; k < 3; ++k)
                *texture.texel(x, y, k) = static_cast<float>((x * 7 + y * 13 + k * 101) % 251) / 251;
    texture.pyramid = buildPyramid(texture);
    return texture;
}

void PrintTo(const Mixture& m, std::ostream* out) { *out << m.name; }

float specialValue(std::mt19937& random) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    static constexpr float values[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -0.5f, 1e-40f, -1e-40f, 1e-7f, 1e30f, -1e30f,
                                       inf, -inf, std::numeric_limits<float>::quiet_NaN(), 16777216.0f,
                                       2147483648.0f, -2147483904.0f, 3e9f, 0.99999994f, 1.0000001f, 255.5f / 255,
                                       127.0f / 255, 0.49999997f, -0.49999997f, 1024.0f, 100.5f};
    return values[random() % std::size(values)];
}

class Mixtures : public ::testing::TestWithParam<Mixture> {};

TEST_P(Mixtures, ShadeAlikeOnEveryTarget) {
    const Mixture& m = GetParam();
    StartupScene startup;
    Scene& scene = startup.scene;
    scene.mipmapping = m.mipmapping;
    for (int k = 1; k < m.lights; ++k) scene.lights.push_back({{3.0f * k, 1, 2}, {0.3f, 0.5f, 0.7f, 1}});
    FrameBuffer frame;
    frame.resize(64, 48);
    const FrameView view(frame, nullptr);
    const SceneObject& square = scene.objects[0];
    const Texture distinct = distinctTexelTexture();
    std::mt19937 random(12345);
    auto pick = [&](float low, float high) {
        if (std::uniform_real_distribution<double>(0, 1)(random) < m.special) return specialValue(random);
        return static_cast<float>(std::uniform_real_distribution<double>(low, high)(random));
    };
    for (int round = 0; round < 40; ++round) {
        const Vector4 eye = scene.modelview.transformByInverse({0, 0, 0, 1});
        Material material = materialOf(square);
        material.diffuse = {pick(0, 1), pick(0, 1), pick(0, 1), 1};
        // The usual whole exponent, 0 (a model's material without a highlight),
        // others whole and not, and the special values.
        material.shininess = round % 3 ? (round % 4 == 1 ? 0 : 100) : round % 2 ? std::round(pick(-3, 300)) : pick(-3, 300);
        if (!m.colorTexture) material.colorTexture = nullptr;
        if (m.distinctTexels) material.colorTexture = &distinct;
        if (!m.bumpMap) material.bumpMap = nullptr;
        material.vertexColors = m.vertexColors;
        const SpanShading span{scene, view, {eye.x, eye.y, eye.z}, material,
                               // Every other round keeps the records the false-colour views show.
                               round % 2 == 0, rasterOptionsOf(scene)};
        VectorTables tables;
        buildVectorTables(span, tables);
        FragmentBatch batch;
        batch.colors = m.vertexColors;
        const int count = 1 + static_cast<int>(random() % shadingBatch);
        for (int i = 0; i < count; ++i) {
            const float w = pick(0.05f, 2);
            // Rows and per-column steps differ from lane to lane, as in a batch gathered from many spans.
            batch.append(pick(0, 64), pick(0, 48), pick(-1, 1), {pick(-0.5f, 1.5f) * w, pick(-0.5f, 1.5f) * w, w},
                         {pick(-1, 1), pick(-1, 1), pick(-1, 1)}, pick(-0.02f, 0.02f), pick(-0.02f, 0.02f),
                         pick(-0.01f, 0.01f), pick(-0.01f, 0.01f));
            if (m.vertexColors)
                for (float* c : batch.color) c[i] = pick(0, 1);
        }
        ShadedBatch scalar, vector;
        shadeBatchScalar(span, batch, scalar);
        for (const std::int64_t target : simdTargets()) {
            const TargetChoice choice(target);
            FragmentBatch copy = batch;
            shadeBatchSimd(span, tables, copy, vector);
            for (int i = 0; i < count; ++i) {
                ASSERT_EQ(scalar.lit[i], vector.lit[i]) << targetName(target) << ", round " << round << ", lane " << i;
                if (!scalar.lit[i]) continue;
                for (int c = 0; c < 4; ++c)
                    ASSERT_TRUE(sameBits(scalar.color[c][i], vector.color[c][i]))
                        << targetName(target) << ", round " << round << ", lane " << i << ", channel " << c << ": "
                        << scalar.color[c][i] << " vs " << vector.color[c][i];
                if (!span.record) continue;
                const InspectionRecord a = scalar.recordAt(i, {}), b = vector.recordAt(i, {});
                for (const auto& [x, y] : {std::pair{a.lod, b.lod}, {a.s, b.s}, {a.t, b.t}, {a.normal.x, b.normal.x},
                                           {a.normal.y, b.normal.y}, {a.normal.z, b.normal.z}})
                    ASSERT_TRUE(sameBits(x, y)) << targetName(target) << ", round " << round << ", lane " << i
                                                << ": record " << x << " vs " << y;
            }
        }
    }
}

// The nearest texel of a texture 65 texels wide and 33 high (sides of 64 and 32
// steps, so that a coordinate's position on it is exact): positions exactly
// halfway between texel centres and the floats either side, the ends, and what
// lies past them, each against the scalar lookup on every target.
TEST(NearestTexels, AtHalfwayPositionsAndPastTheEndsMatchTheScalarLookup) {
    StartupScene startup;
    Scene& scene = startup.scene;
    scene.mipmapping = false;
    Texture texture;
    texture.allocate(65, 33, 3);
    for (int y = 0; y < texture.height; ++y)
        for (int x = 0; x < texture.width; ++x)
            for (int k = 0; k < 3; ++k) *texture.texel(x, y, k) = static_cast<float>(x * 1000 + y * 10 + k);
    texture.pyramid = buildPyramid(texture);
    constexpr float inf = std::numeric_limits<float>::infinity();
    std::vector<float> coordinates = {0.0f, -0.0f, -1e-40f, 1e-40f, -0.5f / 64, -1.5f / 64, 1.0f, 1.5f,
                                      0x1p23f, 0x1p24f, 0x1p30f / 64, 0x1p31f, inf, -inf,
                                      std::numeric_limits<float>::quiet_NaN()};
    for (int k = 0; k < 64; k += 7) {
        const float halfway = (static_cast<float>(k) + 0.5f) / 64;
        coordinates.insert(coordinates.end(),
                           {halfway, std::nextafter(halfway, 0.0f), std::nextafter(halfway, 1.0f)});
    }
    FrameBuffer frame;
    frame.resize(64, 48);
    const FrameView view(frame, nullptr);
    const Vector4 eye = scene.modelview.transformByInverse({0, 0, 0, 1});
    Material material = materialOf(scene.objects[0]);
    material.colorTexture = &texture;
    material.bumpMap = nullptr;
    const SpanShading span{scene, view, {eye.x, eye.y, eye.z}, material, true, rasterOptionsOf(scene)};
    VectorTables tables;
    buildVectorTables(span, tables);
    FragmentBatch batch;
    // Each coordinate as s beside a few t, and as t beside a few s.
    for (size_t i = 0; i < coordinates.size() && batch.count + 2 <= shadingBatch; ++i) {
        const float other = coordinates[(i * 5 + 3) % coordinates.size()];
        for (const auto& [s, t] : {std::pair{coordinates[i], other}, {other, coordinates[i]}})
            batch.append(20, 20, 0.5f, {s, t, 1}, {0, 0, 1}, 0, 0, 0, 0);
    }
    ShadedBatch scalar, vector;
    shadeBatchScalar(span, batch, scalar);
    for (const std::int64_t target : simdTargets()) {
        const TargetChoice choice(target);
        FragmentBatch copy = batch;
        shadeBatchSimd(span, tables, copy, vector);
        for (int i = 0; i < batch.count; ++i) {
            ASSERT_EQ(scalar.lit[i], vector.lit[i]) << targetName(target) << ", lane " << i;
            for (int c = 0; c < 4; ++c)
                ASSERT_TRUE(sameBits(scalar.color[c][i], vector.color[c][i]))
                    << targetName(target) << ", lane " << i << " (s " << batch.texOverW[0][i] << ", t "
                    << batch.texOverW[1][i] << "), channel " << c << ": " << scalar.color[c][i] << " vs "
                    << vector.color[c][i];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Mixtures,
                         ::testing::Values(Mixture{"ordinaryValues", true, true, true, 1, 0},
                                           Mixture{"specialValues"}, Mixture{"mipmappingOff", false},
                                           Mixture{"diffuseColourWithoutTextures", true, false, false},
                                           // Without maps the lanes take a lean way, in stages over the batch.
                                           Mixture{"withoutMapsThreeLightsMostlySpecial", true, false, false, 3, 0.7},
                                           Mixture{"threeLights", true, true, true, 3},
                                           Mixture{"mostlySpecial", true, true, true, 2, 0.7},
                                           Mixture{"vertexColours", true, false, true, 2, 0.2, true},
                                           // The lean way's one-light lanes with each fragment's colour.
                                           Mixture{"vertexColoursWithoutMaps", true, false, false, 1, 0.2, true},
                                           // The texel wins over the vertex colour.
                                           Mixture{"vertexColoursUnderATexture", true, true, false, 1, 0.2, true},
                                           Mixture{"distinctTexels", true, true, true, 1, 0.1, false, true},
                                           Mixture{"distinctTexelsMipmappingOff", false, true, true, 1, 0.1, false, true}),
                         [](const ::testing::TestParamInfo<Mixture>& info) { return std::string(info.param.name); });

} // namespace

} // namespace rv
