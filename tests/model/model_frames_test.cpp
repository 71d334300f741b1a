// A real model through the software path: every thread count and vector target
// gives the one-thread scalar frame to the bit, as for the square.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "model/load_model.h"
#include "raster/band_renderer.h"
#include "tests/raster/raster_fixtures.h"
#include "view/camera.h"
#include "view/software_path.h"

namespace rv {

namespace {

// Copies of a drawn frame's colours (three floats a pixel), depth and statistics that outlive the
// FrameBuffer they came from.
struct Kept {
    std::vector<float> colors;
    std::vector<float> depth;
    RenderStats stats;
};

// Each call prepares a new frame, so no pixels carry over from one renderer's frame to the next.
Kept draw(const Scene& scene, int width, int height, BandRenderer& renderer) {
    FrameBuffer frame;
    prepareFrame(frame, width, height);
    renderer.draw(scene, frame, {.colors = true});
    const size_t pixels = static_cast<size_t>(width) * height;
    return {{frame.colors(), frame.colors() + pixels * 3}, {frame.depth(), frame.depth() + pixels}, frame.stats};
}

// Compared bit for bit with memcmp rather than as floats, so NaNs and signed zeros must match too;
// equal depth sizes imply equal colour sizes, since both follow the pixel count.
bool sameFrame(const Kept& a, const Kept& b) {
    return a.stats == b.stats && a.depth.size() == b.depth.size() &&
           std::memcmp(a.depth.data(), b.depth.data(), a.depth.size() * sizeof(float)) == 0 &&
           std::memcmp(a.colors.data(), b.colors.data(), a.colors.size() * sizeof(float)) == 0;
}

TEST(ModelFrames, EveryThreadCountAndVectorTargetGivesTheScalarOneThreadFrame) {
    // Textured, several objects, thin legs crossing many rows and bands.
    Scene scene;
    const ModelLoad load = loadModel(scene, std::string(RV_ASSIMP_MODELS) + "/OBJ/spider.obj");
    ASSERT_EQ(load.error, "");
    FrameBuffer unused;
    // prepareRendering takes a frame, but draw prepares a fresh one for each renderer, so this one
    // is never drawn into.
    prepareRendering(scene, unused);
    const int width = 320, height = 240;
    setupCamera(scene, ViewPose{}, width, height);

    // The reference is scalar code on one thread, and every later frame must equal it.
    scene.simd = false;
    BandRenderer one(1);
    const Kept reference = draw(scene, width, height, one);
    ASSERT_GT(reference.stats.fragmentsPlotted, 1000);
    scene.simd = true;
    for (const std::int64_t target : simdTargets()) {
        // choice stays alive through the loop over thread counts, so every renderer below draws
        // while it is held.
        const TargetChoice choice(target);
        for (const int threads : {1, 2, 3, 7}) {
            BandRenderer renderer(threads);
            EXPECT_TRUE(sameFrame(reference, draw(scene, width, height, renderer)))
                << targetName(target) << " on " << threads << " threads";
        }
    }
}

} // namespace

} // namespace rv
