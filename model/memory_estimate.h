#pragma once

#include <cstdint>
#include <string>

#include "model/model_data.h"

namespace rv {

// What the viewer's own process may hold for a model: the scene built from it
// and the frames drawn of it. The import child has caps of its own.
struct SceneBudget {
    // 0: no ceiling.
    std::uint64_t maxBytes = 0;
    // The largest frame the scene will be drawn at, in pixels.
    std::uint64_t framePixels = 0;
};

// Half the machine's physical memory, or 0 when it cannot be read. Half leaves
// the other half for the desktop, the page cache and the import child (capped
// at 2 GiB by default), so that a model at the limit slows nothing else to a
// swap storm; a quarter would refuse models that a machine of 8 GiB draws well.
std::uint64_t defaultMemoryCeiling();

// What the scene built from `model` holds for its geometry and textures, kept
// from the first frame to the last.
std::uint64_t estimateSceneStorage(const ImportedModel& model);

// An upper bound on the peak resident memory of the process that builds the
// model into a scene and draws frames of `framePixels` pixels with both
// renderers in one window.
std::uint64_t estimateSceneBytes(const ImportedModel& model, std::uint64_t framePixels);

// Empty when the estimate fits the budget; otherwise the one line that refuses
// the model, naming both figures and the flag that raises the ceiling.
std::string checkSceneBudget(const ImportedModel& model, const SceneBudget& budget);

} // namespace rv
