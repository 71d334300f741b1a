#include "presentation/band_queue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace rv {

namespace {

std::vector<std::pair<int, int>> pairs(const std::vector<RowRange>& rows) {
    std::vector<std::pair<int, int>> out;
    for (const RowRange r : rows) out.emplace_back(r.begin, r.end);
    return out;
}

// Every band pushed from several threads reaches the taking thread exactly
// once, also those pushed just before the end; then take says there are no more.
TEST(BandQueue, EveryBandFromEveryThreadArrivesOnceThenTheEnd) {
    constexpr int threads = 4, bandsEach = 500, height = threads * bandsEach;
    BandQueue queue;
    std::vector<int> seen(height, 0);
    {
        std::vector<std::jthread> drawing;
        for (int t = 0; t < threads; ++t)
            drawing.emplace_back([&queue, t] {
                for (int b = t; b < height; b += threads) queue.push({b, b + 1});
            });
        std::jthread ending([&] {
            for (std::jthread& d : drawing) d.join();
            queue.finish();
        });
        std::vector<RowRange> rows;
        while (queue.take(rows))
            for (const RowRange r : rows) ++seen[static_cast<size_t>(r.begin)];
    }
    for (int y = 0; y < height; ++y) ASSERT_EQ(seen[static_cast<size_t>(y)], 1) << "row " << y;
}

// A drawing that ends with nothing to show (it failed, or the frame was empty) ends the wait.
TEST(BandQueue, AnEndWithNothingPushedEndsTheWait) {
    BandQueue queue;
    std::jthread ending([&] { queue.finish(); });
    std::vector<RowRange> rows{{0, 1}};
    EXPECT_FALSE(queue.take(rows));
    EXPECT_TRUE(rows.empty());
}

// Rows are handed over once enough of them are ready, or at the end however few.
TEST(BandQueue, WaitsForTheLeastRowsAskedForUnlessTheDrawingEnds) {
    BandQueue queue;
    std::jthread drawing([&] {
        queue.push({0, 10});
        queue.push({10, 20});
        queue.push({20, 25});
        queue.finish();
    });
    std::vector<RowRange> rows;
    ASSERT_TRUE(queue.take(rows, 15));
    std::vector<std::pair<int, int>> taken = pairs(rows);
    // The first take holds at least 15 rows: both first bands, perhaps the third.
    ASSERT_GE(taken.size(), 2u);
    EXPECT_EQ(taken[0], std::make_pair(0, 10));
    EXPECT_EQ(taken[1], std::make_pair(10, 20));
    if (taken.size() == 2) {
        ASSERT_TRUE(queue.take(rows, 15)) << "the last 5 rows at the end";
        EXPECT_EQ(pairs(rows), (std::vector<std::pair<int, int>>{{20, 25}}));
    }
    EXPECT_FALSE(queue.take(rows, 15));
}

struct RunCase {
    const char* name;
    std::vector<RowRange> bands;
    std::vector<std::pair<int, int>> runs;
};

// Bands in the order they finished, joined into runs of adjacent rows, lowest first.
TEST(ForEachRun, JoinsAdjacentBandsAndNoOthers) {
    const RunCase cases[] = {
        {"none", {}, {}},
        {"one", {{16, 32}}, {{16, 32}}},
        {"in order", {{0, 16}, {16, 32}, {32, 40}}, {{0, 40}}},
        {"out of order", {{32, 48}, {0, 16}, {16, 32}}, {{0, 48}}},
        {"a gap", {{48, 64}, {0, 16}, {16, 32}}, {{0, 32}, {48, 64}}},
        {"apart", {{5, 6}, {1, 2}, {3, 4}}, {{1, 2}, {3, 4}, {5, 6}}},
    };
    for (const RunCase& c : cases) {
        std::vector<RowRange> bands = c.bands, shown;
        forEachRun(bands, [&](RowRange run) { shown.push_back(run); });
        EXPECT_EQ(pairs(shown), c.runs) << c.name;
    }
}

} // namespace

} // namespace rv
