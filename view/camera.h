#pragma once

#include "view/view_pose.h"
#include "scene/scene.h"

namespace rv {

// Rebuilds the scene's projection and modelview stacks for a width x height
// viewport and caches their inverses. The shorter window side always spans the
// same angle, so a wide window shows more at the sides instead of stretching.
// The built-in square (pose.modelRadius 0) stands 3 units away less 0.25 per
// wheel step. A model stands where its bounding sphere fills modelFill of the
// shorter side at the start-up zoom, and each wheel step multiplies that
// distance by modelZoomFactor, so a notch changes its size by the same share
// at any distance and never carries the eye through it. A right-drag pans the
// square by 0.01 units a pixel and a model by whatever keeps its centre under
// the pointer.
void setupCamera(Scene& scene, const ViewPose& pose, int width, int height);

// The share of the window's shorter side a model's bounding sphere fills at the start-up zoom.
constexpr double modelFill = 0.8;
// The camera distance's factor per wheel step towards the model; GLUT reports a notch as two steps.
constexpr double modelZoomFactor = 0.9;
// Wheel steps a model may move from the start-up zoom: out to where it is a
// speck well inside the far plane, in to deep inside it. Beyond them the wheel
// does nothing, so turning back answers at once.
constexpr float modelZoomOut = -30, modelZoomIn = 40;

// The eye's distance from a model's centre for `pose`.
double modelDistance(const ViewPose& pose);

// The radius of the sphere about the origin that holds every vertex of the
// scene: computed once from the placed model, which is centred on the origin.
float boundingRadius(const Scene& scene);

} // namespace rv
