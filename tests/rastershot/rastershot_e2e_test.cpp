// rastershot with an X display: the test's own Xvfb, and the real viewer
// beside it to hold the snapshots against what its window shows.
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "picture/difference.h"
#include "picture/png_file.h"
#include "picture/window_bytes.h"
#include "raster/band_workers.h"
#include "tests/e2e/viewer_run.h"
#include "tests/e2e/xvfb.h"
#include "tests/rastershot/ramp_values.h"
#include "tests/rastershot/shot_directory.h"
#include "tests/rastershot/tool_run.h"

namespace rv {

namespace {

RgbImage8 load(const std::string& path) {
    std::string error;
    std::optional<RgbImage8> picture = readPng(path, &error);
    if (!picture) throw std::runtime_error(error);
    return *std::move(picture);
}

using RastershotOnX = ShotDirectory;

TEST_F(RastershotOnX, BothRenderersWriteThreePicturesNameThemGiveASummaryAndThreeStatsLines) {
    Xvfb server;
    const ToolRun run =
        runTool(RV_RASTERSHOT, {"--renderer", "both", "--out", prefix(), "--stats", "--frames", "2"}, server.display());
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* suffix : {"-software.png", "-opengl.png", "-diff.png"}) {
        const RgbImage8 picture = load(file(suffix));
        EXPECT_EQ(picture.width, 480) << suffix;
        EXPECT_EQ(picture.height, 480) << suffix;
    }
    EXPECT_NE(comparePictures(load(file("-software.png")), load(file("-opengl.png"))).differing, 0);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 4) << run.err;
    const std::string wrote = "rastershot: wrote " + file("-software.png") + "\nrastershot: wrote " +
                              file("-opengl.png") + "\nrastershot: wrote " + file("-diff.png") + "\ndifference: ";
    EXPECT_EQ(run.err.rfind(wrote, 0), 0u) << run.err;

    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;
    const size_t second = run.out.find('\n') + 1, third = run.out.find('\n', second) + 1;
    const std::string software = run.out.substr(0, second), opengl = run.out.substr(second, third - second),
                      difference = run.out.substr(third);
    EXPECT_EQ(software.rfind("{\"renderer\": \"software\", \"width\": 480, \"height\": 480, \"frames\": 2, ", 0), 0u);
    EXPECT_EQ(software.find("\"glPointsMedianMs\": null"), std::string::npos) << "a display is present: " << software;
    EXPECT_EQ(software.find("\"glImageMedianMs\": null"), std::string::npos) << "a display is present: " << software;
    EXPECT_NE(software.find("\"threads\": " + std::to_string(coreCount()) + ","), std::string::npos) << software;
    EXPECT_EQ(opengl.rfind("{\"renderer\": \"opengl\", ", 0), 0u) << opengl;
    EXPECT_NE(opengl.find("\"fragmentsCovered\": null"), std::string::npos) << opengl;
    // The viewer's difference view: both renderers drawn, read back, compared and shown.
    EXPECT_EQ(difference.rfind("{\"renderer\": \"difference\", \"width\": 480, \"height\": 480, \"frames\": 2, ", 0), 0u)
        << difference;
}

// The probe's bytes are the pictures' own at that pixel, counted from the bottom
// row: near the square's lowest corner, which the mirrored row would miss.
TEST_F(RastershotOnX, ProbeGivesBothRenderersBytesAtThePixelCountedFromTheBottom) {
    Xvfb server;
    const int x = 240, rowFromTop = 320, y = 479 - rowFromTop;
    const ToolRun run = runTool(RV_RASTERSHOT,
                                {"--renderer", "both", "--quiet", "--out", prefix(), "--probe",
                                 std::to_string(x) + "," + std::to_string(y)},
                                server.display());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    auto bytes = [](const std::uint8_t* p) {
        return "\"bytes\":[" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "]";
    };
    const RgbImage8 software = load(file("-software.png")), opengl = load(file("-opengl.png"));
    const std::uint8_t *s = software.pixel(x, rowFromTop), *g = opengl.pixel(x, rowFromTop);
    EXPECT_NE(run.out.find(bytes(s) + "},\"opengl\":{\"drawn\":true," + bytes(g) + ",\"depth\":0.9"),
              std::string::npos)
        << bytes(s) << " " << bytes(g) << " in " << run.out;
    const int largest = std::max({std::abs(s[0] - g[0]), std::abs(s[1] - g[1]), std::abs(s[2] - g[2])});
    EXPECT_NE(run.out.find("\"largestDifference\":" + std::to_string(largest) + "}"), std::string::npos) << run.out;
}

