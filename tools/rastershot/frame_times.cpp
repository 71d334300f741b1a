/*
 * Reduces per-frame timings in milliseconds to a median and a minimum. It also renders one
 * renderer's report as a single-line JSON object, in which absent counts, thread numbers or GL
 * timings appear as null.
 */
#include "tools/rastershot/frame_times.h"

#include <algorithm>
#include <cstdio>

namespace rv {

// Takes the vector by value, so sorting leaves the caller's copy alone; an empty list returns a
// value-initialised FrameTimes. Odd counts take the middle value, {3, 1, 2} giving 2; even counts
// average the middle two, {4, 1, 3, 2} giving 2.5. The minimum is the first sorted value.
FrameTimes summarise(std::vector<double> ms) {
    if (ms.empty()) return {};
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    const double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    return {median, ms.front()};
}

namespace {

std::string number(long value) { return std::to_string(value); }

std::string milliseconds(double value) {
    char text[32];
    // Always three decimals, so 2.5 prints as 2.500.
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

} // namespace

std::string toJson(const RendererReport& r) {
    // Pointer-to-member lambdas let one helper print any count or timing field, giving null when
    // the whole optional is absent; the main times are always present and printed directly.
    auto count = [&](long RenderStats::*field) { return r.counts ? number((*r.counts).*field) : "null"; };
    auto time = [](const std::optional<FrameTimes>& t, double FrameTimes::*field) {
        return t ? milliseconds((*t).*field) : "null";
    };
    return std::string("{\"renderer\": \"") + r.renderer + "\", \"width\": " + number(r.width) +
           ", \"height\": " + number(r.height) + ", \"frames\": " + number(r.frames) +
           ", \"threads\": " + (r.threads ? number(*r.threads) : "null") +
           ", \"fragmentsCovered\": " + count(&RenderStats::fragmentsCovered) +
           ", \"fragmentsPlotted\": " + count(&RenderStats::fragmentsPlotted) +
           ", \"spans\": " + count(&RenderStats::spans) + ", \"medianMs\": " + milliseconds(r.times.medianMs) +
           ", \"minMs\": " + milliseconds(r.times.minMs) +
           ", \"glPointsMedianMs\": " + time(r.glPoints, &FrameTimes::medianMs) +
           ", \"glPointsMinMs\": " + time(r.glPoints, &FrameTimes::minMs) +
           ", \"glImageMedianMs\": " + time(r.glImage, &FrameTimes::medianMs) +
           ", \"glImageMinMs\": " + time(r.glImage, &FrameTimes::minMs) + "}";
}

} // namespace rv
