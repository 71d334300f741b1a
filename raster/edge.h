#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "raster/float_lanes.h"
#include "raster/pixel_index.h"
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

namespace edge_rows {

// Nearest row with halves going up; below zero truncation toward zero applies.
inline int rowOf(float y) { return truncateToIndex(static_cast<double>(y) + 0.5); }

inline EdgeRows ordered(const VertexRef& lower, const VertexRef& upper) {
    if (std::isnan(lower.y) || std::isnan(upper.y)) return {0, 0};
    return {rowOf(lower.y), rowOf(upper.y)};
}

} // namespace edge_rows

inline EdgeRows edgeRows(const VertexRef& a, const VertexRef& b) {
    return b.y > a.y ? edge_rows::ordered(a, b) : edge_rows::ordered(b, a);
}

// Room for every slot in whole groups of four, so that an edge steps its
// values four at a time; the lanes past a polygon's slots stay zero.
constexpr int edgeLanes = 12;
static_assert(slot::plainCount == 7 && slot::count == 11 && slot::count < edgeLanes,
              "Edge sets up and steps its slots in groups of four: 4 + 3 without colours, 4 + 4 + 3 with them");

// One polygon side prepared for scan conversion: the rows it covers, its values
// on the current row and their per-row increments. The increments spread the
// difference between the ends over the whole number of rows, not the true height.
struct Edge {
    // First and last row covered; equal for an edge that is never drawn.
    int yStart;
    int yEnd;
    // yEnd - yStart: the number of row steps between the ends. Worked out where asked: nothing
    // reads it once the increments are made, and storing it cost every edge's set-up a store.
    float dy() const { return static_cast<float>(yEnd - yStart); }
    // How many of the slots are interpolated: slot::plainCount or slot::count,
    // the same for every edge of a polygon. Without vertex colours the colour
    // slots are never read.
    int slots;

    // The column on the current row, and its increment per row.
    float x;
    float dxdy;
    // The interpolated values on the current row, and their increments per row.
    float value[edgeLanes];
    float dValue[edgeLanes];

    // Orders the ends (on equal y, b is the lower one) and sets up the rows,
    // start values and increments of the first `slots` values. An end with a NaN
    // y gives an edge whose first and last rows coincide, so scanline traversal
    // discards it; such an edge gets zero increments.
    Edge(const VertexRef& a, const VertexRef& b, int slots = slot::plainCount) : Edge(a, b, slots, edgeRows(a, b)) {}
    Edge(const ScreenVertex& a, const ScreenVertex& b, int slots = slot::plainCount) : Edge(refOf(a), refOf(b), slots) {}
    // The same where the walk has already found the rows (edgeRows(a, b)).
    Edge(const VertexRef& a, const VertexRef& b, int slots, EdgeRows rows)
        : Edge(b.y > a.y ? a : b, b.y > a.y ? b : a, slots, rows, EndsInOrder{}) {}
    // The same where the walk has also told the ends apart: `lower` is the one
    // the edge starts at (rows.yStart's), as the constructors above choose it.
    struct EndsInOrder {};
    Edge(const VertexRef& lower, const VertexRef& upper, int slots, EdgeRows rows, EndsInOrder);
    // Room for an edge to be set up into later.
    Edge() = default;

    // One row up: the column and every slot, each by its own increment.
    void step() {
        x += dxdy;
        addLanes(value, dValue);
        addLanes(value + 4, dValue + 4);
        if (slots > slot::plainCount) addLanes(value + 8, dValue + 8);
    }
    // step() for an edge the caller knows has no colour slots (slots is
    // slot::plainCount): a run of rows asks once, not twice a row.
    void stepPlain() {
        x += dxdy;
        addLanes(value, dValue);
        addLanes(value + 4, dValue + 4);
    }
    // Advances by n rows at once; n holds a whole number.
    void stepBy(float n);

private:
    // The set-up past value[0 .. 4) for an edge without colour slots, low0 its lower end's first four.
    void setUpPlain(const VertexRef& lower, const VertexRef& upper, Lanes4 low0, EdgeRows rows);
    // Zero increments, for an edge within one row.
    void setNoSteps() {
        const Lanes4 zero = Lanes4::all(0);
        dxdy = 0;
        zero.store(dValue);
        zero.store(dValue + 4);
        zero.store(dValue + 8);
    }
};

