#pragma once

namespace rv {

// The values interpolated from a polygon's vertices along its edges and across
// its spans, one float each, in one array indexed by these names: screen
// vertices, edges and span stepping carry them alike, so a new value is one
// more name here. The colour group comes last and is opt-in: a polygon without
// vertex colours sets, steps and reads only the slots before it.
namespace slot {
enum : int {
    // Clip z / clip w, the value depth-tested.
    depth,
    // s / w, t / w and 1 / w, divided back per fragment for perspective-correct texturing.
    sOverW,
    tOverW,
    oneOverW,
    // The normal as it came, not divided by w.
    normalX,
    normalY,
    normalZ,
    // The vertex colour (r, g, b, a), only where the polygon has vertex colours.
    colorR,
    colorG,
    colorB,
    colorA,
};
// Slots of a polygon without vertex colours, and of one with them.
constexpr int plainCount = colorR;
constexpr int count = colorA + 1;
} // namespace slot

// How many slots a polygon interpolates.
constexpr int slotsFor(bool vertexColors) { return vertexColors ? slot::count : slot::plainCount; }

} // namespace rv
