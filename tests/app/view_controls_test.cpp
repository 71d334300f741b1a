/*
 * Drives the viewer's input handlers with scripted keys, mouse presses and motion, and checks what
 * each leaves in the Scene, ViewState, ViewPose and MouseDrag. Every case starts from
 * default-built state, so the key table also pins the start-up values: mipmapping, clipping and
 * the OpenGL path on, the renderer display, points and no overlay. applyKey works on a Scene and a
 * whole ViewState. applyMouseButton and applyMouseMotion share a ViewPose and a MouseDrag, and the
 * drag carries the last pointer position and the held buttons from one call to the next. The
 * returned InputEffect or KeyOutcome tells the window whether to redraw, save, quit or probe.
 */
#include "app/view_controls.h"
#include "view/camera.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

namespace rv {

namespace {

// Compares the five pose values only and leaves modelRadius out, so a pose made by startPose can
// still equal ViewPose{} once its spin, tilt, zoom and pan are back at their defaults.
bool operator==(const ViewPose& a, const ViewPose& b) {
    return a.spin == b.spin && a.tilt == b.tilt && a.zoom == b.zoom && a.panX == b.panX && a.panY == b.panY;
}

// Lets a whole drag record be checked at once, as after a press of an unknown button.
bool operator==(const MouseDrag& a, const MouseDrag& b) {
    return a.lastX == b.lastX && a.lastY == b.lastY && a.leftDown == b.leftDown && a.rightDown == b.rightDown;
}

// The button state for a release, passed where a press passes mouse::down.
constexpr int up = 1;

// One row of the key table: the key is pressed once on fresh state, and the row holds the effect
// and every field expected afterwards. The defaulted fields keep most rows short, since few keys
// touch the overlay or the presentation.
struct KeyCase {
    unsigned char key;
    InputEffect effect;
    bool mipmapping, useOpenGL, clipping;
    Display display;
    bool overlay = false;
    Presentation present = Presentation::points;
    // Whether the window says what changed.
    bool notice = false;
};

// Also the case's name: the key, with capitals and other keys spelled out.
void PrintTo(const KeyCase& c, std::ostream* out) {
    // PrintToStringParamName turns this text into the test name, and Google Test takes only
    // letters, digits and underscores there. So 27 prints "escape", 'A' prints "capital_A" and the
    // key 0 prints "code_0".
    if (c.key == 27)
        *out << "escape";
    else if (c.key == '?')
        *out << "question_mark";
    else if (std::isupper(c.key))
        *out << "capital_" << c.key;
    else if (std::isalnum(c.key))
        *out << c.key;
    else
        *out << "code_" << static_cast<int>(c.key);
}

class Keys : public ::testing::TestWithParam<KeyCase> {};

// Each row presses its key once and compares every field, so a key that changes anything outside
// its own row's entries fails. The notice is only checked for being empty or not, and its text is
// printed when that disagrees.
TEST_P(Keys, ActOnlyOnTheirExactLetter) {
    const KeyCase c = GetParam();
    Scene scene;
    ViewState view;
    const KeyOutcome outcome = applyKey(scene, view, c.key);
    EXPECT_EQ(outcome.effect, c.effect);
    EXPECT_EQ(scene.mipmapping, c.mipmapping);
    EXPECT_EQ(scene.useOpenGL, c.useOpenGL);
    EXPECT_EQ(scene.clipping, c.clipping);
    EXPECT_EQ(view.display, c.display);
    EXPECT_EQ(view.overlay, c.overlay);
    EXPECT_EQ(view.present, c.present);
    EXPECT_EQ(!outcome.notice.empty(), c.notice) << outcome.notice;
}

// Short names that keep the table rows readable.
constexpr Display renderer = Display::renderer, difference = Display::difference;
constexpr Presentation points = Presentation::points, image = Presentation::image;

// Lower-case letters act, while capitals and unknown keys ('x', 0) leave everything as built. 's',
// 'q' and escape only report save or quit. Notices come with 'a', 'c', 'p', 'f' and 'b' but not
// with 'g', 'd', 'h', '?' or 'r'.
INSTANTIATE_TEST_SUITE_P(Table, Keys,
                         ::testing::Values(KeyCase{'a', InputEffect::redraw, false, true, true, renderer, false, points, true},
                                           KeyCase{'g', InputEffect::redraw, true, false, true, renderer},
                                           KeyCase{'c', InputEffect::redraw, true, true, false, renderer, false, points, true},
                                           KeyCase{'d', InputEffect::redraw, true, true, true, difference},
                                           KeyCase{'h', InputEffect::redraw, true, true, true, renderer, true},
                                           KeyCase{'?', InputEffect::redraw, true, true, true, renderer, true},
                                           KeyCase{'p', InputEffect::redraw, true, true, true, renderer, false, image, true},
                                           KeyCase{'r', InputEffect::redraw, true, true, true, renderer},
                                           KeyCase{'f', InputEffect::redraw, true, true, true, renderer, false, points, true},
                                           KeyCase{'b', InputEffect::redraw, true, true, true, renderer, false, points, true},
                                           KeyCase{'s', InputEffect::save, true, true, true, renderer},
                                           KeyCase{'q', InputEffect::quit, true, true, true, renderer},
                                           KeyCase{27, InputEffect::quit, true, true, true, renderer},
                                           KeyCase{'A', InputEffect::none, true, true, true, renderer},
                                           KeyCase{'G', InputEffect::none, true, true, true, renderer},
                                           KeyCase{'C', InputEffect::none, true, true, true, renderer},
                                           KeyCase{'D', InputEffect::none, true, true, true, renderer},
                                           KeyCase{'H', InputEffect::none, true, true, true, renderer},
                                           KeyCase{'P', InputEffect::none, true, true, true, renderer},
                                           KeyCase{'R', InputEffect::none, true, true, true, renderer},
                                           KeyCase{'S', InputEffect::none, true, true, true, renderer},
                                           KeyCase{'Q', InputEffect::none, true, true, true, renderer},
                                           KeyCase{'F', InputEffect::none, true, true, true, renderer},
                                           KeyCase{'B', InputEffect::none, true, true, true, renderer},
                                           KeyCase{'x', InputEffect::none, true, true, true, renderer},
                                           KeyCase{0, InputEffect::none, true, true, true, renderer}),
                         ::testing::PrintToStringParamName());

// 'r' brings back the start-up pose and nothing else.
TEST(Keys, ResetRestoresOnlyThePose) {
    Scene scene;
    ViewState view;
    MouseDrag drag;
    // The left drag from (10,10) to (40,-20) turns spin from -135 to -105 and tilt from -60 to
    // -90. The wheel press steps the zoom, and panX is set by hand, so all five pose values differ
    // from ViewPose{}.
    applyMouseButton(view.pose, drag, mouse::leftButton, mouse::down, 10, 10);
    applyMouseMotion(view.pose, drag, 40, -20);
    applyMouseButton(view.pose, drag, mouse::wheelUp, mouse::down, 40, -20);
    view.pose.panX = 17;
    // Each key is pressed once from its start-up value. This turns mipmapping, clipping and the
    // OpenGL path off and brings up the difference view, image presentation and the overlay.
    for (unsigned char key : {'a', 'c', 'g', 'd', 'p', 'h'}) applyKey(scene, view, key);
    const ViewState before = view;
    // Guards the test: if the setup had left the pose at its defaults, the reset below would prove
    // nothing.
    ASSERT_FALSE(view.pose == ViewPose{});
    applyKey(scene, view, 'r');
    EXPECT_TRUE(view.pose == ViewPose{});
    // The scene switches toggled above stay off after 'r'.
    EXPECT_FALSE(scene.mipmapping || scene.clipping || scene.useOpenGL);
    EXPECT_EQ(view.display, before.display);
    EXPECT_EQ(view.present, before.present);
    EXPECT_EQ(view.overlay, before.overlay);
}

// 'f' frames the scene from where the camera looks: the start-up zoom, no pan,
// the spin and tilt kept; 'r' also turns back. Both keep a model's framing.
TEST(Keys, FFramesFromTheCurrentDirectionAndRKeepsTheModelsFraming) {
    Scene scene;
    ViewState view;
    // startPose(0.75f) records a model radius, and the hand-set values stand for a user who has
    // turned, zoomed and panned.
    view.pose = startPose(0.75f);
    view.pose.spin = 10;
    view.pose.tilt = -20;
    view.pose.zoom = 7;
    view.pose.panX = 30;
    view.pose.panY = -4;
    const KeyOutcome framed = applyKey(scene, view, 'f');
    EXPECT_EQ(framed.notice, "framed: the model fills 80 % of the window's shorter side");
    EXPECT_EQ(view.pose.spin, 10);
    EXPECT_EQ(view.pose.tilt, -20);
    EXPECT_EQ(view.pose.zoom, ViewPose{}.zoom);
    EXPECT_EQ(view.pose.panX, 0);
    EXPECT_EQ(view.pose.panY, 0);
    EXPECT_EQ(view.pose.modelRadius, 0.75f);
    applyKey(scene, view, 'r');
    // Equality ignores modelRadius, so the next line checks separately that 'r' kept the radius
    // instead of clearing it.
    EXPECT_TRUE(view.pose == ViewPose{});
    EXPECT_EQ(view.pose.modelRadius, 0.75f);
}

TEST(Keys, BStepsTheBackgroundWhiteGreyBlackAndAround) {
    Scene scene;
    ViewState view;
    EXPECT_EQ(view.background, Background::white);
    // Three presses from white walk through grey and black and back to white, and each press names
    // the new colour in its notice.
    const char* notices[] = {"background grey", "background black", "background white"};
    const Background shown[] = {Background::grey, Background::black, Background::white};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(applyKey(scene, view, 'b').notice, notices[i]);
        EXPECT_EQ(view.background, shown[i]);
    }
}

TEST(Keys, ToggleBackOnTheSecondPress) {
    Scene scene;
    ViewState view;
    // Each of the four toggles is pressed twice in a row, so every switch ends where it started; a
    // key that set its switch instead of flipping it would leave it changed.
    for (unsigned char key : {'g', 'g', 'a', 'a', 'c', 'c', 'd', 'd'}) applyKey(scene, view, key);
    EXPECT_TRUE(scene.useOpenGL);
    EXPECT_TRUE(scene.mipmapping);
    EXPECT_TRUE(scene.clipping);
    EXPECT_EQ(view.display, Display::renderer);
}

TEST(Keys, LTogglesTheOpenGLLightingOnly) {
    Scene scene;
    ViewState view;
    // The capital is ignored, like the capitals in the key table, and lighting starts off.
    EXPECT_EQ(applyKey(scene, view, 'L').effect, InputEffect::none);
    EXPECT_FALSE(scene.lightingEnabled);
    const KeyOutcome on = applyKey(scene, view, 'l');
    EXPECT_EQ(on.effect, InputEffect::redraw);
    EXPECT_EQ(on.notice, "OpenGL lighting on");
    EXPECT_TRUE(scene.lightingEnabled);
    // Turning lighting on changes neither the OpenGL path choice nor the display.
    EXPECT_TRUE(scene.useOpenGL);
    EXPECT_EQ(view.display, Display::renderer);
    applyKey(scene, view, 'l');
    EXPECT_FALSE(scene.lightingEnabled);
}

// One key script for the difference-view table; PrintTo turns its name into the test name.
struct KeySequence {
    const char* name;
    const char* keys;
    // What the window shows afterwards.
    bool useOpenGL;
    Display display;
};

void PrintTo(const KeySequence& s, std::ostream* out) { *out << s.name; }

class DifferenceView : public ::testing::TestWithParam<KeySequence> {};

// 'd' never touches the renderer choice, and 'g' from the difference view only
// leaves it: otherwise the window would come back on the other renderer.
TEST_P(DifferenceView, LeavesTheRendererChoiceToG) {
    Scene scene;
    ViewState view;
    // The keys are pressed in order on fresh state.
    for (const char* k = GetParam().keys; *k; ++k) applyKey(scene, view, static_cast<unsigned char>(*k));
    EXPECT_EQ(scene.useOpenGL, GetParam().useOpenGL);
    EXPECT_EQ(view.display, GetParam().display);
}

// For example, "gdg" picks the software path and enters the difference view, and the second 'g'
// only leaves that view, so useOpenGL stays false. In "dgg" the first 'g' leaves the view and the
// second flips to the software path. 'a', 'c' and 's' leave the difference view up.
INSTANTIATE_TEST_SUITE_P(
    Table, DifferenceView,
    ::testing::Values(KeySequence{"DBackToOpenGL", "dd", true, renderer},
                      KeySequence{"GLeavesTheDifferenceOnly", "dg", true, renderer},
                      KeySequence{"GLeavesForTheSoftwarePathChosenBefore", "gdg", false, renderer},
                      KeySequence{"DBackToTheSoftwarePath", "gdd", false, renderer},
                      KeySequence{"GAfterLeavingToggles", "dgg", false, renderer},
                      KeySequence{"OtherKeysKeepTheDifference", "gdacs", false, difference}),
    ::testing::PrintToStringParamName());

// Each helper also asserts that its event asks for a redraw. The pose starts as ViewPose{}, which
// the tests below show as spin -135, tilt -60 and zoom 0.25.
class Mouse : public ::testing::Test {
protected:
    ViewPose view;
    MouseDrag drag;
    void press(int button, int x, int y) {
        EXPECT_EQ(applyMouseButton(view, drag, button, mouse::down, x, y), InputEffect::redraw);
    }
    void release(int button, int x, int y) { EXPECT_EQ(applyMouseButton(view, drag, button, up, x, y), InputEffect::redraw); }
    void move(int x, int y) { EXPECT_EQ(applyMouseMotion(view, drag, x, y), InputEffect::redraw); }
};

// Spin follows horizontal and tilt vertical pixel differences from the last position. From
// (100,100) to (110,100) spin goes from -135 to -125, and then to (110,93) tilt goes from -60 to
// -67.
TEST_F(Mouse, LeftDragSpinsAndTiltsOneDegreePerPixel) {
    press(mouse::leftButton, 100, 100);
    move(110, 100);
    EXPECT_EQ(view.spin, -125);
    EXPECT_EQ(view.tilt, -60);
    move(110, 93);
    EXPECT_EQ(view.tilt, -67);
    EXPECT_EQ(view.panX, 0);
    EXPECT_EQ(view.panY, 0);
}

TEST_F(Mouse, OnlyMovementWhileTheButtonIsHeldCounts) {
    press(mouse::leftButton, 100, 100);
    move(110, 100);
    release(mouse::leftButton, 110, 100);
    // After the release, motion no longer changes the pose, though it still redraws.
    move(150, 130);
    EXPECT_EQ(view.spin, -125);
    EXPECT_EQ(view.tilt, -60);
    EXPECT_FALSE(drag.leftDown);
}

TEST_F(Mouse, DragStartsFromThePressPosition) {
    // Motion with no button held only records the position. The press at (200,50) resets it, so
    // the 5-pixel move gives -135 + 5 = -130 instead of counting from (0,0).
    move(0, 0);
    press(mouse::leftButton, 200, 50);
    move(205, 50);
    EXPECT_EQ(view.spin, -130);
}

TEST_F(Mouse, RightDragPansAndBothButtonsDoBoth) {
    // A right drag from (10,10) to (40,30) pans by the same 30 and 20 pixels without turning.
    // Adding the left button while the right is held makes the move by (5,-2) pan to (35,18) and
    // turn spin to -130 and tilt to -62.
    press(mouse::rightButton, 10, 10);
    move(40, 30);
    EXPECT_EQ(view.panX, 30);
    EXPECT_EQ(view.panY, 20);
    EXPECT_EQ(view.spin, -135);

    press(mouse::leftButton, 40, 30);
    move(45, 28);
    EXPECT_EQ(view.panX, 35);
    EXPECT_EQ(view.panY, 18);
    EXPECT_EQ(view.spin, -130);
    EXPECT_EQ(view.tilt, -62);
}

TEST_F(Mouse, WheelStepsOnPressAndReleaseAndUpThenDownRestoresZoom) {
    // Each wheel press and each release steps the zoom by one: 0.25 goes to 1.25 and then 2.25,
    // and two down steps bring it back to 0.25. The wheel sets no drag button.
    press(mouse::wheelUp, 5, 5);
    EXPECT_EQ(view.zoom, 1.25f);
    release(mouse::wheelUp, 5, 5);
    EXPECT_EQ(view.zoom, 2.25f);
    press(mouse::wheelDown, 5, 5);
    release(mouse::wheelDown, 5, 5);
    EXPECT_EQ(view.zoom, 0.25f);
    EXPECT_FALSE(drag.leftDown);
    EXPECT_FALSE(drag.rightDown);
}

// A model's wheel stops where the camera stops, so the first turn back answers
// at once; the square's wheel has no such end.
TEST_F(Mouse, AModelsWheelStopsAtTheCamerasLimitsTheSquaresNever) {
    // startPose(0.5f) gives a model pose, and the test expects 100 down steps to end exactly at
    // modelZoomOut past the start zoom. One up step then moves 1 off that limit.
    view = startPose(0.5f);
    for (int i = 0; i < 100; ++i) press(mouse::wheelDown, 5, 5);
    EXPECT_EQ(view.zoom, ViewPose{}.zoom + modelZoomOut);
    press(mouse::wheelUp, 5, 5);
    EXPECT_EQ(view.zoom, ViewPose{}.zoom + modelZoomOut + 1);
    for (int i = 0; i < 200; ++i) press(mouse::wheelUp, 5, 5);
    EXPECT_EQ(view.zoom, ViewPose{}.zoom + modelZoomIn);
    // ViewPose{} has no model, so 100 down steps go straight to 0.25 - 100.
    view = ViewPose{};
    for (int i = 0; i < 100; ++i) press(mouse::wheelDown, 5, 5);
    EXPECT_EQ(view.zoom, 0.25f - 100);
}

TEST_F(Mouse, UnknownButtonsAndBareMotionRedrawWithoutChangingTheView) {
    move(90, 95);
    // Button 7 is no known button, yet its press records (3,4) as the last position in place of
    // the (90,95) left by the bare motion. No button is marked held, and the pose keeps its
    // defaults.
    press(7, 3, 4);
    EXPECT_TRUE(view == ViewPose{});
    EXPECT_TRUE(drag == (MouseDrag{3, 4, false, false}));
}

TEST_F(Mouse, TheMiddleButtonProbesOnPressOnly) {
    // The release must not count as a second input: the window closes the probe's panel on other input.
    EXPECT_EQ(applyMouseButton(view, drag, mouse::middleButton, mouse::down, 70, 80), InputEffect::probe);
    EXPECT_EQ(applyMouseButton(view, drag, mouse::middleButton, up, 70, 80), InputEffect::none);
    EXPECT_TRUE(view == ViewPose{});
    EXPECT_FALSE(drag.leftDown || drag.rightDown);
}

// 'v' steps the software picture through every view and back; the OpenGL path
// and the difference view have no frame of their own to show, so it waits there.
TEST(InspectionKey, CyclesOnTheSoftwarePathOnly) {
    Scene scene;
    ViewState view;
    // Where it does nothing it says why.
    EXPECT_NE(applyKey(scene, view, 'v').notice, "") << "on the OpenGL path";
    EXPECT_EQ(view.inspection, InspectionView::picture);
    applyKey(scene, view, 'g');
    // From picture, each 'v' steps to the next entry of inspectionViews. The checks below expect
    // the last entry to be spans and one more press to wrap to picture.
    for (const InspectionView expected : inspectionViews) {
        EXPECT_EQ(applyKey(scene, view, 'v').effect, InputEffect::redraw);
        EXPECT_EQ(view.inspection, expected);
    }
    applyKey(scene, view, 'd');
    // In the difference view 'v' likewise explains itself and leaves spans in place.
    EXPECT_NE(applyKey(scene, view, 'v').notice, "") << "in the difference view";
    EXPECT_EQ(view.inspection, InspectionView::spans);
    applyKey(scene, view, 'd');
    // 'g' and 'a' keep the view: back on the software path it shows again.
    for (unsigned char key : {'g', 'a', 'g', 'a'}) applyKey(scene, view, key);
    EXPECT_EQ(view.inspection, InspectionView::spans);
    applyKey(scene, view, 'v');
    EXPECT_EQ(view.inspection, InspectionView::picture);
    // The capital is ignored.
    EXPECT_EQ(applyKey(scene, view, 'V').effect, InputEffect::none);
}

} // namespace

} // namespace rv
