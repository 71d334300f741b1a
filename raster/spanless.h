#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "raster/pixel_index.h"

namespace rv {

// A polygon's corners in x and in rows, gathered corner by corner, and whether
// the walk can give it no span at all: where every x its edges can take on any
// row rounds to one column, every span starts where it ends. A sliver that lies
// within one column's rounding interval (a tenth of a model's triangles at
// 1080p) otherwise costs a band-list entry and a whole walk to find nothing.
class CornerReach {
public:
    // Corner x and row (edge_rows::rowOf of its window y; any value outside
    // +-rowsMost, such as the vertex stage's mark for a NaN y, rules the test out).
    void add(float x, int row) {
        // NaN fails the first test and leaves min and max as they were: it stays ruled out by `ordinary`.
        ordinary = ordinary & (__builtin_fabsf(x) <= xMost) & (row >= -rowsMost) & (row <= rowsMost);
        xLow = std::min(xLow, x);
        xHigh = std::max(xHigh, x);
        rowLow = std::min(rowLow, row);
        rowHigh = std::max(rowHigh, row);
    }

    // True only where every span of the polygon, on every row and by either walk,
    // is empty (spanColumns' start == end), so that dropping the polygon draws,
    // counts and records the same. False where it cannot tell.
    //
    // An edge's x on a row is not a corner's x: it is its lower end's x stepped up
    // by dxdy = (upper.x - lower.x) / dy once a row (Edge::step), or for rows below
    // 0 jumped by dxdy * n and then stepped (Edge::stepBy), and every operation
    // rounds. The exact value lower.x + k (upper.x - lower.x) / dy, k <= dy rows up,
    // lies between the corners; the computed one drifts from it. With |corner x|
    // <= A and P the least power of two above A + 1, so long as the drift stays
    // under 1 every x lies below P and every difference and jump below 2P, so an
    // operation errs by at most h = P 2^-25 (half an ulp below P) and 2h below 2P:
    //   - at most K + 1 additions (K: the corners' rows apart, the most rows an
    //     edge steps; one more for a jump), each h;
    //   - the jump's product, 2h;
    //   - dxdy's own error, k times over: upper.x - lower.x rounds by 2h, which
    //     the division by dy and k <= dy rows keep within 2h; the quotient rounds
    //     by 2^-24 of itself, k times at most 2^-24 |upper.x - lower.x| (< 4h), or
    //     by 2^-150 where subnormal (k 2^-150 < h).
    // In all, at most (K + 10) h. Rows within +-2^20 keep the jump's row count
    // exact as a float and K 2^-150 below h; x within +-2^20 keeps every value far
    // from overflow. Column rounding (spanColumn) and the double arithmetic here
    // are monotonic, so if the corners' range widened by that margin rounds to one
    // column at both ends, every x of every edge does.
    bool spanless() const {
        if (!ordinary || rowHigh < rowLow) return false;
        const double reach = std::max(-static_cast<double>(xLow), static_cast<double>(xHigh));
        // The power of two at or below A + 1 (exact in double): P is twice it, h = P 2^-25.
        const double below = std::bit_cast<double>(std::bit_cast<std::uint64_t>(reach + 1) & exponentBits);
        const double margin = (static_cast<double>(rowHigh - rowLow) + 10) * (below * 0x1p-24);
        // The bound holds only while the drift stays under 1; a margin this wide finds no sliver anyway.
        if (!(margin < 0.5)) return false;
        return truncateToIndex(static_cast<double>(xLow) - margin + 0.5) ==
               truncateToIndex(static_cast<double>(xHigh) + margin + 0.5);
    }

private:
    static constexpr float xMost = 0x1p20f;
    static constexpr int rowsMost = 1 << 20;
    static constexpr std::uint64_t exponentBits = 0x7ff0'0000'0000'0000;

    float xLow = std::numeric_limits<float>::infinity();
    float xHigh = -std::numeric_limits<float>::infinity();
    int rowLow = std::numeric_limits<int>::max();
    int rowHigh = std::numeric_limits<int>::min();
    bool ordinary = true;
};

} // namespace rv
