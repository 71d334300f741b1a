#include "view/camera.h"

#include <algorithm>
#include <cmath>

namespace rv {

namespace {

// The half-extent of the shorter side at unit distance; the float 0.4 widened, not the double 0.4.
constexpr double shorterHalfExtent = 0.4f;

} // namespace

double modelDistance(const ViewPose& pose) {
    const double r = pose.modelRadius;
    // A sphere of radius r at distance d spans r / sqrt(d^2 - r^2) of the image
    // plane at unit distance from its centre to its silhouette.
    const double halfSpan = modelFill * shorterHalfExtent;
    const double framed = r * std::sqrt(1 + 1 / (halfSpan * halfSpan));
    const double steps = std::clamp(static_cast<double>(pose.zoom) - ViewPose{}.zoom, double(modelZoomOut),
                                    double(modelZoomIn));
    return framed * std::pow(modelZoomFactor, steps);
}

void setupCamera(Scene& scene, const ViewPose& pose, int width, int height) {
    // The float 0.4 widened, not the double 0.4: the extents must come out to the same bits.
    const double base = 0.4f;
    double ex = base, ey = base;
    if (width < height)
        ey = base * height / width;
    else
        ex = base * width / height;

    MatrixStack& projection = scene.projection;
    projection.reset();
    projection.perspective(static_cast<float>(ex), static_cast<float>(ey), 0.1f, 100.0f);
    projection.updateInverse();

    MatrixStack& modelview = scene.modelview;
    modelview.reset();
    if (pose.modelRadius > 0) {
        // A model's centre follows the pointer: a pixel of drag moves it by what one
        // pixel spans at its distance. At a fixed 0.01 units a pixel it ran ahead of
        // the pointer at start-up and flew out of the window after a few wheel notches in.
        const double distance = modelDistance(pose);
        const double perPixel = 2 * shorterHalfExtent * distance / std::min(width, height);
        modelview.translate(static_cast<float>(pose.panX * perPixel), static_cast<float>(pose.panY * -perPixel),
                            static_cast<float>(-distance));
    } else {
        modelview.translate(0, 0, -3);
        modelview.translate(static_cast<float>(pose.panX * 0.01), static_cast<float>(pose.panY * -0.01),
                            static_cast<float>(pose.zoom * 0.25));
    }
    modelview.rotateX(pose.tilt);
    modelview.rotateZ(pose.spin);
    modelview.updateInverse();
}

float boundingRadius(const Scene& scene) {
    double largest = 0;
    for (const SceneObject& object : scene.objects)
        for (const Vertex& v : object.vertices) {
            const double x = v.position.x, y = v.position.y, z = v.position.z;
            largest = std::max(largest, x * x + y * y + z * z);
        }
    return static_cast<float>(std::sqrt(largest));
}

} // namespace rv
