/*
 * Copies the scene's rendering switches into a RasterOptions snapshot for one frame.
 */
#include "raster/raster_options.h"

#include "scene/scene.h"

namespace rv {

// Aggregate order must match RasterOptions: mipmapping, clipping, simd, matchOpenGL.
RasterOptions rasterOptionsOf(const Scene& scene) { return {scene.mipmapping, scene.clipping, scene.simd, scene.matchOpenGL}; }

} // namespace rv
