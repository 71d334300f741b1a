#include "raster/band_renderer.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "raster/band_rows.h"
#include "raster/parallel_chunks.h"

namespace rv {

BandRenderer::BandRenderer(int threads, int rowsPerBand) : threadCount(threads), bandHeight(rowsPerBand) {
    if (threads < 1 || threads > maxThreads) throw std::invalid_argument("BandRenderer: thread count out of range");
    if (rowsPerBand < 1) throw std::invalid_argument("BandRenderer: a band needs at least one row");
    if (threads > 1) workers = std::make_unique<BandWorkers>(threads);
}

BandRenderer::BandRenderer(int threads) : BandRenderer(threads, threads == 1 ? oneThreadBandHeight : defaultBandHeight) {}

BandRenderer::~BandRenderer() = default;

void BandRenderer::draw(const Scene& scene, FrameBuffer& frame, const FrameTargets& targets,
                        const std::function<void(RowRange)>& afterBand) {
    const int height = frame.height();
    const FrameSetup setup(scene, frame.width(), height);
    if (targets.sink && !workers) {
        frame.clear(targets);
        vertexStage.run(setup);
        scratch.resize(1);
        rasterizeRows(setup, vertexStage, FrameView(frame, targets.sink), {0, height}, scratch[0]);
        if (afterBand) afterBand({0, height});
        return;
    }
    // A sink's calls from several threads would interleave, and the window's GL context belongs to one thread.
    if (targets.sink) throw std::invalid_argument("BandRenderer: bands drawn on several threads call no sink");
    // The storage the targets ask for exists before any band clears its rows of it.
    frame.prepare(targets);
    vertexStage.run(setup, workers.get());
    starts.run(vertexStage, height, bandHeight, workers.get());

    const BandRows bandRows{height, bandHeight};
    const size_t bands = static_cast<size_t>(bandRows.count());
    bandPolygons.resize(bands);
    const std::span<const ScreenPolygon> polygons = vertexStage.polygons();
    // Each thread lists the polygons of its own run of bands, reading every polygon's rows: listed on the
    // calling thread alone, a large model's lists kept the other threads waiting. Counted first and reserved
    // exactly: lists that double as they grow held up to twice the entries.
    bandSizes.assign(bands, 0);
    const size_t bandsPerGroup = std::max<size_t>(1, chunkCount(bands, static_cast<size_t>(threadCount)));
    parallelForChunks(bands, bandsPerGroup, workers.get(), [&](size_t, size_t firstBand, size_t endBand) {
        const int groupFirst = static_cast<int>(firstBand), groupLast = static_cast<int>(endBand) - 1;
        const auto forEachBand = [&](const auto& body) {
            for (size_t p = 0; p < polygons.size(); ++p) {
                const RowRange rows = polygons[p].rows;
                const int last = std::min(rows.end, height) - 1;
                if (rows.begin > last) continue;
                const int from = std::max(bandRows.bandOf(rows.begin), groupFirst);
                const int to = std::min(bandRows.bandOf(last), groupLast);
                for (int band = from; band <= to; ++band) body(static_cast<size_t>(band), p);
            }
        };
        forEachBand([&](size_t band, size_t) { ++bandSizes[band]; });
        for (size_t b = firstBand; b < endBand; ++b) {
            bandPolygons[b].clear();
            bandPolygons[b].reserve(bandSizes[b]);
        }
        forEachBand([&](size_t band, size_t p) { bandPolygons[band].push_back(static_cast<int>(p)); });
    });
    if (scratch.size() < bands) scratch.resize(bands);
    counts.assign(bands, RenderStats{});
    frame.stats = {};
    // One band a chunk: each band writes only its own rows, scratch and counts.
    parallelForChunks(bands, 1, workers.get(), [&](size_t b, size_t, size_t) {
        const RowRange rows = bandRows.rows(static_cast<int>(b));
        frame.clearRows(rows);
        rasterizeRows(setup, vertexStage, bandPolygons[b], FrameView(frame, counts[b]), rows, scratch[b], &starts);
        if (afterBand) afterBand(rows);
    });
    for (const RenderStats& c : counts) frame.stats += c;
}

} // namespace rv
