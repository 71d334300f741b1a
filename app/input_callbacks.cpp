#include "app/input_callbacks.h"

#include <GL/glut.h>

#include <cstdlib>
#include <string>

#include "app/frame_loop.h"
#include "app/view_controls.h"
#include "app/viewer.h"

namespace rv {

static_assert(mouse::leftButton == GLUT_LEFT_BUTTON && mouse::middleButton == GLUT_MIDDLE_BUTTON &&
              mouse::rightButton == GLUT_RIGHT_BUTTON && mouse::down == GLUT_DOWN);

namespace {

// The one timer of a notice: gone once its time is up, unless a later notice replaced it.
void noticeExpired(int number) {
    if (viewer.notice.expire(number)) glutIdleFunc(idleRedraw);
}

void showNotice(std::string text) {
    if (text.empty()) return;
    glutTimerFunc(Notice::durationMs, noticeExpired, viewer.notice.show(std::move(text)));
}

void follow(InputEffect effect, std::string notice = {}) {
    switch (effect) {
    // exit(), not a return from the main loop: static teardown destroys the scene.
    case InputEffect::quit: std::exit(0);
    case InputEffect::save:
        showNotice(saveShownView());
        // The save drew into the back buffer; a fresh frame puts the window's own picture there again.
        glutIdleFunc(idleRedraw);
        break;
    case InputEffect::redraw:
        showNotice(std::move(notice));
        glutIdleFunc(idleRedraw);
        break;
    case InputEffect::turnUp:
        showNotice(turnModelUp());
        glutIdleFunc(idleRedraw);
        break;
    case InputEffect::probe:
    case InputEffect::none: break;
    }
}

} // namespace

void keyPressed(unsigned char key, int, int) {
    // The probe's values belong to the view it was made in; any key closes its panel,
    // one that changes nothing else too, so the window is drawn again without it.
    const bool probed = viewer.probe.has_value();
    viewer.probe.reset();
    KeyOutcome outcome = applyKey(viewer.scene, viewer.view, key);
    if (probed && outcome.effect == InputEffect::none) outcome.effect = InputEffect::redraw;
    follow(outcome.effect, std::move(outcome.notice));
}

void specialKeyPressed(int key, int x, int y) {
    if (key == GLUT_KEY_F1) {
        keyPressed('h', x, y);
    } else if (viewer.probe) {
        // Arrows and the like do nothing else, but close the probe's panel as every key does.
        viewer.probe.reset();
        follow(InputEffect::redraw);
    }
}

void mouseButton(int button, int state, int x, int y) {
    const InputEffect effect = applyMouseButton(viewer.view.pose, viewer.drag, button, state, x, y);
    if (effect == InputEffect::probe) {
        probePixel(x, y);
        // The probe drew into the back buffer; a fresh frame shows the view again, with the panel.
        glutIdleFunc(idleRedraw);
        return;
    }
    // A drag or a wheel turn is about to change the view: the probe's values would be of another picture.
    if (effect != InputEffect::none) viewer.probe.reset();
    follow(effect);
}

void mouseMotion(int x, int y) {
    // Moving with only the middle button held changes nothing and keeps the panel.
    if (viewer.drag.leftDown || viewer.drag.rightDown) viewer.probe.reset();
    follow(applyMouseMotion(viewer.view.pose, viewer.drag, x, y));
}

} // namespace rv
