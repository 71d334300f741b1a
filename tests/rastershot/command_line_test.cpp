/*
 * Drives parseCommandLine through a table of refused argument lists, a table of accepted ones, and
 * focused tests of the model, probe, view and help flags. A refused list must give the reject
 * action, exit status 2 and an error containing the row's text. An accepted list must give the run
 * action, status 0 and exactly the ShotOptions its row builds with options(). Every parse starts
 * from the tool's defaults, which the empty-argument rows and tests pin down, and usageText must
 * mention each listed flag.
 */
#include "tools/rastershot/command_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/rastershot/arguments_name.h"

namespace rv {

namespace {

// An argument list the parser must refuse, matched against its error by the substring in says.
struct Rejected {
    std::vector<std::string> args;
    // Part of the message; every one names the flag or the argument at fault.
    std::string says;
};

// Lets gtest print a failing row as its quoted arguments, so an empty or spaced argument such as
// '' stays visible.
void PrintTo(const Rejected& r, std::ostream* out) {
    for (const std::string& a : r.args) *out << "'" << a << "' ";
}

class RejectedArguments : public ::testing::TestWithParam<Rejected> {};

// Each row checks three things together: the action, the status exitStatusOf maps it to, and that
// says appears anywhere in the error, so a row may give just a prefix such as '--size: expected'.
TEST_P(RejectedArguments, ExitWithStatusTwoAndAMessageNamingTheFlag) {
    const CommandLine c = parseCommandLine(GetParam().args);
    EXPECT_EQ(c.action, CommandLine::Action::reject);
    EXPECT_EQ(exitStatusOf(c), 2);
    EXPECT_NE(c.error.find(GetParam().says), std::string::npos) << "message: " << c.error;
}

// Worked pairs against the accepted table below: --size 8193x1 fails while 1x8192 passes, --frames
// 1000001 fails while 1000000 passes, --threads 257 fails while 256 passes, and --zoom 1e39 lies
// past a float's largest value of about 3.4e38. Written apart, a dash value is refused for --out
// -h, --pan -.,3 and --up -z, while --spin -.5 is taken. byArguments names each instance.
INSTANTIATE_TEST_SUITE_P(
    Table, RejectedArguments,
    ::testing::Values(
        Rejected{{"--fast"}, "unknown option '--fast'"}, Rejected{{"-s", "480x480"}, "unexpected argument '-s'"},
        Rejected{{"frame.png"}, "unexpected argument 'frame.png'"},
        Rejected{{"--size=640x480", "--frobnicate=1"}, "unknown option '--frobnicate'"},
        // Missing values: at the end, or swallowed by the next flag.
        Rejected{{"--size"}, "--size needs a value"}, Rejected{{"--out"}, "--out needs a value"},
        Rejected{{"--spin", "--stats"}, "--spin needs a value"},
        // A dash starts an option, not a value, unless a number follows it.
        Rejected{{"--out", "-h"}, "--out needs a value: PREFIX"}, Rejected{{"--out", "-"}, "--out needs a value"},
        Rejected{{"--spin", "-x"}, "--spin needs a value"}, Rejected{{"--pan", "-.,3"}, "--pan needs a value"},
        Rejected{{"--quiet=yes"}, "--quiet takes no value"},
        Rejected{{"--out="}, "--out: the PREFIX must not be empty"},
        Rejected{{"--stats=yes"}, "--stats takes no value"}, Rejected{{"--no-mipmap=0"}, "--no-mipmap takes no value"},
        Rejected{{"--no-clip=yes"}, "--no-clip takes no value"},
        Rejected{{"--no-simd=1"}, "--no-simd takes no value"},
        Rejected{{"--show", "Depth"}, "--show: expected depth, lod, normal, texcoord, spans or all, got 'Depth'"},
        Rejected{{"--show", "picture"}, "--show: expected"}, Rejected{{"--show"}, "--show needs a value: VIEW"},
        Rejected{{"--renderer", "vulkan"}, "--renderer: expected software, opengl or both, got 'vulkan'"},
        Rejected{{"--renderer", "Software"}, "--renderer"},
        // Numbers: non-numeric, trailing junk, non-finite, beyond a float.
        Rejected{{"--spin", "abc"}, "--spin: 'abc' is not a number"}, Rejected{{"--tilt", "12deg"}, "--tilt: '12deg'"},
        Rejected{{"--zoom", ""}, "--zoom: '' is not a number"}, Rejected{{"--zoom", " 1"}, "--zoom"},
        Rejected{{"--zoom", "nan"}, "--zoom: 'nan' is not a finite number"},
        Rejected{{"--spin", "inf"}, "--spin: 'inf' is not a finite number"},
        Rejected{{"--tilt=-infinity"}, "--tilt: '-infinity' is not a finite number"},
        Rejected{{"--zoom", "1e39"}, "--zoom: '1e39' is out of range"},
        Rejected{{"--spin", "0x10"}, "--spin: '0x10' is not a number"},
        // Pan: two finite numbers around one comma.
        Rejected{{"--pan", "10000"}, "--pan: expected X,Y"},
        Rejected{{"--pan", "1,nan"}, "--pan: 'nan' is not a finite"},
        Rejected{{"--pan", "1,2,3"}, "--pan: '2,3' is not a number"},
        Rejected{{"--pan", ",5"}, "--pan: '' is not a number"},
        // Size: the WxH form, each side 1..8192.
        Rejected{{"--size", "480"}, "--size: expected WIDTHxHEIGHT"},
        Rejected{{"--size", "480X480"}, "--size: expected"}, Rejected{{"--size", "480x"}, "--size: expected"},
        Rejected{{"--size", "x480"}, "--size: expected"}, Rejected{{"--size", "480.5x480"}, "--size: expected"},
        Rejected{{"--size", "-480x480"}, "outside 1..8192"},
        Rejected{{"--size", "0x480"}, "--size: '0x480' is outside 1..8192"},
        Rejected{{"--size", "8193x1"}, "--size: '8193x1' is outside 1..8192"},
        Rejected{{"--size", "99999999999x1"}, "outside 1..8192"},
        // Frames: a whole number, at least one.
        Rejected{{"--frames", "0"}, "--frames: expected a whole number from 1"},
        Rejected{{"--frames", "-3"}, "--frames"}, Rejected{{"--frames", "2.5"}, "--frames"},
        Rejected{{"--frames", "many"}, "--frames"}, Rejected{{"--frames", "1000001"}, "--frames"},
        // Threads: a whole number from 1 to 256.
        Rejected{{"--threads", "0"}, "--threads: expected a whole number from 1 to 256, got '0'"},
        Rejected{{"--threads", "257"}, "--threads"}, Rejected{{"--threads=two"}, "--threads"},
        Rejected{{"--threads"}, "--threads needs a value: N"},
        // Models and their import caps.
        Rejected{{"--model"}, "--model needs a value: FILE"}, Rejected{{"--model="}, "--model: expected a file, got ''"},
        Rejected{{"--import-memory", "63"}, "--import-memory: expected a whole number from 64 to 1048576, got '63'"},
        Rejected{{"--import-memory", "2G"}, "--import-memory"},
        Rejected{{"--max-memory", "63"}, "--max-memory: expected a whole number from 64 to 16777216, got '63'"},
        Rejected{{"--max-memory", "1G"}, "--max-memory"},
        Rejected{{"--import-time", "0"}, "--import-time: expected seconds above 0, at most 3600, got '0'"},
        Rejected{{"--import-time", "3601"}, "--import-time: expected seconds"},
        Rejected{{"--import-time", "nan"}, "--import-time: 'nan' is not a finite number"},
        Rejected{{"--gl-lighting", "yes"}, "--gl-lighting: expected on or off, got 'yes'"},
        Rejected{{"--up", "w"}, "--up: expected x, y, z, -x, -y or -z, got 'w'"},
        Rejected{{"--up=+z"}, "--up: expected x, y, z, -x, -y or -z, got '+z'"},
        Rejected{{"--up"}, "--up needs a value: AXIS"},
        // A value starting with '-' goes after '=': written apart, it is taken for a missing value.
        Rejected{{"--up", "-z"}, "--up needs a value: AXIS"},
        Rejected{{"--gl-lighting"}, "--gl-lighting needs a value: on|off"},
        // Probe: a pixel inside the picture, whichever order --size and --probe come in.
        Rejected{{"--probe", "240"}, "--probe: expected X,Y such as 240,120, got '240'"},
        Rejected{{"--probe", "1.5,2"}, "--probe: expected X,Y"}, Rejected{{"--probe", "1,"}, "--probe: expected X,Y"},
        Rejected{{"--probe", "480,0"}, "--probe: pixel 480,0 is outside the 480x480 picture (x 0 to 479, y 0 to 479"},
        Rejected{{"--probe", "0,480"}, "--probe: pixel 0,480 is outside"},
        Rejected{{"--probe=-1,5"}, "--probe: pixel -1,5 is outside"},
        Rejected{{"--probe", "99,10", "--size", "100x10"}, "--probe: pixel 99,10 is outside the 100x10 picture"},
        Rejected{{"--probe", "99999999999,1"}, "--probe: pixel 99999999999,1 is outside any picture"}),
    byArguments);

// Every field spelled out, so that a row states the whole outcome.
ShotOptions options(Renderer renderer, int width, int height, float spin, float tilt, float zoom, float panX,
                    float panY, bool mipmapping, bool clipping, const char* out, int frames, int threads,
                    bool stats, bool simd = true) {
    // Starts from a default ShotOptions and sets exactly the fields GiveExactlyTheseOptions
    // compares; the rest, such as probe, inspections and glLighting, keep their defaults and are
    // checked by the tests further down.
    ShotOptions o;
    o.renderer = renderer;
    o.width = width;
    o.height = height;
    o.pose.spin = spin;
    o.pose.tilt = tilt;
    o.pose.zoom = zoom;
    o.pose.panX = panX;
    o.pose.panY = panY;
    o.mipmapping = mipmapping;
    o.clipping = clipping;
    o.outPrefix = out;
    o.frames = frames;
    o.common.threads = threads;
    o.stats = stats;
    o.common.simd = simd;
    return o;
}

// An argument list the parser must take, with the whole set of options it must produce.
struct Accepted {
    std::vector<std::string> args;
    ShotOptions gives;
};

void PrintTo(const Accepted& a, std::ostream* out) {
    for (const std::string& arg : a.args) *out << "'" << arg << "' ";
}

class AcceptedArguments : public ::testing::TestWithParam<Accepted> {};

TEST_P(AcceptedArguments, GiveExactlyTheseOptions) {
    const CommandLine c = parseCommandLine(GetParam().args);
    // ASSERT, so that on a wrong action the options are not compared and the parser's error is
    // printed instead.
    ASSERT_EQ(c.action, CommandLine::Action::run) << c.error;
    EXPECT_EQ(exitStatusOf(c), 0);
    const ShotOptions &got = c.options, &want = GetParam().gives;
    // Field by field, so a failure names the one field that differs.
    EXPECT_EQ(got.renderer, want.renderer);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.pose.spin, want.pose.spin);
    EXPECT_EQ(got.pose.tilt, want.pose.tilt);
    EXPECT_EQ(got.pose.zoom, want.pose.zoom);
    EXPECT_EQ(got.pose.panX, want.pose.panX);
    EXPECT_EQ(got.pose.panY, want.pose.panY);
    EXPECT_EQ(got.mipmapping, want.mipmapping);
    EXPECT_EQ(got.clipping, want.clipping);
    EXPECT_EQ(got.outPrefix, want.outPrefix);
    EXPECT_EQ(got.frames, want.frames);
    EXPECT_EQ(got.common.threads, want.common.threads);
    EXPECT_EQ(got.stats, want.stats);
    EXPECT_EQ(got.common.simd, want.common.simd);
}

constexpr Renderer software = Renderer::software, both = Renderer::both;
// Read once at start-up: rows without --threads expect this many, so the parser's default must be
// coreCount() on whichever machine runs the tests.
const int cores = coreCount();

// The first row's values are the defaults the later rows fall back on: software, 480 x 480, spin
// -135, tilt -60, zoom 0.25, no pan, mipmapping and clipping on, prefix out/frame, one frame. In
// the second row '--tilt=+12' shows a leading plus is taken, '--zoom -2' a negative number as a
// separate value, and 'pics/a b' a space kept whole because each argument arrives as one string.
INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedArguments,
    ::testing::Values(
        // Nothing given: the viewer's start-up view in its 480 x 480 window.
        Accepted{{}, options(software, 480, 480, -135, -60, 0.25f, 0, 0, true, true, "out/frame", 1, cores, false)},
        Accepted{{"--renderer", "both", "--size", "640x360", "--spin", "-90.5", "--tilt=+12", "--zoom", "-2", "--pan",
                  "-30,12.5", "--no-mipmap", "--no-clip", "--out", "pics/a b", "--frames", "50", "--threads", "3",
                  "--stats", "--no-simd"},
                 options(both, 640, 360, -90.5f, 12, -2, -30, 12.5f, false, false, "pics/a b", 50, 3, true, false)},
        // Extreme views and the limits themselves.
        Accepted{{"--zoom", "40", "--tilt", "90", "--pan", "10000,-10000", "--size", "1x8192", "--frames", "1000000",
                  "--threads=256"},
                 options(software, 1, 8192, -135, 90, 40, 10000, -10000, true, true, "out/frame", 1000000, 256, false)},
        // A repeated flag takes its last value.
        Accepted{{"--frames", "3", "--frames=7", "--renderer", "both", "--renderer", "software", "--threads", "1"},
                 options(software, 480, 480, -135, -60, 0.25f, 0, 0, true, true, "out/frame", 7, 1, false)},
        // Negative numbers are values, dash and all.
        Accepted{{"--spin", "-.5", "--tilt", "-95", "--pan", "-3,-4", "--zoom=-1"},
                 options(software, 480, 480, -0.5f, -95, -1, -3, -4, true, true, "out/frame", 1, cores, false)},
        // After '=' the value is what the user wrote, dash or not.
        Accepted{{"--out=-draft/"},
                 options(software, 480, 480, -135, -60, 0.25f, 0, 0, true, true, "-draft/", 1, cores, false)},
        Accepted{{"--renderer=opengl"},
                 options(Renderer::opengl, 480, 480, -135, -60, 0.25f, 0, 0, true, true, "out/frame", 1, cores, false)}),
    byArguments);

