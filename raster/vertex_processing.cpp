#include "raster/vertex_processing.h"

#include "raster/float_lanes.h"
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

Vector4 toClipSpace(const Scene& scene, const Vertex& vertex) { return ClipTransform(scene)(vertex.position); }

namespace {

// Writes the window position to x and y and the first `slots` slots to value,
// from their values before the division by w: `firstFour` holds clip z, s, t
// and 1, the normal and the colour need none.
void project(const Vector4& clip, Lanes4 firstFour, const Vector3& normal, const Color& color, int width, int height,
             int slots, float& x, float& y, float* value) {
    // Every value over w, four divisions at a time, each lane's bits those of its own division.
    const Lanes4 w = Lanes4::all(clip.w);
    const Lanes4 ndc = Lanes4{{clip.x, clip.y, 0, 0}} / w;
    static_assert(slot::depth == 0 && slot::sOverW == 1 && slot::tOverW == 2 && slot::oneOverW == 3);
    (firstFour / w).store(value);
    // Widened before the window mapping, so ndc -1 and 1 land exactly on 0 and the frame size.
    x = static_cast<float>((static_cast<double>(ndc.v[0]) + 1) * width * 0.5);
    y = static_cast<float>((static_cast<double>(ndc.v[1]) + 1) * height * 0.5);
    value[slot::normalX] = normal.x;
    value[slot::normalY] = normal.y;
    value[slot::normalZ] = normal.z;
    if (slots > slot::plainCount) {
        value[slot::colorR] = color.r;
        value[slot::colorG] = color.g;
        value[slot::colorB] = color.b;
        value[slot::colorA] = color.a;
    }
}

void project(const Vector4& clip, const Vertex& vertex, const Color& color, int width, int height, int slots, float& x,
             float& y, float* value) {
    project(clip, Lanes4{{clip.z, vertex.s, vertex.t, 1}}, vertex.normal, color, width, height, slots, x, y, value);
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

void packScreenVertex(const ClipVertex& corner, int width, int height, int slots, float* out) {
    const float* v = corner.value;
    const Color color = slots > slot::plainCount
                            ? Color{v[slot::colorR], v[slot::colorG], v[slot::colorB], v[slot::colorA]}
                            : Color{};
    project(corner.clip, Lanes4::load(v), {v[slot::normalX], v[slot::normalY], v[slot::normalZ]}, color, width, height,
            slots, out[0], out[1], out + 2);
}

} // namespace rv
