/*
 * Turns raw key and mouse events into changes to the scene, the view pose and the drag state,
 * returning the effect the window callbacks must carry out. Keys go through the binding table,
 * with the first match winning; an unbound key returns the default outcome.
 */
#include "app/view_controls.h"

#include <algorithm>

#include "app/key_table.h"
#include "view/camera.h"

namespace rv {

KeyOutcome applyKey(Scene& scene, ViewState& view, unsigned char key) {
    for (const KeyBinding& binding : keyBindings())
        if (binding.codes.find(static_cast<char>(key)) != std::string_view::npos) return binding.apply(scene, view);
    return {};
}

InputEffect applyMouseButton(ViewPose& pose, MouseDrag& drag, int button, int state, int x, int y) {
    // The middle button returns before touching the drag state or last position, so a probe click
    // neither starts a drag nor moves the reference point of one.
    if (button == mouse::middleButton) return state == mouse::down ? InputEffect::probe : InputEffect::none;
    switch (button) {
    case mouse::leftButton: drag.leftDown = state == mouse::down; break;
    case mouse::rightButton: drag.rightDown = state == mouse::down; break;
    case mouse::wheelUp: pose.zoom += 1; break;
    case mouse::wheelDown: pose.zoom -= 1; break;
    default: break;
    }
    // The zoom is bounded only while a model is shown; the square's zoom is left unbounded.
    if (pose.modelRadius > 0)
        pose.zoom = std::clamp(pose.zoom, ViewPose{}.zoom + modelZoomOut, ViewPose{}.zoom + modelZoomIn);
    drag.lastX = x;
    drag.lastY = y;
    return InputEffect::redraw;
}

InputEffect applyMouseMotion(ViewPose& pose, MouseDrag& drag, int x, int y) {
    // Deltas are measured from the position stored by the last button or motion event, so a drag
    // starts from where the button went down.
    const float dx = static_cast<float>(x - drag.lastX);
    const float dy = static_cast<float>(y - drag.lastY);
    if (drag.leftDown) {
        pose.spin += dx;
        pose.tilt += dy;
    }
    if (drag.rightDown) {
        pose.panX += dx;
        pose.panY += dy;
    }
    drag.lastX = x;
    drag.lastY = y;
    return InputEffect::redraw;
}

} // namespace rv
