#pragma once

#include "raster/slots.h"
#include "raster/vertex_processing.h"

namespace rv {

// The first and last row of the side from a to b; equal for a side that is
// never drawn (within one row, or an end with a NaN y). What Edge sets up,
// without the rest of its set-up.
struct EdgeRows {
    int yStart;
    int yEnd;
};
EdgeRows edgeRows(const VertexRef& a, const VertexRef& b);

// One polygon side prepared for scan conversion: the rows it covers, its values
// on the current row and their per-row increments. The increments spread the
// difference between the ends over the whole number of rows, not the true height.
struct Edge {
    // First and last row covered; equal for an edge that is never drawn.
    int yStart;
    int yEnd;
    // yEnd - yStart: the number of row steps between the ends.
    float dy;
    // How many of the slots are interpolated: the same for every edge of a
    // polygon, and without vertex colours the colour slots are never set,
    // stepped or read.
    int slots;

    // The column on the current row, and its increment per row.
    float x;
    float dxdy;
    // The interpolated values on the current row, and their increments per row.
    float value[slot::count];
    float dValue[slot::count];

    // Orders the ends (on equal y, b is the lower one) and sets up the rows,
    // start values and increments of the first `slots` values. An end with a NaN
    // y gives an edge whose first and last rows coincide, so scanline traversal
    // discards it; such an edge gets zero increments.
    Edge(const VertexRef& a, const VertexRef& b, int slots = slot::plainCount);
    Edge(const ScreenVertex& a, const ScreenVertex& b, int slots = slot::plainCount) : Edge(refOf(a), refOf(b), slots) {}
    // Room for an edge to be set up into later.
    Edge() = default;

    // One row up.
    void step();
    // Advances by n rows at once; n holds a whole number.
    void stepBy(float n);
};

// A polygon's sides as the vertex stage keeps them, none set up yet: side k
// runs from vertex k to vertex links[k]. Setting a side up is deterministic, so
// every walk that sets it up again gets the same edge to the bit.
struct Outline {
    // `count` vertices packed one after the other, each with `slots` slots (packedSize()).
    const float* vertices = nullptr;
    const int* links = nullptr;
    int count = 0;
    int slots = slot::plainCount;

    VertexRef vertex(int k) const { return packedVertex(vertices + k * packedSize(slots)); }
    EdgeRows rows(int k) const { return edgeRows(vertex(k), vertex(links[k])); }
    Edge edge(int k) const { return Edge(vertex(k), vertex(links[k]), slots); }
};

} // namespace rv
