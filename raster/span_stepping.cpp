#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "raster/span_stepping.cpp"
#include <hwy/foreach_target.h> // must precede highway.h

#include <hwy/highway.h>

#include "raster/span_stepping-inl.h"

#if HWY_ONCE
#include <utility>

namespace rv {

void stepSpanScalar(SpanStepping& stepping, int count, float* const out[steppedColorCount], bool colors) {
    // The values written out one by one at compile time: a loop over them costs a
    // compare per value and fragment, which the fuzzer's instrumented build pays
    // for with a call each (most of the time of a frame of many large polygons).
    auto step = [&]<size_t... c>(std::index_sequence<c...>) {
        for (int i = 0; i < count; ++i) ((out[c][i] = stepping.value[c], stepping.value[c] += stepping.step[c]), ...);
    };
    if (colors)
        step(std::make_index_sequence<steppedColorCount>{});
    else
        step(std::make_index_sequence<steppedCount>{});
}

HWY_EXPORT(StepSpan);

void stepSpanSimd(SpanStepping& stepping, int count, float* const out[steppedColorCount], bool colors) {
    HWY_DYNAMIC_DISPATCH(StepSpan)(stepping, count, out, colors);
}

} // namespace rv
#endif
