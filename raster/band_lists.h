#pragma once

#include <span>
#include <vector>

#include "raster/band_rows.h"
#include "raster/vertex_stage.h"

namespace rv {

class BandWorkers;

// The bands a polygon's rows reach, first to last; none where last < first.
struct BandReach {
    int first = 0;
    int last = -1;
};

// Which polygons each band scans: every polygon whose rows reach the band, in
// the frame's order. Worked out in chunks of polygons on the threads, each
// chunk counting and then placing its own entries, so that no thread reads
// every polygon: listed band by band, each thread went through all of a
// million-triangle model's polygons twice (16 ms of its frame on one thread).
// All bands' lists lie in one array, kept from frame to frame.
class BandLists {
public:
    // `polygonRows`: each polygon's rows (VertexStage::rows).
    void run(std::span<const RowRange> polygonRows, BandRows bands, BandWorkers* workers = nullptr);

    // The polygons that reach band `band`, ascending.
    std::span<const int> polygons(int band) const {
        const size_t b = static_cast<size_t>(band);
        return {entries.data() + bandStart[b], entries.data() + bandStart[b + 1]};
    }
    // The bands polygon `polygon` reaches, within the frame.
    BandReach reach(size_t polygon) const { return reaches[polygon]; }
    BandRows rows() const { return bands; }

private:
    BandRows bands;
    std::vector<BandReach> reaches;
    // Per chunk and band (chunk-major): first the chunk's entries in the band,
    // then where in `entries` the chunk's next entry for the band goes.
    std::vector<size_t> placed;
    // Band b's list is entries[bandStart[b], bandStart[b + 1]).
    std::vector<size_t> bandStart;
    std::vector<int> entries;
};

} // namespace rv
