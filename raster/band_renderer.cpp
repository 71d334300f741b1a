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

BandRenderer::BandRenderer(int threads) : BandRenderer(threads, threads == 1 ? oneThreadBandHeight : defaultBandHeight) {
    if (threads > 1) bandHeight = 0;
}

BandRenderer::~BandRenderer() = default;

BandWorkers* BandRenderer::workersFor(int threads) {
    if (threads == threadCount) return workers.get();
    if (threads == 1) return nullptr;
    // Made once and kept: the difference view asks for the same count every frame.
    if (!fewerWorkers || fewerWorkers->threads() != threads) fewerWorkers = std::make_unique<BandWorkers>(threads);
    return fewerWorkers.get();
}

void BandRenderer::draw(const Scene& scene, FrameBuffer& frame, const FrameTargets& targets,
                        const std::function<void(RowRange)>& afterBand) {
    drawOn(threadCount, scene, frame, targets, afterBand);
}

void BandRenderer::drawOn(int threads, const Scene& scene, FrameBuffer& frame, const FrameTargets& targets,
                          const std::function<void(RowRange)>& afterBand) {
    if (threads < 1 || threads > threadCount) throw std::invalid_argument("BandRenderer: thread count out of range");
    BandWorkers* const team = workersFor(threads);
    const int height = frame.height();
    const FrameSetup setup(scene, frame.width(), height);
    if (targets.sink && !team) {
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
    vertexStage.run(setup, team);
    const int autoHeight = team ? std::max(defaultBandHeight, height / bandsPerFrame) : oneThreadBandHeight;
    const BandRows bandRows{height, bandHeight ? bandHeight : autoHeight};
    lists.run(vertexStage.rows(), bandRows, team);
    const size_t bands = static_cast<size_t>(bandRows.count());
    // Runs of bands, each drawn in order by one thread and handed on from band to
    // band; only a run's first band takes its polygons from the band starts. One
    // thread draws all bands as one run and needs none; several keep at least
    // eight runs a thread (see bandsPerRun).
    const int perRun = std::clamp(static_cast<int>(bands) / (8 * threads), 1, bandsPerRun);
    const size_t run = team ? static_cast<size_t>(perRun) : bands;
    if (team) starts.run(vertexStage, lists, team, perRun);
    const size_t runs = chunkCount(bands, run);
    if (scratch.size() < runs) scratch.resize(runs);
    if (carries.size() < runs) carries.resize(runs);
    counts.assign(bands, RenderStats{});
    frame.stats = {};
    // One run a chunk: each band writes only its own rows and counts, each run its own scratch and carries.
    parallelForChunks(bands, run, team, [&](size_t r, size_t begin, size_t end) {
        for (size_t b = begin; b < end; ++b) {
            const RowRange rows = bandRows.rows(static_cast<int>(b));
            frame.clearDepthRows(rows);
            const size_t inRun = b - begin;
            BandCarry* const in = inRun == 0 ? nullptr : &carries[r][(inRun + 1) % 2];
            BandCarry* const out = b + 1 < end ? &carries[r][inRun % 2] : nullptr;
            rasterizeRows(setup, vertexStage, lists.polygons(static_cast<int>(b)), FrameView(frame, counts[b]), rows,
                          scratch[r], inRun == 0 && team ? &starts : nullptr, in, out);
            frame.clearUndrawnColorRows(rows);
            if (afterBand) afterBand(rows);
        }
    });
    for (const RenderStats& c : counts) frame.stats += c;
}

} // namespace rv
