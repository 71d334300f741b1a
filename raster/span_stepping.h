#pragma once

#include "raster/slots.h"

namespace rv {

// The values span filling carries from fragment to fragment, each advanced by
// its own step: the polygon's slots without the colour group (raster/slots.h,
// at the same indices), then the per-row steps of s/w and t/w and the column
// (whole numbers below 2^24, so stepping it by 1 is exact), and for a polygon
// with vertex colours the colour group after them. Spare slots round them up
// to a whole vector of 16 floats.
namespace spanSlot {
enum : int {
    rowStepS = slot::plainCount,
    rowStepT,
    column,
    // Where the vertex slots' colour group starts.
    colors,
};
} // namespace spanSlot
constexpr int steppedCount = spanSlot::colors;
constexpr int steppedColorCount = steppedCount + (slot::count - slot::plainCount);
// The span slot of vertex slot `vertexSlot`.
constexpr int spanSlotOf(int vertexSlot) {
    return vertexSlot < slot::plainCount ? vertexSlot : vertexSlot - slot::plainCount + spanSlot::colors;
}
// Not cleared when made (SpanStepping{} clears it): span filling sets every
// slot itself, and clearing them first cost a tenth of a short span's set-up.
struct SpanStepping {
    alignas(64) float value[16];
    alignas(64) float step[16];
};

// Each value's step across a span of n columns: step[c] = (ends[c] - value[c]) / n
// for all 16 slots, one division each.
void divideStepsScalar(SpanStepping& stepping, const float ends[16], float n);
// The same bits in one vector division (or two or four); across a whole power
// of two columns, by multiplying with its reciprocal, which is exact.
void divideStepsSimd(SpanStepping& stepping, const float ends[16], float n);

// The first steppedCount values, or with `colors` steppedColorCount of them:
// fragment i of the `count` written gets value[c] in out[c][i], then every value
// advances by its step: one float addition per value and fragment, the same
// ones in the same order whichever way they run. `out` arrays are written up
// to the next multiple of 16 past count (those extra entries undefined);
// `stepping` ends advanced by exactly count steps.
void stepSpanScalar(SpanStepping& stepping, int count, float* const out[steppedColorCount], bool colors = false);

// The same bits in vector lanes: one addition per fragment for all values at
// once, turned into the per-value arrays by an in-register transpose.
void stepSpanSimd(SpanStepping& stepping, int count, float* const out[steppedColorCount], bool colors = false);

} // namespace rv
