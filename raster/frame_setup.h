#pragma once

#include "math/vector3.h"
#include "raster/material.h"
#include "raster/raster_options.h"
#include "raster/span_shading.h"

namespace rv {

class Scene;

// What every span of a frame shares, computed once when the frame starts
// rather than once per span: the size, the eye in world coordinates and the
// inverse matrices widened for the vector shading. The scene is only read.
struct FrameSetup {
    FrameSetup(const Scene& scene, int width, int height);

    const Scene& scene;
    RasterOptions options;
    int width;
    int height;
    Vector3 eye;
    PlacementTable placement;
};

// A polygon's material with the lookup tables its vector shading reads: built
// once per object and frame, not once per span.
struct ShadedMaterial {
    Material material;
    VectorTables tables;
};

// The material with its tables for `setup`'s frame (none without vector shading).
ShadedMaterial shadedMaterial(const FrameSetup& setup, const Material& material);

} // namespace rv
