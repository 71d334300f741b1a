#pragma once

#include <cstddef>

#include "raster/slots.h"
#include "raster/span_shading.h"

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
static_assert(offsetof(FragmentBatch, texOverW) == offsetof(FragmentBatch, z) + 1 * sizeof FragmentBatch::z &&
                  offsetof(FragmentBatch, normal) == offsetof(FragmentBatch, z) + 4 * sizeof FragmentBatch::z &&
                  offsetof(FragmentBatch, rowStep) == offsetof(FragmentBatch, z) + spanSlot::rowStepS * sizeof FragmentBatch::z &&
                  offsetof(FragmentBatch, x) == offsetof(FragmentBatch, z) + spanSlot::column * sizeof FragmentBatch::z &&
                  offsetof(FragmentBatch, color) == offsetof(FragmentBatch, z) + spanSlot::colors * sizeof FragmentBatch::z,
              "a batch's arrays lie in span slot order");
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

// Where a batch keeps span slot c's values (c < steppedColorCount): the batch's
// arrays lie in slot order, each batchRoom floats after the one before.
inline float* batchLane(FragmentBatch& batch, int c) {
    return reinterpret_cast<float*>(reinterpret_cast<char*>(&batch) + offsetof(FragmentBatch, z) +
                                    static_cast<size_t>(c) * sizeof batch.z);
}

// A span's steps and first values. On entry stepping.value holds the left
// edge's values in span slots, with the first column drawn in the column's slot
// (and, with `colors`, the colour group; 0 in the spare slots); `ends` holds
// the right edge's (0 in the column's and the spare slots). Each value steps by
// its difference over the n columns: one division each, and for the colour
// group a multiplication by the reciprocal of n, as along the edges; the column
// steps by 1. A span that starts `skipped` columns left of the frame then
// advances each value but the column by skipped times its step. The slots not
// stepped are left undefined.
void startSpanScalar(SpanStepping& stepping, const float ends[16], float n, int skipped, bool colors);
// The same bits in vector lanes; across a whole power of two columns by
// multiplying with its reciprocal, which rounds the same real number as the division.
void startSpanSimd(SpanStepping& stepping, const float ends[16], float n, int skipped, bool colors);

// The steps both of them set apart, once every other slot's step is made:
// the column's, and with `colors` the colour group's.
inline void finishSpanSteps(SpanStepping& stepping, const float ends[16], float n, bool colors) {
    stepping.step[spanSlot::column] = 1;
    if (!colors) return;
    const float perColumn = 1 / n;
    for (int c = spanSlot::colors; c < steppedColorCount; ++c) stepping.step[c] = (ends[c] - stepping.value[c]) * perColumn;
}

// The first steppedCount values, or with `colors` steppedColorCount of them:
// fragment i of the `count` written gets value[c] at batchLane(batch, c)[tail + i],
// then every value advances by its step: one float addition per value and
// fragment, the same ones in the same order whichever way they run. The arrays
// are written up to the next multiple of 16 past tail + count (those extra
// entries undefined); `stepping` ends advanced by exactly count steps.
void stepSpanScalar(SpanStepping& stepping, int count, FragmentBatch& batch, int tail, bool colors = false);

// The same bits in vector lanes: one addition per fragment for all values at
// once, turned into the per-value arrays by an in-register transpose.
void stepSpanSimd(SpanStepping& stepping, int count, FragmentBatch& batch, int tail, bool colors = false);

} // namespace rv
