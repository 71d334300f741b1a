#include "raster/band_renderer.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "raster/band_rows.h"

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
        if (slots.empty()) slots.resize(1);
        rasterizeRows(setup, vertexStage, FrameView(frame, targets.sink), {0, height}, slots[0].scratch);
        if (afterBand) afterBand({0, height});
        return;
    }
    // A sink's calls from several threads would interleave, and the window's GL context belongs to one thread.
    if (targets.sink) throw std::invalid_argument("BandRenderer: bands drawn on several threads call no sink");
    // The storage the targets ask for exists before any band clears its rows of it.
    frame.prepare(targets);
    vertexStage.run(setup, team);
    const bool tall = !team || vertexStage.polygons().size() >= manyPolygons;
    const int autoHeight = tall ? oneThreadBandHeight : std::max(defaultBandHeight, height / bandsPerFrame);
    const BandRows bandRows{height, bandHeight ? bandHeight : autoHeight};
    lists.run(vertexStage.rows(), bandRows, team);
    const int bands = bandRows.count();
    splitBands(bandRows, frame.width(), threads);
    if (slots.size() < static_cast<size_t>(threads)) slots.resize(static_cast<size_t>(threads));
    counts.assign(static_cast<size_t>(bands), BandCounts{});
    frame.stats = {};
    // Each band writes only its own rows and counts, each slot its own scratch and carries.
    const auto drawBands = [&](int slot) {
        Slot& own = slots[static_cast<size_t>(slot)];
        for (int b = ranges.take(slot), last = -1; b >= 0; last = b, b = ranges.take(slot)) {
            const RowRange rows = bandRows.rows(b);
            frame.clearDepthRows(rows);
            // Polygons that come up from below are handed on by the band below when this slot has just drawn it,
            // and are otherwise walked from their first rows.
            BandCarry* const in = b > 0 && b == last + 1 ? &own.carries[static_cast<size_t>(b - 1) % 2] : nullptr;
            BandCarry* const out = b + 1 < bands ? &own.carries[static_cast<size_t>(b) % 2] : nullptr;
            rasterizeRows(setup, vertexStage, lists.polygons(b), FrameView(frame, counts[static_cast<size_t>(b)].stats),
                          rows, own.scratch, in, out);
            frame.clearUndrawnColorRows(rows);
            if (afterBand) afterBand(rows);
        }
    };
    if (team)
        team->run(threads, drawBands);
    else
        drawBands(0);
    for (const BandCounts& c : counts) frame.stats += c.stats;
}

void BandRenderer::splitBands(BandRows bandRows, int width, int threads) {
    const int bands = bandRows.count();
    const size_t slotCount = static_cast<size_t>(threads);
    firsts.resize(slotCount + 1);
    firsts[0] = 0;
    // Cut where the ranges below hold their share of the frame's weight: a band's polygons, and its pixels, a
    // 1024th of a polygon each, so that a frame of a few large polygons is cut by its rows. Cut by rows alone, the
    // engine at 1920 x 1080 on two threads took an eighth longer: the upper half held three fifths of its
    // polygons, and the thread done first took bands over from it, each walking its polygons from their first rows.
    const auto weight = [&](int b) {
        const RowRange rows = bandRows.rows(b);
        return static_cast<long long>(lists.polygons(b).size()) * 1024 +
               static_cast<long long>(rows.end - rows.begin) * width;
    };
    long long total = 0;
    for (int b = 0; b < bands; ++b) total += weight(b);
    long long below = 0;
    size_t slot = 1;
    for (int b = 0; b < bands; ++b) {
        for (; slot < slotCount && below * threads >= total * static_cast<long long>(slot); ++slot) firsts[slot] = b;
        below += weight(b);
    }
    for (; slot <= slotCount; ++slot) firsts[slot] = bands;
    ranges.start(firsts);
}

} // namespace rv