TEST(CommandLine, ModelImportCapsAndLightingAreTakenAsGiven) {
    const ShotOptions none = parseCommandLine({}).options;
    EXPECT_EQ(none.common.model, "");
    EXPECT_FALSE(none.glLighting.has_value()) << "the scene's own: off for the square, on for a model";
    EXPECT_EQ(none.common.import.memoryBytes, std::uint64_t(2048) << 20);
    EXPECT_EQ(none.common.import.seconds, 20);
    // The overall ceiling has no fixed default in this test: it must equal defaultMemoryCeiling(),
    // while --max-memory 300 gives 300 << 20 bytes.
    EXPECT_EQ(none.common.maxMemoryBytes, defaultMemoryCeiling());
    const CommandLine c = parseCommandLine({"--model", "my models/a.obj", "--import-memory", "64", "--import-time=0.5",
                                            "--gl-lighting", "off", "--max-memory", "300"});
    ASSERT_EQ(c.action, CommandLine::Action::run) << c.error;
    EXPECT_EQ(c.options.common.model, "my models/a.obj");
    EXPECT_EQ(c.options.common.import.memoryBytes, std::uint64_t(64) << 20);
    EXPECT_EQ(c.options.common.import.seconds, 0.5);
    EXPECT_EQ(c.options.common.maxMemoryBytes, std::uint64_t(300) << 20);
    EXPECT_EQ(c.options.glLighting, std::optional<bool>(false));
    EXPECT_EQ(parseCommandLine({"--gl-lighting=on"}).options.glLighting, std::optional<bool>(true));
    EXPECT_EQ(none.common.up, std::nullopt) << "the file's own";
    // Axis names are taken in either case, 'Z' giving z, though --show Depth and --renderer
    // Software are refused in the table above.
    EXPECT_EQ(parseCommandLine({"--up", "Z"}).options.common.up, std::optional<UpAxis>(UpAxis::z));
    EXPECT_EQ(parseCommandLine({"--up=-x"}).options.common.up, std::optional<UpAxis>(UpAxis::minusX));
    EXPECT_FALSE(none.common.matchOpenGL) << "the software path's own shading unless asked";
    EXPECT_TRUE(parseCommandLine({"--match-opengl"}).options.common.matchOpenGL);
    // --match-opengl is a bare switch: a value after '=' makes the whole line rejected, as with
    // --stats and --quiet.
    EXPECT_EQ(parseCommandLine({"--match-opengl=yes"}).action, CommandLine::Action::reject);
}

