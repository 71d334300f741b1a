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

void divideStepsScalar(SpanStepping& stepping, const float ends[16], float n) {
    for (int c = 0; c < 16; ++c) stepping.step[c] = (ends[c] - stepping.value[c]) / n;
}

HWY_EXPORT(StepSpan);
HWY_EXPORT(DivideSteps);

void divideStepsSimd(SpanStepping& stepping, const float ends[16], float n) {
    // Dividing by a whole power of two is multiplying by its reciprocal, which is
    // exact: both round the same real number. The spans of small triangles, one
    // or two columns wide, then cost no division at all.
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(n);
    if ((bits & 0x7fffffu) == 0 && n != 0) {
        const float reciprocal = 1 / n;
        for (int c = 0; c < 16; ++c) stepping.step[c] = (ends[c] - stepping.value[c]) * reciprocal;
        return;
    }
    HWY_DYNAMIC_DISPATCH(DivideSteps)(stepping, ends, n);
}

void stepSpanSimd(SpanStepping& stepping, int count, float* const out[steppedColorCount], bool colors) {
    HWY_DYNAMIC_DISPATCH(StepSpan)(stepping, count, out, colors);
}

} // namespace rv
#endif
