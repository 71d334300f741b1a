#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "raster/frame_buffer.h"
#include "raster/frame_view.h"
#include "tests/support/memory_image.h"

namespace rv {

namespace {

struct FrameBufferFixture : ::testing::Test {
    FrameBuffer frame;
    MemoryImage image{4, 3};
    const Color red{1, 0, 0, 1};
    const Color blue{0, 0, 1, 0.2f};
    // The image keeps no alpha.
    const Color shownBlue{0, 0, 1, 1};

    FrameBufferFixture() {
        frame.resize(4, 3);
        frame.clear();
        image.beginSpan();
    }
    ~FrameBufferFixture() override { image.endSpan(); }
};

TEST_F(FrameBufferFixture, ClearEmptiesEveryPixel) {
    for (int i = 0; i < 12; ++i) EXPECT_EQ(frame.depth()[i], FrameBuffer::empty);
    FrameView(frame, &image).plotPixel(1, 2, 0.5f, red);
    frame.clear();
    EXPECT_EQ(frame.depth()[2 * 4 + 1], FrameBuffer::empty);
    EXPECT_EQ(frame.stats.fragmentsPlotted, 0);
}

TEST_F(FrameBufferFixture, DepthTest) {
    struct Case {
        float first, second;
        bool secondPasses;
    };
    const Case cases[] = {
        {0.5f, 0.4f, true},   // nearer
        {0.5f, 0.5f, false},  // equal: the first stays
        {0.5f, 0.6f, false},  // farther
        {0.5f, std::nanf(""), false},
        // A negative depth is an ordinary near value, not an empty pixel.
        {-0.5f, 0.3f, false},
        {-0.5f, -0.7f, true},
    };
    for (const Case& c : cases) {
        frame.clear();
        FrameView(frame, &image).plotPixel(3, 1, c.first, red);
        FrameView(frame, &image).plotPixel(3, 1, c.second, blue);
        EXPECT_EQ(image.at(3, 1), c.secondPasses ? shownBlue : red) << c.first << " then " << c.second;
        EXPECT_EQ(frame.depth()[4 + 3], c.secondPasses ? c.second : c.first);
    }
    frame.clear();
    FrameView(frame, &image).plotPixel(0, 0, std::nanf(""), red);
    EXPECT_EQ(frame.depth()[0], FrameBuffer::empty) << "a NaN depth never passes, even on an empty pixel";
}

TEST_F(FrameBufferFixture, ResizeRecordsTheSizeAndReallocatesOnlyOnAChange) {
    frame.resize(7, 5);
    frame.clear();
    EXPECT_EQ(frame.width(), 7);
    EXPECT_EQ(frame.height(), 5);
    for (int i = 0; i < 35; ++i) ASSERT_EQ(frame.depth()[i], FrameBuffer::empty);
    const float* storage = frame.depth();
    frame.resize(7, 5);
    EXPECT_EQ(frame.depth(), storage);
    frame.resize(-3, 2);
    EXPECT_EQ(frame.width(), 0) << "a negative side counts as none";
    frame.reset();
    EXPECT_EQ(frame.width(), 0);
    EXPECT_EQ(frame.depth(), nullptr);
}

// What a band on another thread draws through: the buffer's own storage, but no
// sink (whose calls from several threads would interleave) and counters of its own.
TEST(FrameViews, OfABandShareTheStorageButNotTheSinkOrTheCounters) {
    FrameBuffer frame;
    MemoryImage image(3, 2);
    frame.resize(3, 2);
    frame.clear({.colors = true});
    RenderStats bandCounts;
    const FrameView band(frame, bandCounts);
    EXPECT_EQ(band.output(), nullptr);
    band.beginSpan();
    EXPECT_TRUE(band.plotPixel(1, 1, 0.5f, {1, 0, 0, 1}));
    band.endSpan();
    EXPECT_EQ(frame.depthAt(1, 1), 0.5f);
    EXPECT_EQ(frame.colorAt(1, 1), (Color{1, 0, 0, 1}));
    EXPECT_EQ(image.pointsPlotted, 0);
    EXPECT_EQ(bandCounts.spans, 1);
    EXPECT_EQ(frame.stats.spans, 0);

    const FrameView whole(frame, &image);
    whole.beginSpan();
    EXPECT_FALSE(whole.plotPixel(1, 1, 0.5f, {0, 1, 0, 1})) << "the band's fragment is in the shared depth";
    EXPECT_TRUE(whole.plotPixel(2, 1, 0.5f, {0, 1, 0, 1}));
    whole.endSpan();
    EXPECT_EQ(image.pointsPlotted, 1);
    EXPECT_EQ(frame.stats.spans, 1);
}

TEST(FrameBufferColors, KeptFramesHoldEveryPassingFragmentOverTheBackground) {
    FrameBuffer frame;
    const FrameTargets kept{.colors = true, .background = {0.5f, 0.25f, 0, 1}};
    frame.resize(3, 2);
    frame.clear(kept);
    ASSERT_NE(frame.colors(), nullptr);
    FrameView(frame, nullptr).plotPixel(2, 1, 0.5f, {1, 0, 0, 1});
    FrameView(frame, nullptr).plotPixel(2, 1, 0.7f, {0, 1, 0, 1}); // farther: fails, the colour stays
    EXPECT_EQ(frame.colorAt(2, 1), (Color{1, 0, 0, 1}));
    EXPECT_EQ(frame.colorAt(0, 0), (Color{0.5f, 0.25f, 0, 1}));
    // Resized, the next clear for the same targets makes them again and brings the background back.
    frame.resize(4, 4);
    EXPECT_EQ(frame.colors(), nullptr);
    frame.clear(kept);
    EXPECT_EQ(frame.colorAt(3, 3), (Color{0.5f, 0.25f, 0, 1}));
    frame.clear();
    EXPECT_EQ(frame.colors(), nullptr);
    FrameView(frame, nullptr).plotPixel(1, 1, 0.5f, {1, 0, 0, 1});
    EXPECT_EQ(frame.depthAt(1, 1), 0.5f);
}

// A band's clearing in two halves around its drawing leaves every pixel's colour and depth as clearing it
// whole before drawing: over frames that draw less than the last (the rest back to the background), more,
// outside the last frame's columns, and after the background changes or the colours are made anew. A frame
// wider than a group of sixteen pixels, so that groups all drawn, all empty and mixed all occur.
TEST(FrameBufferColors, ClearingAroundTheDrawingLeavesWhatClearingFirstDoes) {
    const int width = 40, height = 3;
    struct Plot {
        int x, y;
        float depth;
        Color color;
    };
    struct Frame {
        const char* what;
        Color background;
        std::vector<Plot> plots;
    };
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1};
    const auto rowOf = [&](int y, int from, int to, Color color) {
        std::vector<Plot> plots;
        for (int x = from; x < to; ++x) plots.push_back({x, y, 0.5f, color});
        return plots;
    };
    std::vector<Plot> wide = rowOf(1, 0, 40, red), narrow = rowOf(1, 10, 20, green);
    std::vector<Plot> both = rowOf(0, 3, 35, red);
    both.push_back({37, 2, 0.25f, green});
    both.push_back({37, 2, 0.75f, red}); // farther: fails, green stays
    const Frame frames[] = {
        {"first, colours made", {1, 1, 1, 1}, wide},
        {"less than the last", {1, 1, 1, 1}, narrow},
        {"elsewhere", {1, 1, 1, 1}, both},
        {"nothing", {1, 1, 1, 1}, {}},
        {"again", {1, 1, 1, 1}, wide},
        {"a new background", {0.5f, 0.25f, 0, 1}, narrow},
        {"the same", {0.5f, 0.25f, 0, 1}, narrow},
    };
    FrameBuffer whole, halves;
    whole.resize(width, height);
    halves.resize(width, height);
    const auto draw = [&](FrameBuffer& frame, const Frame& f, RowRange rows) {
        for (const Plot& p : f.plots)
            if (p.y >= rows.begin && p.y < rows.end) FrameView(frame, nullptr).plotPixel(p.x, p.y, p.depth, p.color);
    };
    for (const Frame& f : frames) {
        const FrameTargets targets{.colors = true, .background = f.background};
        whole.clear(targets);
        draw(whole, f, {0, height});
        halves.prepare(targets);
        for (int y = 0; y < height; ++y) {
            halves.clearDepthRows({y, y + 1});
            draw(halves, f, {y, y + 1});
            halves.clearUndrawnColorRows({y, y + 1});
        }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                ASSERT_EQ(halves.colorAt(x, y), whole.colorAt(x, y)) << f.what << " at " << x << ", " << y;
                ASSERT_EQ(halves.depthAt(x, y), whole.depthAt(x, y)) << f.what << " at " << x << ", " << y;
            }
    }
}

