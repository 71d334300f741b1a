#include "raster/vertex_processing.h"

#include "scene/scene.h"

namespace rv {

Vector4 toClipSpace(const Scene& scene, const Vertex& vertex) {
    return scene.projection.transformPoint(scene.modelview.transformPoint(vertex.position));
}

namespace {

// Writes the window position to x and y and the first `slots` slots to value.
void project(const Vector4& clip, const Vertex& vertex, const Color& color, int width, int height, int slots, float& x,
             float& y, float* value) {
    const float w = clip.w;
    const float ndcX = clip.x / w;
    const float ndcY = clip.y / w;
    // Widened before the window mapping, so ndc -1 and 1 land exactly on 0 and the frame size.
    x = static_cast<float>((static_cast<double>(ndcX) + 1) * width * 0.5);
    y = static_cast<float>((static_cast<double>(ndcY) + 1) * height * 0.5);
    value[slot::depth] = clip.z / w;
    value[slot::sOverW] = vertex.s / w;
    value[slot::tOverW] = vertex.t / w;
    value[slot::oneOverW] = 1 / w;
    value[slot::normalX] = vertex.normal.x;
    value[slot::normalY] = vertex.normal.y;
    value[slot::normalZ] = vertex.normal.z;
    if (slots > slot::plainCount) {
        value[slot::colorR] = color.r;
        value[slot::colorG] = color.g;
        value[slot::colorB] = color.b;
        value[slot::colorA] = color.a;
    }
}

} // namespace

ScreenVertex fromClipSpace(const Vector4& clip, const ColoredVertex& vertex, int width, int height, int slots) {
    ScreenVertex v;
    project(clip, vertex, vertex.color, width, height, slots, v.x, v.y, v.value);
    return v;
}

void packScreenVertex(const Vector4& clip, const Vertex& vertex, const Color& color, int width, int height, int slots,
                      float* out) {
    project(clip, vertex, color, width, height, slots, out[0], out[1], out + 2);
}

} // namespace rv
