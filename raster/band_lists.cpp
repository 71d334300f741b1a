#include "raster/band_lists.h"

#include <algorithm>

#include "raster/parallel_chunks.h"

namespace rv {

namespace {

// At most this many chunks, so that the table of entries per chunk and band
// stays small beside the lists on a frame of many bands; at least
// polygonsPerChunk polygons each, so that a hand-off costs little beside them.
constexpr size_t listChunksMost = 64;

} // namespace

void BandLists::run(std::span<const RowRange> polygonRows, BandRows bandRows, BandWorkers* workers) {
    bands = bandRows;
    const size_t count = polygonRows.size();
    const size_t bandCount = static_cast<size_t>(bands.count());
    const size_t chunkSize = std::max(polygonsPerChunk, chunkCount(count, listChunksMost));
    const size_t chunks = chunkCount(count, chunkSize);
    reaches.resize(count);
    placed.assign(chunks * bandCount, 0);
    const int height = bands.frameHeight;

    parallelForChunks(count, chunkSize, workers, [&](size_t chunk, size_t begin, size_t end) {
        size_t* const tally = placed.data() + chunk * bandCount;
        for (size_t p = begin; p < end; ++p) {
            const RowRange rows = polygonRows[p];
            const int last = std::min(rows.end, height) - 1;
            BandReach reach;
            if (rows.begin <= last) {
                // Most polygons end in the band they start in: found by one comparison, not a second division.
                const int first = bands.bandOf(rows.begin);
                reach = {first, last < bands.firstRow(first + 1) ? first : bands.bandOf(last)};
            }
            reaches[p] = reach;
            // Most polygons reach one band: counted without a loop's set-up and test.
            if (reach.first == reach.last) {
                ++tally[reach.first];
                continue;
            }
            for (int b = reach.first; b <= reach.last; ++b) ++tally[b];
        }
    });
    // Band by band, and within a band chunk by chunk: the polygons' own order.
    bandStart.assign(bandCount + 1, 0);
    size_t at = 0;
    for (size_t b = 0; b < bandCount; ++b) {
        bandStart[b] = at;
        for (size_t c = 0; c < chunks; ++c) {
            const size_t n = placed[c * bandCount + b];
            placed[c * bandCount + b] = at;
            at += n;
        }
    }
    bandStart[bandCount] = at;
    entries.resize(at);
    parallelForChunks(count, chunkSize, workers, [&](size_t chunk, size_t begin, size_t end) {
        size_t* const next = placed.data() + chunk * bandCount;
        for (size_t p = begin; p < end; ++p) {
            const BandReach reach = reaches[p];
            if (reach.first == reach.last) {
                entries[next[reach.first]++] = static_cast<int>(p);
                continue;
            }
            for (int b = reach.first; b <= reach.last; ++b) entries[next[b]++] = static_cast<int>(p);
        }
    });
}

} // namespace rv
