#pragma once

#include <span>
#include <utility>
#include <vector>

#include "raster/edge.h"
#include "raster/frame_view.h"
#include "raster/frame_setup.h"
#include "raster/texture_gradients.h"

namespace rv {

// One bucket per row of [firstRow, endRow): bucket r holds the edges whose first
// row is r, in the polygon's edge order. Stored as one array sliced by row and
// rebuilt in place, so that it stops allocating once it has grown to the tallest
// polygon.
class EdgeTable {
public:
    // Every edge given must start on a row in [firstRow, endRow).
    void build(std::span<Edge* const> edges, int firstRow, int endRow);

    std::span<Edge* const> bucket(int row) const {
        const size_t r = static_cast<size_t>(row - base);
        return {entries.data() + first[r], entries.data() + first[r + 1]};
    }

private:
    int base = 0;
    // Bucket r is entries[first[r - base], first[r - base + 1]).
    std::vector<int> first;
    std::vector<Edge*> entries;
};

// The rules of the active edges on a row, over `count` of them from `edges`,
// for ActiveEdgeList and the triangle walk alike.
// Stable: on equal x an edge keeps its place, so an already active edge stays
// before one that joins on this row. A bubble sort: its passes decide where
// NaN columns end up, so any other sort must make the same swaps.
inline void sortByX(Edge** edges, size_t count) {
    // Two edges, as most rows of a triangle have: the bubble sort's one compare.
    if (count == 2) {
        if (edges[1]->x < edges[0]->x) std::swap(edges[0], edges[1]);
        return;
    }
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (size_t i = 1; i < count; ++i)
            if (edges[i]->x < edges[i - 1]->x) {
                std::swap(edges[i], edges[i - 1]);
                swapped = true;
            }
    }
}
// Where one side ends on `row` and its neighbour in x order starts there, the
// ending side is dropped so that the shared vertex is counted once. Two sides
// ending together (a local top) or starting together stay. Returns how many are left.
inline size_t dropJoinedEnds(Edge** edges, size_t count, int row) {
    bool removed = true;
    while (removed) {
        removed = false;
        for (size_t i = 0; i < count; ++i) {
            if (edges[i]->yEnd != row) continue;
            const bool joinsLeft = i > 0 && edges[i - 1]->yStart == row;
            const bool joinsRight = i + 1 < count && edges[i + 1]->yStart == row;
            if (joinsLeft || joinsRight) {
                for (size_t k = i + 1; k < count; ++k) edges[k - 1] = edges[k];
                --count;
                removed = true;
                break;
            }
        }
    }
    return count;
}

// The edges crossing the current row, kept in ascending order of x.
class ActiveEdgeList {
public:
    std::vector<Edge*> active;
    // One below the first row walked, before it.
    int row = -1;

    void add(Edge& edge);
    // Moves to the next row: steps every edge, retires the finished ones, takes in
    // the bucket's edges on their first row, re-sorts and applies the shared-vertex rule.
    void advance(std::span<Edge* const> bucket);
    void sortByX() { rv::sortByX(active.data(), active.size()); }
    void dropJoinedEnds() { active.resize(rv::dropJoinedEnds(active.data(), active.size(), row)); }
};

// What scanning a polygon works in, kept from polygon to polygon by whoever
// scans many of them, so that scanning allocates nothing per polygon once it
// has grown.
struct ScanScratch {
    ActiveEdgeList list;
    // The edges the walk steps: those that reach the rows walked, set up from
    // the polygon's outline here (a resumed scan's active edges first).
    std::vector<Edge> working;
    // Edges waiting for their first row, in the order they join: by first row,
    // and on one row in the polygon's edge order.
    std::vector<Edge*> waiting;
    // Where the next row's newcomers start in `waiting`, for a polygon of few
    // edges; a polygon of many takes them from the table instead.
    size_t nextWaiting = 0;
    bool useTable = false;
    // Up to this many waiting edges are ordered by an insertion sort; more go
    // through the edge table, whose cost does not grow with the square of them.
    // Both give the same newcomers on every row (tests compare them with 0 here).
    size_t sortedWaitingMost = 16;
    EdgeTable table;
    // Three-edge polygons take the triangle walk, which needs none of the
    // above; both fill alike (tests compare them with false here).
    bool triangles = true;
    // The planes of the polygon being scanned, found only where the shading reads
    // them (the "as OpenGL" shading); otherwise left as they are, unread. Kept
    // here: a fresh empty set for every polygon was cleared by a string store,
    // slow to start, once per small triangle.
    ScreenGradients planes;

    // The edges that join on row `row`; rows are asked for in order, one by one.
    std::span<Edge* const> joining(int row);
};

// Where a scan of a polygon can pick up at row `row` without walking the rows
// below: its active edges, in order, as the walk from its first row left them
// on row - 1.
struct ScanResume {
    int row = 0;
    std::span<const Edge> active;
};

// Fills one polygon from its outline over `rows` (begin >= 0), pairing the
// active edges from the left (even-odd rule): what scanning every row from the
// bottom fills there, bit for bit. `place`, the polygon's object and its index
// among the frame's polygons, goes into the frame's records. With `resume` (whose row must
// be rows.begin), the scan starts from a copy of its edges instead of walking
// the rows below. Sides are set up as the walk reaches them.
// With `carry`, the active edges as the walk leaves them after its last row (for
// a polygon that goes on above `rows`, those on rows.end - 1) are appended there:
// what a resume at rows.end starts from.
void scanPolygon(const Outline& outline, const FrameSetup& setup, const FrameView& frame,
                 const ShadedMaterial& material, RowRange rows, PolygonPlace place, ScanScratch& scratch,
                 const ScanResume* resume = nullptr, std::vector<Edge>* carry = nullptr);
// The same from edges already set up, always by the general walk; the edges are only read.
void scanPolygon(std::span<const Edge> edges, const FrameSetup& setup, const FrameView& frame,
                 const ShadedMaterial& material, RowRange rows, PolygonPlace place, ScanScratch& scratch,
                 const ScanResume* resume = nullptr);

// Walks a polygon's outline over the rows of a frame `height` rows tall as
// scanPolygon does, filling nothing, and before each row r of `resumeRows`
// (ascending, all above the polygon's first row) appends copies of the active
// edges to `out` and their end in `out` to `ends`.
void walkPolygon(const Outline& outline, int height, std::span<const int> resumeRows, ScanScratch& scratch,
                 std::vector<Edge>& out, std::vector<int>& ends);

} // namespace rv
