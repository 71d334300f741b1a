#include "view/software_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>

#include "picture/window_bytes.h"
#include "tests/support/memory_image.h"
#include "view/camera.h"

namespace rv {

namespace {

bool allEmpty(const FrameBuffer& frame) {
    const float* d = frame.depth();
    return std::all_of(d, d + static_cast<size_t>(frame.width()) * frame.height(),
                       [](float v) { return v == FrameBuffer::empty; });
}

// An empty scene draws nothing, so the buffer shows exactly what the frame set-up did.
class SoftwareFrame : public ::testing::Test {
protected:
    Scene scene;
    FrameBuffer frame;
    BandRenderer oneThread{1};
    MemoryImage image{640, 640};
    void SetUp() override {
        prepareRendering(scene, frame);
    }
};

TEST_F(SoftwareFrame, StartsWithNoStorageSoTheFirstFrameAllocates) {
    frame.resize(3, 3);
    prepareRendering(scene, frame);
    EXPECT_EQ(frame.width(), 0);
    EXPECT_EQ(frame.height(), 0);
    EXPECT_EQ(frame.depth(), nullptr);

    renderSoftware(scene, frame, oneThread, 480, 480, {.sink = &image});
    EXPECT_EQ(frame.width(), 480);
    EXPECT_EQ(frame.height(), 480);
    ASSERT_NE(frame.depth(), nullptr);
    EXPECT_TRUE(allEmpty(frame));
}

TEST_F(SoftwareFrame, SameSizeKeepsTheStorageAndClearsIt) {
    renderSoftware(scene, frame, oneThread, 480, 320, {.sink = &image});
    // Marked: a reallocation would replace the pointer, and a missing clear leave the marks.
    float* const storage = frame.depth();
    std::fill_n(storage, 480 * 320, 0.5f);

    renderSoftware(scene, frame, oneThread, 480, 320, {.sink = &image});
    EXPECT_EQ(frame.depth(), storage);
    EXPECT_TRUE(allEmpty(frame));
}

struct SizeChange {
    int width, height;
};

// Also the case's name: 480x640.
void PrintTo(const SizeChange& c, std::ostream* out) { *out << c.width << 'x' << c.height; }

class SoftwareFrameResize : public SoftwareFrame, public ::testing::WithParamInterface<SizeChange> {};

TEST_P(SoftwareFrameResize, AnyChangedSideReallocatesToTheNewSize) {
    renderSoftware(scene, frame, oneThread, 480, 480, {.sink = &image});
    const SizeChange c = GetParam();
    renderSoftware(scene, frame, oneThread, c.width, c.height, {.sink = &image});
    EXPECT_EQ(frame.width(), c.width);
    EXPECT_EQ(frame.height(), c.height);
    // Under the sanitizer build an array still sized for 480 x 480 fails here.
    EXPECT_TRUE(allEmpty(frame));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SoftwareFrameResize,
                         ::testing::Values(SizeChange{480, 640}, SizeChange{640, 480}, SizeChange{100, 50},
                                           SizeChange{0, 0}),
                         ::testing::PrintToStringParamName());

// The start-up view at 64 x 48, its colours kept and its fragments also sent to `drawn`.
class KeptStartUpFrame : public ::testing::Test {
protected:
    Scene scene;
    FrameBuffer frame;
    BandRenderer oneThread{1};
    MemoryImage drawn{64, 48};
    void SetUp() override {
        initScene(scene);
        prepareRendering(scene, frame);
        setupCamera(scene, ViewPose{}, 64, 48);
        renderSoftware(scene, frame, oneThread, 64, 48, {.colors = true, .sink = &drawn});
    }
};

// Behind several threads' GL points: the kept frame sent on shows what the
// fragments themselves showed, overdraw settled.
TEST_F(KeptStartUpFrame, CoveredPixelsResentShowItAsTheFragmentsDrewItInRowOrder) {

    class Resent : public MemoryImage {
    public:
        using MemoryImage::MemoryImage;
        void plot(int x, int y, const Color& color) override {
            inRowOrder = inRowOrder && y * 64 + x > last;
            last = y * 64 + x;
            MemoryImage::plot(x, y, color);
        }
        bool inRowOrder = true;
        int last = -1;
    } resent(64, 48);
    sendCoveredPixels(frame, resent);
    EXPECT_EQ(resent.rgb(), drawn.rgb());
    EXPECT_TRUE(resent.inRowOrder);
    EXPECT_EQ(resent.spansOpened, 1);
    const long covered = std::count_if(frame.depth(), frame.depth() + 64 * 48,
                                       [](float d) { return d != FrameBuffer::empty; });
    EXPECT_GT(covered, 0);
    EXPECT_EQ(resent.pointsPlotted, covered);
}

TEST(SoftwareSnapshot, CoverageComesFromTheDepthBufferWithTheTopRowFirst) {
    FrameBuffer frame;
    frame.resize(3, 2);
    frame.clear({.colors = true});
    // A fragment is coverage whatever its depth, negative and zero included.
    frame.depth()[0] = -0.5f; // bottom-left
    frame.depth()[5] = 0.0f;  // top-right
    EXPECT_EQ(softwareSnapshot(frame).covered, (std::vector<std::uint8_t>{0, 0, 1, 1, 0, 0}));
}

// The difference view and rastershot read the frame from its kept colours; a
// wrong row order or a band converted twice or not at all would show the
// window another picture than the fragments drew.
// A square the colour of the background, seen face on: its pixels show nothing
// but the background colour, and the snapshot still counts every one of them as drawn.
TEST(SoftwareSnapshot, AModelTheColourOfTheBackgroundIsCoveredByItsDepth) {
    for (const float level : {1.0f, 0.0f}) {
        Scene scene;
        // White: a white ambient light alone saturates a white material. Black: a black material under any light.
        scene.setAmbient({level, level, level, 1});
        scene.addLight({0, 0, 1}, {level, level, level, 1});
        scene.setMaterial({level, level, level, 1}, {0, 0, 0, 1}, 0);
        buildSquare(scene, 1, 1);
        FrameBuffer frame;
        prepareRendering(scene, frame);
        ViewPose faceOn;
        faceOn.spin = 0;
        faceOn.tilt = 0;
        setupCamera(scene, faceOn, 64, 48);
        BandRenderer oneThread{1};
        renderSoftware(scene, frame, oneThread, 64, 48, {.colors = true, .background = {level, level, level, 1}});
        const Snapshot shot = softwareSnapshot(frame);
        const std::uint8_t byte = level > 0 ? 255 : 0;
        EXPECT_TRUE(std::all_of(shot.picture.rgb.begin(), shot.picture.rgb.end(), [&](std::uint8_t b) { return b == byte; }))
            << level;
        const long covered = std::count(shot.covered.begin(), shot.covered.end(), 1);
        EXPECT_GT(covered, 64 * 48 / 10) << level;
        EXPECT_LT(covered, 64 * 48) << level;
        EXPECT_EQ(covered, frame.stats.fragmentsPlotted) << level;
    }
}

TEST_F(KeptStartUpFrame, SnapshotIsWhatTheFragmentsDrewWhateverBandsConvertIt) {
    const Snapshot whole = softwareSnapshot(frame);
    EXPECT_EQ(whole.picture, windowPicture(drawn));
    EXPECT_GT(std::count(whole.covered.begin(), whole.covered.end(), 1), 0);

    Snapshot banded{RgbImage8(64, 48), std::vector<std::uint8_t>(64 * 48)};
    for (const RowRange rows : {RowRange{30, 48}, RowRange{0, 1}, RowRange{1, 30}}) toSnapshot(frame, rows, banded);
    EXPECT_EQ(banded.picture, whole.picture);
    EXPECT_EQ(banded.covered, whole.covered);
}

// Every resource has one owner: a scene built, prepared, rendered and destroyed
// over and over leaves nothing behind (the sanitizer build's leak check and the
// valgrind runs see any block left over).
TEST(SceneLifetime, BuiltRenderedAndDestroyedInALoopLeavesNothing) {
    for (int i = 0; i < 3; ++i) {
        Scene scene;
        FrameBuffer frame;
        BandRenderer oneThread(1);
        initScene(scene);
        prepareRendering(scene, frame);
        setupCamera(scene, ViewPose{}, 64, 64);
        renderSoftware(scene, frame, oneThread, 64, 64, {.colors = true});
        EXPECT_GT(frame.stats.fragmentsPlotted, 0);
    }
}

} // namespace

} // namespace rv
