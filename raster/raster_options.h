#pragma once

namespace rv {

class Scene;

// The scene's switches that steer a software frame, read once when the frame
// starts: a flag flipped while bands are being drawn cannot give one band
// mip-mapped texels and the next band nearest ones.
struct RasterOptions {
    bool mipmapping = true;
    // Clip polygons against the near and far planes before the divide by w.
    bool clipping = true;
    // Shade in vector lanes (the same bits); false runs the scalar definition.
    bool simd = true;
    // Shade as the OpenGL path does (see Scene::matchOpenGL); the default shading otherwise.
    bool matchOpenGL = false;
};

RasterOptions rasterOptionsOf(const Scene& scene);

} // namespace rv
