// The viewer with a model, as a newcomer meets it: the title names the file,
// the model fills the window, 'f' brings it back, the wheel zooms by a steady
// share, 'b' changes the background, and the overlay says what is shown.
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "picture/png_file.h"
#include "tests/e2e/kept_shots.h"
#include "tests/e2e/picture.h"
#include "tests/e2e/viewer_run.h"

namespace rv {

namespace {

constexpr int leftButton = 1, rightButton = 3, wheelUp = 4, wheelDown = 5;
const std::string duck = RV_ASSIMP_MODELS "/Collada/duck.dae";

bool isGrey(const std::uint8_t* p) { return p[0] == 128 && p[1] == 128 && p[2] == 128; }
bool isBlack(const std::uint8_t* p) { return p[0] == 0 && p[1] == 0 && p[2] == 0; }

// The model: neither the background (`isBackground`) nor the caption's corner.
template <class Background> Census modelPixels(const RgbImage8& image, Background isBackground) {
    const RgbImage8* img = &image;
    return census(image, [&](const std::uint8_t* p) {
        const long at = (p - img->rgb.data()) / 3;
        const int x = static_cast<int>(at % img->width), row = glRow(*img, static_cast<int>(at / img->width));
        const bool caption = x < 330 && row < 32;
        return !caption && !isBackground(p);
    });
}

int largestSide(const Census& c) { return std::max(c.bounds.right - c.bounds.left, c.bounds.bottom - c.bounds.top) + 1; }

class ModelWindow : public ::testing::Test {
protected:
    std::unique_ptr<ViewerRun> run;
    RgbImage8 start;

    void launch(std::vector<std::string> arguments) {
        run = std::make_unique<ViewerRun>(RV_VIEWER, ViewerRun::Options{std::move(arguments)});
        start = keep("start", run->drawnOut());
    }
    void SetUp() override { launch({"--model", duck}); }

    // Saved when the test fails, for a person to look at.
    RgbImage8 keep(const std::string& label, RgbImage8 picture) { return shots.keep(label, std::move(picture)); }

