#pragma once

namespace rv {

// Where the turntable camera stands: input changes it, the camera reads it
// every frame, a saved view and rastershot's flags spell it out.
struct ViewPose {
    // Degrees about the scene's z axis.
    float spin = -135.0f;
    // Degrees about the x axis.
    float tilt = -60.0f;
    // Wheel position in steps. The built-in square moves 0.25 units towards
    // the eye per step; a model moves a fixed share of its distance (see setupCamera).
    float zoom = 0.25f;
    // Window pixels dragged with the right button; y grows downwards, as GLUT reports it.
    float panX = 0;
    float panY = 0;
    // The radius about the origin of the sphere holding a model's every vertex,
    // which the camera frames; 0 for the built-in square. Set once the scene is
    // built; input never changes it.
    float modelRadius = 0;
};

// The start-up pose for a scene whose model has `modelRadius` (0 for the square).
inline ViewPose startPose(float modelRadius) {
    ViewPose pose;
    pose.modelRadius = modelRadius;
    return pose;
}

} // namespace rv
