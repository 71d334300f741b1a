#pragma once

#include <string>
#include <vector>

#include "raster/frame_buffer.h"
#include "scene/scene.h"
#include "view/common_flags.h"

namespace rv {

// Fills `scene` with what both programs show: the built-in square, or the
// model named by options.model (with the OpenGL path's lighting on). Returns
// the one line that ends the program ("FILE: reason"), or empty; `warnings`
// gets the lines to print and carry on with ("FILE: what").
std::string buildShownScene(Scene& scene, const CommonOptions& options, std::vector<std::string>& warnings);

// The software path's start-up, once the scene is built and before the first
// frame, the same in both programs so that their pictures agree to the bit:
// vector shading on or off, the run-time dispatch capped at --simd-max, and the
// frame buffer and mip pyramids prepared.
void prepareSoftwarePath(Scene& scene, FrameBuffer& frame, const CommonOptions& options);

// The program's name, then each line, on standard error; true when `error` is empty.
bool reportSceneLoad(const char* program, const std::string& error, const std::vector<std::string>& warnings);

} // namespace rv