    void TearDown() override { shots.saveIfFailed(RV_FAILED_SHOTS_DIR); }

private:
    KeptShots shots;
};

// The title bar names the file, in UTF-8 for the dash; the square keeps the program's name.
TEST_F(ModelWindow, TitleNamesTheModelFile) {
    EXPECT_EQ(run->title(), "Class Framework \u2014 duck.dae");
    ViewerRun square(RV_VIEWER);
    EXPECT_EQ(square.title(), "Class Framework");
}

// At the start-up view the duck fills most of the window, centred; 'f' after
// the wheel and a pan gives back exactly that picture, and after a turn it
// frames the duck from the new direction.
TEST_F(ModelWindow, StartsFramedAndFFramesItAgainFromAnyDirection) {
    const Census duckAtStart = modelPixels(start, isWhite);
    EXPECT_GT(largestSide(duckAtStart), 480 * 6 / 10) << "the duck fills most of the window";
    EXPECT_LT(largestSide(duckAtStart), 480 * 9 / 10);
    EXPECT_NEAR(duckAtStart.bounds.centreX(), 240, 40);
    EXPECT_NEAR(duckAtStart.bounds.centreY(), 240, 40);

    run->wheel(wheelDown);
    run->wheel(wheelDown);
    run->drag(rightButton, 60, 40);
    const RgbImage8 moved = keep("moved", run->drawnOut());
    ASSERT_NE(moved, start);
    run->typeKey(XK_f);
    EXPECT_EQ(keep("framed", run->afterNotices()), start);

    run->drag(leftButton, 90, 30);
    const RgbImage8 turned = keep("turned", run->drawnOut());
    for (int i = 0; i < 4; ++i) run->wheel(wheelUp);
    run->drag(rightButton, -50, 0);
    keep("turned-moved", run->drawnOut());
    run->typeKey(XK_f);
    EXPECT_EQ(keep("turned-framed", run->afterNotices()), turned) << "f keeps the direction";
}

// A right-drag carries the duck with the pointer, near and far: its outline
// moves by the drag, not by a fixed step that outran the pointer when near.
TEST_F(ModelWindow, RightDragCarriesTheModelWithThePointer) {
    const Census before = modelPixels(start, isWhite);
    run->drag(rightButton, 60, 40);
    const Census near = modelPixels(keep("dragged", run->drawnOut()), isWhite);
    EXPECT_NEAR(near.bounds.centreX() - before.bounds.centreX(), 60, 6);
    EXPECT_NEAR(near.bounds.centreY() - before.bounds.centreY(), 40, 6) << "rows counted from the top";
    for (int i = 0; i < 6; ++i) run->wheel(wheelDown);
    const Census far = modelPixels(keep("far", run->drawnOut()), isWhite);
    run->drag(rightButton, -50, 30);
    const Census farDragged = modelPixels(keep("far-dragged", run->drawnOut()), isWhite);
    EXPECT_NEAR(farDragged.bounds.centreX() - far.bounds.centreX(), -50, 6);
    EXPECT_NEAR(farDragged.bounds.centreY() - far.bounds.centreY(), 30, 6);
}

// Each notch in or out changes the duck's size by about the same share, near and far.
TEST_F(ModelWindow, EachWheelNotchChangesTheSizeByTheSameShare) {
    std::vector<int> sizes{largestSide(modelPixels(start, isWhite))};
    for (int notch = 0; notch < 3; ++notch) {
        run->wheel(wheelDown);
        sizes.push_back(largestSide(modelPixels(keep("out-" + std::to_string(notch), run->drawnOut()), isWhite)));
    }
    for (size_t k = 1; k < sizes.size(); ++k) {
        const double ratio = static_cast<double>(sizes[k - 1]) / sizes[k];
        EXPECT_GT(ratio, 1.15) << "notch " << k;
        EXPECT_LT(ratio, 1.35) << "notch " << k;
    }
    run->wheel(wheelUp);
    run->wheel(wheelUp);
    run->wheel(wheelUp);
    EXPECT_EQ(run->drawnOut(), start) << "three notches back";
}

// 'b' steps white -> grey -> black -> white in both renderers; OpenGL's caption
// turns white on black so that it stays readable.
TEST_F(ModelWindow, BStepsTheBackgroundOfBothRenderers) {
    for (const bool software : {false, true}) {
        SCOPED_TRACE(software ? "software path" : "OpenGL path");
        const std::string path = software ? "software-" : "opengl-";
        RgbImage8 white = start;
        if (software) {
            run->typeKey(XK_g);
            white = keep("software", run->drawnOut());
        }
        run->typeKey(XK_b);
        const RgbImage8 grey = keep(path + "grey", run->afterNotices());
        EXPECT_TRUE(isGrey(grey.pixel(0, 0)) && isGrey(grey.pixel(479, 479)));
        EXPECT_EQ(modelPixels(grey, isGrey).bounds.left, modelPixels(white, isWhite).bounds.left);
        run->typeKey(XK_b);
        const RgbImage8 black = keep(path + "black", run->afterNotices());
        EXPECT_TRUE(isBlack(black.pixel(0, 0)) && isBlack(black.pixel(479, 479)));
        // Light pixels where OpenGL's caption stands, below the duck.
        long light = 0;
        for (int y = 480 - 32; y < 480; ++y)
            for (int x = 0; x < 330; ++x) light += black.pixel(x, y)[0] > 200;
        if (software)
            EXPECT_EQ(light, 0) << "no caption on the software path";
        else
            EXPECT_GT(light, 300) << "OpenGL's caption in white";
        run->typeKey(XK_b);
        EXPECT_EQ(keep(path + "white-again", run->afterNotices()), white);
    }
}

// The overlay with a model: the state panel names the file and what it holds
// above the keys, and the whole of it leaves most of the duck in sight.
TEST_F(ModelWindow, OverlayIsCompactAndLeavesTheModelInSight) {
    run->typeKey(XK_h);
    const RgbImage8 overlay = keep("overlay", run->drawnOut());
    const Census panel = census(overlay, [&](const std::uint8_t* p) {
        const long at = (p - overlay.rgb.data()) / 3;
        const std::uint8_t* before = start.pixel(static_cast<int>(at % 480), static_cast<int>(at / 480));
        return !std::equal(p, p + 3, before);
    });
    EXPECT_LE(panel.bounds.top, 6);
    EXPECT_LE(panel.bounds.bottom, 480 * 7 / 10) << "state lines and keys together";
    EXPECT_GT(panel.bounds.bottom, 480 / 3) << "every key listed";
}

} // namespace

} // namespace rv
