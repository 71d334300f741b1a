#include "raster/frame_setup.h"

#include "scene/scene.h"

namespace rv {

FrameSetup::FrameSetup(const Scene& scene_, int width_, int height_)
    : scene(scene_), options(rasterOptionsOf(scene_)), width(width_), height(height_) {
    const Vector4 eye4 = scene.modelview.transformByInverse({0, 0, 0, 1});
    eye = {eye4.x, eye4.y, eye4.z};
    buildPlacementTable(scene, width, height, placement);
}

ShadedMaterial shadedMaterial(const FrameSetup& setup, const Material& material) {
    ShadedMaterial shaded{material, {}};
    // As OpenGL, every polygon carries the colour its vertices were lit (or drawn unlit) in.
    if (setup.options.matchOpenGL) shaded.material.vertexColors = true;
    if (setup.options.simd) {
        shaded.tables.placement = setup.placement;
        buildMaterialTables(material, shaded.tables);
    }
    return shaded;
}

} // namespace rv
