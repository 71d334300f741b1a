/*
 * Draws a whole scene on the calling thread with fresh stage storage: it clears the frame, sets it
 * up, runs the vertex stage, then rasterizes every row.
 */
#include "raster/draw_objects.h"

#include "raster/raster_stage.h"
#include "raster/vertex_stage.h"

namespace rv {

void drawObjects(const Scene& scene, FrameBuffer& frame, const FrameTargets& targets) {
    frame.clear(targets);
    const FrameSetup setup(scene, frame.width(), frame.height());
    VertexStage stage;
    stage.run(setup);
    RasterScratch scratch;
    rasterizeRows(setup, stage, FrameView(frame, targets.sink), {0, frame.height()}, scratch);
}

} // namespace rv