inline void Edge::setUpPlain(const VertexRef& lower, const VertexRef& upper, Lanes4 low0, EdgeRows rows) {
    const Lanes4 zero = Lanes4::all(0);
    // Slots 3 to 6, the last four a vertex holds, with the column in place of slot 3 (which the first
    // group has): (x, 4, 5, 6). Loaded whole and shifted down one lane, with a zero coming in, they give
    // the second group (4, 5, 6, 0); loaded three wide and put beside the column they took eight
    // instructions more per edge.
    const auto withColumn = [](const VertexRef& v) {
        return Lanes4{__builtin_shufflevector(Lanes4::all(v.x).v, Lanes4::load(v.value + 3).v, 0, 5, 6, 7)};
    };
    const auto down = [&](Lanes4 a) { return Lanes4{__builtin_shufflevector(a.v, zero.v, 1, 2, 3, 4)}; };
    const Lanes4 lowerX = withColumn(lower);
    down(lowerX).store(value + 4);
    // Within one row: zero increments, as the constructor gives them. Told from the rows passed in,
    // not the members: a walk that has already left such sides out then tests nothing here.
    if (rows.yStart == rows.yEnd) {
        setNoSteps();
        return;
    }
    // Each lane divided on its own: the bits of one division per value, the column's among them.
    const Lanes4 rowsUp = Lanes4::all(static_cast<float>(rows.yEnd - rows.yStart));
    ((Lanes4::load(upper.value) - low0) / rowsUp).store(dValue);
    const Lanes4 perRow = (withColumn(upper) - lowerX) / rowsUp;
    dxdy = perRow.v[0];
    down(perRow).store(dValue + 4);
}

inline Edge::Edge(const VertexRef& lower, const VertexRef& upper, int slots, EdgeRows rows, EndsInOrder)
    : yStart(rows.yStart), yEnd(rows.yEnd), slots(slots) {
    const bool colored = slots > slot::plainCount;

    // No sub-pixel correction: row yStart takes the lower end's values as they are.
    x = lower.x;
    const Lanes4 low0 = Lanes4::load(lower.value);
    low0.store(value);
    if (!colored) {
        setUpPlain(lower, upper, low0, rows);
        return;
    }
    // A vertex holds only its polygon's slots: the last group is loaded three wide.
    const Lanes4 low1 = Lanes4::load(lower.value + 4);
    low1.store(value + 4);
    Lanes4::loadThree(lower.value + 8).store(value + 8);

    // An edge within one row is never stepped or drawn: its increments would be
    // a division by zero, and skipping them spares a frame of small triangles
    // the set-up of every side that lies along a row.
    if (rows.yStart == rows.yEnd) {
        setNoSteps();
        return;
    }
    // Each lane divided on its own: the bits of one division per value.
    const float dy = static_cast<float>(rows.yEnd - rows.yStart);
    const Lanes4 rowsUp = Lanes4::all(dy);
    ((Lanes4::load(upper.value) - low0) / rowsUp).store(dValue);
    dxdy = (upper.x - lower.x) / dy;
    ((Lanes4::load(upper.value + 4) - low1) / rowsUp).store(dValue + 4);
    // The colour steps are a multiplication by one reciprocal, not a division
    // each: they are defined so, and a division would round them differently.
    // Stored after the divided group, whose fourth lane (the first colour) they replace.
    const Lanes4 perRow = Lanes4::all(1 / dy);
    ((Lanes4::load(upper.value + slot::colorR) - Lanes4::load(lower.value + slot::colorR)) * perRow)
        .store(dValue + slot::colorR);
    dValue[edgeLanes - 1] = 0;
}

// A polygon's sides as the vertex stage keeps them, none set up yet: side k
// runs from vertex k to vertex links[k]. Setting a side up is deterministic, so
// every walk that sets it up again gets the same edge to the bit.
struct Outline {
    // Screen vertices packed one after the other, each with `slots` slots (packedSize()): the polygon's own
    // `count` of them, or where `index` is set, the vertices its corners share with other polygons.
    const float* vertices = nullptr;
    const int* links = nullptr;
    int count = 0;
    int slots = slot::plainCount;
    // Per corner, which of `vertices` it is; null: corner k is vertex k.
    const std::uint32_t* index = nullptr;

    VertexRef vertex(int k) const {
        const std::size_t at = index ? index[k] : static_cast<std::size_t>(k);
        return packedVertex(vertices + at * static_cast<std::size_t>(packedSize(slots)));
    }
    EdgeRows rows(int k) const { return edgeRows(vertex(k), vertex(links[k])); }
    Edge edge(int k) const { return Edge(vertex(k), vertex(links[k]), slots); }
};

} // namespace rv
