#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "raster/pixel_index.h"

namespace rv {

namespace spanless_bounds {
// Corner x and rows beyond these are not bounded here (see spanless).
constexpr float xMost = 0x1p20f;
constexpr int rowsMost = 1 << 20;
// Column 0, which takes x in (-1.5, 0.5) as truncation toward zero rounds, is
// the widest: no polygon whose corners lie this far apart in x is spanless.
constexpr float widestColumn = 2;
} // namespace spanless_bounds

// Whether the walk can give a polygon no span at all: where every x its edges
// can take on any row rounds to one column, every span starts where it ends.
// `count` corners, xOf(k) corner k's window x; rows [rowLow, rowHigh] hold the
// first and last rows of every side the walk draws. A sliver that lies within
// one column's rounding interval (a tenth of a model's triangles at 1080p)
// otherwise costs a band-list entry and a whole walk to find nothing. True only
// where every span on every row, by either walk, is empty (spanColumns' start ==
// end), so that dropping the polygon draws, counts and records the same; false
// where it cannot tell.
//
// An edge's x on a row is not a corner's x: it is its lower end's x stepped up
// by dxdy = (upper.x - lower.x) / dy once a row (Edge::step), or for rows below
// 0 jumped by dxdy * n and then stepped (Edge::stepBy), and every operation
// rounds. The exact value lower.x + k (upper.x - lower.x) / dy, k <= dy rows up,
// lies between the corners; the computed one drifts from it. With |corner x|
// <= A and P the least power of two above A + 1, so long as the drift stays
// under 1 every x lies below P and every difference and jump below 2P, so an
// operation errs by at most h = P 2^-25 (half an ulp below P), or 2h below 2P:
//   - at most K + 1 additions (K = rowHigh - rowLow, the most rows an edge
//     steps; one more for a jump), each h;
//   - the jump's product, 2h;
//   - dxdy's own error, k times over: upper.x - lower.x rounds by 2h, which
//     the division by dy and k <= dy rows keep within 2h; the quotient rounds
//     by 2^-24 of itself, k times at most 2^-24 |upper.x - lower.x| (< 4h), or
//     by 2^-150 where subnormal (k 2^-150 < h).
// In all, at most (K + 10) h. Rows within +-2^20 keep the jump's row count exact
// as a float and K 2^-150 below h; x within +-2^20 keeps every value far from
// overflow. Column rounding (spanColumn) and the double arithmetic here are
// monotonic, so if the corners' range widened by that margin rounds to one
// column at both ends, every x of every edge does.
template <class XOf> bool spanless(int count, const XOf& xOf, int rowLow, int rowHigh) {
    using namespace spanless_bounds;
    if (count <= 0) return false;
    float low = xOf(0), high = low;
    for (int k = 1; k < count; ++k) {
        low = std::min(low, xOf(k));
        high = std::max(high, xOf(k));
    }
    // Most polygons reach over more than a column: told by their x alone, before the rest.
    if (!(high - low < widestColumn)) return false;
    // A NaN x leaves min and max as they were: looked for here, where few polygons come.
    for (int k = 0; k < count; ++k)
        if (!(__builtin_fabsf(xOf(k)) <= xMost)) return false;
    if (rowLow < -rowsMost || rowHigh > rowsMost || rowHigh < rowLow) return false;
    const double reach = std::max(-static_cast<double>(low), static_cast<double>(high));
    // The power of two at or below A + 1 (exact in double): P is twice it, h = P 2^-25.
    constexpr std::uint64_t exponentBits = 0x7ff0'0000'0000'0000;
    const double below = std::bit_cast<double>(std::bit_cast<std::uint64_t>(reach + 1) & exponentBits);
    const double margin = (static_cast<double>(rowHigh - rowLow) + 10) * (below * 0x1p-24);
    // The bound holds only while the drift stays under 1; a margin this wide finds no sliver anyway.
    if (!(margin < 0.5)) return false;
    return truncateToIndex(static_cast<double>(low) - margin + 0.5) ==
           truncateToIndex(static_cast<double>(high) + margin + 0.5);
}

} // namespace rv
