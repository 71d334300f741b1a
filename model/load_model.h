#pragma once

#include <string>

#include "model/child_import.h"
#include "model/memory_estimate.h"
#include "model/model_scene.h"
#include "scene/scene.h"

namespace rv {

// Imports the file in a capped child process, checks what comes back and, only
// when all of it is usable and its estimated memory fits `budget`, replaces the
// scene's contents with the model. Its error and every warning start with "FILE: ".
ModelLoad loadModel(Scene& scene, const std::string& path, const ImportLimits& limits = {},
                    const SceneBudget& budget = {});

} // namespace rv
