#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace rv {

// How many of a span's fragments come before a tail of them that lies at or
// behind all of what depthRow holds there: no fragment of that tail can pass
// its depth test, so it needs no stepping, shading or plotting (0 for a span
// wholly hidden). The span runs over `columns` columns, its depth stepping from
// `left` (its first column's) towards `right` (the right edge's, one column past
// its last); depthRow[0 .. count) holds the depths at `count` consecutive
// columns of it, those inside the frame.
//
// Decided from the edges' depths alone, without the span's depth step: that
// step is a division, and waiting for it before the branch on the answer was
// the costliest part of a hidden span. The bound, for 0 < columns <= 2^20 and
// |left|, |right| <= M <= 1e37 (anything else is left to the fragment by
// fragment test):
// - Fragment j (0 <= j < columns) lies exactly at e_j = left + j (right - left)
//   / columns, which is no nearer than min(left, right + (left - right) r) for
//   any 0 < r <= 1/columns: r is the reciprocal of the power of two at or above
//   `columns` (for one column, exactly left; for two, the exact last depth).
// - Span filling reaches z_j from left by float operations, each rounded to
//   nearest (an error of at most u = 2^-24 of its result, and at most 2^-150
//   more where a product or quotient underflows; sums that underflow are exact):
//   * the step fl(fl(right - left) / columns) strays from the exact one by at
//     most (2u + u^2) |right - left| / columns + 2^-150, so that j < columns
//     steps stray by at most 5 u M + 2^-130;
//   * at most columns + 1 roundings make z_j (k times the step and one addition
//     for a span starting k columns left of column 0, then one addition per
//     column), each of a value below 2.2 M (k times the step is below 2.1 M, the
//     depths stay within M and the strays here, which stay below M / 7), so
//     they add at most (columns + 1) (2.2 u M + 2^-150).
//   Together |z_j - e_j| <= (2.2 columns + 7.2) u M + 2^-128, below the stray
//   used here, 3 (columns + 4) u M + 2^-120, whose double arithmetic rounds by
//   far less than the margin between the two.
// A stored depth at or behind `nearest` is then at or behind every fragment
// there: the fragment's strict test fails on it, as it fails on a NaN fragment
// depth, which only a NaN or infinite edge depth gives (excluded above).
inline int visibleColumns(float left, float right, int columns, const float* depthRow, int count) {
    const double a = left;
    const double b = right;
    // A NaN fails these tests.
    if (!(std::fabs(a) <= 1e37 && std::fabs(b) <= 1e37) || columns > 1 << 20) return count;
    const double m = std::max(std::fabs(a), std::fabs(b));
    // 1 / 2^ceil(log2 columns), made from its exponent bits.
    const int powerUp = std::bit_width(static_cast<unsigned>(columns - 1));
    const double r = std::bit_cast<double>(static_cast<std::uint64_t>(1023 - powerUp) << 52);
    const double n = columns;
    // 3 (n + 4) u M, grouped so that its products do not wait on one another.
    const double stray = (n + 4) * (m * (3 * 0x1p-24)) + 0x1p-120;
    // No depth of the span lies nearer than this.
    const double nearest = std::min(a, b + (a - b) * r) - stray;
    int visible = count;
    while (visible > 0 && depthRow[visible - 1] <= nearest) --visible;
    return visible;
}

// The widest span shortVisibleColumns answers for.
constexpr int exactVisibilityColumns = 8;
// The widest span shortVisibleColumnsOfFour answers for.
constexpr int fourLaneColumns = 4;

// The depth step of a span of 1 to exactVisibilityColumns columns: the
// difference over the columns. Across a whole power of two columns the step is
// the difference times the power's reciprocal, and dividing gives the same
// bits (both round the same exact quotient): one division for every width,
// where a choice between the two was a branch on the width, which the spans of
// a model's small triangles vary too often for it to be foreseen.
inline float shortSpanStep(float difference, int columns) { return difference / static_cast<float>(columns); }

