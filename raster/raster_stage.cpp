#include "raster/raster_stage.h"

#include "raster/band_starts.h"

namespace rv {

namespace {

bool meets(RowRange a, RowRange b) { return a.begin < b.end && b.begin < a.end; }

void rasterizePolygon(const FrameSetup& setup, const VertexStage& stage, int index, const FrameView& frame, RowRange rows,
                      RasterScratch& scratch, const BandStarts* starts) {
    const ScreenPolygon& polygon = stage.polygons()[static_cast<size_t>(index)];
    if (!meets(polygon.rows, rows)) return;
    const int object = stage.objectOf(index);
    scanPolygon(polygon.outline, setup, frame, stage.material(object), rows, {object, index}, scratch.scan, starts ? starts->at(index, rows.begin) : nullptr);
}

} // namespace

void rasterizeRows(const FrameSetup& setup, const VertexStage& stage, std::span<const int> which, const FrameView& frame,
                   RowRange rows, RasterScratch& scratch, const BandStarts* starts) {
    scratch.fragments.start(rows, frame.width());
    const FrameView queued = frame.queuedIn(scratch.fragments);
    for (const int index : which) rasterizePolygon(setup, stage, index, queued, rows, scratch, starts);
    scratch.fragments.flush();
}

void rasterizeRows(const FrameSetup& setup, const VertexStage& stage, const FrameView& frame, RowRange rows,
                   RasterScratch& scratch) {
    scratch.fragments.start(rows, frame.width());
    const FrameView queued = frame.queuedIn(scratch.fragments);
    const int count = static_cast<int>(stage.polygons().size());
    for (int index = 0; index < count; ++index) rasterizePolygon(setup, stage, index, queued, rows, scratch, nullptr);
    scratch.fragments.flush();
}

} // namespace rv
