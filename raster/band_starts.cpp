#include "raster/band_starts.h"

#include <algorithm>

#include "raster/parallel_chunks.h"

namespace rv {

void BandStarts::run(const VertexStage& stage, int height, int rowsPerBand, BandWorkers* workers) {
    bands = {height, rowsPerBand};
    const std::span<const ScreenPolygon> polygons = stage.polygons();
    first.assign(polygons.size() + 1, 0);
    firstBand.assign(polygons.size(), 0);
    for (size_t p = 0; p < polygons.size(); ++p) {
        const RowRange rows = polygons[p].rows;
        const int last = std::min(rows.end, height) - 1;
        int count = 0;
        if (rows.begin <= last) {
            firstBand[p] = bands.bandOf(rows.begin);
            count = bands.bandOf(last) - firstBand[p];
            // A band scans such a triangle from its first row: a few rows of steps
            // cost less than the general walk and the kept edges.
            if (polygons[p].outline.count == 3 && rows.end - rows.begin <= walkedRowsMost) count = 0;
        }
        first[p + 1] = first[p] + count;
    }
    points.assign(static_cast<size_t>(first.back()), ScanResume{});
    const size_t needed = chunkCount(polygons.size(), polygonsPerChunk);
    if (chunks.size() < needed) chunks.resize(needed);
    parallelForChunks(polygons.size(), polygonsPerChunk, workers, [&](size_t chunk, size_t begin, size_t end) {
        runChunk(stage, height, chunk, begin, end);
    });
}

void BandStarts::runChunk(const VertexStage& stage, int height, size_t chunk, size_t begin, size_t end) {
    Chunk& c = chunks[chunk];
    const std::span<const ScreenPolygon> polygons = stage.polygons();
    c.active.clear();
    c.ends.clear();
    for (size_t p = begin; p < end; ++p) {
        const int count = first[p + 1] - first[p];
        if (count == 0) continue;
        c.rows.clear();
        for (int k = 1; k <= count; ++k) c.rows.push_back(bands.firstRow(firstBand[p] + k));
        walkPolygon(polygons[p].outline, height, c.rows, c.scan, c.active, c.ends);
    }
    // Spans into c.active only now, when it has stopped growing.
    size_t next = 0;
    int from = 0;
    for (size_t p = begin; p < end; ++p)
        for (int k = first[p]; k < first[p + 1]; ++k) {
            const int to = c.ends[next++];
            points[static_cast<size_t>(k)] = {bands.firstRow(firstBand[p] + 1 + (k - first[p])),
                                              std::span<const Edge>(c.active).subspan(static_cast<size_t>(from),
                                                                                     static_cast<size_t>(to - from))};
            from = to;
        }
}

const ScanResume* BandStarts::at(int polygon, int row) const {
    const size_t p = static_cast<size_t>(polygon);
    if (p >= firstBand.size() || bands.firstRow(bands.bandOf(row)) != row) return nullptr;
    const int k = bands.bandOf(row) - firstBand[p] - 1;
    if (k < 0 || k >= first[p + 1] - first[p]) return nullptr;
    return &points[static_cast<size_t>(first[p] + k)];
}

} // namespace rv
