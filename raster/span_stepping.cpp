#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "raster/span_stepping.cpp"
#include <hwy/foreach_target.h> // must precede highway.h

#include <hwy/highway.h>

#include "raster/span_stepping-inl.h"

#if HWY_ONCE
#include <bit>
#include <cstdint>
#include <utility>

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

void startSpanScalar(SpanStepping& stepping, const float ends[16], float n, int skipped, bool colors) {
    for (int c = 0; c < steppedCount; ++c) stepping.step[c] = (ends[c] - stepping.value[c]) / n;
    finishSpanSteps(stepping, ends, n, colors);
    if (skipped == 0) return;
    const float k = static_cast<float>(skipped);
    const int stepped = colors ? steppedColorCount : steppedCount;
    for (int c = 0; c < stepped; ++c)
        if (c != spanSlot::column) stepping.value[c] += k * stepping.step[c];
}

HWY_EXPORT(StepSpan);
HWY_EXPORT(StartSpan);

void startSpanSimd(SpanStepping& stepping, const float ends[16], float n, int skipped, bool colors) {
    HWY_DYNAMIC_DISPATCH(StartSpan)(stepping, ends, n, skipped, colors);
}

void stepSpanSimd(SpanStepping& stepping, int count, FragmentBatch& batch, int tail, bool colors) {
    HWY_DYNAMIC_DISPATCH(StepSpan)(stepping, count, batch, tail, colors);
}

} // namespace rv
#endif
