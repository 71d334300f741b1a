#include "raster/row_clearing.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace rv {

namespace {

// Lengths on either side of the sixteen-pixel groups: every pixel set, not one float beyond.
TEST(RowClearing, SetsExactlyItsPixelsAtEveryLength) {
    const Color background{0.25f, 0.5f, 0.75f, 1};
    const float marker = 1e30f;
    for (size_t pixels = 0; pixels <= 50; ++pixels) {
        std::vector<float> depth(pixels + 1, 7), rgb(pixels * 3 + 1, 7);
        clearDepth(depth.data(), pixels, marker);
        clearColors(rgb.data(), pixels, background);
        for (size_t i = 0; i < pixels; ++i) {
            ASSERT_EQ(depth[i], marker) << pixels << " pixels, " << i;
            ASSERT_EQ(rgb[i * 3], background.r) << pixels << " pixels, " << i;
            ASSERT_EQ(rgb[i * 3 + 1], background.g) << pixels << " pixels, " << i;
            ASSERT_EQ(rgb[i * 3 + 2], background.b) << pixels << " pixels, " << i;
        }
        EXPECT_EQ(depth[pixels], 7) << pixels << " pixels";
        EXPECT_EQ(rgb[pixels * 3], 7) << pixels << " pixels";
    }
}

// Drawn pixels keep their colours, undrawn ones take the background, whether a sixteen-pixel group is all
// one or the other, mixed along an outline, or in the tail after the last whole group; nothing beyond.
TEST(RowClearing, UndrawnColorsTakeTheBackgroundAndDrawnOnesStay) {
    const Color background{0.25f, 0.5f, 0.75f, 1};
    const float marker = 1e30f;
    const float drawnColor = 3;
    struct Case {
        const char* what;
        size_t pixels;
        bool (*drawn)(size_t pixel);
    };
    const Case cases[] = {
        {"none drawn, tail", 37, [](size_t) { return false; }},
        {"all drawn, tail", 37, [](size_t) { return true; }},
        {"alternate pixels", 48, [](size_t i) { return i % 2 == 0; }},
        {"second group only", 50, [](size_t i) { return i >= 16 && i < 32; }},
        {"one pixel of each group, tail too", 40, [](size_t i) { return i % 16 == 5; }},
        {"all but the last of the tail", 21, [](size_t i) { return i != 20; }},
        {"fewer than a group", 5, [](size_t i) { return i == 2; }},
    };
    for (const Case& c : cases) {
        // A drawn depth is any plotted value: near, far, negative, zero of either sign.
        const float drawnDepths[] = {0.5f, -2, 0.0f, -0.0f, 1e29f};
        std::vector<float> depth(c.pixels + 1, marker), rgb(c.pixels * 3 + 1, drawnColor);
        for (size_t i = 0; i < c.pixels; ++i)
            if (c.drawn(i)) depth[i] = drawnDepths[i % std::size(drawnDepths)];
        clearUndrawnColors(rgb.data(), depth.data(), c.pixels, marker, background);
        for (size_t i = 0; i < c.pixels; ++i) {
            const bool drawn = c.drawn(i);
            ASSERT_EQ(rgb[i * 3], drawn ? drawnColor : background.r) << c.what << ", pixel " << i;
            ASSERT_EQ(rgb[i * 3 + 1], drawn ? drawnColor : background.g) << c.what << ", pixel " << i;
            ASSERT_EQ(rgb[i * 3 + 2], drawn ? drawnColor : background.b) << c.what << ", pixel " << i;
        }
        EXPECT_EQ(rgb[c.pixels * 3], drawnColor) << c.what << ": a pixel past the end";
    }
}

} // namespace

} // namespace rv
