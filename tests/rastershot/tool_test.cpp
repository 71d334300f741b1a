// rastershot as a person runs it on a machine without a display.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "picture/png_file.h"
#include "tests/e2e/picture.h"
#include "tests/rastershot/arguments_name.h"
#include "tests/rastershot/shot_directory.h"
#include "tests/rastershot/tool_run.h"

namespace rv {

namespace {

namespace fs = std::filesystem;

using RastershotTool = ShotDirectory;

// With only --out, the tool uses its default view and the software renderer, so the run must
// succeed, print nothing on standard output, write dir/frame-software.png at 480 by 480, and write
// no OpenGL picture.
TEST_F(RastershotTool, StartUpSnapshotIsTheSquareAtTheCentreOfA480SquarePicture) {
    // prefix() is dir/frame, so the tool's picture lands at prefix() plus "-software.png", the
    // name that file("-software.png") builds.
    const ToolRun run = runTool(RV_RASTERSHOT, {"--out", prefix()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    std::string error;
    const std::optional<RgbImage8> picture = readPng(file("-software.png"), &error);
    ASSERT_TRUE(picture) << error;
    ASSERT_EQ(picture->width, 480);
    ASSERT_EQ(picture->height, 480);
    EXPECT_FALSE(fs::exists(file("-opengl.png")));

    // census keeps the pixels that pass isSquare, with their count and bounds. The horizontal
    // centre of columns 0..479 is 239.5 and must be met within 2 pixels, while the vertical centre
    // gets 30 pixels of slack.
    const Census square = census(*picture, isSquare);
    EXPECT_GT(square.count, 10000);
    EXPECT_NEAR(square.bounds.centreX(), 239.5, 2);
    EXPECT_NEAR(square.bounds.centreY(), 239.5, 30) << "tilted away, its far half is shorter";
    EXPECT_TRUE(isSquare(picture->pixel(240, 240)));
    // The four corners, at 0 and 479 on each axis, must all be background white.
    for (auto [x, y] : {std::pair{0, 0}, {479, 0}, {0, 479}, {479, 479}}) EXPECT_TRUE(isWhite(picture->pixel(x, y)));
    EXPECT_EQ(census(*picture, isDark).count, 0) << "no caption on the software path";
}

TEST_F(RastershotTool, StatsWithoutADisplayReportTheSoftwareFrameAndNoGlPoints) {
    // Three frames with --stats give exactly one record on standard output: renderer software, the
    // 480 size, frames 3, and all four OpenGL timing fields null.
    const ToolRun run = runTool(RV_RASTERSHOT, {"--out", prefix(), "--stats", "--frames", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    // The two parts are matched as substrings, so the fields between them, such as timings and
    // counts, may hold any value.
    for (const char* part : {"{\"renderer\": \"software\", \"width\": 480, \"height\": 480, \"frames\": 3, ",
                             "\"glPointsMedianMs\": null, \"glPointsMinMs\": null, \"glImageMedianMs\": null, "
                             "\"glImageMinMs\": null}"})
        EXPECT_NE(run.out.find(part), std::string::npos) << run.out;
    // A fragmentsPlotted count of zero would mean the frames drew nothing, and standard error must
    // name xvfb-run when no display is present.
    EXPECT_EQ(run.out.find("\"fragmentsPlotted\": 0,"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("xvfb-run"), std::string::npos) << run.err;
}

// One JSON line on standard output beside the pictures; the OpenGL part is null without that renderer.
TEST_F(RastershotTool, ProbePrintsTheSoftwareRecordOfAPixelAsOneJsonLine) {
    // --quiet keeps standard error free of the wrote lines, and 240,240 probes the middle of the
    // 480 frame.
    const ToolRun run = runTool(RV_RASTERSHOT, {"--out", prefix(), "--quiet", "--probe", "240,240", "--threads", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    // rfind with position 0 is a starts-with test: the record must open with x, y and a drawn
    // software hit on object 0, polygon 0.
    EXPECT_EQ(run.out.rfind("{\"x\":240,\"y\":240,\"software\":{\"drawn\":true,\"object\":0,\"polygon\":0,", 0), 0)
        << run.out;
    // The square's middle: texture coordinates near the centre, mip-mapped, lit with its upright normal.
    for (const char* part : {"\"texture\":\"mipmapped\",\"lod\":", "\"normal\":[", "\"bytes\":[",
                             "\"opengl\":null,\"largestDifference\":null}\n"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part << " in " << run.out;
    // Probing does not replace the picture; it is still written beside the JSON line.
    EXPECT_TRUE(fs::exists(file("-software.png")));
    // The bytes are the picture's own at that pixel (row 0 at the bottom: 480 - 1 - 240 from the top).
    const std::optional<RgbImage8> picture = readPng(file("-software.png"));
    ASSERT_TRUE(picture);
    const std::uint8_t* p = picture->pixel(240, 239);
    // The bytes are formatted as decimal R,G,B exactly as the JSON prints them, so a match shows
    // that the probe reports the pixel that was written.
    const std::string bytes = "\"bytes\":[" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," +
                              std::to_string(p[2]) + "]";
    EXPECT_NE(run.out.find(bytes), std::string::npos) << bytes << " in " << run.out;

    // The corner misses the square, so the software record shrinks to drawn false with no other
    // fields, and the whole line is compared exactly.
    const ToolRun corner = runTool(RV_RASTERSHOT, {"--out", prefix(), "--quiet", "--probe", "0,0"});
    ASSERT_EQ(corner.status, 0) << corner.err;
    EXPECT_EQ(corner.out, "{\"x\":0,\"y\":0,\"software\":{\"drawn\":false},\"opengl\":null,\"largestDifference\":null}\n");
}

// Behind the eye nothing is in view; unclipped, the square comes out mirrored through the eye.
TEST_F(RastershotTool, NoClipBringsBackTheUnclippedPicture) {
    // Both passes write the same frame-software.png, so each picture is read before the next run
    // overwrites it.
    for (const bool clipping : {true, false}) {
        std::vector<std::string> args = {"--zoom", "40", "--out", prefix()};
        if (!clipping) args.push_back("--no-clip");
        const ToolRun run = runTool(RV_RASTERSHOT, args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::optional<RgbImage8> picture = readPng(file("-software.png"));
        ASSERT_TRUE(picture);
        // Clipped, no square pixel may appear; unclipped, more than 1000 must.
        const long drawn = census(*picture, isSquare).count;
        if (clipping)
            EXPECT_EQ(drawn, 0);
        else
            EXPECT_GT(drawn, 1000);
    }
}

// The views come beside the picture, and asking for them leaves the picture as it was.
TEST_F(RastershotTool, ShowWritesEveryViewBesideTheUnchangedPicture) {
    // The two runs differ only in --show all. Their prefixes differ as well, dir/frameplain and
    // dir/frameshown, so neither overwrites the other's files.
    const ToolRun plain = runTool(RV_RASTERSHOT, {"--tilt", "-84", "--zoom", "6", "--out", prefix() + "plain"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const ToolRun shown =
        runTool(RV_RASTERSHOT, {"--tilt", "-84", "--zoom", "6", "--show", "all", "--out", prefix() + "shown"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    const std::optional<RgbImage8> before = readPng(prefix() + "plain-software.png");
    const std::optional<RgbImage8> after = readPng(prefix() + "shown-software.png");
    ASSERT_TRUE(before && after);
    // Equal pictures show that asking for the views leaves the main picture unchanged.
    EXPECT_TRUE(*before == *after);
    // Each view is written as the prefix plus "-software-" plus the view name. It must be 480 wide
    // and must differ from the main picture.
    for (const char* view : {"depth", "lod", "normal", "texcoord", "spans"}) {
        const std::optional<RgbImage8> picture = readPng(prefix() + "shown-software-" + view + ".png");
        ASSERT_TRUE(picture) << view;
        EXPECT_EQ(picture->width, 480) << view;
        EXPECT_FALSE(*picture == *after) << view << " is not the picture itself";
    }
}

TEST_F(RastershotTool, NoSimdDrawsTheSamePicture) {
    // The array is indexed by the bool: pictures[1] holds the vector-code run and pictures[0] the
    // --no-simd run.
    std::optional<RgbImage8> pictures[2];
    for (const bool simd : {true, false}) {
        std::vector<std::string> args{"--zoom", "10", "--tilt", "-25", "--out", prefix()};
        if (!simd) args.push_back("--no-simd");
        const ToolRun run = runTool(RV_RASTERSHOT, args);
        ASSERT_EQ(run.status, 0) << run.err;
        std::string error;
        // Both runs write the same file, so it is read straight after each run.
        pictures[simd] = readPng(file("-software.png"), &error);
        ASSERT_TRUE(pictures[simd]) << error;
    }
    // Only the rgb buffers are compared, byte for byte.
    EXPECT_TRUE(pictures[0]->rgb == pictures[1]->rgb);
}

// Counts and picture of one thread and of several, the timings aside.
TEST_F(RastershotTool, AnyThreadCountWritesTheSamePictureAndCounts) {
    // Each call draws a fixed 300x200 view with spin and tilt 0 and zoom 8. The thread count
    // serves both as --threads and as a suffix of the out prefix, which keeps the two runs' files
    // apart.
    auto shoot = [&](const char* threads) {
        const ToolRun run = runTool(RV_RASTERSHOT, {"--out", prefix() + threads, "--stats", "--spin", "0", "--tilt", "0",
                                                    "--zoom", "8", "--size", "300x200", "--threads", threads});
        EXPECT_EQ(run.status, 0) << run.err;
        const std::optional<RgbImage8> picture = readPng(prefix() + threads + "-software.png");
        // The counts are the slice of standard output from "fragmentsCovered" up to "medianMs".
        // For example, with those keys at offsets 40 and 200, the 160 characters from offset 40
        // are kept, which leaves the timings out.
        const size_t counts = run.out.find("\"fragmentsCovered\""), times = run.out.find("\"medianMs\"");
        EXPECT_NE(run.out.find(std::string("\"threads\": ") + threads + ","), std::string::npos) << run.out;
        // A picture that fails to read becomes an empty RgbImage8, so the comparisons below fail
        // instead of dereferencing an empty optional.
        return std::pair{picture.value_or(RgbImage8{}), run.out.substr(counts, times - counts)};
    };
    const auto [one, oneCounts] = shoot("1");
    const auto [three, threeCounts] = shoot("3");
    EXPECT_EQ(one.width, 300);
    EXPECT_TRUE(one == three) << "the pictures differ";
    EXPECT_EQ(oneCounts, threeCounts);
    // The counts must show that some fragments were covered.
    EXPECT_EQ(oneCounts.find("\"fragmentsCovered\": 0,"), std::string::npos) << oneCounts;
}

// One case of RastershotWrites: the tool's arguments, the files it should leave, and whether
// standard error should stay empty.
struct Written {
    std::vector<std::string> args;
    // Under the test's directory, in the order written.
    std::vector<std::string> files;
    bool quiet = false;
};

// googletest calls PrintTo to show a parameter in failure messages; it prints each argument in
// single quotes.
void PrintTo(const Written& w, std::ostream* out) {
    for (const std::string& a : w.args) *out << "'" << a << "' ";
}

// Joins the per-test directory with a Written parameter.
class RastershotWrites : public ShotDirectory, public ::testing::WithParamInterface<Written> {};

// A directory for --out gets frame-*.png in it, not a hidden "-software.png";
// each file written is named on standard error unless --quiet.
TEST_P(RastershotWrites, TheseFilesAndSaysSo) {
    std::vector<std::string> args = GetParam().args;
    for (std::string& a : args)
        if (a.starts_with("DIR")) a = dir.string() + a.substr(3);
    // Every case also gets a 40x30 frame.
    args.insert(args.end(), {"--size", "40x30"});
    const ToolRun run = runTool(RV_RASTERSHOT, args);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string said;
    for (const std::string& f : GetParam().files) {
        EXPECT_TRUE(fs::is_regular_file(dir / f)) << f;
        // Builds the expected standard error, one "rastershot: wrote <path>" line per file in the
        // listed order, so the order of writing is checked too.
        said += "rastershot: wrote " + (dir / f).string() + "\n";
    }
    EXPECT_EQ(run.err, GetParam().quiet ? "" : said);
    long files = 0;
    // Counting regular files recursively also catches stray files in subdirectories such as new/.
    for (const auto& entry : fs::recursive_directory_iterator(dir)) files += entry.is_regular_file();
    EXPECT_EQ(files, static_cast<long>(GetParam().files.size()));
}

// The cases cover a trailing slash, a directory named without a slash, a directory that does not
// exist yet, a file prefix with two --show views, and --quiet. byArguments names each case.
INSTANTIATE_TEST_SUITE_P(
    Cases, RastershotWrites,
    ::testing::Values(Written{{"--out", "DIR/"}, {"frame-software.png"}},
                      Written{{"--threads", "2", "--out", "DIR"}, {"frame-software.png"}},
                      Written{{"--out", "DIR/new/"}, {"new/frame-software.png"}},
                      Written{{"--out", "DIR/shot", "--show", "depth", "--show", "spans"},
                              {"shot-software.png", "shot-software-depth.png", "shot-software-spans.png"}},
                      Written{{"--quiet", "--out", "DIR/"}, {"frame-software.png"}, true}),
    byArguments);

// One refused run: its arguments and a piece of text that standard error must contain.
struct BadRun {
    std::vector<std::string> args;
    std::string says;
};

void PrintTo(const BadRun& r, std::ostream* out) {
    for (const std::string& a : r.args) *out << "'" << a << "' ";
}

class RastershotRefuses : public ShotDirectory, public ::testing::WithParamInterface<BadRun> {};

// Refused before anything is drawn or written.
TEST_P(RastershotRefuses, WithStatusTwoAMessageAndNoPicture) {
    std::vector<std::string> args = GetParam().args;
    for (std::string& a : args)
        if (a == "DIR") a = dir.string();
    const ToolRun run = runTool(RV_RASTERSHOT, args);
    // Status 2, the message, empty standard output and an empty directory together show that the
    // run was refused before anything was drawn or written.
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(GetParam().says), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(fs::is_empty(dir));
}

// The cases are a zero width, zero frames, a NaN zoom, an unknown option, unwritable paths under
// /proc, OpenGL renderers with no display, and a probe at x 480, one column past the last column
// of the 480-wide frame.
INSTANTIATE_TEST_SUITE_P(Cases, RastershotRefuses,
                         ::testing::Values(BadRun{{"--size", "0x10", "--out", "DIR/f"}, "--size"},
                                           BadRun{{"--frames", "0", "--out", "DIR/f"}, "--frames"},
                                           BadRun{{"--zoom", "nan", "--out", "DIR/f"}, "--zoom"},
                                           BadRun{{"--out", "DIR/f", "--verbose"}, "unknown option '--verbose'"},
                                           BadRun{{"--out", "/proc/self/rastershot/f"}, "--out: cannot"},
                                           BadRun{{"--out", "/proc/"}, "--out: cannot write '/proc/frame-software.png'"},
                                           BadRun{{"--renderer", "opengl", "--out", "DIR/f"}, "Run it under xvfb-run"},
                                           BadRun{{"--renderer", "both", "--out", "DIR/f"}, "DISPLAY is not set"},
                                           BadRun{{"--probe", "480,0", "--out", "DIR/f"}, "--probe: pixel 480,0 is outside"}),
                         byArguments);

const std::string models = RV_ASSIMP_MODELS;

// A model file that cannot be shown: one line naming it and why, before any picture.
class RastershotRefusesModel : public ShotDirectory, public ::testing::WithParamInterface<BadRun> {};

TEST_P(RastershotRefusesModel, WithOneLineStatusTwoAndNoPicture) {
    // Only args[0] is used, as the model's path.
    const std::string model = GetParam().args.at(0);
    const ToolRun run = runTool(RV_RASTERSHOT, {"--model", model, "--out", prefix()});
    EXPECT_EQ(run.status, 2);
    // Standard error must be exactly one line: "rastershot: ", the path, ": ", then the reason.
    EXPECT_EQ(run.err, "rastershot: " + model + ": " + GetParam().says + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(fs::is_empty(dir));
}

// The cases are files Assimp fails on or cannot read, files with points or lines but no triangles,
// and a path that does not exist, each with its exact reason.
INSTANTIATE_TEST_SUITE_P(
    Files, RastershotRefusesModel,
    ::testing::Values(BadRun{{models + "/invalid/OutOfMemory.off"},
                             "out of memory (the import may use 2048 MiB; --import-memory sets the limit)"},
                      BadRun{{models + "/invalid/empty.ply"}, "the file is empty"},
                      BadRun{{models + "/invalid/malformed.obj"},
                             "a damaged or truncated .obj file: OBJ: Invalid face index."},
                      BadRun{{models + "/invalid/readme.txt"},
                             "unknown file format: .txt files are not a format Assimp 5.2 reads"},
                      BadRun{{std::string(RV_MODEL_FIXTURES) + "/points.ply"}, "no triangles in the file"},
                      BadRun{{std::string(RV_MODEL_FIXTURES) + "/lines.obj"}, "no triangles in the file"},
                      BadRun{{models + "/no-such.obj"}, "cannot open: No such file or directory"}),
    [](const ::testing::TestParamInfo<BadRun>& info) {
        // Test names come from the file name with each non-alphanumeric character turned to '_',
        // so "malformed.obj" becomes "malformed_obj".
        std::string name = fs::path(info.param.args.at(0)).filename().string();
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return name;
    });

// A model whose scene would not fit under --max-memory: one line with the
// estimate and the flag that raises it, before any picture; raised, it is drawn.
TEST_F(RastershotTool, AModelOverTheMemoryCeilingIsRefusedUntilItIsRaised) {
    // The same model is refused at 64 MiB and drawn at 1024 MiB.
    const std::string model = std::string(RV_MODEL_FIXTURES) + "/tent.ply";
    const ToolRun refused = runTool(RV_RASTERSHOT, {"--model", model, "--max-memory", "64", "--out", prefix()});
    EXPECT_EQ(refused.status, 2);
    // A starts-with test on the refusal line, whose estimate in the middle may vary.
    EXPECT_EQ(refused.err.rfind("rastershot: " + model + ": the scene would need about ", 0), 0u) << refused.err;
    EXPECT_NE(refused.err.find(", over the memory limit of 64 MiB; --max-memory MIB raises it\n"), std::string::npos)
        << refused.err;
    // A single newline means the refusal is one line.
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
    EXPECT_TRUE(fs::is_empty(dir));
    const ToolRun raised = runTool(RV_RASTERSHOT, {"--model", model, "--max-memory", "1024", "--out", prefix()});
    EXPECT_EQ(raised.status, 0) << raised.err;
}

// The flags that shape the software frame take a model as they take the square:
// views beside an unchanged picture, counts, and the same picture whatever the
// threads, vector code or clipping (the model stays well inside the near plane).
TEST_F(RastershotTool, AModelTakesTheSoftwareFlags) {
    const std::string spider = models + "/OBJ/spider.obj";
    // The baseline uses one thread, and with --quiet its standard error must be empty.
    const ToolRun plain = runTool(RV_RASTERSHOT, {"--model", spider, "--threads", "1", "--quiet", "--out", prefix() + "plain"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err, "");
    // The second run changes threads, vector code and clipping and adds stats and every view, yet
    // its picture must match the baseline.
    const ToolRun other = runTool(RV_RASTERSHOT, {"--model", spider, "--threads", "3", "--no-simd", "--no-clip", "--stats",
                                                  "--show", "all", "--out", prefix() + "other"});
    ASSERT_EQ(other.status, 0) << other.err;
    EXPECT_NE(other.out.find("\"threads\": 3,"), std::string::npos) << other.out;
    const std::optional<RgbImage8> a = readPng(prefix() + "plain-software.png"), b = readPng(prefix() + "other-software.png");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(*a == *b);
    // More than 3000 non-white pixels show that the model was drawn at all.
    EXPECT_GT(census(*a, [](const std::uint8_t* p) { return !isWhite(p); }).count, 3000) << "the spider is drawn";
    for (const char* view : {"depth", "lod", "normal", "texcoord", "spans"})
        EXPECT_TRUE(fs::exists(prefix() + "other-software-" + view + ".png")) << view;
}

// Our triangle with a red, a green and a blue corner: the software path draws the
// corners' colours in place of the material's grey, each corner's hue pure near
// it, the same on one thread in vector lanes as on three with the scalar code.
TEST_F(RastershotTool, VertexColoursReachTheSoftwarePicture) {
    const std::string model = std::string(RV_MODEL_FIXTURES) + "/colored.ply";
    const ToolRun plain = runTool(RV_RASTERSHOT, {"--model", model, "--threads", "1", "--quiet", "--out", prefix() + "plain"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    const ToolRun other =
        runTool(RV_RASTERSHOT, {"--model", model, "--threads", "3", "--no-simd", "--quiet", "--out", prefix() + "other"});
    ASSERT_EQ(other.status, 0) << other.err;
    const std::optional<RgbImage8> a = readPng(prefix() + "plain-software.png"), b = readPng(prefix() + "other-software.png");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(*a == *b);
    // dominant(c) counts the pixels whose channel c exceeds twice the sum of the other two plus
    // 20. For example, (200,40,40) counts as red because 200 > 2*80+20 = 180, but (150,40,40) does
    // not.
    const auto dominant = [&](int c) {
        return census(*a, [c](const std::uint8_t* p) {
                   // (c + 1) % 3 and (c + 2) % 3 pick the other two channels, for any c from 0 to
                   // 2.
                   return p[c] > 2 * (p[(c + 1) % 3] + p[(c + 2) % 3]) + 20;
               }).count;
    };
    EXPECT_GT(dominant(0), 20) << "red corner";
    EXPECT_GT(dominant(1), 20) << "green corner";
    EXPECT_GT(dominant(2), 20) << "blue corner";
}

// Views a user reaches by dragging and turning the wheel far enough: behind the
// eye, edge-on, across the near plane, panned out of sight.
class RastershotExtremeView : public ShotDirectory, public ::testing::WithParamInterface<std::vector<std::string>> {};

// Only a clean exit and a 160-wide picture are required; what the picture shows is not checked.
TEST_P(RastershotExtremeView, RendersAPicture) {
    std::vector<std::string> args = GetParam();
    args.insert(args.end(), {"--out", prefix(), "--size", "160x120"});
    const ToolRun run = runTool(RV_RASTERSHOT, args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::optional<RgbImage8> picture = readPng(file("-software.png"));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 160);
}

// The views are zoom past the eye, tilt edge-on, a huge pan, just short of the near plane at a
// steep tilt, far beyond the far plane without mip-maps, and angles of 1e30.
INSTANTIATE_TEST_SUITE_P(Views, RastershotExtremeView,
                         ::testing::Values(std::vector<std::string>{"--zoom", "40"},
                                           std::vector<std::string>{"--tilt", "90"},
                                           std::vector<std::string>{"--pan", "10000,10000"},
                                           std::vector<std::string>{"--zoom", "11.5", "--tilt", "-85"},
                                           std::vector<std::string>{"--zoom", "-400", "--no-mipmap"},
                                           std::vector<std::string>{"--spin", "1e30", "--tilt", "-1e30"}),
                         byArguments);

} // namespace

} // namespace rv
