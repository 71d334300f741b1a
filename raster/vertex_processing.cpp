/*
 * Builds ClipTransform's double-widened matrices from the scene and projects clip-space vertices
 * into screen vertices, either as a struct or packed. widen lays each matrix column out as the two
 * row pairs that apply multiplies. A corner from the clipper has its colour read only when its
 * polygon has colour slots.
 */
#include "raster/vertex_processing.h"

#include "scene/scene.h"

namespace rv {

ClipTransform::ClipTransform(const Scene& scene) {
    widen(scene.modelview.current, modelview);
    widen(scene.projection.current, projection);
}

void ClipTransform::widen(const Matrix4& m, Columns& to) {
    for (int c = 0; c < 4; ++c) {
        to[c][0] = Pair{m(0, c), m(1, c)};
        to[c][1] = Pair{m(2, c), m(3, c)};
    }
}

// Builds a ClipTransform on every call, widening both matrices again; code that transforms many
// vertices can keep one instead.
Vector4 toClipSpace(const Scene& scene, const Vertex& vertex) { return ClipTransform(scene)(vertex.position); }

ScreenVertex fromClipSpace(const Vector4& clip, const ColoredVertex& vertex, int width, int height, int slots) {
    ScreenVertex v;
    vertex_projection::project(clip, vertex, vertex.color, width, height, slots, v.x, v.y, v.value);
    return v;
}

void packScreenVertex(const ClipVertex& corner, int width, int height, int slots, float* out) {
    const float* v = corner.value;
    // Below the colour slots project never reads `color`, so the default Color{} is never used.
    const Color color = slots > slot::plainCount
                            ? Color{v[slot::colorR], v[slot::colorG], v[slot::colorB], v[slot::colorA]}
                            : Color{};
    // The corner's first four values are passed as project's firstFour, which it divides by clip
    // w, while the normal goes through undivided.
    vertex_projection::project(corner.clip, Lanes4::load(v), {v[slot::normalX], v[slot::normalY], v[slot::normalZ]},
                               color, width, height, slots, out[0], out[1], out + 2);
}

} // namespace rv
