#pragma once

#include <algorithm>
#include <cstdint>

#include "raster/frame_buffer.h"

namespace rv {

// How a frame `frameHeight` rows tall splits into bands of `bandHeight` rows
// from row 0 up, the last band shorter. Every stage that works by band asks
// here, so that a polygon is never listed for one band and resumed at the
// rows of another.
struct BandRows {
    int frameHeight = 0;
    int bandHeight = 1;

    BandRows() = default;
    // bandHeight >= 1.
    BandRows(int frameHeight, int bandHeight)
        : frameHeight(frameHeight), bandHeight(bandHeight),
          reciprocal(static_cast<std::uint64_t>(((static_cast<unsigned __int128>(1) << reciprocalShift) +
                                                 static_cast<unsigned>(bandHeight) - 1) /
                                                static_cast<unsigned>(bandHeight))) {}

    int count() const { return (frameHeight + bandHeight - 1) / bandHeight; }
    // The band row `row` lies in: row / bandHeight. Asked for every polygon in
    // every band it reaches, where the division cost more than the rest of the
    // lookup; rows at or above zero take a multiplication by the rounded-up
    // reciprocal instead, exact for every int (its error times any row stays below 2^62).
    int bandOf(int row) const {
        if (row < 0) return row / bandHeight;
        return static_cast<int>((static_cast<unsigned __int128>(static_cast<unsigned>(row)) * reciprocal) >>
                                reciprocalShift);
    }
    int firstRow(int band) const { return band * bandHeight; }
    RowRange rows(int band) const { return {firstRow(band), std::min(frameHeight, firstRow(band + 1))}; }

private:
    static constexpr int reciprocalShift = 62;
    // ceil(2^62 / bandHeight).
    std::uint64_t reciprocal = std::uint64_t{1} << reciprocalShift;
};

} // namespace rv
