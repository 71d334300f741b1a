#pragma once

#include <cstdint>

#include "raster/edge.h"
#include "raster/frame_setup.h"
#include "raster/frame_view.h"
#include "raster/texture_gradients.h"

namespace rv {

// The bump scale that span filling hands to bumpNormal.
constexpr float bumpScale = 0.05f;

// Shades and plots the pixels of row y in the half-open column range from the
// left edge's x to the right edge's x (each rounded), clipped to the frame's
// columns. A fragment is depth-tested before it is shaded, and only one that
// passes is shaded: shading never changes a fragment's depth, so this gives the
// picture of shading every fragment first, without paying for the hidden ones.
// Where the frame's view has a queue (FrameView::queue()), the fragments that
// pass wait there, to be shaded and plotted with those of later spans when it
// is full, the material changes, a later span may share their pixels, or its
// owner flushes it; without one, the span's own are plotted before it returns.
// A fragment without lighting (zero normal, at the eye or a light) is dropped
// and leaves its pixel as it was. A non-empty span opens one bracket on the
// frame's output, even when clipping leaves no pixel in it. `origin` goes into
// the frame's records: its tag tells this span from its neighbours (spanTag()),
// its object and polygon name where the fragments came from. `gradients`, the
// polygon's planes, are read only by the "as OpenGL" shading: it depth-tests and
// shades each fragment at its pixel's centre.
void fillSpan(const FrameSetup& setup, const FrameView& frame, int y, const Edge& left, const Edge& right,
              const ShadedMaterial& material, const SpanOrigin& origin = {}, const ScreenGradients& gradients = {});

} // namespace rv
