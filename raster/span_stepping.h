#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "raster/edge.h"
#include "raster/float_lanes.h"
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
// The spans of small triangles have a fragment or two: a whole transpose for
// them cost more than the scalar additions, which give the same bits, and
// span filling steps them without the call through the vector dispatch.
constexpr int shortSpan = 4;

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

// A span's first values and steps, from its edges on the row: the left edge's
// values, and each value's difference to the right edge's over the n columns:
// one division each, and for the colour group (with `colors`) a multiplication
// by the reciprocal of n, as along the edges; the per-row steps of s/w and t/w
// blend across the span the same way. The column starts at `column` and steps
// by 1. A span that starts `skipped` columns left of the frame then advances
// each value but the column by skipped times its step. Slots not stepped are
// left undefined.
void startSpanScalar(SpanStepping& stepping, const Edge& left, const Edge& right, float n, int column, int skipped,
                     bool colors);

// The same bits four slots at a time, inline. The edges' values are read in the
// groups of four they were stored in, and the slots go out in groups of four:
// a wider load of values just stored in narrower pieces waits until the stores
// have gone to the cache (a tenth of a short span's time, when it was a whole
// vector of the right edge's values written one by one). Across a whole power
// of two columns, dividing is multiplying by the reciprocal, which rounds the
// same real number. Written out group by group, lanes moved by shuffles only:
// arrays of groups and single lanes set in place went through the stack, and
// each group then waited for the stores it was assembled from.
[[gnu::always_inline]] inline void startSpanLanes(SpanStepping& stepping, const Edge& left, const Edge& right,
                                                  float n, int column, int skipped, bool colors) {
    const Lanes4 zero = Lanes4::all(0);
    const Lanes4 x = Lanes4::all(static_cast<float>(column));
    // An edge's values in span slots, four at a time: depth and s, t, 1/w over w;
    // the normal and the per-row step of s/w; that of t/w, the column and the
    // first two colours; the last two colours. Without colours the colour lanes
    // are zero and the third group of an edge's values is never read. Every
    // shuffle takes its first two lanes from one vector and its last two from
    // another, which the baseline instruction set does in one instruction:
    // others went through the stack or the integer registers, lane by lane.
    struct Groups {
        Lanes4 g0, g1, g2, g3;
    };
    auto groups = [&](const Edge& edge) {
        const Lanes4 second = Lanes4::load(edge.value + 4), rowSteps = Lanes4::load(edge.dValue);
        // {value 6, value 6, row step of s/w twice}; {row step of t/w twice, the column twice}.
        const Lanes4::Native normalEnd = __builtin_shufflevector(second.v, rowSteps.v, 2, 2, 5, 5);
        const Lanes4::Native stepAndColumn = __builtin_shufflevector(rowSteps.v, x.v, 2, 2, 4, 4);
        Groups g{Lanes4::load(edge.value), {__builtin_shufflevector(second.v, normalEnd, 0, 1, 4, 6)}, {}, zero};
        if (colors) {
            const Lanes4 third = Lanes4::load(edge.value + 8);
            // {value 7 twice, value 8 twice}.
            const Lanes4::Native firstColors = __builtin_shufflevector(second.v, third.v, 3, 3, 4, 4);
            g.g2 = {__builtin_shufflevector(stepAndColumn, firstColors, 0, 2, 4, 6)};
            g.g3 = {__builtin_shufflevector(third.v, zero.v, 1, 2, 4, 4)};
        } else {
            g.g2 = {__builtin_shufflevector(stepAndColumn, zero.v, 0, 2, 4, 4)};
        }
        return g;
    };
    // {a0, b0, a2, a3} in two such shuffles.
    auto secondLaneOf = [](Lanes4 a, Lanes4 b) {
        const Lanes4::Native firsts = __builtin_shufflevector(a.v, b.v, 0, 0, 4, 4);
        return Lanes4{__builtin_shufflevector(firsts, a.v, 0, 2, 6, 7)};
    };
    const Groups first = groups(left);
    const Groups last = groups(right);
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(n);
    Groups step;
    if ((bits & 0x7fffffu) == 0) {
        // The reciprocal of a whole power of two from 1 up made from its exponent, the same
        // value as 1 / n: most spans of a small triangle are one, two or four columns wide,
        // and the division was the one their set-up waited on.
        const float reciprocal = bits >= 0x3f800000u && bits < 0x7f000000u ? std::bit_cast<float>(0x7f000000u - bits) : 1 / n;
        const Lanes4 perColumn = Lanes4::all(reciprocal);
        step = {(last.g0 - first.g0) * perColumn, (last.g1 - first.g1) * perColumn,
                (last.g2 - first.g2) * perColumn, (last.g3 - first.g3) * perColumn};
    } else if (colors) {
        const Lanes4 by = Lanes4::all(n), perColumn = Lanes4::all(1 / n);
        // The colour group, the last two lanes of the third group and the fourth, by the reciprocal.
        const Lanes4 divided = (last.g2 - first.g2) / by, scaled = (last.g2 - first.g2) * perColumn;
        step = {(last.g0 - first.g0) / by, (last.g1 - first.g1) / by,
                {__builtin_shufflevector(divided.v, scaled.v, 0, 1, 6, 7)}, (last.g3 - first.g3) * perColumn};
    } else {
        // Without colours the lanes past the column are never stepped: no reciprocal to wait for.
        const Lanes4 by = Lanes4::all(n);
        step = {(last.g0 - first.g0) / by, (last.g1 - first.g1) / by, (last.g2 - first.g2) / by, zero};
    }
    const Lanes4 one = Lanes4::all(1);
    step.g2 = secondLaneOf(step.g2, one);
    Groups value = first;
    if (skipped > 0) {
        const Lanes4 k = Lanes4::all(static_cast<float>(skipped));
        value = {first.g0 + k * step.g0, first.g1 + k * step.g1, first.g2 + k * step.g2, first.g3 + k * step.g3};
        value.g2 = secondLaneOf(value.g2, x);
    }
    value.g0.store(stepping.value);
    value.g1.store(stepping.value + 4);
    value.g2.store(stepping.value + 8);
    value.g3.store(stepping.value + 12);
    step.g0.store(stepping.step);
    step.g1.store(stepping.step + 4);
    step.g2.store(stepping.step + 8);
    step.g3.store(stepping.step + 12);
}

