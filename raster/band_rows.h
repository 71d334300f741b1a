#pragma once

#include <algorithm>

#include "raster/frame_buffer.h"

namespace rv {

// How a frame `frameHeight` rows tall splits into bands of `bandHeight` rows
// from row 0 up, the last band shorter. Every stage that works by band asks
// here, so that a polygon is never listed for one band and resumed at the
// rows of another.
struct BandRows {
    int frameHeight = 0;
    int bandHeight = 1;

    int count() const { return (frameHeight + bandHeight - 1) / bandHeight; }
    // The band row `row` lies in.
    int bandOf(int row) const { return row / bandHeight; }
    int firstRow(int band) const { return band * bandHeight; }
    RowRange rows(int band) const { return {firstRow(band), std::min(frameHeight, firstRow(band + 1))}; }
};

} // namespace rv
