#pragma once

#include <span>
#include <vector>

#include "raster/edge.h"
#include "raster/frame_setup.h"
#include "raster/frame_view.h"
#include "raster/scanline.h"
#include "raster/span.h"
#include "raster/texture_gradients.h"

namespace rv {

// scanPolygon for a three-edge outline, to the same bits, counts and records:
// the same edges joining on the same rows in the same order, the same steps,
// the same compares in x and the same dropped ends, but on the stack, with no
// table, list or waiting edges to keep, and between corners, where two sides
// go on unchanged, only their steps, one compare and the span. False, having
// drawn nothing, for a resume this walk cannot hold (never one of a triangle's)
// or a link that leaves the three corners.
// With `carry`, the sides as the walk leaves them after its last row are appended
// there, as scanPolygon's general walk appends its active edges.
// `polygon` is the polygon's own, made by the caller: made here, it was a copy of
// the frame's view and a look at the options for every triangle, where a band's
// polygons of one object share all of it but their place.
bool scanTriangle(const Outline& outline, const PolygonSpans& polygon, RowRange rows, const ScanResume* resume,
                  std::vector<Edge>* carry = nullptr);

// walkPolygon for a three-edge outline: the same sides, in the same order and
// with the same bits, as the general walk keeps them before each resume row,
// appended to `out` with their end in `ends`. False, or fewer resumes than
// rows asked for, where this walk cannot hold the outline; what it appended
// is then the caller's to take back.
bool walkTriangle(const Outline& outline, int height, std::span<const int> resumeRows, std::vector<Edge>& out,
                  std::vector<int>& ends);

} // namespace rv
