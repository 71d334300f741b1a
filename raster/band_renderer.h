#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "raster/band_carry.h"
#include "raster/band_lists.h"
#include "raster/band_ranges.h"
#include "raster/band_workers.h"
#include "raster/frame_buffer.h"
#include "raster/raster_stage.h"
#include "raster/vertex_stage.h"
#include "scene/scene.h"

namespace rv {

// The most threads a frame is drawn with.
constexpr int maxThreads = 256;

// Draws frames as horizontal bands of rows on a fixed number of threads. The
// vertex stage runs once per frame, its chunks spread over the threads; then
// each band scans the polygons that reach it, in order, over its own rows of the
// shared depth and colour storage, with counters of its own that are summed
// afterwards; so the pixels, depths and counts are drawObjects' for any thread
// count and band height. The stages' storage is kept from frame to frame.
class BandRenderer {
public:
    // Rows per band on several threads for a frame of few polygons, at the least,
    // chosen with raster_bench's BM_BandHeight: the square fills as fast in bands
    // of 8 rows as of 16, and its work sits in a few rows, which taller bands
    // leave to one thread.
    static constexpr int defaultBandHeight = 16;
    // Such a frame is cut into about this many bands on several threads, when
    // they are taller than defaultBandHeight.
    static constexpr int bandsPerFrame = 34;
    // Rows per band on one thread, where no band waits for another: every band
    // a polygon reaches scans it again (from the hand-on or from its first
    // row), which cost a model of many mid-sized triangles a seventh of its
    // frame at 8 rows (the engine at 1920 x 1080), while the filling square
    // costs the same. 64 rows of depth and colour at 1920 columns are 2 MB,
    // still in the cache between the band's clear and its drawing.
    static constexpr int oneThreadBandHeight = 64;
    // A frame of at least this many polygons is drawn in bands of
    // oneThreadBandHeight rows on several threads too: every band edge a
    // polygon crosses costs it another scan, and each thread draws a range of
    // bands that the weights of their polygons balance (BandRanges takes up
    // the rest). On two threads, against bands of 32 and 16 rows, the engine
    // took 6 % and 10 % less at 1920 x 1080 and 4 % and 10 % less at 480 x 480,
    // the spider (some 1 300 triangles) 4 % and 9 % less at 800 x 600; the
    // cube took as long, and the square at the start-up view a third longer.
    static constexpr size_t manyPolygons = 1024;

    // 1 <= threads <= maxThreads: bands of oneThreadBandHeight rows on one
    // thread or for a frame of manyPolygons; otherwise a bandsPerFrame-th of
    // the frame's rows, at least defaultBandHeight.
    explicit BandRenderer(int threads);
    // The same with bands of bandHeight >= 1 rows.
    BandRenderer(int threads, int bandHeight);
    ~BandRenderer();

    int threads() const { return threadCount; }

    // Clears `frame`, which the caller has sized, for `targets` and draws the
    // scene into it as drawObjects does. With a sink (one thread only: with
    // more, std::invalid_argument) that is drawObjects on the calling thread.
    // Otherwise each band clears its own rows and draws them straight after, on
    // the threads in turn, or one after the other on one thread: the rows are
    // still in the cache when drawn (a whole frame cleared first is not, at
    // 1920 x 1080). Ask for the colours to see the frame. `afterBand`, when
    // given, runs on the band's thread once the band's rows are drawn (once,
    // for all rows, with a sink).
    void draw(const Scene& scene, FrameBuffer& frame, const FrameTargets& targets,
              const std::function<void(RowRange)>& afterBand = {});
    // The same on `threads` of the renderer's threads, 1 <= threads <= threads(),
    // with the same pixels, depths and counts: a frame drawn while another thread
    // keeps a core busy leaves that core to it.
    void drawOn(int threads, const Scene& scene, FrameBuffer& frame, const FrameTargets& targets,
                const std::function<void(RowRange)>& afterBand = {});

private:
    int threadCount;
    // 0: chosen for each frame's height.
    int bandHeight;
    // Null with one thread.
    std::unique_ptr<BandWorkers> workers;
    // For drawOn with fewer threads than the renderer's but more than one; made on first use.
    std::unique_ptr<BandWorkers> fewerWorkers;
    VertexStage vertexStage;
    BandLists lists;
    // Where each thread's range of bands starts, and the bands left to draw.
    std::vector<int> firsts;
    BandRanges ranges;
    // What each thread draws with: its scratch, and what the band before hands on to the one being drawn and what
    // that one hands on. Each slot and each band's counters on lines of their own: written for every polygon handed
    // on and every span, the end of one beside the start of another took the line from one thread to the other, and
    // the engine at 1920 x 1080 on two threads took 3 % longer.
    struct alignas(64) Slot {
        RasterScratch scratch;
        std::array<BandCarry, 2> carries;
    };
    std::vector<Slot> slots;
    // Per band, its counters.
    struct alignas(64) BandCounts {
        RenderStats stats;
    };
    std::vector<BandCounts> counts;

    // Cuts the bands into one range a thread, with about the same work in each, and starts `ranges` on them.
    void splitBands(BandRows bandRows, int width, int threads);
    // The threads that draw a frame on `threads` threads; null for one.
    BandWorkers* workersFor(int threads);
};

} // namespace rv
