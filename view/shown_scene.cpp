#include "view/shown_scene.h"

#include <chrono>
#include <cstdio>

#include "model/load_model.h"
#include "view/camera.h"

namespace rv {

std::string buildShownScene(Scene& scene, const CommonOptions& options, std::uint64_t framePixels,
                            std::vector<std::string>& warnings, SceneFacts* facts) {
    if (options.model.empty()) {
        initScene(scene);
        return {};
    }
    const auto start = std::chrono::steady_clock::now();
    ModelLoad load = loadModel(scene, options.model, options.import, {options.maxMemoryBytes, framePixels});
    warnings = std::move(load.warnings);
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
    return load.error;
}

bool reportSceneLoad(const char* program, const std::string& error, const std::vector<std::string>& warnings) {
    for (const std::string& w : warnings) std::fprintf(stderr, "%s: %s\n", program, w.c_str());
    if (!error.empty()) std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return error.empty();
}

} // namespace rv
