#include "view/camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "model/model_scene.h"

namespace rv {

namespace {

// Window coordinates, origin at the lower left, of a scene point seen through the camera.
struct WindowPoint {
    double x, y;
};

WindowPoint project(const Scene& scene, const Vector4& p, int width, int height) {
    const Vector4 clip = scene.projection.transformPoint(scene.modelview.transformPoint(p));
    return {(clip.x / clip.w + 1) * width / 2, (clip.y / clip.w + 1) * height / 2};
}

struct ExtentCase {
    int width, height;
    double ex, ey;
};

// Also the case's name: 640x480.
void PrintTo(const ExtentCase& c, std::ostream* out) { *out << c.width << 'x' << c.height; }

class CameraExtents : public ::testing::TestWithParam<ExtentCase> {};

TEST_P(CameraExtents, ShorterSideSpansTheSameAngle) {
    const ExtentCase c = GetParam();
    Scene scene;
    setupCamera(scene, ViewPose{}, c.width, c.height);
    const Matrix4& m = scene.projection.current;
    EXPECT_NEAR(1 / m(0, 0), c.ex, 1e-6);
    EXPECT_NEAR(1 / m(1, 1), c.ey, 1e-6);
    // Near 0.1, far 100: eye depth -0.1 maps to -1 and -100 to +1.
    const Vector4 nearPoint = transform(m, {0, 0, -0.1f, 1});
    const Vector4 farPoint = transform(m, {0, 0, -100, 1});
    EXPECT_NEAR(nearPoint.z / nearPoint.w, -1, 1e-5);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Windows, CameraExtents,
                         ::testing::Values(ExtentCase{640, 480, 0.4 * 640 / 480, 0.4}, ExtentCase{480, 640, 0.4, 0.4 * 640 / 480},
                                           ExtentCase{480, 480, 0.4, 0.4}),
                         ::testing::PrintToStringParamName());

TEST(Camera, ExtentsComeFromTheFloatBaseWidenedToDouble) {
    // At 545 x 500 the double 0.4 would give another float extent (0.43599999
    // instead of 0.43600002) and another 1 / extent in the matrix.
    const float longSide = static_cast<float>(static_cast<double>(0.4f) * 545 / 500);
    ASSERT_NE(1 / longSide, 1 / static_cast<float>(0.4 * 545 / 500));
    Scene wide, tall;
    setupCamera(wide, ViewPose{}, 545, 500);
    setupCamera(tall, ViewPose{}, 500, 545);
    EXPECT_EQ(wide.projection.current(0, 0), 1 / longSide);
    EXPECT_EQ(wide.projection.current(1, 1), 1 / 0.4f);
    EXPECT_EQ(tall.projection.current(0, 0), 1 / 0.4f);
    EXPECT_EQ(tall.projection.current(1, 1), 1 / longSide);
}

TEST(Camera, StartUpViewPutsTheOriginAtTheWindowCentreInFrontOfTheEye) {
    Scene scene;
    setupCamera(scene, ViewPose{}, 480, 480);
    const WindowPoint origin = project(scene, {0, 0, 0, 1}, 480, 480);
    EXPECT_EQ(origin.x, 240);
    EXPECT_EQ(origin.y, 240);
    const Vector4 eye = scene.modelview.transformPoint({0, 0, 0, 1});
    EXPECT_FLOAT_EQ(eye.z, -2.9375f);
}

TEST(Camera, CachesBothInverses) {
    Scene scene;
    setupCamera(scene, ViewPose{}, 640, 480);
    const Vector4 p{0.3f, -0.2f, 0.1f, 1};
    for (const MatrixStack* stack : {&scene.modelview, &scene.projection}) {
        const Vector4 back = stack->transformByInverse(stack->transformPoint(p));
        EXPECT_NEAR(back.x / back.w, p.x, 1e-5);
        EXPECT_NEAR(back.y / back.w, p.y, 1e-5);
        EXPECT_NEAR(back.z / back.w, p.z, 1e-5);
    }
}

TEST(Camera, SpinIsAboutTheSceneAxisBeforeTheTilt) {
    Scene scene;
    ViewPose view;
    view.spin = 90;
    view.tilt = -60;
    setupCamera(scene, view, 480, 480);
    // Spun 90 degrees the x axis becomes the y axis, which the tilt then leans back.
    const Vector4 eye = scene.modelview.transformPoint({1, 0, 0, 1});
    EXPECT_NEAR(eye.x, 0, 1e-5);
    EXPECT_NEAR(eye.y, 0.5, 1e-5);
    EXPECT_NEAR(eye.z, -2.9375 - 0.8660254, 1e-5);
}

TEST(Camera, PanFollowsTheDragAndZoomMovesTowardsTheEye) {
    Scene scene;
    ViewPose view;
    // Dragged right and down (GLUT's y grows downwards).
    view.panX = 30;
    view.panY = 20;
    view.zoom = 2.25f;
    setupCamera(scene, view, 480, 480);
    const Vector4 eye = scene.modelview.transformPoint({0, 0, 0, 1});
    EXPECT_FLOAT_EQ(eye.x, 0.3f);
    EXPECT_FLOAT_EQ(eye.y, -0.2f);
    EXPECT_FLOAT_EQ(eye.z, -3 + 0.5625f);
    const WindowPoint origin = project(scene, {0, 0, 0, 1}, 480, 480);
    EXPECT_GT(origin.x, 240);
    EXPECT_LT(origin.y, 240);
}

// Model fixtures of our own, placed as every model is: centred, largest side 1.
ImportedVertex corner(float x, float y, float z) { return {{x, y, z}, {0, 0, 1}, {0, 0}}; }

ImportedModel fixtureModel(std::vector<ImportedVertex> vertices) {
    ImportedModel m;
    m.materials.emplace_back();
    ImportedMesh mesh;
    mesh.vertices = std::move(vertices);
    for (std::uint32_t k = 0; k + 2 < mesh.vertices.size(); ++k) mesh.indices.insert(mesh.indices.end(), {0, k + 1, k + 2});
    m.meshes.push_back(mesh);
    return m;
}

struct Fixture {
    const char* name;
    ImportedModel model;
    // Radius of the sphere about the placed model's centre through its farthest corner.
    double radius;
};

std::vector<Fixture> fixtures() {
    return {
        // A cube's corners: the sphere through all eight.
        {"cube", fixtureModel({corner(0, 0, 0), corner(2, 0, 0), corner(2, 2, 0), corner(0, 2, 0), corner(0, 2, 2),
                               corner(0, 0, 2), corner(2, 0, 2), corner(2, 2, 2)}),
         std::sqrt(3.0) / 2},
        // A rod ten times longer than wide, off the origin: its sphere is half its length.
        {"rod", fixtureModel({corner(5, 5, 5), corner(6, 5, 5), corner(6, 5, 15), corner(5, 5, 15)}),
         std::sqrt(0.05 * 0.05 + 0.5 * 0.5)},
        // A flat triangle far from its box's centre: the sphere reaches its corners.
        {"triangle", fixtureModel({corner(-3, 0, 0), corner(1, 0, 0), corner(-3, 4, 0)}), std::sqrt(0.5)},
    };
}

// The projected sphere's extent across the window's shorter side, from points
// on the sphere itself through the scene's own matrices, and whether all of it
// lies inside the window.
struct SphereOnScreen {
    double fill;
    bool inside;
};

SphereOnScreen projectSphere(const Scene& scene, double radius, int width, int height) {
    double lowX = 1e9, highX = -1e9, lowY = 1e9, highY = -1e9;
    constexpr int rings = 150, around = 300;
    for (int i = 0; i <= rings; ++i)
        for (int j = 0; j < around; ++j) {
            const double polar = 3.14159265358979 * i / rings, azimuth = 2 * 3.14159265358979 * j / around;
            const Vector4 p{static_cast<float>(radius * std::sin(polar) * std::cos(azimuth)),
                            static_cast<float>(radius * std::sin(polar) * std::sin(azimuth)),
                            static_cast<float>(radius * std::cos(polar)), 1};
            const WindowPoint w = project(scene, p, width, height);
            lowX = std::min(lowX, w.x), highX = std::max(highX, w.x);
            lowY = std::min(lowY, w.y), highY = std::max(highY, w.y);
        }
    const double across = std::max(highX - lowX, highY - lowY);
    return {across / std::min(width, height), lowX >= 0 && lowY >= 0 && highX <= width && highY <= height};
}

struct WindowSize {
    int width, height;
};

// At the start-up view and after 'f' from any direction, a model's bounding
// sphere fills 80 % of the window's shorter side, centred, in square, wide and
// tall windows alike; every corner of the model lies inside the window.
TEST(ModelFraming, BoundingSphereFillsFourFifthsOfTheShorterSide) {
    const WindowSize sizes[] = {{480, 480}, {640, 480}, {480, 640}, {1920, 1080}, {101, 333}};
    for (const Fixture& f : fixtures()) {
        Scene scene;
        ASSERT_TRUE(buildModelScene(scene, f.model, f.model.up).error.empty()) << f.name;
        const float radius = boundingRadius(scene);
        EXPECT_NEAR(radius, f.radius, 1e-6) << f.name;
        for (const WindowSize size : sizes)
            for (const float spin : {-135.0f, 0.0f, 70.0f})
                for (const float tilt : {-60.0f, 0.0f, -170.0f}) {
                    ViewPose pose = startPose(radius);
                    pose.spin = spin;
                    pose.tilt = tilt;
                    setupCamera(scene, pose, size.width, size.height);
                    const SphereOnScreen sphere = projectSphere(scene, radius, size.width, size.height);
                    const std::string name = std::string(f.name) + " at " + std::to_string(size.width) + "x" +
                                             std::to_string(size.height) + ", spin " + std::to_string(spin) +
                                             ", tilt " + std::to_string(tilt);
                    EXPECT_NEAR(sphere.fill, modelFill, 0.002) << name;
                    EXPECT_TRUE(sphere.inside) << name;
                    const WindowPoint centre = project(scene, {0, 0, 0, 1}, size.width, size.height);
                    EXPECT_NEAR(centre.x, size.width / 2.0, 1e-3) << name;
                    EXPECT_NEAR(centre.y, size.height / 2.0, 1e-3) << name;
                    for (const SceneObject& object : scene.objects)
                        for (const Polygon& polygon : object.polygons)
                            for (const Vertex& v : object.corners(polygon)) {
                                const WindowPoint p = project(scene, v.position, size.width, size.height);
                                EXPECT_TRUE(p.x > 0 && p.y > 0 && p.x < size.width && p.y < size.height) << name;
                            }
                }
    }
}

// A right-drag keeps a model's centre under the pointer at any distance and
// window size: at a fixed 0.01 units a pixel a zoomed-in model flew out of the
// window after a short drag, and a zoomed-out one lagged behind the pointer.
TEST(ModelFraming, PanKeepsTheCentreUnderThePointer) {
    const WindowSize sizes[] = {{480, 480}, {1920, 1080}, {101, 333}};
    const float start = ViewPose{}.zoom;
    for (const WindowSize size : sizes)
        for (const float zoom : {start, start + modelZoomIn, start + modelZoomOut})
            for (const float radius : {0.5f, 0.87f}) {
                Scene scene;
                ViewPose pose = startPose(radius);
                pose.zoom = zoom;
                pose.panX = 30;
                pose.panY = 20;
                setupCamera(scene, pose, size.width, size.height);
                const WindowPoint centre = project(scene, {0, 0, 0, 1}, size.width, size.height);
                const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height) + ", zoom " +
                                         std::to_string(zoom) + ", radius " + std::to_string(radius);
                // Dragged right and down; window rows count upwards.
                EXPECT_NEAR(centre.x, size.width / 2.0 + 30, 0.01) << name;
                EXPECT_NEAR(centre.y, size.height / 2.0 - 20, 0.01) << name;
            }
}

// Each wheel step multiplies the eye's distance from a model by the same
// factor, so a notch changes the model's size by the same share near and far,
// and the eye never reaches the model's centre however far the wheel turns.
TEST(ModelFraming, EveryWheelStepMultipliesTheDistanceByTheSameFactor) {
    const float radius = 0.6f;
    auto distance = [&](float zoom) {
        Scene scene;
        ViewPose pose = startPose(radius);
        pose.zoom = zoom;
        setupCamera(scene, pose, 480, 480);
        return -static_cast<double>(scene.modelview.transformPoint({0, 0, 0, 1}).z);
    };
    const float start = ViewPose{}.zoom;
    for (float zoom = start + modelZoomOut; zoom < start + modelZoomIn; zoom += 1) {
        EXPECT_NEAR(distance(zoom + 1) / distance(zoom), modelZoomFactor, 1e-5) << zoom;
        EXPECT_GT(distance(zoom + 1), 0) << zoom;
    }
    // Past the limits the camera stands still; the far one keeps the model inside the far plane.
    EXPECT_EQ(distance(start + modelZoomIn + 50), distance(start + modelZoomIn));
    EXPECT_EQ(distance(start + modelZoomOut - 1e6f), distance(start + modelZoomOut));
    EXPECT_LT(distance(start + modelZoomOut) + std::sqrt(3.0) / 2, 100);
}

} // namespace

} // namespace rv