// A draw's targets are the whole story: what one draw asked for is neither kept
// for nor written by the next, which asks for less, and storage is made once
// for draws that keep asking at one size.
TEST(FrameBufferTargets, EachDrawHoldsWhatItsTargetsAskAndNoMore) {
    FrameBuffer frame;
    frame.resize(3, 2);
    frame.clear({.colors = true, .records = true});
    const float* colors = frame.colors();
    const InspectionRecord* records = frame.records();
    ASSERT_NE(colors, nullptr);
    ASSERT_NE(records, nullptr);
    frame.clear({.colors = true, .records = true});
    EXPECT_EQ(frame.colors(), colors) << "made again for the same size";
    EXPECT_EQ(frame.records(), records);

    struct Case {
        FrameTargets targets;
        bool colors, records;
    };
    MemoryImage image(3, 2);
    const Case cases[] = {
        {{}, false, false},
        {{.records = true}, false, true},
        {{.colors = true}, true, false},
        {{.sink = &image}, false, false},
    };
    for (const Case& c : cases) {
        frame.clear({.colors = true, .records = true});
        frame.clear(c.targets);
        EXPECT_EQ(frame.colors() != nullptr, c.colors) << c.colors << c.records;
        EXPECT_EQ(frame.records() != nullptr, c.records) << c.colors << c.records;
        const FrameView view(frame, c.targets.sink);
        EXPECT_EQ(view.keepsRecords(), c.records);
        EXPECT_EQ(view.output(), c.targets.sink);
    }

    // The bands' way: prepared once, each band clearing its own rows of the storage made for them.
    frame.clear();
    frame.prepare({.colors = true, .background = {0, 1, 0, 1}});
    ASSERT_NE(frame.colors(), nullptr);
    frame.clearRows({1, 2});
    EXPECT_EQ(frame.colorAt(2, 1), (Color{0, 1, 0, 1}));
    EXPECT_EQ(frame.depthAt(2, 1), FrameBuffer::empty);
}

} // namespace

} // namespace rv
