#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "math/matrix4.h"
#include "raster/vertex_processing.h"
#include "raster_fixtures.h"
#include "scene/scene.h"

namespace rv {

namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

bool sameVector(const Vector4& a, const Vector4& b) {
    return sameBits(a.x, b.x) && rv::sameBits(a.y, b.y) && rv::sameBits(a.z, b.z) && rv::sameBits(a.w, b.w);
}

// The vertex stage transforms two rows at a time in vectors of doubles; every
// position must still come out as Matrix4's scalar transform() gives it, the
// modelview's result rounded to float before the projection, or a vertex on a
// shared side lands on other bits than its neighbour's copy and pixels drift.
TEST(ClipTransform, GivesTheScalarTransformsBits) {
    const Matrix4 modelviews[] = {
        fromRows({0.8f, -0.6f, 0.1f, 0.3f}, {0.6f, 0.8f, -0.2f, -1.7f}, {0.05f, 0.2f, 0.97f, -4.1f}, {0, 0, 0, 1}),
        // Terms that cancel exactly: summed in another order, the small ones round away against the large.
        fromRows({1, 0, -1, 0.3f}, {0, 1, 0.5f, -0.7f}, {-1, 0.25f, 1, 0.1f}, {0, 0, 0, 1}),
    };
    const Vector4 positions[] = {{0, 0, 0, 1},          {0.1f, 0.2f, 0.3f, 1},      {-123.456f, 7.5e-3f, 1e6f, 1},
                                 {1e30f, -1e30f, 3, 0.5f}, {3.3333333f, 1.1f, -0.7f, 2}, {inf, 1, 2, 1},
                                 {nan, 0, 0, 1},        {1e-40f, -1e-40f, 1e-38f, 1}, {0x1p40f, 0x1p41f, 0x1p40f, 1}};
    Scene scene;
    scene.projection.current = fromRows({1.7320508f, 0, 0, 0}, {0, 2.309401f, 0, 0}, {0, 0, -1.002002f, -0.2002002f},
                                        {0, 0, -1, 0});
    for (const Matrix4& modelview : modelviews) {
        scene.modelview.current = modelview;
        for (const Vector4& p : positions) {
            Vertex v;
            v.position = p;
            const Vector4 expected = transform(scene.projection.current, transform(modelview, p));
            EXPECT_TRUE(sameVector(ClipTransform(scene)(p), expected)) << p.x << " " << p.y << " " << p.z << " " << p.w;
            EXPECT_TRUE(sameVector(toClipSpace(scene, v), expected));
        }
    }
}

// The divisions by w run four at a time: each value over w must be its own
// scalar division, whatever w is.
TEST(PackScreenVertex, DividesEachValueByWOnItsOwn) {
    Vertex v;
    v.s = 0.37f;
    v.t = -2.9f;
    v.normal = {0.1f, -0.2f, 0.97f};
    for (const float w : {1.0f, 3.0f, -0.5f, 7.1e-3f, 1e-39f, 0.0f, inf, nan}) {
        SCOPED_TRACE("w " + std::to_string(w));
        const Vector4 clip{0.3f, -1.9f, 0.77f, w};
        float out[packedSize(slot::count)];
        packScreenVertex(clip, v, {0.25f, 0.5f, 0.75f, 1}, 640, 480, slot::count, out);
        const float* value = out + 2;
        EXPECT_TRUE(sameBits(out[0], static_cast<float>((static_cast<double>(clip.x / w) + 1) * 640 * 0.5)));
        EXPECT_TRUE(sameBits(out[1], static_cast<float>((static_cast<double>(clip.y / w) + 1) * 480 * 0.5)));
        EXPECT_TRUE(sameBits(value[slot::depth], clip.z / w));
        EXPECT_TRUE(sameBits(value[slot::sOverW], v.s / w));
        EXPECT_TRUE(sameBits(value[slot::tOverW], v.t / w));
        EXPECT_TRUE(sameBits(value[slot::oneOverW], 1 / w));
        EXPECT_EQ(value[slot::normalZ], 0.97f);
        EXPECT_EQ(value[slot::colorB], 0.75f);
    }
}

} // namespace

} // namespace rv
