#include "raster/scanline.h"

#include <algorithm>
#include <utility>

#include "raster/span.h"
#include "raster/triangle_walk.h"

namespace rv {

void EdgeTable::build(std::span<Edge* const> edges, int firstRow, int endRow) {
    base = firstRow;
    const size_t rows = static_cast<size_t>(endRow - firstRow);
    first.assign(rows + 1, 0);
    for (const Edge* e : edges) ++first[static_cast<size_t>(e->yStart - base) + 1];
    for (size_t r = 0; r < rows; ++r) first[r + 1] += first[r];
    entries.resize(edges.size());
    // Placing moves each bucket's start to the next bucket's start; shift them back after.
    for (Edge* e : edges) entries[static_cast<size_t>(first[static_cast<size_t>(e->yStart - base)]++)] = e;
    for (size_t r = rows; r > 0; --r) first[r] = first[r - 1];
    first[0] = 0;
}

void ActiveEdgeList::add(Edge& edge) {
    active.push_back(&edge);
    sortByX();
}

void ActiveEdgeList::advance(std::span<Edge* const> bucket) {
    ++row;
    size_t kept = 0;
    for (Edge* e : active) {
        e->step();
        if (e->yEnd >= row) active[kept++] = e;
    }
    active.resize(kept);
    // Newcomers are not stepped: on their first row they hold their lower end's values.
    active.insert(active.end(), bucket.begin(), bucket.end());
    sortByX();
    dropJoinedEnds();
}

std::span<Edge* const> ScanScratch::joining(int row) {
    if (useTable) return table.bucket(row);
    const size_t from = nextWaiting;
    while (nextWaiting < waiting.size() && waiting[nextWaiting]->yStart == row) ++nextWaiting;
    return {waiting.data() + from, waiting.data() + nextWaiting};
}

namespace {

// The sides a walk sets up: copies of edges given as they are, or a polygon's
// outline set up side by side.
struct GivenEdges {
    std::span<const Edge> edges;
    int count() const { return static_cast<int>(edges.size()); }
    EdgeRows rows(int k) const { return {edges[static_cast<size_t>(k)].yStart, edges[static_cast<size_t>(k)].yEnd}; }
    void append(int k, EdgeRows, std::vector<Edge>& to) const { to.push_back(edges[static_cast<size_t>(k)]); }
};
struct OutlineEdges {
    const Outline& outline;
    int count() const { return outline.count; }
    EdgeRows rows(int k) const { return outline.rows(k); }
    void append(int k, EdgeRows rows, std::vector<Edge>& to) const {
        to.emplace_back(outline.vertex(k), outline.vertex(outline.links[k]), outline.slots, rows);
    }
};

// Sets up the walk over the rows below `end`: the active list on the row before
// the first row walked (from `resume`, or from the edges below row 0), the
// waiting edges in join order. Returns the row after the last one with an edge
// (at most the first row walked where there is none). Only the sides that the
// rows walked reach are set up.
template <class Sides> int startWalk(const Sides& sides, int end, ScanScratch& scratch, const ScanResume* resume) {
    ActiveEdgeList& list = scratch.list;
    std::vector<Edge*>& waiting = scratch.waiting;
    std::vector<Edge>& working = scratch.working;
    list.active.clear();
    waiting.clear();
    working.clear();
    // Edges first, pointers after: the array must not move under them.
    if (resume) working.insert(working.end(), resume->active.begin(), resume->active.end());
    const size_t resumed = working.size();
    for (int k = 0; k < sides.count(); ++k) {
        const EdgeRows rows = sides.rows(k);
        if (rows.yStart == rows.yEnd || rows.yStart >= end) continue;
        // Edges below the resume row are in its list or done with.
        if (resume && rows.yStart < resume->row) continue;
        sides.append(k, rows, working);
    }
    // The walk starts on the lowest row with an active edge and stops after the
    // highest one: the rows outside hold no edge, so advancing over them changes nothing.
    int firstRow = resume ? resume->row : end, lastRow = -1;
    for (size_t i = 0; i < working.size(); ++i) {
        Edge& e = working[i];
        lastRow = std::max(lastRow, e.yEnd);
        if (i < resumed) {
            list.active.push_back(&e);
        } else if (!resume && e.yStart < 0) {
            // To row -1: the first advance supplies the step onto row 0.
            e.stepBy(static_cast<float>(-1 - e.yStart));
            list.add(e);
            firstRow = 0;
        } else {
            waiting.push_back(&e);
            firstRow = std::min(firstRow, e.yStart);
        }
    }
    const int stop = std::min(end, lastRow + 1);
    list.row = firstRow - 1;
    scratch.nextWaiting = 0;
    scratch.useTable = waiting.size() > scratch.sortedWaitingMost;
    if (scratch.useTable) {
        if (firstRow < stop) scratch.table.build(waiting, firstRow, stop);
    } else {
        // Stable: edges that join on the same row keep the polygon's order.
        for (size_t i = 1; i < waiting.size(); ++i)
            for (size_t j = i; j > 0 && waiting[j]->yStart < waiting[j - 1]->yStart; --j)
                std::swap(waiting[j], waiting[j - 1]);
    }
    return stop;
}

} // namespace

namespace {

template <class Sides>
void scanSides(const Sides& sides, const PolygonSpans& polygon, RowRange rows, ScanScratch& scratch,
               const ScanResume* resume, std::vector<Edge>* carry = nullptr) {
    const int end = std::min(rows.end, polygon.frame.height());
    if (rows.begin >= end) return;
    const int stop = startWalk(sides, end, scratch, resume);
    ActiveEdgeList& list = scratch.list;
    // Rows below `rows` are advanced too, only not filled: a jump straight to the first row would
    // round the edges' values differently, and their order on it depends on every re-sort before.
    for (int r = list.row + 1; r < stop; ++r) {
        list.advance(scratch.joining(r));
        if (r < rows.begin) continue;
        for (size_t i = 1; i < list.active.size(); i += 2) {
            const Edge &left = *list.active[i - 1], &right = *list.active[i];
            int xStart, xEnd;
            if (spanColumns(left, right, xStart, xEnd))
                fillSpanColumns(polygon, {list.row, static_cast<int>(i / 2)}, left, right, {xStart, xEnd});
        }
    }
    if (carry)
        for (const Edge* e : list.active) carry->push_back(*e);
}

} // namespace

void scanPolygon(std::span<const Edge> edges, const FrameSetup& setup, const FrameView& frame,
                 const ShadedMaterial& material, RowRange rows, PolygonPlace place, ScanScratch& scratch,
                 const ScanResume* resume) {
    const ScreenGradients none{};
    scanSides(GivenEdges{edges}, PolygonSpans(setup, frame, material, place, none), rows, scratch, resume);
}

void scanPolygon(const Outline& outline, const FrameSetup& setup, const FrameView& frame,
                 const ShadedMaterial& material, RowRange rows, PolygonPlace place, ScanScratch& scratch,
                 const ScanResume* resume, std::vector<Edge>* carry) {
    // Only the "as OpenGL" shading reads the polygon's planes.
    if (setup.options.matchOpenGL) scratch.planes = outlineGradients(outline);
    const PolygonSpans polygon(setup, frame, material, place, scratch.planes);
    if (outline.count == 3 && scratch.triangles && scanTriangle(outline, polygon, rows, resume, carry)) return;
    scanSides(OutlineEdges{outline}, polygon, rows, scratch, resume, carry);
}

void walkPolygon(const Outline& outline, int height, std::span<const int> resumeRows, ScanScratch& scratch,
                 std::vector<Edge>& out, std::vector<int>& ends) {
    // The general walk's table, list and sort cost a tall triangle several times the triangle walk.
    if (outline.count == 3 && scratch.triangles) {
        const size_t outBefore = out.size(), endsBefore = ends.size();
        if (walkTriangle(outline, height, resumeRows, out, ends) && ends.size() - endsBefore == resumeRows.size())
            return;
        out.resize(outBefore);
        ends.resize(endsBefore);
    }
    const int stop = startWalk(OutlineEdges{outline}, height, scratch, nullptr);
    ActiveEdgeList& list = scratch.list;
    auto next = resumeRows.begin();
    for (int r = list.row + 1; next != resumeRows.end(); ++r) {
        // A resume row at or below the first row walked finds the list it would start from.
        for (; next != resumeRows.end() && *next <= r; ++next) {
            for (const Edge* e : list.active) out.push_back(*e);
            ends.push_back(static_cast<int>(out.size()));
        }
        if (r < stop) list.advance(scratch.joining(r));
    }
}

} // namespace rv
