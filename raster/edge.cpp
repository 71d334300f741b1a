#include "raster/edge.h"

#include <cmath>

#include "raster/pixel_index.h"

namespace rv {

namespace {

// Nearest row with halves going up; below zero truncation toward zero applies.
int rowOf(float y) { return truncateToIndex(static_cast<double>(y) + 0.5); }

EdgeRows orderedRows(const VertexRef& lower, const VertexRef& upper) {
    if (std::isnan(lower.y) || std::isnan(upper.y)) return {0, 0};
    return {rowOf(lower.y), rowOf(upper.y)};
}

} // namespace

EdgeRows edgeRows(const VertexRef& a, const VertexRef& b) {
    return b.y > a.y ? orderedRows(a, b) : orderedRows(b, a);
}

Edge::Edge(const VertexRef& a, const VertexRef& b, int slots) : slots(slots) {
    // The end with the smaller window y is where the edge starts; on equal y, b.
    const VertexRef& lower = b.y > a.y ? a : b;
    const VertexRef& upper = b.y > a.y ? b : a;
    const EdgeRows rows = orderedRows(lower, upper);
    yStart = rows.yStart;
    yEnd = rows.yEnd;
    dy = static_cast<float>(yEnd - yStart);

    // No sub-pixel correction: row yStart takes the lower end's values as they are.
    x = lower.x;
    for (int c = 0; c < slots; ++c) value[c] = lower.value[c];

    // An edge within one row is never stepped or drawn: its increments would be
    // a division by zero, and skipping them spares a frame of small triangles
    // the set-up of every side that lies along a row.
    if (yStart == yEnd) {
        dxdy = 0;
        for (int c = 0; c < slots; ++c) dValue[c] = 0;
        return;
    }
    dxdy = (upper.x - lower.x) / dy;
    for (int c = 0; c < slot::plainCount; ++c) dValue[c] = (upper.value[c] - lower.value[c]) / dy;
    // The colour steps are a multiplication by one reciprocal, not a division
    // each: they are defined so, and a division would round them differently.
    const float perRow = 1 / dy;
    for (int c = slot::plainCount; c < slots; ++c) dValue[c] = (upper.value[c] - lower.value[c]) * perRow;
}

void Edge::step() {
    x += dxdy;
    for (int c = 0; c < slots; ++c) value[c] += dValue[c];
}

void Edge::stepBy(float n) {
    x += dxdy * n;
    for (int c = 0; c < slots; ++c) value[c] += dValue[c] * n;
}

} // namespace rv