// The first steppedCount values, or with `colors` steppedColorCount of them:
// fragment i of the `count` written gets value[c] at batchLane(batch, c)[tail + i],
// then every value advances by its step: one float addition per value and
// fragment, the same ones in the same order whichever way they run. The arrays
// are written up to the next multiple of 16 past tail + count (those extra
// entries undefined); `stepping` ends advanced by exactly count steps.
void stepSpanScalar(SpanStepping& stepping, int count, FragmentBatch& batch, int tail, bool colors = false);

// stepSpanScalar's stores for the last fragments of a span, fewer than
// shortSpan of them, inline and in lanes of four: the same values in the same
// lanes, but `stepping` is left as it was, as nothing reads it after a span's
// last fragment. Four fragments are always written, at tail .. tail + 3 of
// each slot's array (those past the span's undefined): each group of four
// slots is advanced by three vector additions, one per fragment as the scalar
// steps go, and turned into four runs of one slot each by a transpose, which
// the baseline instruction set does in eight shuffles. Most spans of a small
// triangle are one or two fragments: their values one by one, moved lane by
// lane out of the groups the set-up made them in, cost more than all of this.
static_assert(shortSpan <= 4 && batchRoom - shadingBatch >= 4, "a short span's four fragments fit");
[[gnu::always_inline]] inline void stepSpanEnd(const SpanStepping& stepping, FragmentBatch& batch, int tail,
                                               bool colors) {
    float* const first = batchLane(batch, 0) + tail;
    auto group = [&](int g, int slots) __attribute__((always_inline)) {
        const Lanes4 step = Lanes4::load(stepping.step + 4 * g);
        const Lanes4 r0 = Lanes4::load(stepping.value + 4 * g), r1 = r0 + step, r2 = r1 + step, r3 = r2 + step;
        const Lanes4::Native low01 = __builtin_shufflevector(r0.v, r1.v, 0, 4, 1, 5);
        const Lanes4::Native low23 = __builtin_shufflevector(r2.v, r3.v, 0, 4, 1, 5);
        Lanes4{__builtin_shufflevector(low01, low23, 0, 1, 4, 5)}.store(first + static_cast<size_t>(4 * g) * batchRoom);
        Lanes4{__builtin_shufflevector(low01, low23, 2, 3, 6, 7)}.store(first + static_cast<size_t>(4 * g + 1) * batchRoom);
        if (slots == 2) return;
        const Lanes4::Native high01 = __builtin_shufflevector(r0.v, r1.v, 2, 6, 3, 7);
        const Lanes4::Native high23 = __builtin_shufflevector(r2.v, r3.v, 2, 6, 3, 7);
        Lanes4{__builtin_shufflevector(high01, high23, 0, 1, 4, 5)}.store(first + static_cast<size_t>(4 * g + 2) * batchRoom);
        Lanes4{__builtin_shufflevector(high01, high23, 2, 3, 6, 7)}.store(first + static_cast<size_t>(4 * g + 3) * batchRoom);
    };
    static_assert(steppedCount == 10 && steppedColorCount == 14, "two groups of four slots and two more, or three and two");
    group(0, 4);
    group(1, 4);
    if (!colors) return group(2, 2);
    group(2, 4);
    group(3, 2);
}

// The same bits in vector lanes: one addition per fragment for all values at
// once, turned into the per-value arrays by an in-register transpose. Fewer
// than shortSpan fragments are stepped by the scalar code.
void stepSpanSimd(SpanStepping& stepping, int count, FragmentBatch& batch, int tail, bool colors = false);
// stepSpanSimd of the target chosen now, found once: the dispatch asks the
// vector library for its choice through a call of its own each time, a tenth of
// what stepping a span in lanes cost. Ask again after the choice may change.
using SpanLaneStepper = void (*)(SpanStepping& stepping, int count, FragmentBatch& batch, int tail, bool colors);
SpanLaneStepper spanLaneStepper();

} // namespace rv
