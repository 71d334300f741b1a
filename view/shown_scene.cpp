/*
 * Turns the command-line options into a scene ready to draw, in the same way for both programs.
 * buildShownScene runs first: it imports the model while writing a progress line to standard
 * error, builds the scene and fills in SceneFacts. turnShownModel later rebuilds the scene from
 * the model it kept. prepareSoftwarePath follows once the scene is built and before the first
 * frame. ImportProgressLine holds the throttling state between the importer's callbacks, so one
 * instance serves one import.
 */
#include "view/shown_scene.h"

#include <chrono>
#include <cstdio>

#include <unistd.h>

#include "model/load_model.h"
#include "view/camera.h"
#include "view/software_path.h"

namespace rv {

namespace {

constexpr double quietSeconds = 0.5;
constexpr double terminalInterval = 0.1;

// Rounds to the nearest whole percent: a fraction of 0.456 gives 45.6 + 0.5, truncated to "46 %".
std::string percent(float fraction) { return std::to_string(static_cast<int>(fraction * 100 + 0.5f)) + " %"; }

} // namespace

std::string ImportProgressLine::update(float fraction, double seconds) {
    if (seconds < quietSeconds) return {};
    const std::string text = program_ + ": " + file_ + ": importing, " + percent(fraction);
    if (terminal_) {
        // The whole seconds show that a reader that reports seldom is still at work.
        const std::string line = text + ", " + std::to_string(static_cast<int>(seconds)) + " s";
        // After the first line, a report 0.04 s after the last one writes nothing, and so does one
        // whose text, seconds included, is unchanged.
        if (shown_ && (seconds - lastSeconds_ < terminalInterval || line == lastLine_)) return {};
        shown_ = true;
        lastSeconds_ = seconds;
        lastLine_ = line;
        // Clears to the end of the line, so a shorter text leaves nothing of a longer one.
        return "\r" + line + "\033[K";
    }
    // Truncates toward zero, so 0.39 is tenth 3 and 1.0 is tenth 10. Because shown_ starts false,
    // the first report after the quiet time prints at any tenth.
    const int tenth = static_cast<int>(fraction * 10);
    if (shown_ && tenth <= lastTenth_) return {};
    shown_ = true;
    lastTenth_ = tenth;
    return text + "\n";
}

// Only a line left in place on a terminal needs clearing; each line in a log already ends with a
// newline.
std::string ImportProgressLine::finish() { return terminal_ && shown_ ? "\r\033[K" : ""; }

std::string buildShownScene(Scene& scene, const CommonOptions& options, std::uint64_t framePixels,
                            std::vector<std::string>& warnings, SceneFacts* facts, const char* program,
                            ImportedModel* keep) {
    // An empty model name means the built-in square. warnings and facts are left untouched, so
    // facts->modelRadius stays 0 and the camera uses the square's placement.
    if (options.model.empty()) {
        initScene(scene);
        return {};
    }
    const auto start = std::chrono::steady_clock::now();
    // Standard error, where the lines go, decides the style: in-place rewriting on a terminal,
    // whole lines elsewhere.
    ImportProgressLine line(program, options.model, ::isatty(STDERR_FILENO) == 1);
    const auto write = [](const std::string& text) {
        if (text.empty()) return;
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
    };
    ImportResult imported = importModel(options.model, options.import,
                                        [&](float fraction, double seconds) { write(line.update(fraction, seconds)); });
    // Runs even after a failed import, so the terminal line is cleared before the error is
    // printed.
    write(line.finish());
    // An import error ends the build before the scene is touched, with warnings empty and facts
    // unwritten.
    if (!imported.error.empty()) return imported.error;
    ModelLoad load = buildLoadedModel(scene, options.model, imported.model, options.up,
                                      {options.maxMemoryBytes, framePixels});
    warnings = std::move(load.warnings);
    // Facts are written only for a build that succeeded. loadSeconds covers both the import and
    // the building.
    if (facts && load.error.empty()) {
        facts->file = options.model;
        facts->triangles = load.triangles;
        facts->objects = static_cast<int>(scene.objects.size());
        facts->texturesLoaded = load.texturesLoaded;
        facts->texturesMissing = load.texturesMissing;
        facts->loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A model that is one point has no size to frame: it gets the size of a unit cube's sphere.
        const float radius = boundingRadius(scene);
        facts->modelRadius = radius > 0 ? radius : 0.5f;
    }
    // The model is moved out only on success, so a failed build leaves *keep as it was.
    if (keep && load.error.empty()) *keep = std::move(imported.model);
    return load.error;
}

std::string turnShownModel(Scene& scene, const ImportedModel& model, const std::string& path, UpAxis up) {
    // Building resets the scene's switches; a person who turned the model has not asked for them back.
    const bool lighting = scene.lightingEnabled, flat = scene.flatShading, openGL = scene.useOpenGL,
               mipmapping = scene.mipmapping, clipping = scene.clipping, simd = scene.simd,
               matchOpenGL = scene.matchOpenGL;
    const ModelLoad load = buildLoadedModel(scene, path, model, up);
    scene.lightingEnabled = lighting;
    scene.flatShading = flat;
    scene.useOpenGL = openGL;
    scene.mipmapping = mipmapping;
    scene.clipping = clipping;
    scene.simd = simd;
    scene.matchOpenGL = matchOpenGL;
    return load.error;
}

void prepareSoftwarePath(Scene& scene, FrameBuffer& frame, const CommonOptions& options) {
    scene.simd = options.simd;
    scene.matchOpenGL = options.matchOpenGL;
    // The software path's unlit colour matches the colour the OpenGL caption leaves current: black
    // on white or grey, white on black.
    scene.unlitColor = captionColor(options.background);
    capSimdTargets(options);
    prepareRendering(scene, frame);
}

bool reportSceneLoad(const char* program, const std::string& error, const std::vector<std::string>& warnings) {
    // Warnings print first and the error last, so the line that ends the program is the final one.
    for (const std::string& w : warnings) std::fprintf(stderr, "%s: %s\n", program, w.c_str());
    if (!error.empty()) std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return error.empty();
}

} // namespace rv
