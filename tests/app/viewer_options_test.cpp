/*
 * Checks parseViewerCommandLine, which either splits the viewer's arguments into its own
 * ViewerOptions and a list handed on to GLUT, rejects them with a message, or asks for help.
 * Accepted cases compare the thread count, SIMD, model, presentation and shots directory with what
 * gives builds, and compare the GLUT list with the program name plus the expected leftovers.
 * Rejected cases only look for part of the error text.
 */
#include "app/viewer_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rv {

namespace {

using Action = ReadArguments::Action;

// Puts "rasterview" in front as the program name, the way argv arrives, for both the input and the
// expected GLUT list.
std::vector<std::string> withProgram(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"rasterview"};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

struct Accepted {
    std::vector<std::string> args;
    ViewerOptions gives;
    // What GLUT is handed after the program name.
    std::vector<std::string> forGlut;
};

void PrintTo(const Accepted& a, std::ostream* out) {
    for (const std::string& arg : a.args) *out << "'" << arg << "' ";
}

class AcceptedViewerArguments : public ::testing::TestWithParam<Accepted> {};

TEST_P(AcceptedViewerArguments, GiveTheseOptionsAndLeaveTheRestToGlut) {
    const Accepted& a = GetParam();
    const ViewerCommandLine c = parseViewerCommandLine(withProgram(a.args));
    ASSERT_EQ(c.action, Action::run) << c.error;
    EXPECT_EQ(c.options.common.threads, a.gives.common.threads);
    EXPECT_EQ(c.options.common.simd, a.gives.common.simd);
    EXPECT_EQ(c.options.common.model, a.gives.common.model);
    EXPECT_EQ(c.options.present, a.gives.present);
    EXPECT_EQ(c.options.shotsDirectory, a.gives.shotsDirectory);
    EXPECT_EQ(c.glutArguments, withProgram(a.forGlut));
}

constexpr Presentation points = Presentation::points, image = Presentation::image;

// Builds the expected options, defaulting what most cases share: shots in "out", SIMD on and no
// model.
ViewerOptions gives(int threads, Presentation present, std::string shots = "out", bool simd = true,
                    std::string model = "") {
    ViewerOptions o;
    o.common.threads = threads;
    o.common.simd = simd;
    o.common.model = std::move(model);
    o.present = present;
    o.shotsDirectory = std::move(shots);
    return o;
}
// The thread count expected when --threads is absent.
const int cores = coreCount();

// A repeated flag keeps its last value, as with --threads=256 and --shots=b. --import-time is
// accepted, though this test does not compare it.
INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedViewerArguments,
    ::testing::Values(
        // Every core and GL points unless told otherwise.
        Accepted{{}, gives(cores, points), {}}, Accepted{{"--threads", "3", "--present", "image"}, gives(3, image), {}},
        Accepted{{"--threads=1", "--present=points", "--threads=256"}, gives(256, points), {}},
        Accepted{{"--shots", "my shots/today", "--threads", "2"}, gives(2, points, "my shots/today"), {}},
        Accepted{{"--shots=a", "--shots=b", "--no-simd"}, gives(cores, points, "b", false), {}},
        Accepted{{"--model", "duck.dae", "--import-time", "5", "-iconic"}, gives(cores, points, "out", true, "duck.dae"), {"-iconic"}},
        // GLUT's own options, values and all, pass through in order around ours.
        Accepted{{"-display", ":7", "--threads", "2", "-geometry", "640x480+0+0", "-iconic"},
                 gives(2, points),
                 {"-display", ":7", "-geometry", "640x480+0+0", "-iconic"}}));

struct Rejected {
    std::vector<std::string> args;
    // Part of the message, naming the flag at fault.
    std::string says;
};

void PrintTo(const Rejected& r, std::ostream* out) {
    for (const std::string& arg : r.args) *out << "'" << arg << "' ";
}

class RejectedViewerArguments : public ::testing::TestWithParam<Rejected> {};

TEST_P(RejectedViewerArguments, NameTheFaultyFlag) {
    const ViewerCommandLine c = parseViewerCommandLine(withProgram(GetParam().args));
    EXPECT_EQ(c.action, Action::reject);
    EXPECT_NE(c.error.find(GetParam().says), std::string::npos) << "message: " << c.error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RejectedViewerArguments,
    ::testing::Values(Rejected{{"--threads", "0"}, "--threads: expected a whole number from 1 to 256, got '0'"},
                      Rejected{{"--threads", "257"}, "--threads"}, Rejected{{"--threads", "2.5"}, "--threads"},
                      Rejected{{"--threads"}, "--threads needs a value: N"},
                      Rejected{{"--threads", "--present", "image"}, "--threads needs"},
                      Rejected{{"--present", "texture"}, "--present: expected points or image, got 'texture'"},
                      Rejected{{"--present="}, "--present: expected points or image, got ''"},
                      Rejected{{"--shots="}, "--shots: expected a directory, got ''"},
                      Rejected{{"--shots"}, "--shots needs a value: DIR"},
                      // GLUT's options are no values of ours.
                      Rejected{{"--shots", "-geometry", "100x100"}, "--shots needs a value: DIR"},
                      Rejected{{"--threads", "-geometry"}, "--threads needs a value: N"},
                      Rejected{{"--present", "-iconic", "--threads", "2"}, "--present needs a value"},
                      Rejected{{"--threads", "-2"}, "--threads: expected a whole number from 1 to 256, got '-2'"},
                      Rejected{{"--simd-max", "avx9"}, "--simd-max: expected one of "},
                      Rejected{{"--fullscreen"}, "unknown option '--fullscreen'"}));

TEST(ViewerCommandLine, HelpWinsWhereverItStandsAndDocumentsEveryFlag) {
    // -h wins even after a valid flag and before an unknown one that would otherwise be rejected.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--threads", "2", "-h", "--bogus"}})
        EXPECT_EQ(parseViewerCommandLine(withProgram(args)).action, Action::help);
    const std::string_view help = viewerUsageText();
    // The usage text must name every flag, GLUT's -display and -geometry included.
    for (const char* part : {"--threads", "--present", "points", "image", "--shots", "--help", "-display", "-geometry",
                             "--model", "--import-memory", "--import-time", "--max-memory", "--up"})
        EXPECT_NE(help.find(part), std::string_view::npos) << part;
}

} // namespace

} // namespace rv
