#pragma once

#include <span>
#include <vector>

#include "raster/edge.h"
#include "raster/fragment_queue.h"
#include "raster/frame_view.h"
#include "raster/scanline.h"
#include "raster/vertex_stage.h"

namespace rv {

class BandCarry;

// What one band scans in, kept from frame to frame.
struct RasterScratch {
    // Made without clearing: the fragment queue's batches, 17 KB a band, are
    // written before they are read, and a frame's first draw cleared them all.
    RasterScratch() {}

    ScanScratch scan;
    FragmentQueue fragments;
};

// The raster stage over `rows` of the frame: the polygons `which` (indices into
// stage.polygons(), ascending) scanned in turn, skipping any whose rows miss
// `rows`. Given every polygon that reaches `rows`, it fills exactly what drawing
// the whole frame fills there, bit for bit, and counts accordingly. A polygon
// that comes up from below picks up at rows.begin where `carryIn` (the band
// below's hand-on) kept its edges, and is otherwise walked from its first row.
// With `carryOut`, every polygon that goes on above `rows` is handed on there,
// for the band above drawn next on the same thread.
void rasterizeRows(const FrameSetup& setup, const VertexStage& stage, std::span<const int> which, const FrameView& frame,
                   RowRange rows, RasterScratch& scratch, BandCarry* carryIn = nullptr,
                   BandCarry* carryOut = nullptr);
// The same over every polygon of the stage.
void rasterizeRows(const FrameSetup& setup, const VertexStage& stage, const FrameView& frame, RowRange rows,
                   RasterScratch& scratch);

} // namespace rv
