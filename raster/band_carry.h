#pragma once

#include <span>
#include <vector>

#include "raster/edge.h"
#include "raster/scanline.h"

namespace rv {

// What a band hands on to the band above it when the same thread draws that
// one next (one thread: every band; several: the bands of a range, BandRanges):
// for each polygon that goes on above the band, its active edges as its walk
// left them on the band's last row, which is what a walk from the polygon's
// first row keeps for the next band's first row. A band that takes its
// polygons from here walks none of them again from its first row, which for
// every tall polygon in every band it reaches cost the engine at 1920 x 1080
// a twentieth of its frame.
class BandCarry {
public:
    // Empties it for the polygons of a band whose rows end before `row`.
    void start(int row) {
        resumeRow = row;
        polygons.clear();
        ends.clear();
        edges.clear();
        taken = 0;
    }
    // Where polygon `polygon`'s scan appends its edges, followed by handOn(polygon).
    std::vector<Edge>& edgesOut() { return edges; }
    // The edges appended since the last hand-on are polygon `polygon`'s (ascending from call to call).
    void handOn(int polygon) {
        polygons.push_back(polygon);
        ends.push_back(edges.size());
    }
    // The resume of polygon `polygon` at the row after the band's last, asked for in
    // ascending order of polygon; null for one not handed on.
    const ScanResume* resumeOf(int polygon) {
        while (taken < polygons.size() && polygons[taken] < polygon) ++taken;
        if (taken == polygons.size() || polygons[taken] != polygon) return nullptr;
        const size_t from = taken == 0 ? 0 : ends[taken - 1];
        resume = {resumeRow, std::span<const Edge>(edges).subspan(from, ends[taken] - from)};
        return &resume;
    }

private:
    int resumeRow = 0;
    std::vector<int> polygons;
    // Polygon k's edges end at ends[k] in `edges`.
    std::vector<size_t> ends;
    std::vector<Edge> edges;
    size_t taken = 0;
    ScanResume resume;
};

} // namespace rv
