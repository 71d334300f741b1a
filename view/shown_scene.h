#pragma once

#include <string>
#include <vector>

#include "scene/scene.h"
#include "view/common_flags.h"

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
// model named by options.model (with the OpenGL path's lighting on). Returns
// the one line that ends the program ("FILE: reason"), or empty; `warnings`
// gets the lines to print and carry on with ("FILE: what"); `facts`, when
// given, what was shown. A model whose scene and frames of up to
// `framePixels` pixels would need more than options.maxMemoryBytes is refused
// before it is built.
std::string buildShownScene(Scene& scene, const CommonOptions& options, std::uint64_t framePixels,
                            std::vector<std::string>& warnings, SceneFacts* facts = nullptr);

// The program's name, then each line, on standard error; true when `error` is empty.
bool reportSceneLoad(const char* program, const std::string& error, const std::vector<std::string>& warnings);

} // namespace rv
