#pragma once

#include <vector>

#include "raster/band_lists.h"
#include "raster/band_rows.h"
#include "raster/edge.h"
#include "raster/scanline.h"
#include "raster/vertex_stage.h"

namespace rv {

class BandWorkers;

// Each polygon's edges walked once per frame, keeping the active edge list at
// the first row of every run's first band it reaches above its own first band
// (the other bands take theirs from the band below, BandCarry): such a band
// then scans the polygon from there instead of walking all the rows below it
// again (the same additions in the same order, so the same bits), which cost
// bands of a tall polygon as much as filling it.
class BandStarts {
public:
    // Walks the polygons of `stage` through the bands `lists` has them reach, in
    // chunks on `workers` when given, keeping their edges at the first row of every
    // `bandsPerRun`-th band (0, bandsPerRun, 2 bandsPerRun...): the bands in
    // between take theirs from the band below (BandCarry). Reads `lists` until
    // the next run.
    void run(const VertexStage& stage, const BandLists& lists, BandWorkers* workers = nullptr, int bandsPerRun = 1);

    // A triangle at most this many rows tall keeps no resume points: each band
    // it reaches walks it from its first row.
    static constexpr int walkedRowsMost = 24;

    // Where polygon `polygon`'s scan of the band starting at row `row` picks up,
    // or null where it starts from the polygon's own first row (or the band is
    // no run's first).
    const ScanResume* at(int polygon, int row) const;

private:
    struct Chunk {
        ScanScratch scan;
        std::vector<int> rows;
        std::vector<Edge> active;
        std::vector<int> ends;
        // The chunk's resume points, and all those of the chunks before it.
        int total = 0;
        int before = 0;
    };

    void runChunk(const VertexStage& stage, size_t chunk, size_t begin, size_t end);

    BandRows bands;
    int runLength = 1;
    // Polygon p's resume points are points[first[p], first[p + 1]), for the runs'
    // first bands above its own first band.
    std::vector<int> first;
    const BandLists* reachOf = nullptr;
    std::vector<ScanResume> points;
    std::vector<Chunk> chunks;
};

} // namespace rv
