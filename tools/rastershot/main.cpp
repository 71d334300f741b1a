// rastershot: the viewer's scene, camera and renderers without the window's
// input: pictures to keep and compare, and frame timings. See --help.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "picture/difference.h"
#include "picture/gl_readback.h"
#include "picture/png_file.h"
#include "tools/rastershot/command_line.h"
#include "tools/rastershot/gl_shot.h"
#include "tools/rastershot/output_files.h"
#include "tools/rastershot/software_shot.h"
#include "inspection/pixel_probe.h"
#include "view/shown_scene.h"
#include "view/software_path.h"

namespace rv {
namespace {

// Prints the message under the program's name on standard error and returns the status, so a
// caller can fail in one statement. In run, 2 ends on a bad scene, output, display or window, and
// 1 on a picture that could not be written.
int fail(int status, const std::string& message) {
    std::fprintf(stderr, "rastershot: %s\n", message.c_str());
    return status;
}

// Returns false after printing the error, and each caller then ends the run with status 1. With
// quiet set, a written file is not announced.
bool write(const std::string& path, const RgbImage8& picture, bool quiet) {
    std::string error;
    if (!writePng(path, picture, &error)) {
        fail(1, "cannot write a picture: " + error);
        return false;
    }
    if (!quiet) std::fprintf(stderr, "rastershot: wrote %s\n", path.c_str());
    return true;
}

std::string noDisplayMessage(const ShotOptions& o, const std::string& why) {
    const std::string size = std::to_string(o.width) + "x" + std::to_string(o.height);
    // The suggested screen is at least 1280x1024 and grows to the asked size: 1920x1080 gives
    // "-screen 0 1920x1080x24", and 800x600 gives "1280x1024x24".
    const std::string screen = std::to_string(std::max(o.width, 1280)) + "x" + std::to_string(std::max(o.height, 1024));
    return "the OpenGL renderer needs an X display with a 24-bit screen of at least " + size + ", but " + why +
           ". Run it under xvfb-run, for example:\n  xvfb-run -a -s \"-screen 0 " + screen +
           "x24\" rastershot --renderer " + (o.renderer == Renderer::both ? "both" : "opengl") + " ...";
}

// The software picture is meant to be what the window shows; on a GL other
// than the one it was measured on the rounding may differ, and the user should know.
void checkAgainstWindow(const RgbImage8& software, const RgbImage8& window, const char* how) {
    const PictureComparison c = comparePictures(software, window);
    // Pictures that agree print nothing; a difference only warns and never changes the exit
    // status.
    if (c.differing)
        std::fprintf(stderr,
                     "rastershot: this display shows the software frame %s with %ld pixels different "
                     "from the software picture (largest channel difference %d/255)\n",
                     how, c.differing, c.largest);
}

// Works in a fixed order: the scene, every output file, the display and window, the software
// frames and their window timings, the OpenGL frames and their difference, and last the JSON lines
// on standard output. Anything that stops before a picture is written returns 2.
int run(const ShotOptions& options) {
    // First: a file that cannot be shown ends the run with its one line, before any file or window.
    Scene scene;
    std::vector<std::string> warnings;
    SceneFacts facts;
    // Width times height is taken in 64 bits so it cannot overflow int. It bounds the memory the
    // model and its frames may claim.
    const std::string sceneError = buildShownScene(
        scene, options.common,
        static_cast<std::uint64_t>(options.width) * static_cast<std::uint64_t>(options.height), warnings, &facts,
        "rastershot");
    if (!reportSceneLoad("rastershot", sceneError, warnings)) return 2;
    // The viewer frames a model by its bounding sphere; --zoom counts wheel steps from there.
    ShotOptions o = options;
    // The radius must be set before any camera setup. With 0 the camera places the built-in square
    // 3 units away instead of framing the model.
    o.pose.modelRadius = facts.modelRadius;

    const OutputFiles files = outputFiles(o);
    // Every output is tested before anything is drawn, so a bad --out costs no rendering time.
    if (std::optional<std::string> why = prepareOutputs(files)) return fail(2, *why);

    const bool software = drawsSoftware(o.renderer), opengl = drawsOpenGL(o.renderer);
    std::optional<DisplayCheck> display;
    // A display is needed only for OpenGL or for timing the software picture through GL with
    // --stats; otherwise none is opened.
    if (opengl || (software && o.stats)) display.emplace(o.width, o.height);
    const std::string noDisplay = display ? display->problem() : "";
    // OpenGL cannot run without a display, so this ends the run. Software timing only loses its
    // window part and goes on with a note.
    if (opengl && !noDisplay.empty()) return fail(2, noDisplayMessage(o, noDisplay));
    const bool glPoints = software && o.stats && noDisplay.empty();
    if (software && o.stats && !glPoints)
        std::fprintf(stderr, "rastershot: no timing in the window: %s (xvfb-run gives a display)\n",
                     noDisplay.c_str());
    if (opengl || glPoints) {
        try {
            openWindow(o.width, o.height);
        } catch (const std::exception& e) {
            return fail(2, e.what());
        }
    }

    // These follow the options before prepareSoftwarePath prepares the frame buffer and mip
    // pyramids. Lighting keeps the scene's own setting unless the option was given.
    scene.mipmapping = o.mipmapping;
    if (o.glLighting) scene.lightingEnabled = *o.glLighting;
    scene.clipping = o.clipping;
    FrameBuffer frame;
    prepareSoftwarePath(scene, frame, o.common);

    std::vector<RendererReport> reports;
    std::optional<Snapshot> softwareSnapshot;
    PixelProbe probe;
    // The probe starts with its position and no readings; each renderer that runs fills in its own
    // reading.
    if (o.probe) probe = {o.probe->x, o.probe->y, std::nullopt, std::nullopt};
    if (software) {
        const SoftwareShot shot = shootSoftware(scene, frame, o);
        // Read before the window's frames below draw into the same buffer.
        if (o.probe) probe.software = probeSoftware(frame, scene, o.probe->x, o.probe->y);
        if (!write(files.software, shot.snapshot.picture, o.quiet)) return 1;
        // files.views and shot.views both follow o.inspections in order, so index k names the
        // matching picture.
        for (size_t k = 0; k < shot.views.size(); ++k)
            if (!write(files.views[k], shot.views[k], o.quiet)) return 1;
        softwareSnapshot = shot.snapshot;
        RendererReport report{"software", o.width,  o.height,     o.frames,    o.common.threads,
                              shot.counts, shot.times, std::nullopt, std::nullopt};
        if (glPoints) {
            // Draws the same scene again through the window, first as GL points and then as one
            // image, only for their times and a warning if they disagree.
            const WindowShot points = shootInWindow(scene, frame, o, WindowPath::softwarePoints);
            checkAgainstWindow(shot.snapshot.picture, points.snapshot.picture, "through GL points");
            report.glPoints = points.times;
            const WindowShot image = shootInWindow(scene, frame, o, WindowPath::softwareImage);
            checkAgainstWindow(shot.snapshot.picture, image.snapshot.picture, "as one image");
            report.glImage = image.times;
        }
        reports.push_back(report);
    }
    if (opengl) {
        // Drawn after every software pass; shootInWindow sets the scene's useOpenGL for this path.
        const WindowShot shot = shootInWindow(scene, frame, o, WindowPath::opengl);
        // The back buffer still holds the OpenGL frame: nothing has swapped or drawn since.
        if (o.probe) {
            const GlPixel pixel = readBackPixel(o.probe->x, o.probe->y);
            probe.opengl = probeOpenGL(pixel.rgb, pixel.depth);
        }
        if (!write(files.opengl, shot.snapshot.picture, o.quiet)) return 1;
        reports.push_back(
            {"opengl", o.width, o.height, o.frames, std::nullopt, std::nullopt, shot.times, std::nullopt, std::nullopt});
        // A difference picture exists only when both renderers ran, and its counts go to standard
        // error.
        if (softwareSnapshot) {
            DifferenceCounts counts;
            if (!write(files.difference, differenceImage(*softwareSnapshot, shot.snapshot, counts), o.quiet)) return 1;
            std::fprintf(stderr, "%s\n", describe(counts).c_str());
            if (o.stats) {
                // With --stats, the window's difference view is timed as well, drawing both
                // renderers in each frame.
                const WindowShot view = shootInWindow(scene, frame, o, WindowPath::difference);
                reports.push_back({"difference", o.width, o.height, o.frames, o.common.threads, std::nullopt, view.times,
                                   std::nullopt, std::nullopt});
            }
        }
    }
    // Prints one JSON line per report, in the order the renderers ran. Standard output carries
    // only these lines, the probe line and help.
    if (o.stats)
        for (const RendererReport& report : reports) std::printf("%s\n", toJson(report).c_str());
    if (o.probe) std::printf("%s\n", probeJson(probe).c_str());
    return 0;
}

} // namespace

int rastershotMain(int argc, char** argv) {
    // argv[0] is the program's own path and is left out of the options.
    const CommandLine commandLine = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (commandLine.action) {
    case CommandLine::Action::help: std::fwrite(usageText().data(), 1, usageText().size(), stdout); return 0;
    case CommandLine::Action::reject:
        // The command line chooses the status; the hint to --help follows the error.
        return fail(exitStatusOf(commandLine), commandLine.error + "\nTry 'rastershot --help' for the options.");
    case CommandLine::Action::run: break;
    }
    return run(commandLine.options);
}

} // namespace rv

int main(int argc, char** argv) { return rv::rastershotMain(argc, argv); }
