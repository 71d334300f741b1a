// The middle button's probe in the real viewer on a private Xvfb: a click
// prints both renderers' values at the pixel and shows them beside it until a
// key or a drag.
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/e2e/kept_shots.h"
#include "tests/e2e/picture.h"
#include "tests/e2e/viewer_run.h"

namespace rv {

namespace {

constexpr int middleButton = 2, leftButton = 1;
constexpr int side = 480;

// Pixels where two pictures of the same size differ, and where they lie.
Census changedPixels(const RgbImage8& a, const RgbImage8& b) {
    Census c;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const std::uint8_t *p = a.pixel(x, y), *q = b.pixel(x, y);
            if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) continue;
            ++c.count;
            c.bounds.left = std::min(c.bounds.left, x);
            c.bounds.right = std::max(c.bounds.right, x);
            c.bounds.top = std::min(c.bounds.top, y);
            c.bounds.bottom = std::max(c.bounds.bottom, y);
        }
    return c;
}

std::string bytesOf(const std::uint8_t* p) {
    return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
}

class ProbeTest : public ::testing::Test {
protected:
    std::unique_ptr<ViewerRun> run;
    KeptShots shots;

    void SetUp() override {
        ViewerRun::Options options;
        options.keepErrors = true;
        run = std::make_unique<ViewerRun>(RV_VIEWER, options);
    }
    void TearDown() override { shots.saveIfFailed(RV_FAILED_SHOTS_DIR); }

    // A middle click on the window's pixel (x, rowFromTop), as the screen counts rows.
    void probe(int x, int rowFromTop) {
        XSession& session = run->session();
        session.movePointer(run->windowLeft() + x, run->windowTop() + rowFromTop);
        session.pressButton(middleButton);
        session.releaseButton(middleButton);
        session.sync();
    }
    // The last line the viewer printed on standard error that starts with `start`.
    std::string lastLine(const std::string& start) {
        const std::string err = run->errorOutput();
        const size_t at = err.rfind(start);
        if (at == std::string::npos) return "";
        return err.substr(at, err.find('\n', at) - at);
    }
};

TEST_F(ProbeTest, MiddleClickShowsBothRenderersValuesBesideThePixelUntilAKey) {
    const RgbImage8 start = shots.keep("start", run->settled());
    // The square's middle: window column 240, row 239 counted from the bottom.
    probe(240, 240);
    const RgbImage8 panel = shots.keep("probe-opengl-path", run->changedFrom(start));
    const std::string line = lastLine("rasterview: probe ");
    EXPECT_EQ(line.rfind("rasterview: probe 240,239: software: object 0, polygon 0, depth ", 0), 0) << line;
    // OpenGL's values are those of the very picture the window showed.
    EXPECT_NE(line.find("; OpenGL: colour " + bytesOf(start.pixel(240, 240)) + ", depth 0.9"), std::string::npos)
        << line;
    EXPECT_NE(line.find("; largest channel difference "), std::string::npos) << line;

    // The panel sits above the pixel (too wide for the right half, it moves left), and the
    // pixel stays in sight inside a ring.
    const Census change = changedPixels(panel, start);
    EXPECT_GT(change.count, 5000) << "a panel of several lines";
    EXPECT_LE(change.bounds.bottom, 240 + 4);
    EXPECT_LT(change.bounds.right, side);
    EXPECT_EQ(bytesOf(panel.pixel(240, 240)), bytesOf(start.pixel(240, 240))) << "the probed pixel itself";
    EXPECT_NE(bytesOf(panel.pixel(244, 240)), bytesOf(start.pixel(244, 240))) << "the ring around it";

    // A key that does nothing else closes it: the picture exactly as before.
    run->typeKey(XK_x);
    EXPECT_EQ(shots.keep("closed", run->changedFrom(panel)), start);

    // The software path: the same pixel's colour as the window shows it, in bytes.
    run->typeKey(XK_g);
    const RgbImage8 software = shots.keep("software", run->changedFrom(start));
    probe(240, 240);
    shots.keep("probe-software-path", run->changedFrom(software));
    const std::string again = lastLine("rasterview: probe ");
    EXPECT_NE(again.find(") = " + bytesOf(software.pixel(240, 240)) + "; OpenGL: colour " +
                         bytesOf(start.pixel(240, 240))),
              std::string::npos)
        << again;
}

TEST_F(ProbeTest, ABackgroundPixelSaysNoFragmentAndAnArrowKeyOrADragClosesThePanel) {
    const RgbImage8 start = shots.keep("start", run->settled());
    probe(30, 30);
    const RgbImage8 panel = shots.keep("probe-background", run->changedFrom(start));
    EXPECT_EQ(lastLine("rasterview: probe "),
              "rasterview: probe 30,449: software: no fragment; OpenGL: no fragment");
    // Near the top-left corner the panel goes below the pixel, still to its right.
    const Census change = changedPixels(panel, start);
    EXPECT_GE(change.bounds.left, 30 - 4);
    EXPECT_GE(change.bounds.top, 30 - 4);

    // An arrow key does nothing else, and closes the panel as every key does.
    run->typeKey(XK_Left);
    EXPECT_EQ(shots.keep("closed-by-arrow", run->changedFrom(panel)), start);

    // A drag turns the square: the values would be of another picture, so the panel goes.
    probe(30, 30);
    const RgbImage8 again = shots.keep("probe-again", run->changedFrom(start));
    EXPECT_EQ(again, panel);
    run->drag(leftButton, 40, 0);
    const RgbImage8 turned = shots.keep("turned", run->changedFrom(again));
    run->drag(leftButton, -40, 0);
    EXPECT_EQ(shots.keep("turned-back", run->changedFrom(turned)), start) << "no panel left over";
}

} // namespace

} // namespace rv
