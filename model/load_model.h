#pragma once

#include <functional>
#include <optional>
#include <string>

#include "model/child_import.h"
#include "model/memory_estimate.h"
#include "model/model_scene.h"
#include "scene/scene.h"

namespace rv {

// What the import child handed back, checked: the model, or one line of error ("FILE: reason").
struct ImportResult {
    std::string error;
    ImportedModel model;
};

// Imports the file in a capped child process and checks what comes back.
// `progress` hears, while the import runs, how far it has come (0 to 1) and the
// seconds since it started.
ImportResult importModel(const std::string& path, const ImportLimits& limits = {},
                         const ImportProgress& progress = {});

// Only when its estimated memory fits `budget`, replaces the scene's contents
// with the imported model, its axis `up` (the file's own without one) turned to
// +Z; when anything is wrong, the scene keeps none of it. Its error and every
// warning start with "FILE: ".
ModelLoad buildLoadedModel(Scene& scene, const std::string& path, const ImportedModel& model,
                           std::optional<UpAxis> up = std::nullopt, const SceneBudget& budget = {});

// Both of the above.
ModelLoad loadModel(Scene& scene, const std::string& path, const ImportLimits& limits = {},
                    const SceneBudget& budget = {}, std::optional<UpAxis> up = std::nullopt);

} // namespace rv