TEST_F(RastershotOnX, AWindowLargerThanTheScreenIsRefusedBeforeDrawing) {
    Xvfb server; // 1024 x 768
    const ToolRun run =
        runTool(RV_RASTERSHOT, {"--renderer", "opengl", "--size", "1100x480", "--out", prefix()}, server.display());
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("too small for a 1100x480 window"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("xvfb-run"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// What a person sees in the viewer at start-up, and after 'g', is what rastershot writes.
TEST_F(RastershotOnX, SnapshotsEqualTheViewersWindowAtTheStartUpView) {
    Xvfb server;
    const ToolRun run = runTool(RV_RASTERSHOT, {"--renderer", "both", "--out", prefix()}, server.display());
    ASSERT_EQ(run.status, 0) << run.err;

    ViewerRun viewer(RV_VIEWER);
    const RgbImage8 openglWindow = viewer.settled();
    viewer.typeKey(XK_g);
    const RgbImage8 softwareWindow = viewer.changedFrom(openglWindow);
    writePng(file("-viewer-opengl.png"), openglWindow);
    writePng(file("-viewer-software.png"), softwareWindow);

    const PictureComparison software = comparePictures(load(file("-software.png")), softwareWindow);
    RecordProperty("softwarePixelsDiffering", static_cast<int>(software.differing));
    EXPECT_LE(software.largest, 1) << software.differing << " pixels differ";
    // The same GL draws the same frame set-up: nothing may differ at all.
    const PictureComparison opengl = comparePictures(load(file("-opengl.png")), openglWindow);
    EXPECT_EQ(opengl.differing, 0) << "largest difference " << opengl.largest;
}

// Who drew a pixel, read back from the difference picture.
enum class DrawnBy { neither, both, softwareOnly, openglOnly };

DrawnBy drawnBy(const std::uint8_t* p) {
    if (std::equal(p, p + 3, difference::softwareOnly)) return DrawnBy::softwareOnly;
    if (std::equal(p, p + 3, difference::openglOnly)) return DrawnBy::openglOnly;
    // The dark grey of the white background, darker than anything both drew.
    if (p[0] == 63 && p[1] == 63 && p[2] == 63) return DrawnBy::neither;
    return DrawnBy::both;
}

struct Seam {
    long both = 0;
    long oneOnly = 0;
    // Pixels drawn by one renderer only that have no pixel both drew and none neither drew within `reach` pixels.
    long awayFromOutline = 0;
    // Drawn pixels with an undrawn one beside them.
    long outline = 0;
};

Seam seamOf(const RgbImage8& diff, int reach = 2) {
    auto at = [&](int x, int y) { return drawnBy(diff.pixel(x, y)); };
    auto near = [&](int x, int y, DrawnBy kind) {
        for (int v = std::max(y - reach, 0); v <= std::min(y + reach, diff.height - 1); ++v)
            for (int u = std::max(x - reach, 0); u <= std::min(x + reach, diff.width - 1); ++u)
                if (at(u, v) == kind) return true;
        return false;
    };
    Seam seam;
    for (int y = 0; y < diff.height; ++y)
        for (int x = 0; x < diff.width; ++x) {
            const DrawnBy d = at(x, y);
            if (d == DrawnBy::neither) continue;
            bool edge = false;
            for (const auto& [u, v] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}})
                edge = edge || (u >= 0 && v >= 0 && u < diff.width && v < diff.height && at(u, v) == DrawnBy::neither);
            seam.outline += edge;
            seam.both += d == DrawnBy::both;
            if (d == DrawnBy::both) continue;
            ++seam.oneOnly;
            seam.awayFromOutline += !(near(x, y, DrawnBy::both) && near(x, y, DrawnBy::neither));
        }
    return seam;
}

struct ClippedView {
    const char* name;
    std::vector<std::string> flags;
    // Otherwise neither renderer draws anything.
    bool drawn;
};

void PrintTo(const ClippedView& v, std::ostream* out) { *out << v.name; }

class RastershotClipping : public ShotDirectory, public ::testing::WithParamInterface<ClippedView> {};

// Where the square reaches through the near plane both renderers draw the same
// pixels, but for the half-pixel seam along its outline (the software path samples
// a pixel at its corner, OpenGL at its centre): every pixel drawn by one renderer
// only has, within 2 pixels, a pixel both drew and one neither drew.
TEST_P(RastershotClipping, SoftwareCoverageIsOpenGLsUpToTheOutline) {
    Xvfb server;
    std::vector<std::string> args = {"--renderer", "both", "--out", prefix()};
    args.insert(args.end(), GetParam().flags.begin(), GetParam().flags.end());
    const ToolRun run = runTool(RV_RASTERSHOT, args, server.display());
    ASSERT_EQ(run.status, 0) << run.err;
    const Seam seam = seamOf(load(file("-diff.png")));
    const long both = seam.both, oneOnly = seam.oneOnly, awayFromOutline = seam.awayFromOutline;
    RecordProperty("pixelsDrawnByOneRendererOnly", static_cast<int>(oneOnly));
    EXPECT_EQ(awayFromOutline, 0) << oneOnly << " drawn by one renderer only; " << run.err;
    if (GetParam().drawn) {
        EXPECT_GT(both, 150000) << "the square fills most of the window; " << run.err;
        EXPECT_LT(oneOnly, 2000) << run.err;
    } else {
        EXPECT_EQ(both + oneOnly, 0) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Views, RastershotClipping,
    ::testing::Values(ClippedView{"ThroughTheNearPlane", {"--zoom", "9.9"}, true},
                      ClippedView{"DeeperThroughTheNearPlane", {"--zoom", "10.2"}, true},
                      ClippedView{"BehindTheEye", {"--zoom", "40"}, false},
                      ClippedView{"BeyondTheFarPlane", {"--zoom", "-400"}, false}),
    [](const ::testing::TestParamInfo<ClippedView>& info) { return std::string(info.param.name); });

// Real models: both renderers cover the same pixels but for the seam along the
// silhouettes, no more per outline pixel than the square's (0.61 at the
// start-up view), whatever the file's triangles: thin, many, textured, or
// Assimp's triangles of a concave face. The seam is a half-pixel offset in x
// and y; along a silhouette edge as shallow as 1 in 4, which the square never
// shows, that moves its end on a row by up to 3 pixels.
class RastershotModelCoverage : public ShotDirectory, public ::testing::WithParamInterface<std::string> {};

TEST_P(RastershotModelCoverage, IsOpenGLsUpToTheSilhouetteSeam) {
    Xvfb server;
    const ToolRun run = runTool(RV_RASTERSHOT, {"--renderer", "both", "--model", GetParam(), "--out", prefix()}, server.display());
    ASSERT_EQ(run.status, 0) << run.err;
    const Seam seam = seamOf(load(file("-diff.png")), 3);
    RecordProperty("pixelsDrawnByOneRendererOnly", static_cast<int>(seam.oneOnly));
    RecordProperty("outlinePixels", static_cast<int>(seam.outline));
    EXPECT_GT(seam.both, 2000) << run.err;
    EXPECT_EQ(seam.awayFromOutline, 0) << seam.oneOnly << " drawn by one renderer only; " << run.err;
    EXPECT_LE(seam.oneOnly, 0.7 * seam.outline) << seam.outline << " outline pixels; " << run.err;
}

INSTANTIATE_TEST_SUITE_P(Files, RastershotModelCoverage,
                         ::testing::Values("/usr/share/assimp/models/Collada/duck.dae",
                                           "/usr/share/assimp/models/OBJ/spider.obj",
                                           "/usr/share/assimp/models/OFF/Wuson.off",
                                           "/usr/share/assimp/models/glTF2/BoxTextured-glTF/BoxTextured.gltf",
                                           RV_MODEL_FIXTURES "/concave.obj"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(info.param.find_last_of('/') + 1);
                             return name.substr(0, name.find('.'));
                         });

// Our triangle with a red, a green and a blue corner: unlit, OpenGL draws the plain interpolated colour, so every
// pixel's channels sum to one full channel (the weights of the three corners sum to 1) and each corner's colour is
// there pure; lit, the colours are the material, so each corner's hue survives the light.
TEST_F(RastershotOnX, VertexColoursReachOpenGLAsThePlainColourUnlitAndAsTheMaterialLit) {
    Xvfb server;
    const std::string model = RV_MODEL_FIXTURES "/colored.ply";
    for (const char* lighting : {"off", "on"}) {
        const ToolRun run = runTool(RV_RASTERSHOT,
                                    {"--renderer", "opengl", "--gl-lighting", lighting, "--model", model, "--out",
                                     prefix() + lighting},
                                    server.display());
        ASSERT_EQ(run.status, 0) << run.err;
        const RgbImage8 picture = load(prefix() + lighting + "-opengl.png");
        long drawn = 0, offSum = 0, reddest = 0, greenest = 0, bluest = 0;
        // Above the caption along the bottom.
        for (int y = 0; y < picture.height - 40; ++y)
            for (int x = 0; x < picture.width; ++x) {
                const std::uint8_t* p = picture.pixel(x, y);
                if (p[0] == 255 && p[1] == 255 && p[2] == 255) continue;
                ++drawn;
                const int sum = p[0] + p[1] + p[2];
                if (sum < 252 || sum > 258) ++offSum;
                reddest += p[0] > 2 * (p[1] + p[2]) + 20;
                greenest += p[1] > 2 * (p[0] + p[2]) + 20;
                bluest += p[2] > 2 * (p[0] + p[1]) + 20;
            }
        ASSERT_GT(drawn, 1000) << lighting;
        if (std::string(lighting) == "off") {
            EXPECT_EQ(offSum, 0) << "of " << drawn;
        }
        EXPECT_GT(reddest, 20) << lighting;
        EXPECT_GT(greenest, 20) << lighting;
        EXPECT_GT(bluest, 20) << lighting;
    }
}

// Models whose materials carry a specular colour and no exponent, and whose vertex colours or white diffuse
// colour is all they have: each drew all or nearly all white on the white background, in the software path
// (N . H)^0 = 1 added the whole specular colour to every fragment. Of the pixels the model covers (the software
// frame's depth view), at most a small share may be full white in either renderer: a white diffuse colour still
// saturates where the surface faces the light squarely.
class RastershotWhiteModels : public ShotDirectory, public ::testing::WithParamInterface<std::string> {};

TEST_P(RastershotWhiteModels, AreSeenOnTheWhiteBackground) {
    Xvfb server;
    const ToolRun run = runTool(RV_RASTERSHOT,
                                {"--renderer", "both", "--show", "depth", "--model",
                                 "/usr/share/assimp/models/" + GetParam(), "--out", prefix()},
                                server.display());
    ASSERT_EQ(run.status, 0) << run.err;
    const RgbImage8 depth = load(file("-software-depth.png"));
    const RgbImage8 software = load(file("-software.png"));
    const RgbImage8 opengl = load(file("-opengl.png"));
    const auto white = [](const std::uint8_t* p) { return p[0] == 255 && p[1] == 255 && p[2] == 255; };
    long covered = 0, whiteSoftware = 0, whiteOpenGL = 0;
    for (int y = 0; y < depth.height; ++y)
        for (int x = 0; x < depth.width; ++x) {
            if (white(depth.pixel(x, y))) continue;
            ++covered;
            whiteSoftware += white(software.pixel(x, y));
            whiteOpenGL += white(opengl.pixel(x, y));
        }
    RecordProperty("coveredPixels", static_cast<int>(covered));
    RecordProperty("whiteSoftware", static_cast<int>(whiteSoftware));
    RecordProperty("whiteOpenGL", static_cast<int>(whiteOpenGL));
    ASSERT_GT(covered, 2000);
    EXPECT_LE(whiteSoftware, covered / 5) << whiteSoftware << " of " << covered;
    EXPECT_LE(whiteOpenGL, covered / 5) << whiteOpenGL << " of " << covered;
}

INSTANTIATE_TEST_SUITE_P(Files, RastershotWhiteModels,
                         ::testing::Values("STL/Spider_binary.stl", "PLY/Wuson.ply", "3DS/test1.3ds", "DXF/wuson.dxf",
                                           "LWO/LXOB_Modo/CrazyEngine.lxo", "MD2/sydney.md2", "OBJ/regr01.obj"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(info.param.find_last_of('/') + 1);
                             name = name.substr(0, name.find('.'));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// A model the colour of the background, white on white and black on black:
// every pixel of both pictures is that one colour, and the difference still
// counts the square as drawn by both, from each renderer's depth buffer.
class RastershotBackground : public ShotDirectory, public ::testing::WithParamInterface<std::string> {};

TEST_P(RastershotBackground, AModelOfItsColourIsCountedAsDrawnByBoth) {
    const std::string colour = GetParam();
    Xvfb server;
    // Face on, as the square is turned to the light: its front is lit and drawn in its material's colour.
    const ToolRun run = runTool(RV_RASTERSHOT,
                                {"--renderer", "both", "--model", RV_SHOT_FIXTURES "/" + colour + ".obj", "--background",
                                 colour, "--spin", "0", "--tilt", "0", "--out", prefix()},
                                server.display());
    ASSERT_EQ(run.status, 0) << run.err;
    const std::uint8_t level = colour == "white" ? 255 : 0;
    const RgbImage8 software = load(file("-software.png"));
    EXPECT_TRUE(std::all_of(software.rgb.begin(), software.rgb.end(), [&](std::uint8_t b) { return b == level; }));
    long both = 0, equal = 0, softwareOnly = 0, openglOnly = 0;
    const size_t at = run.err.find("difference: ");
    ASSERT_NE(at, std::string::npos) << run.err;
    ASSERT_EQ(std::sscanf(run.err.c_str() + at, "difference: %ld pixels drawn by both (%ld equal", &both, &equal), 2)
        << run.err;
    const size_t only = run.err.find("), ", at);
    ASSERT_EQ(std::sscanf(run.err.c_str() + only, "), %ld by software only, %ld by OpenGL only", &softwareOnly,
                          &openglOnly),
              2)
        << run.err;
    EXPECT_GT(both, 30000) << run.err;
    EXPECT_EQ(equal, both) << run.err;
    EXPECT_LT(softwareOnly + openglOnly, both / 50) << "only the silhouette's seam: " << run.err;
}

INSTANTIATE_TEST_SUITE_P(Colours, RastershotBackground, ::testing::Values("white", "black"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The rounding rule of windowByte, held against the window on every value that
// tells rules apart.
TEST(WindowBytes, AreWhatTheWindowShowsForGlPoints) {
    ViewerRun ramp(RV_COLOR_RAMP);
    const RgbImage8 window = ramp.settled();
    const std::vector<float> values = rampValues();
    long wrong = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        const int x = static_cast<int>(i % 480), y = 479 - static_cast<int>(i / 480);
        const float v = values[i];
        const float channels[3] = {v, 1 - v, v / 2};
        const std::uint8_t* p = window.pixel(x, y);
        for (int k = 0; k < 3; ++k)
            if (p[k] != windowByte(channels[k]) && ++wrong <= 10)
                ADD_FAILURE() << "channel " << k << " value " << std::hexfloat << channels[k] << std::defaultfloat
                              << ": window shows " << int(p[k]) << ", windowByte gives "
                              << int(windowByte(channels[k]));
    }
    EXPECT_EQ(wrong, 0);
}

} // namespace

} // namespace rv
