#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "raster/span_stepping.cpp"
#include <hwy/foreach_target.h> // must precede highway.h

#include <hwy/highway.h>

#include "raster/span_stepping-inl.h"

#if HWY_ONCE
#include <bit>
#include <cstdint>
#include <utility>

#include "raster/chosen_target.h"

namespace rv {

void stepSpanScalar(SpanStepping& stepping, int count, FragmentBatch& batch, int tail, bool colors) {
    // The values written out one by one at compile time, in locals that no store
    // into the batch can alias: a loop over them costs a compare per value and
    // fragment (which the fuzzer's instrumented build pays for with a call
    // each), and values read back from `stepping` after every store cost a load each.
    float* const first = batchLane(batch, 0) + tail;
    auto step = [&]<size_t... c>(std::index_sequence<c...>) {
        float value[] = {stepping.value[c]...};
        const float by[] = {stepping.step[c]...};
        for (int i = 0; i < count; ++i) ((first[c * batchRoom + static_cast<size_t>(i)] = value[c], value[c] += by[c]), ...);
        ((stepping.value[c] = value[c]), ...);
    };
    if (colors)
        step(std::make_index_sequence<steppedColorCount>{});
    else
        step(std::make_index_sequence<steppedCount>{});
}

void startSpanScalar(SpanStepping& stepping, const Edge& left, const Edge& right, float n, int column, int skipped,
                     bool colors) {
    float* const value = stepping.value;
    float* const step = stepping.step;
    for (int c = 0; c < slot::plainCount; ++c) {
        value[c] = left.value[c];
        step[c] = (right.value[c] - left.value[c]) / n;
    }
    // Per-row change of s/w and t/w, blended across the span: the vertical texture derivatives.
    value[spanSlot::rowStepS] = left.dValue[slot::sOverW];
    value[spanSlot::rowStepT] = left.dValue[slot::tOverW];
    step[spanSlot::rowStepS] = (right.dValue[slot::sOverW] - left.dValue[slot::sOverW]) / n;
    step[spanSlot::rowStepT] = (right.dValue[slot::tOverW] - left.dValue[slot::tOverW]) / n;
    value[spanSlot::column] = static_cast<float>(column);
    step[spanSlot::column] = 1;
    if (colors) {
        const float perColumn = 1 / n;
        for (int c = slot::plainCount; c < slot::count; ++c) {
            value[spanSlotOf(c)] = left.value[c];
            step[spanSlotOf(c)] = (right.value[c] - left.value[c]) * perColumn;
        }
    }
    if (skipped == 0) return;
    const float k = static_cast<float>(skipped);
    const int stepped = colors ? steppedColorCount : steppedCount;
    for (int c = 0; c < stepped; ++c)
        if (c != spanSlot::column) value[c] += k * step[c];
}

HWY_EXPORT(StepSpan);

void stepSpanSimd(SpanStepping& stepping, int count, FragmentBatch& batch, int tail, bool colors) {
    HWY_DYNAMIC_DISPATCH(StepSpan)(stepping, count, batch, tail, colors);
}

SpanLaneStepper spanLaneStepper() { return chosenEntry(HWY_DISPATCH_TABLE(StepSpan)); }

} // namespace rv
#endif
