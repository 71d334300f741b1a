#pragma once

#include "math/color.h"
#include "math/vector3.h"
#include "raster/vertex_processing.h"

namespace rv {

// One polygon side prepared for scan conversion: the rows it covers, its values
// on the current row and their per-row increments. The increments spread the
// difference between the ends over the whole number of rows, not the true height.
struct Edge {
    // The end with the smaller window y, where the edge starts, and the other one.
    // Both point into the polygon's screen vertices, which outlive the edge.
    const ScreenVertex* lower;
    const ScreenVertex* upper;
    // First and last row covered; equal for an edge that is never drawn.
    int yStart;
    int yEnd;
    // yEnd - yStart: the number of row steps between the ends.
    float dy;

    // Values on the current row.
    float x;
    float z;
    Vector3 texOverW;
    Vector3 normal;
    // The vertex colour on the current row; never set, stepped or read on an edge
    // of a polygon without vertex colours.
    Color color;

    // Increments per row.
    float dxdy;
    float dzdy;
    Vector3 dTexOverW;
    Vector3 dNormal;
    Color dColor;
    // Whether the colour is interpolated: the same for every edge of a polygon.
    bool colors;

    // Orders the ends (on equal y, b is the lower one) and sets up the rows,
    // start values and increments. An end with a NaN y gives an edge whose first
    // and last rows coincide, so scanline traversal discards it; such an edge
    // gets zero increments. The ends' colours are interpolated only with
    // `colors`: a polygon without vertex colours skips their set-up.
    Edge(const ScreenVertex& a, const ScreenVertex& b, bool colors = false);

    // One row up, all but the colour.
    void step();
    // The colour's step, taken only for a polygon with vertex colours, so that
    // another polygon's edges step no more than they always did.
    void stepColor() { color += dColor; }
    // Advances by n rows at once, the colour too where it is interpolated; n holds a whole number.
    void stepBy(float n);
};

} // namespace rv
