#include "raster/band_starts.h"

#include <algorithm>

#include "raster/parallel_chunks.h"

namespace rv {

void BandStarts::run(const VertexStage& stage, const BandLists& lists, BandWorkers* workers, int bandsPerRun) {
    bands = lists.rows();
    runLength = bandsPerRun;
    reachOf = &lists;
    const std::span<const ScreenPolygon> polygons = stage.polygons();
    const std::span<const RowRange> rowsOf = stage.rows();
    const size_t count = polygons.size();
    first.resize(count + 1);
    first[0] = 0;
    const size_t chunkTotal = chunkCount(count, polygonsPerChunk);
    if (chunks.size() < chunkTotal) chunks.resize(chunkTotal);
    // How many resume points each polygon keeps, chunk by chunk on the threads:
    // counted on one thread, a million triangles kept the others waiting.
    parallelForChunks(count, polygonsPerChunk, workers, [&](size_t chunk, size_t begin, size_t end) {
        int total = 0;
        for (size_t p = begin; p < end; ++p) {
            const BandReach reach = lists.reach(p);
            // The runs' first bands in (reach.first, reach.last].
            int kept = reach.last < reach.first ? 0 : reach.last / runLength - reach.first / runLength;
            // A band scans such a triangle from its first row: a few rows of steps
            // cost less than the general walk and the kept edges.
            const RowRange rows = rowsOf[p];
            if (kept < 0 || (polygons[p].outline.count == 3 && rows.end - rows.begin <= walkedRowsMost)) kept = 0;
            total += kept;
            first[p + 1] = total;
        }
        chunks[chunk].total = total;
    });
    int before = 0;
    for (size_t c = 0; c < chunkTotal; ++c) {
        chunks[c].before = before;
        before += chunks[c].total;
    }
    points.resize(static_cast<size_t>(before));
    parallelForChunks(count, polygonsPerChunk, workers, [&](size_t chunk, size_t begin, size_t end) {
        runChunk(stage, chunk, begin, end);
    });
}

void BandStarts::runChunk(const VertexStage& stage, size_t chunk, size_t begin, size_t end) {
    Chunk& c = chunks[chunk];
    const std::span<const ScreenPolygon> polygons = stage.polygons();
    // The counts so far were the chunk's own: from here on, places in `points`.
    // first[begin] is the chunk before's, which its own thread may be turning
    // into a place at this moment: this chunk's first polygon starts at c.before.
    for (size_t p = begin; p < end; ++p) first[p + 1] += c.before;
    const auto startOf = [&](size_t p) { return p == begin ? c.before : first[p]; };
    c.active.clear();
    c.ends.clear();
    for (size_t p = begin; p < end; ++p) {
        const int count = first[p + 1] - startOf(p);
        if (count == 0) continue;
        const int firstBand = reachOf->reach(p).first;
        c.rows.clear();
        for (int k = 1; k <= count; ++k) c.rows.push_back(bands.firstRow((firstBand / runLength + k) * runLength));
        walkPolygon(polygons[p].outline, bands.frameHeight, c.rows, c.scan, c.active, c.ends);
    }
    // Spans into c.active only now, when it has stopped growing.
    size_t next = 0;
    int from = 0;
    for (size_t p = begin; p < end; ++p) {
        const int start = startOf(p);
        if (first[p + 1] == start) continue;
        const int firstBand = reachOf->reach(p).first;
        for (int k = start; k < first[p + 1]; ++k) {
            const int to = c.ends[next++];
            points[static_cast<size_t>(k)] = {bands.firstRow((firstBand / runLength + 1 + (k - start)) * runLength),
                                              std::span<const Edge>(c.active).subspan(static_cast<size_t>(from),
                                                                                     static_cast<size_t>(to - from))};
            from = to;
        }
    }
}

const ScanResume* BandStarts::at(int polygon, int row) const {
    const size_t p = static_cast<size_t>(polygon);
    const int band = bands.bandOf(row);
    if (p + 1 >= first.size() || bands.firstRow(band) != row || band % runLength != 0) return nullptr;
    const int k = band / runLength - reachOf->reach(p).first / runLength - 1;
    if (k < 0 || k >= first[p + 1] - first[p]) return nullptr;
    return &points[static_cast<size_t>(first[p] + k)];
}

} // namespace rv
