#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "raster/band_carry.h"
#include "raster/band_lists.h"
#include "raster/band_starts.h"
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
    // Rows per band on several threads, at the least, chosen with raster_bench's
    // BM_BandHeight and the engine on two threads: smaller bands balance the
    // threads better but cost more hand-offs, edge snapshots and scans of the
    // polygons that reach several bands. The square fills as fast in bands of
    // 8 rows as of 16.
    static constexpr int defaultBandHeight = 16;
    // On several threads a frame is cut into about this many bands, when they
    // are taller than defaultBandHeight: at 1920 x 1080 on two threads, bands
    // of 32 rows took the engine 7 % less than bands of 16 (each polygon
    // crossing a band's edge is scanned again), a million-triangle torus 4 %
    // less, and the square the same; at 480 x 480 the engine took 3 % less at 16.
    static constexpr int bandsPerFrame = 34;
    // Rows per band on one thread, where no band waits for another: every band
    // a polygon reaches scans it again (from a kept resume or from its first
    // row), which cost a model of many mid-sized triangles a seventh of its
    // frame at 8 rows (the engine at 1920 x 1080), while the filling square
    // costs the same. 64 rows of depth and colour at 1920 columns are 2 MB,
    // still in the cache between the band's clear and its drawing.
    static constexpr int oneThreadBandHeight = 64;
    // On several threads, bands are drawn in runs of up to this many, one after
    // the other on one thread, each band handing its polygons on to the next:
    // only a run's first band needs the band starts, whose walks of the tall
    // polygons cost the engine at 1920 x 1080 on two threads a twentieth of its
    // frame. Runs of two took the engine there 6 % less time than single bands
    // and the square at the start-up view no more; runs of three took the square
    // at the start-up view a third more (its work sits in a few rows). Shorter
    // runs where the frame has fewer than eight a thread: two bands of 540 rows in
    // one run left a thread idle, and fifteen runs of a grid of small triangles
    // at 480 x 480 left one for a fifteenth of the frame.
    static constexpr int bandsPerRun = 2;

    // 1 <= threads <= maxThreads: bands of oneThreadBandHeight rows on one
    // thread; on more, a bandsPerFrame-th of the frame's rows, at least
    // defaultBandHeight.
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
    // Where each polygon picks up in the first band of each run it comes up into.
    BandStarts starts;
    // Per run: what the band before hands on to the one being drawn, and what that one hands on.
    std::vector<std::array<BandCarry, 2>> carries;
    // Per run: its scratch; per band: its counters.
    std::vector<RasterScratch> scratch;
    std::vector<RenderStats> counts;

    // The threads that draw a frame on `threads` threads; null for one.
    BandWorkers* workersFor(int threads);
};

} // namespace rv