// visibleColumns for a span of at most exactVisibilityColumns columns that
// starts at or right of column 0, exactly: how many columns come before the
// last one whose fragment passes its depth test, from the depths span filling
// steps to. Those are the left edge's, then one float addition of the step per
// column (shortSpanStep). A few float operations in place of the bound's
// dozens, for the spans of a column or two that most of a model's small
// triangles have; a hidden one is found hidden however near it lies.
inline int shortVisibleColumns(float left, float right, int columns, const float* depthRow, int count) {
    const float step = shortSpanStep(right - left, columns);
    float z = left;
    int visible = 0;
    for (int j = 0; j < count; ++j) {
        // The fragment's own test: strictly nearer passes, NaN never does.
        if (z < depthRow[j]) visible = j + 1;
        z += step;
    }
    return visible;
}

// Four columns' depth tests at once, in one vector register (SSE on x86-64, NEON on ARM).
namespace column_lanes {
using Floats = float __attribute__((vector_size(16)));
using Ints = std::int32_t __attribute__((vector_size(16)));
// Bit i set where lane i of a comparison's result is (all ones). One
// instruction on x86-64, where folding the lanes' bits together took five.
inline unsigned laneBits(Ints passed) {
#if defined(__SSE__)
    return static_cast<unsigned>(__builtin_ia32_movmskps(reinterpret_cast<Floats>(passed)));
#else
    passed &= Ints{1, 2, 4, 8};
    passed |= __builtin_shufflevector(passed, passed, 2, 3, 0, 1);
    passed |= __builtin_shufflevector(passed, passed, 1, 0, 3, 2);
    return static_cast<unsigned>(passed[0]);
#endif
}
// The bits of a span's first `count` columns: those past are not the span's.
inline constexpr unsigned firstColumns[exactVisibilityColumns + 1] = {0, 1, 3, 7, 15, 31, 63, 127, 255};
} // namespace column_lanes

// shortVisibleColumns for a span of at most fourLaneColumns columns, where all
// fourLaneColumns depths from depthRow on may be read, those past `count` too:
// the same depths and tests, the four tests at once, so that neither the span's
// width nor any one test is a branch.
inline int shortVisibleColumnsOfFour(float left, float right, int columns, const float* depthRow, int count) {
    static_assert(fourLaneColumns == 4, "one lane per column");
    using column_lanes::Floats;
    const float step = shortSpanStep(right - left, columns);
    const float z1 = left + step;
    const float z2 = z1 + step;
    const float z3 = z2 + step;
    Floats depths;
    std::memcpy(&depths, depthRow, sizeof depths);
    // Strictly nearer passes, NaN never does. How many columns come before the last passing one.
    return std::bit_width(column_lanes::laneBits(Floats{left, z1, z2, z3} < depths) & column_lanes::firstColumns[count]);
}

// shortVisibleColumnsOfFour for a span of at most exactVisibilityColumns
// columns, all exactVisibilityColumns depths from depthRow on readable: eight
// lanes, whose depths are still one chain of additions, as span filling steps
// them. Hidden spans of five to eight columns, most of those a model's small
// triangles have past four, otherwise went out of line to the bound's test.
inline int shortVisibleColumnsOfEight(float left, float right, int columns, const float* depthRow, int count) {
    static_assert(exactVisibilityColumns == 8, "one lane per column");
    // Two vectors of four: one of eight is not native to the baseline instruction
    // set, and went lane by lane through the integer registers.
    using column_lanes::Floats;
    const float step = shortSpanStep(right - left, columns);
    const float z1 = left + step;
    const float z2 = z1 + step;
    const float z3 = z2 + step;
    const float z4 = z3 + step;
    const float z5 = z4 + step;
    const float z6 = z5 + step;
    const float z7 = z6 + step;
    Floats low, high;
    std::memcpy(&low, depthRow, sizeof low);
    std::memcpy(&high, depthRow + 4, sizeof high);
    // Strictly nearer passes, NaN never does. How many columns come before the last passing one.
    const unsigned passed = column_lanes::laneBits(Floats{left, z1, z2, z3} < low) |
                            column_lanes::laneBits(Floats{z4, z5, z6, z7} < high) << 4;
    return std::bit_width(passed & column_lanes::firstColumns[count]);
}

// Whether shortVisibleColumns answers for a span from column `start` over `columns` columns.
inline bool shortVisibilityFits(int start, int columns) {
    return start >= 0 && columns > 0 && columns <= exactVisibilityColumns;
}

} // namespace rv
