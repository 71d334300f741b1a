#pragma once

#include <string>
#include <vector>

#include "model/model_data.h"
#include "raster/frame_buffer.h"
#include "scene/scene.h"
#include "command_line/common_flags.h"

namespace rv {

// What the window says about the scene it shows.
struct SceneFacts {
    // The model file as given on the command line; empty for the built-in square.
    std::string file;
    long triangles = 0;
    int objects = 0;
    // Images the materials named that are drawn, and those that could not be read.
    int texturesLoaded = 0;
    int texturesMissing = 0;
    // From the command line to a scene ready to draw: the import and the building.
    double loadSeconds = 0;
    // boundingRadius of the placed model, which the camera frames; 0 for the square.
    float modelRadius = 0;
};

// Fills `scene` with what both programs show: the built-in square, or the
// model named by options.model (with the OpenGL path's lighting on), turned by
// options.up. Returns the one line that ends the program ("FILE: reason"), or
// empty; `warnings` gets the lines to print and carry on with ("FILE: what");
// `facts`, when given, what was shown. A model whose scene and frames of up to
// `framePixels` pixels would need more than options.maxMemoryBytes is refused
// before it is built. An import that lasts reports its progress on standard
// error as `program` (see ImportProgressLine). With `keep`, the imported model
// is left there, to build the scene again (turned another way) without
// importing it again.
std::string buildShownScene(Scene& scene, const CommonOptions& options, std::uint64_t framePixels,
                            std::vector<std::string>& warnings, SceneFacts* facts = nullptr,
                            const char* program = "rasterview", ImportedModel* keep = nullptr);

// Builds the scene again from the model `buildShownScene` kept, its axis `up`
// turned to +Z, keeping every switch of the scene (renderer, lighting,
// mip-mapping, clipping, vector code) as it was. Returns the one line of an
// error, and then the scene is as before; warnings were said the first time.
std::string turnShownModel(Scene& scene, const ImportedModel& model, const std::string& path, UpAxis up);

// The software path's start-up, once the scene is built and before the first
// frame, the same in both programs so that their pictures agree to the bit:
// vector shading on or off, the run-time dispatch capped at --simd-max, and the
// frame buffer and mip pyramids prepared.
void prepareSoftwarePath(Scene& scene, FrameBuffer& frame, const CommonOptions& options);

// The program's name, then each line, on standard error; true when `error` is empty.
bool reportSceneLoad(const char* program, const std::string& error, const std::vector<std::string>& warnings);

// What a long import says while it runs. Nothing for the first half second
// (most files are read by then). After it, on a terminal, one line with the
// share done and the whole seconds taken, rewritten in place ("\r") when it
// changes, at most ten times a second, and cleared at the end, so the terminal
// is left as it was; elsewhere (a log, a pipe) whole lines, one each
// time the import passes another tenth, so a log gets at most eleven lines
// however long the import runs, and never a carriage return.
class ImportProgressLine {
public:
    ImportProgressLine(std::string program, std::string file, bool terminal)
        : program_(std::move(program)), file_(std::move(file)), terminal_(terminal) {}
    ImportProgressLine(const ImportProgressLine&) = delete;
    ImportProgressLine& operator=(const ImportProgressLine&) = delete;
    // Text to write for this report (often empty).
    std::string update(float fraction, double seconds);
    // Text to write once the import has ended.
    std::string finish();

private:
    std::string program_;
    std::string file_;
    bool terminal_;
    bool shown_ = false;
    int lastTenth_ = -1;
    double lastSeconds_ = -1;
    std::string lastLine_;
};

} // namespace rv