TEST(CommandLine, ProbeTakesAPixelInsideThePictureAsGiven) {
    EXPECT_FALSE(parseCommandLine({}).options.probe);
    // Both orders must work: a --probe before --size is checked against the later 100x10, where
    // 99,9 is the far corner (x 0 to 99, y 0 to 9); '+99' also shows a plus sign is taken.
    for (const auto& args : {std::vector<std::string>{"--probe", "99,9", "--size", "100x10"},
                             std::vector<std::string>{"--size=100x10", "--probe=+99,9"}}) {
        const CommandLine c = parseCommandLine(args);
        ASSERT_EQ(c.action, CommandLine::Action::run) << c.error;
        ASSERT_TRUE(c.options.probe);
        EXPECT_EQ(c.options.probe->x, 99);
        EXPECT_EQ(c.options.probe->y, 9);
    }
    // 0,0 is the lowest pixel accepted in the default 480x480 picture; -1,5 is refused in the
    // table above.
    const CommandLine corner = parseCommandLine({"--probe", "0,0"});
    ASSERT_EQ(corner.action, CommandLine::Action::run) << corner.error;
    EXPECT_EQ(corner.options.probe->x, 0);
}

TEST(CommandLine, ShowGathersViewsInTheOrderFirstAskedForAndAllMeansEvery) {
    // A repeated view keeps its first place: spans, depth, spans gives spans then depth.
    EXPECT_EQ(parseCommandLine({"--show", "spans", "--show=depth", "--show", "spans"}).options.inspections,
              (std::vector<InspectionView>{InspectionView::spans, InspectionView::depth}));
    // 'all' adds each view not yet listed, in the order depth, normal, texcoord, spans, so lod
    // then all gives lod, depth, normal, texcoord, spans.
    EXPECT_EQ(parseCommandLine({"--show", "lod", "--show", "all"}).options.inspections,
              (std::vector<InspectionView>{InspectionView::lod, InspectionView::depth, InspectionView::normal,
                                        InspectionView::texcoord, InspectionView::spans}));
    EXPECT_TRUE(parseCommandLine({}).options.inspections.empty());
}

TEST(CommandLine, HelpWinsWhereverItStandsAndDocumentsEveryFlag) {
    // Help wins even after a valid --size and before an unknown --bogus that alone would be
    // rejected, and gives status 0; '-h' is taken while '-s' is refused above.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--size", "1x1", "--help", "--bogus"}}) {
        const CommandLine c = parseCommandLine(args);
        EXPECT_EQ(c.action, CommandLine::Action::help);
        EXPECT_EQ(exitStatusOf(c), 0);
    }
    const std::string_view help = usageText();
    // Each string here, including the word xvfb-run, must appear somewhere in the usage text; the
    // list leaves out --quiet, --show, --probe and --background.
    for (const char* flag : {"--renderer", "--size", "--spin", "--tilt", "--zoom", "--pan", "--no-mipmap", "--no-clip",
                             "--no-simd", "--out", "--frames", "--threads", "--stats", "--help", "xvfb-run", "--model",
                             "--import-memory", "--import-time", "--max-memory", "--gl-lighting", "--up", "--match-opengl"})
        EXPECT_NE(help.find(flag), std::string_view::npos) << flag;
}

} // namespace

} // namespace rv
