#pragma once

#include "raster/edge.h"
#include "raster/frame_setup.h"
#include "raster/frame_view.h"
#include "raster/scanline.h"
#include "raster/texture_gradients.h"

namespace rv {

// scanPolygon for a three-edge outline, to the same bits, counts and records:
// the same edges joining on the same rows in the same order, the same steps,
// the same compares in x and the same dropped ends, but on the stack, with no
// table, list or waiting edges to keep, and between corners, where two sides
// go on unchanged, only their steps, one compare and the span. False, having
// drawn nothing, for a resume this walk cannot hold (never one of a triangle's)
// or a link that leaves the three corners.
bool scanTriangle(const Outline& outline, const FrameSetup& setup, const FrameView& frame,
                  const ShadedMaterial& material, RowRange rows, PolygonPlace place, const ScreenGradients& gradients,
                  const ScanResume* resume);

} // namespace rv
