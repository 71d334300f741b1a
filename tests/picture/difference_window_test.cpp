#include "picture/difference_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "picture/difference.h"

namespace rv {

namespace {

constexpr std::uint32_t clearedDepth = std::numeric_limits<std::uint32_t>::max();

// Both renderers' frames at one size with every kind of pixel, the OpenGL one
// twice: as its snapshot (top row first) and as read back (bottom row first).
struct BothFrames {
    Snapshot software;
    Snapshot opengl;
    GlPixels readBack;
};

BothFrames makeFrames(int width, int height, unsigned seed) {
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    BothFrames f{{RgbImage8(width, height), std::vector<std::uint8_t>(pixels)},
                 {RgbImage8(width, height), std::vector<std::uint8_t>(pixels)},
                 {width, height, std::vector<std::uint8_t>(pixels * 3), std::vector<std::uint32_t>(pixels)}};
    std::mt19937 random(seed);
    const auto byte = [&] { return static_cast<std::uint8_t>(random() & 255); };
    for (size_t i = 0; i < pixels; ++i) {
        std::uint8_t* s = &f.software.picture.rgb[i * 3];
        std::uint8_t* g = &f.opengl.picture.rgb[i * 3];
        for (int k = 0; k < 3; ++k) s[k] = byte();
        // A quarter equal, a quarter one step apart in one channel, the rest anything.
        switch (random() % 4) {
        case 0: std::copy_n(s, 3, g); break;
        case 1:
            std::copy_n(s, 3, g);
            g[random() % 3] ^= 1;
            break;
        default:
            for (int k = 0; k < 3; ++k) g[k] = byte();
        }
        // Any nonzero byte marks a pixel covered, as in differenceRows.
        f.software.covered[i] = static_cast<std::uint8_t>(random() % 3);
        f.opengl.covered[i] = static_cast<std::uint8_t>(random() % 2);
    }
    for (int y = 0; y < height; ++y) {
        const size_t top = static_cast<size_t>(y) * width, bottom = static_cast<size_t>(height - 1 - y) * width;
        std::copy_n(&f.opengl.picture.rgb[top * 3], width * 3, &f.readBack.rgb[bottom * 3]);
        for (int x = 0; x < width; ++x) {
            // Drawn pixels at the nearest depth to the cleared one too: only the cleared one is background.
            const std::uint32_t drawn = random() % 2 ? clearedDepth - 1 : static_cast<std::uint32_t>(random());
            f.readBack.depth[bottom + x] = f.opengl.covered[top + x] ? drawn : clearedDepth;
        }
    }
    return f;
}

// The window's pixels, bottom row first, as a top-row-first picture.
RgbImage8 windowAsPicture(const std::vector<std::uint32_t>& window, int width, int height) {
    RgbImage8 picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = window[static_cast<size_t>(height - 1 - y) * width + x];
            std::uint8_t* to = picture.pixel(x, y);
            to[0] = static_cast<std::uint8_t>(p >> 16);
            to[1] = static_cast<std::uint8_t>(p >> 8);
            to[2] = static_cast<std::uint8_t>(p);
        }
    return picture;
}

void expectSameCounts(const DifferenceCounts& a, const DifferenceCounts& b) {
    EXPECT_EQ(a.both, b.both);
    EXPECT_EQ(a.equal, b.equal);
    EXPECT_EQ(a.close, b.close);
    EXPECT_EQ(a.softwareOnly, b.softwareOnly);
    EXPECT_EQ(a.openglOnly, b.openglOnly);
    EXPECT_EQ(a.largest, b.largest);
    EXPECT_EQ(a.mean, b.mean);
}

struct WindowCase {
    int width;
    int height;
    // Rows per call, from the bottom as the bands come.
    int rowsPerCall;
};

class DifferenceWindow : public ::testing::TestWithParam<WindowCase> {};

// The window's pixels are the difference picture's, row for row the right way
// up, opaque, with the same counts, however the rows are split between calls.
TEST_P(DifferenceWindow, ShowsTheDifferencePictureWithItsCounts) {
    const WindowCase c = GetParam();
    const BothFrames f = makeFrames(c.width, c.height, static_cast<unsigned>(c.width * 1000 + c.height));
    DifferenceCounts expected;
    const RgbImage8 picture = differenceImage(f.software, f.opengl, expected);

    std::vector<std::uint32_t> window(static_cast<size_t>(c.width) * c.height, 0);
    DifferenceTally tally;
    // Top band first: the order in which bands finish is any.
    for (int end = c.height; end > 0; end -= c.rowsPerCall)
        tally.add(differenceWindowRows(f.software, f.readBack, {std::max(0, end - c.rowsPerCall), end}, window.data()));

    const PictureComparison shown = comparePictures(picture, windowAsPicture(window, c.width, c.height));
    EXPECT_EQ(shown.differing, 0) << "largest channel difference " << shown.largest;
    for (const std::uint32_t p : window) ASSERT_EQ(p >> 24, 0xffu) << "every pixel opaque";
    expectSameCounts(tally.total(), expected);
    EXPECT_GT(expected.equal, 0);
    EXPECT_GT(expected.both, expected.equal);
    EXPECT_GT(expected.softwareOnly, 0);
    EXPECT_GT(expected.openglOnly, 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DifferenceWindow,
                         ::testing::Values(WindowCase{481, 317, 317}, WindowCase{481, 317, 16},
                                           WindowCase{37, 23, 1}, WindowCase{64, 64, 7}));

} // namespace

} // namespace rv
