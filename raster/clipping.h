#pragma once

#include <span>
#include <vector>

#include "math/color.h"
#include "math/vector4.h"
#include "raster/slots.h"
#include "scene/mesh.h"

namespace rv {

// The two planes that bound depth in clip space, as OpenGL clips against them.
enum class ClipPlane { near, far };

// Signed distance of a clip-space position from the plane, in double; the
// position is inside where it is >= 0, and a NaN distance is outside.
inline double planeDistance(const Vector4& clip, ClipPlane plane) {
    const double z = clip.z, w = clip.w;
    return plane == ClipPlane::near ? z + w : w - z;
}

// A position inside both planes: planeDistance to each >= 0. Inline, as the
// vertex stage asks it of every vertex it transforms.
inline bool insideBothPlanes(const Vector4& clip) {
    return planeDistance(clip, ClipPlane::near) >= 0 && planeDistance(clip, ClipPlane::far) >= 0;
}
// Every position inside both planes: a polygon with nothing to cut, which
// clipping would hand back as it came.
bool insideBothPlanes(std::span<const Vector4> clipSpace);

// A polygon corner as the clipper carries it: its clip coordinates and the
// values its screen vertex interpolates, in their slots (raster/slots.h) but
// not yet divided by w: clip z in the depth slot, s and t in theirs, 1 in the
// 1/w slot, the normal and the colour as they are. A cut interpolates every
// slot alike, so a new slot needs nothing here; dividing by w afterwards
// (packScreenVertex) gives the screen vertex.
struct ClipVertex {
    Vector4 clip;
    // The first `slots` of them are set (slotsFor()).
    float value[slot::count];
    // Index, within its polygon, of the corner before this one on its loop.
    int prev = 0;
};

// The corner of `vertex`, at `clip`, with its first `slots` slots set (the colour read only with the colour slots).
ClipVertex clipVertexOf(const Vector4& clip, const Vertex& vertex, const Color& color, int slots);

// Clips polygons in clip space against the near plane, then the far one, each
// loop of a polygon on its own. Keeps its working arrays from one polygon to the
// next, so that clipping polygon after polygon stops allocating once they have grown.
class PolygonClipper {
public:
    // Fills `vertices` with the clipped polygon, interpolating the first
    // `slots` slots of a cut corner. A polygon wholly inside both planes comes
    // out as it went in: the same corners in the same order, the same prev
    // links. Otherwise each loop is cut by Sutherland-Hodgman, in the loop's own
    // order from its lowest index, and laid out after the loops before it; a loop
    // left with fewer than three corners is dropped, and so is a prev chain that
    // does not close.
    void clip(std::span<const ClipVertex> polygon, int slots);

    // The clipped polygon; a cut corner is a new one whose clip coordinates and
    // slots are interpolated from the side it cuts.
    std::vector<ClipVertex> vertices;

private:
    std::vector<ClipVertex> loop;
    std::vector<ClipVertex> cut;
    std::vector<int> chain;
    std::vector<char> taken;
};

} // namespace rv
