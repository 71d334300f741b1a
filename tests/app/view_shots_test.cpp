/*
 * Checks how a viewed scene is saved and how it can be drawn again. rastershotCommand writes a
 * shell command that redraws a ShotView, and claimShotPrefix reserves the next unused numbered
 * prefix in a directory. saveView combines them: it claims a prefix, asks a callback for the three
 * pictures, writes them as PNG files and reports in one line. The command tests read values back
 * and expect each flag only when its setting differs from the default. The ShotPrefix fixture
 * gives each test its own temporary directory and removes it afterwards, so numbering starts from
 * view-1 in every test.
 */
#include "app/view_shots.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>

#include "picture/png_file.h"
#include <vector>

namespace rv {

namespace {

namespace fs = std::filesystem;

// The value after `flag` in the command, read back the way rastershot reads it.
float valueOf(const std::string& command, const std::string& flag) {
    // The value runs from after "flag " up to the next space, or to the end when the flag comes
    // last. from_chars leaves 0 when the text does not parse as a float.
    const size_t at = command.find(flag + " ");
    EXPECT_NE(at, std::string::npos) << flag;
    const std::string text = command.substr(at + flag.size() + 1, command.find(' ', at + flag.size() + 1) - at - flag.size() - 1);
    float v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

TEST(RastershotCommand, NamesEveryChoiceAndReadsBackToTheSameFloats) {
    ShotView s;
    s.width = 1000;
    s.height = 700;
    // Values a drag produces: no short decimal holds them exactly.
    s.pose.spin = -135.0f + 1.0f / 3.0f;
    s.pose.tilt = 0.1f;
    s.pose.zoom = 1e-7f;
    s.pose.panX = -12;
    s.pose.panY = 3.5f;
    s.mipmapping = false;
    s.clipping = false;
    const std::string command = rastershotCommand(s, "out/view-3");
    // The renderer and size open the command in this order. The angles must parse back to the
    // identical floats, which fails if the command writes too few digits.
    EXPECT_EQ(command.rfind("rastershot --renderer both --size 1000x700 ", 0), 0u) << command;
    EXPECT_EQ(valueOf(command, "--spin"), s.pose.spin);
    EXPECT_EQ(valueOf(command, "--tilt"), s.pose.tilt);
    EXPECT_EQ(valueOf(command, "--zoom"), s.pose.zoom);
    // The pan is written as one x,y pair, here -12,3.5.
    EXPECT_NE(command.find(" --pan -12,3.5 "), std::string::npos) << command;
    EXPECT_NE(command.find(" --no-mipmap"), std::string::npos);
    EXPECT_NE(command.find(" --no-clip"), std::string::npos);
    EXPECT_TRUE(command.ends_with(" --out out/view-3")) << command;

    // A default ShotView has mipmapping and clipping on, so no --no- flag appears.
    const std::string defaults = rastershotCommand(ShotView{}, "p");
    EXPECT_EQ(defaults.find("--no-"), std::string::npos) << "mip-mapping and clipping are on by default";
}

TEST(RastershotCommand, NamesTheModelAndOnlyTheLightingAndCapsThatDifferFromTheirDefaults) {
    ShotView s;
    EXPECT_EQ(rastershotCommand(s, "p").find("--model"), std::string::npos);
    // Without a model, lighting off is the default and goes unsaid; turning it on adds
    // "--gl-lighting on".
    EXPECT_EQ(rastershotCommand(s, "p").find("--gl-lighting"), std::string::npos) << "off is the square's default";
    s.lighting = true;
    EXPECT_NE(rastershotCommand(s, "p").find(" --gl-lighting on "), std::string::npos);

    s.model = "/models/my duck.dae";
    std::string command = rastershotCommand(s, "p");
    // The path holds a space, so it is single-quoted and the shell keeps it as one word.
    EXPECT_NE(command.find(" --model '/models/my duck.dae' "), std::string::npos) << command;
    EXPECT_EQ(command.find("--gl-lighting"), std::string::npos) << "on is a model's default: " << command;
    EXPECT_EQ(command.find("--import-"), std::string::npos) << command;
    s.lighting = false;
    // 4096 << 20 bytes is written as 4096, so the command gives memory in MiB. Once set, the
    // import flags come before --gl-lighting, which now says off because on is a model's default.
    s.import.memoryBytes = std::uint64_t(4096) << 20;
    s.import.seconds = 60;
    command = rastershotCommand(s, "p");
    EXPECT_NE(command.find(" --import-memory 4096 --import-time 60 --gl-lighting off "), std::string::npos) << command;
    EXPECT_EQ(command.find("--max-memory"), std::string::npos) << "not raised: " << command;
    // maxMemoryBytes at defaultMemoryCeiling() is left out, while 50000 << 20 bytes is written as
    // --max-memory 50000 right after --import-time.
    s.maxMemoryBytes = defaultMemoryCeiling();
    EXPECT_EQ(rastershotCommand(s, "p").find("--max-memory"), std::string::npos) << "the default";
    s.maxMemoryBytes = std::uint64_t(50000) << 20;
    command = rastershotCommand(s, "p");
    EXPECT_NE(command.find(" --import-time 60 --max-memory 50000 "), std::string::npos) << command;
}

// Only an axis other than the file's own needs saying, and a negative one after '=', where a value may start
// with '-'.
TEST(RastershotCommand, NamesTheUpAxisWhenItIsNotTheFilesOwn) {
    ShotView s;
    s.model = "/models/wuson.x";
    s.fileUp = UpAxis::y;
    // With y as the file's axis, the other five choices are each named as --up= and their
    // upAxisName, and only y is left out.
    for (const UpAxis up : {UpAxis::x, UpAxis::y, UpAxis::z, UpAxis::minusX, UpAxis::minusY, UpAxis::minusZ}) {
        s.up = up;
        const std::string command = rastershotCommand(s, "p");
        if (up == UpAxis::y)
            EXPECT_EQ(command.find("--up"), std::string::npos) << command;
        else
            EXPECT_NE(command.find(" --up=" + std::string(upAxisName(up)) + " "), std::string::npos) << command;
    }
    // The comparison is with fileUp, not with y: a file whose own axis is -Z, shown with -Z up,
    // gets no --up.
    s.fileUp = UpAxis::minusZ;
    s.up = UpAxis::minusZ;
    EXPECT_EQ(rastershotCommand(s, "p").find("--up"), std::string::npos);
}

// The background changes every pixel around the scene: a saved view names it unless it is white.
TEST(RastershotCommand, NamesABackgroundOtherThanWhite) {
    ShotView s;
    // White adds nothing, while grey and black are written by name.
    EXPECT_EQ(rastershotCommand(s, "p").find("--background"), std::string::npos);
    s.background = Background::grey;
    EXPECT_NE(rastershotCommand(s, "p").find(" --background grey "), std::string::npos);
    s.background = Background::black;
    EXPECT_NE(rastershotCommand(s, "p").find(" --background black "), std::string::npos);
}

// The as-OpenGL shading changes the software picture: a saved view in it says so, and only then.
TEST(RastershotCommand, NamesTheAsOpenGLShadingWhenOn) {
    ShotView s;
    EXPECT_EQ(rastershotCommand(s, "p").find("--match-opengl"), std::string::npos);
    s.matchOpenGL = true;
    EXPECT_NE(rastershotCommand(s, "p").find(" --match-opengl "), std::string::npos);
}

TEST(RastershotCommand, QuotesAPrefixAShellWouldSplitOrExpand) {
    // A plain prefix stays bare, and one with a space or $ is wrapped in single quotes. A quote
    // inside is written as '\'', which closes the quoting, adds an escaped quote and reopens it.
    for (const auto& [prefix, written] :
         {std::pair<std::string, std::string>{"out/view-1", "out/view-1"},
          {"my shots/view-1", "'my shots/view-1'"},
          {"$HOME/view-1", "'$HOME/view-1'"},
          {"it's/view-1", "'it'\\''s/view-1'"}})
        EXPECT_TRUE(rastershotCommand(ShotView{}, prefix).ends_with(" --out " + written)) << prefix;
}

class ShotPrefix : public ::testing::Test {
protected:
    // The process id and the test name keep concurrent runs and separate tests out of each other's
    // directories.
    fs::path dir = fs::temp_directory_path() / ("rv-shots-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void TearDown() override { fs::remove_all(dir); }
    // Claims under dir/sub, which does not exist yet. A failure records the error and returns an
    // empty string.
    std::string claim() {
        std::string error;
        const std::optional<std::string> prefix = claimShotPrefix(dir / "sub", error);
        EXPECT_TRUE(prefix) << error;
        return prefix.value_or("");
    }
};

TEST_F(ShotPrefix, NumbersNeverReuseAnEarlierFile) {
    EXPECT_EQ(claim(), (dir / "sub" / "view-1").string()) << "a missing directory is created";
    EXPECT_EQ(claim(), (dir / "sub" / "view-2").string()) << "a claimed number is taken even before its pictures exist";
    // Somebody else's picture with the next number: skipped, never overwritten.
    std::ofstream(dir / "sub" / "view-3-diff.png") << "keep me";
    // View-3 counts as taken because a file under its name exists, so the claim skips to view-4.
    EXPECT_EQ(claim(), (dir / "sub" / "view-4").string());
    std::ifstream kept(dir / "sub" / "view-3-diff.png");
    std::stringstream text;
    text << kept.rdbuf();
    EXPECT_EQ(text.str(), "keep me");
}

TEST_F(ShotPrefix, AnUnwritableDirectoryIsReportedNotThrown) {
    // A file where the directory should be: unwritable even for root, unlike permission bits.
    fs::create_directories(dir);
    std::ofstream(dir / "sub") << "a file";
    std::string error;
    EXPECT_FALSE(claimShotPrefix(dir / "sub", error));
    EXPECT_NE(error.find((dir / "sub").string()), std::string::npos) << error;
    EXPECT_FALSE(claimShotPrefix("/proc/rv-shots", error)) << "a file system that takes no new files";
}

// Pictures of the save's own making: each file must hold its own picture.
ViewPictures fakePictures() {
    // The three pictures differ in their first byte (1, 2 and 3), so a file written from the wrong
    // picture fails its comparison.
    ViewPictures p;
    p.software.picture = RgbImage8(3, 2);
    p.opengl.picture = RgbImage8(3, 2);
    p.difference = RgbImage8(3, 2);
    p.software.picture.rgb[0] = 1;
    p.opengl.picture.rgb[0] = 2;
    p.difference.rgb[0] = 3;
    return p;
}

// A missing or unreadable file loads as an empty image, which then fails the equality check
// instead of stopping the test.
RgbImage8 load(const fs::path& path) { return readPng(path.string()).value_or(RgbImage8()); }

TEST_F(ShotPrefix, SavingWritesEachPictureUnderRastershotsNameAndSaysHowToDrawThemAgain) {
    ShotView shot;
    shot.width = 3;
    shot.height = 2;
    const ViewPictures pictures = fakePictures();
    // saveView claims view-1 in dir itself and gets the pictures from the lambda.
    const SaveReport report = saveView(dir, shot, [&] { return pictures; });
    const std::string& line = report.line;
    const fs::path prefix = dir / "view-1";
    EXPECT_EQ(load(prefix.string() + "-software.png"), pictures.software.picture);
    EXPECT_EQ(load(prefix.string() + "-opengl.png"), pictures.opengl.picture);
    EXPECT_EQ(load(prefix.string() + "-diff.png"), pictures.difference);
    // The report line names the three files and ends with the rastershot command for this shot and
    // prefix. The notice is the same text without the program name and the command.
    EXPECT_EQ(line, "rasterview: saved " + prefix.string() + "-software.png, " + prefix.string() + "-opengl.png and " +
                        prefix.string() + "-diff.png; to draw them again: " + rastershotCommand(shot, prefix.string()));
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(report.notice, "saved " + prefix.string() + "-software.png, " + prefix.string() + "-opengl.png and " +
                                 prefix.string() + "-diff.png");

    // A second save claims view-2 and leaves the files of view-1 alone.
    EXPECT_NE(saveView(dir, shot, [&] { return pictures; }).line.find((dir / "view-2-diff.png").string()),
              std::string::npos);
    EXPECT_EQ(load(prefix.string() + "-diff.png"), pictures.difference) << "the first save stays as it was";
}

TEST_F(ShotPrefix, AnUnwritableDirectoryIsOneLineAndNothingIsDrawn) {
    fs::create_directories(dir);
    std::ofstream(dir / "file") << "a file";
    bool drawn = false;
    // dir/file is a plain file, so no directory can be made below it. The claim fails before the
    // pictures are asked for, which drawn staying false shows.
    const SaveReport report = saveView(dir / "file" / "shots", ShotView{}, [&] {
        drawn = true;
        return fakePictures();
    });
    const std::string& line = report.line;
    EXPECT_EQ(report.notice, line.substr(std::string("rasterview: ").size())) << "the window says the same";
    EXPECT_EQ(line.rfind("rasterview: cannot save the view: ", 0), 0u) << line;
    EXPECT_NE(line.find((dir / "file" / "shots").string()), std::string::npos) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_FALSE(drawn);
}

TEST_F(ShotPrefix, APictureThatCannotBeWrittenLeavesNoFileOfItsNumber) {
    ViewPictures pictures = fakePictures();
    // writePng refuses an empty image: the second of the three files fails.
    pictures.opengl.picture = RgbImage8();
    const std::string line = saveView(dir, ShotView{}, [&] { return pictures; }).line;
    EXPECT_EQ(line.rfind("rasterview: cannot save the view: ", 0), 0u) << line;
    // dir must end empty, so the software picture written before the failing one is removed as
    // well.
    EXPECT_TRUE(fs::is_empty(dir)) << "a half-written set would pass for a saved view";
}

} // namespace

} // namespace rv
