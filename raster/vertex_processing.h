#pragma once

#include "math/color.h"
#include "math/matrix4.h"
#include "math/vector3.h"
#include "math/vector4.h"
#include "raster/clipping.h"
#include "raster/float_lanes.h"
#include "raster/slots.h"
#include "scene/mesh.h"

namespace rv {

class Scene;

// One vertex projected to window coordinates, with the perspective-divided
// values that edges and spans interpolate, in their slots (raster/slots.h).
struct ScreenVertex {
    // Window position in pixels: x = 0 is the left edge, y = 0 the bottom edge.
    float x = 0;
    float y = 0;
    // The colour slots are set only for a polygon with vertex colours.
    float value[slot::count] = {};
};

// A screen vertex wherever it is kept: its window position and its first
// slots, as many as its polygon interpolates.
struct VertexRef {
    float x;
    float y;
    const float* value;
};
inline VertexRef refOf(const ScreenVertex& v) { return {v.x, v.y, v.value}; }

// How many floats a screen vertex of `slots` slots takes where vertices are
// packed one after the other: x, y, then the slots.
constexpr int packedSize(int slots) { return 2 + slots; }
inline VertexRef packedVertex(const float* packed) { return {packed[0], packed[1], packed + 2}; }

// The scene's current modelview and projection matrices, widened to double
// once per frame rather than per vertex, applied to positions as
// Matrix4's transform() applies them: each component one row times the
// vector, accumulated in double from the first column to the last and rounded
// once; the projection applied to the modelview's rounded result. Two rows
// go through one vector of doubles, each lane with the scalar operations' bits.
class ClipTransform {
public:
    explicit ClipTransform(const Scene& scene);

    Vector4 operator()(const Vector4& position) const {
        const Quad clip = apply(projection, apply(modelview, Quad{position.x, position.y, position.z, position.w}));
        return {clip[0], clip[1], clip[2], clip[3]};
    }

private:
    using Pair = double __attribute__((vector_size(16)));
    using FloatPair = float __attribute__((vector_size(8)));
    using Quad = float __attribute__((vector_size(16)));
    // Column c of a matrix: rows 0 and 1 in [c][0], rows 2 and 3 in [c][1].
    using Columns = Pair[4][2];

    static void widen(const Matrix4& m, Columns& to);
    // Inline, in registers: a position handed through memory between the two
    // matrices waited on the store each time.
    static Quad apply(const Columns& m, Quad v) {
        const Pair x{v[0], v[0]}, y{v[1], v[1]}, z{v[2], v[2]}, w{v[3], v[3]};
        Pair low = m[0][0] * x;
        low = low + m[1][0] * y;
        low = low + m[2][0] * z;
        low = low + m[3][0] * w;
        Pair high = m[0][1] * x;
        high = high + m[1][1] * y;
        high = high + m[2][1] * z;
        high = high + m[3][1] * w;
        const FloatPair l = __builtin_convertvector(low, FloatPair), h = __builtin_convertvector(high, FloatPair);
        return Quad{l[0], l[1], h[0], h[1]};
    }

    Columns modelview;
    Columns projection;
};

// The vertex's position through the scene's current modelview and projection matrices.
Vector4 toClipSpace(const Scene& scene, const Vertex& vertex);

// Divides clip coordinates by w and maps them into a width x height window,
// setting the first `slots` values (slotsFor()). Vertices at or behind the eye
// plane give infinite or mirrored coordinates, which later stages tolerate;
// clipping beforehand keeps them out.
ScreenVertex fromClipSpace(const Vector4& clip, const ColoredVertex& vertex, int width, int height, int slots = slot::count);
// What a screen vertex is made of beside its colour: a corner without its link, which belongs to the corner's
// polygon. 36 bytes where a corner takes 40, kept one per vertex where many corners share it (VertexStage).
struct VertexValues {
    Vector4 position;
    Vector3 normal;
    float s = 0;
    float t = 0;
};
static_assert(sizeof(VertexValues) == 36);

// The same written packed, packedSize(slots) floats from `out`, the colour given apart (read only when `slots`
// has the colour slots): defined below, inline.
inline void packScreenVertex(const Vector4& clip, const Vertex& vertex, const Color& color, int width, int height,
                             int slots, float* out);
inline void packScreenVertex(const Vector4& clip, const VertexValues& vertex, const Color& color, int width,
                             int height, int slots, float* out);
// The same from a corner the clipper has carried, its slots divided by w here.
void packScreenVertex(const ClipVertex& corner, int width, int height, int slots, float* out);

namespace vertex_projection {

// Writes the window position to x and y and the first `slots` slots to value,
// from their values before the division by w: `firstFour` holds clip z, s, t
// and 1, the normal and the colour need none.
inline void project(const Vector4& clip, Lanes4 firstFour, const Vector3& normal, const Color& color, int width,
                    int height, int slots, float& x, float& y, float* value) {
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

inline void project(const Vector4& clip, const Vertex& vertex, const Color& color, int width, int height, int slots,
                    float& x, float& y, float* value) {
    project(clip, Lanes4{{clip.z, vertex.s, vertex.t, 1}}, vertex.normal, color, width, height, slots, x, y, value);
}

inline void project(const Vector4& clip, const VertexValues& vertex, const Color& color, int width, int height,
                    int slots, float& x, float& y, float* value) {
    project(clip, Lanes4{{clip.z, vertex.s, vertex.t, 1}}, vertex.normal, color, width, height, slots, x, y, value);
}

} // namespace vertex_projection

// Inline, as the vertex stage packs every vertex it transforms: called, each vertex paid for the call and for
// its colour made in memory, which a branch then mostly left unread.
inline void packScreenVertex(const Vector4& clip, const Vertex& vertex, const Color& color, int width, int height,
                             int slots, float* out) {
    vertex_projection::project(clip, vertex, color, width, height, slots, out[0], out[1], out + 2);
}
inline void packScreenVertex(const Vector4& clip, const VertexValues& vertex, const Color& color, int width,
                             int height, int slots, float* out) {
    vertex_projection::project(clip, vertex, color, width, height, slots, out[0], out[1], out + 2);
}

} // namespace rv
