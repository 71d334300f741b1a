#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "view/shown_scene.h"

namespace rv {

namespace {

struct Report {
    float fraction;
    double seconds;
};

std::string run(ImportProgressLine& line, const std::vector<Report>& reports) {
    std::string text;
    for (const Report& r : reports) text += line.update(r.fraction, r.seconds);
    return text + line.finish();
}

// A quick import says nothing; a long one on a terminal one line rewritten in place, at most ten times a
// second, and cleared at the end; elsewhere whole lines, one per tenth passed, never a carriage return.
TEST(ImportProgressLine, SaysNothingForHalfASecondThenOneLineOrABoundedFewLines) {
    const std::vector<Report> quick = {{0, 0.1}, {0.5f, 0.2}, {1, 0.45}};
    ImportProgressLine quiet("rastershot", "big.obj", true);
    EXPECT_EQ(run(quiet, quick), "");
    ImportProgressLine quietLog("rastershot", "big.obj", false);
    EXPECT_EQ(run(quietLog, quick), "");

    const std::vector<Report> slow = {{0, 0.4},    {0.1f, 0.6},  {0.12f, 0.65}, {0.15f, 0.75}, {0.5f, 2.0},
                                      {0.5f, 2.2}, {0.5f, 3.1},  {0.55f, 3.15}, {1, 4.0}};
    ImportProgressLine terminal("rastershot", "big.obj", true);
    EXPECT_EQ(run(terminal, slow),
              "\rrastershot: big.obj: importing, 10 %, 0 s\033[K"
              "\rrastershot: big.obj: importing, 15 %, 0 s\033[K"
              "\rrastershot: big.obj: importing, 50 %, 2 s\033[K"
              "\rrastershot: big.obj: importing, 50 %, 3 s\033[K"
              "\rrastershot: big.obj: importing, 100 %, 4 s\033[K"
              "\r\033[K");
    ImportProgressLine log("rastershot", "big.obj", false);
    EXPECT_EQ(run(log, slow),
              "rastershot: big.obj: importing, 10 %\n"
              "rastershot: big.obj: importing, 50 %\n"
              "rastershot: big.obj: importing, 100 %\n");
    // However many reports: at most one line per tenth, eleven in all.
    ImportProgressLine endless("rastershot", "big.obj", false);
    std::string lines;
    for (int k = 0; k <= 100000; ++k) lines += endless.update(static_cast<float>(k) / 100000, 1 + k * 0.01);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 11);
}

} // namespace

} // namespace rv
