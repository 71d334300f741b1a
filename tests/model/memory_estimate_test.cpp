// The memory ceiling's estimate: a bound on what building and drawing a model
// really takes, and the one line that refuses a model over the ceiling.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "model/memory_estimate.h"
#include "model/model_scene.h"
#include "raster/band_renderer.h"
#include "view/camera.h"
#include "view/software_path.h"

namespace rv {

namespace {

// A closed torus of 2 * ring * tube triangles on ring * tube shared corners, as scripts/make-torus.py writes it.
ImportedModel torus(int ring, int tube) {
    ImportedModel model;
    model.materials.emplace_back();
    ImportedMesh& mesh = model.meshes.emplace_back();
    for (int i = 0; i < ring; ++i)
        for (int j = 0; j < tube; ++j) {
            const float u = 6.2831853f * static_cast<float>(i) / static_cast<float>(ring);
            const float v = 6.2831853f * static_cast<float>(j) / static_cast<float>(tube);
            const float r = 1 + 0.35f * std::cos(v);
            mesh.vertices.push_back({{r * std::cos(u), r * std::sin(u), 0.35f * std::sin(v)},
                                     {std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v)},
                                     {0, 0}});
        }
    const auto at = [&](int i, int j) { return static_cast<std::uint32_t>((i % ring) * tube + j % tube); };
    for (int i = 0; i < ring; ++i)
        for (int j = 0; j < tube; ++j)
            mesh.indices.insert(mesh.indices.end(), {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1),
                                                     at(i, j + 1)});
    return model;
}

// kB of the process's "VmRSS" or "VmHWM" line.
std::uint64_t statusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key + ":", 0) == 0) return std::stoull(line.substr(key.size() + 1)) * 1024;
    return 0;
}

// What the process has on top of the libraries and the test framework: the
// model as imported, the scene built from it and frames drawn on two threads
// at 1920 x 1080. The estimate's own fixed part covers the program and its GL;
// the rest must cover what the peak grew by, or the ceiling lets through a
// model that takes more than it was told.
// A vertex-coloured model holds its colours in the scene and four slots more per screen vertex.
TEST(MemoryEstimate, BoundsThePeakOfBuildingAndDrawingAModel) {
    const int width = 1920, height = 1080;
    for (const bool colored : {false, true}) {
        SCOPED_TRACE(colored ? "vertex colours" : "no vertex colours");
        std::uint64_t estimate = 0, without = 0;
        // Reset the peak to what the process holds now.
        std::ofstream("/proc/self/clear_refs") << "5";
        const std::uint64_t before = statusBytes("VmRSS");
        ASSERT_GT(before, 0u) << "no /proc/self/status";
        ImportedModel model = torus(400, 250);
        if (colored)
            for (const ImportedVertex& v : model.meshes[0].vertices)
                model.meshes[0].colors.push_back({{0.5f + 0.4f * v.position[0], 0.5f, 0.5f - 0.4f * v.position[1]}});
        estimate = estimateSceneBytes(model, static_cast<std::uint64_t>(width) * height);
        without = estimateSceneBytes(ImportedModel{}, static_cast<std::uint64_t>(width) * height);
        Scene scene;
        ASSERT_EQ(buildModelScene(scene, model, model.up).error, "");
        FrameBuffer frame;
        prepareRendering(scene, frame);
        setupCamera(scene, ViewPose{}, width, height);
        BandRenderer renderer(2);
        for (int k = 0; k < 2; ++k) renderSoftware(scene, frame, renderer, width, height, {});
        ASSERT_GT(frame.stats.fragmentsCovered, 10000);
        const std::uint64_t grown = statusBytes("VmHWM") - before;
        // The frame's pixels are counted in both estimates: the difference is the model's part.
        EXPECT_LE(grown, estimate - without + static_cast<std::uint64_t>(width) * height * 40)
            << "the estimate of " << (estimate >> 20) << " MiB misses the " << (grown >> 20) << " MiB really taken";
    }
}

// The scene's share to the byte: its arrays grown to more than the triangles
// need (doubling as they are filled) would hold up to twice what the ceiling
// was told, with every frame, for as long as the model is shown.
// Colours are held only for a model that has them.
TEST(MemoryEstimate, TheSceneHoldsWhatItsShareSaysAndNoMore) {
    ImportedModel colored = torus(30, 20);
    for (const ImportedVertex& v : colored.meshes[0].vertices)
        colored.meshes[0].colors.push_back({{v.position[0], v.position[1], 0.5f}});
    for (const ImportedModel& model : {torus(3, 6), torus(200, 150), colored}) {
        Scene scene;
        ASSERT_EQ(buildModelScene(scene, model, model.up).error, "");
        std::uint64_t held = 0;
        for (const SceneObject& object : scene.objects)
            held += object.vertices.capacity() * sizeof(Vertex) + object.polygons.capacity() * sizeof(Polygon) +
                    object.colors.capacity() * sizeof(Color) + object.sameAs.capacity() * sizeof(std::uint32_t);
        EXPECT_EQ(held, estimateSceneStorage(model)) << model.meshes[0].indices.size() / 3 << " triangles";
    }
    EXPECT_GT(estimateSceneStorage(colored), estimateSceneStorage(torus(30, 20)));
}

TEST(MemoryEstimate, AModelOverTheCeilingIsRefusedNamingTheFlag) {
    const ImportedModel model = torus(20, 10);
    const std::uint64_t need = estimateSceneBytes(model, 480 * 480);
    EXPECT_EQ(checkSceneBudget(model, {need, 480 * 480}), "");
    EXPECT_EQ(checkSceneBudget(model, {0, 480 * 480}), "") << "0: no ceiling";
    EXPECT_EQ(checkSceneBudget(model, {std::uint64_t(100) << 20, 480 * 480}),
              "the scene would need about " + std::to_string((need + (1 << 20) - 1) >> 20) +
                  " MiB (400 triangles), over the memory limit of 100 MiB; --max-memory MIB raises it");
    // More triangles, and a larger frame, need more.
    EXPECT_GT(estimateSceneBytes(torus(40, 10), 480 * 480), need);
    EXPECT_GT(estimateSceneBytes(model, 1920 * 1080), need);
}

TEST(MemoryEstimate, TheDefaultCeilingIsHalfThePhysicalMemory) {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kib = 0;
    ASSERT_TRUE(meminfo >> key >> kib && key == "MemTotal:");
    // sysconf and /proc/meminfo round the same pages differently by at most a few MiB.
    EXPECT_NEAR(static_cast<double>(defaultMemoryCeiling()), static_cast<double>(kib * 1024 / 2), 64.0 * (1 << 20));
}

} // namespace

} // namespace rv
