#include "raster/row_clearing.h"

#include <cstring>

namespace rv {

namespace {

// `pixels` copies of one pixel's `stride` floats. Sixteen pixels are a whole
// number of vectors of any width; each fixed-size copy of them becomes plain
// vector stores, where a loop storing the floats (std::fill too) stays one
// float at a time.
template <std::size_t stride> void repeatPixel(float* out, std::size_t pixels, const float (&pixel)[stride]) {
    constexpr std::size_t group = 16;
    float pattern[group * stride];
    for (std::size_t k = 0; k < group; ++k) std::memcpy(pattern + k * stride, pixel, sizeof pixel);
    std::size_t i = 0;
    for (; i + group <= pixels; i += group) std::memcpy(out + i * stride, pattern, sizeof pattern);
    for (; i < pixels; ++i) std::memcpy(out + i * stride, pixel, sizeof pixel);
}

} // namespace

void clearDepth(float* depth, std::size_t pixels, float marker) {
    const float pixel[1] = {marker};
    repeatPixel(depth, pixels, pixel);
}

void clearColors(float* rgb, std::size_t pixels, const Color& background) {
    const float pixel[3] = {background.r, background.g, background.b};
    repeatPixel(rgb, pixels, pixel);
}

void clearUndrawnColors(float* rgb, const float* depth, std::size_t pixels, float marker, const Color& background) {
    constexpr std::size_t group = 16;
    const float pixel[3] = {background.r, background.g, background.b};
    float pattern[group * 3];
    for (std::size_t k = 0; k < group; ++k) std::memcpy(pattern + k * 3, pixel, sizeof pixel);
    // Sixteen depths compared at once, four vectors of four (a loop of compares stayed one float at a time),
    // the lanes' answers combined as two 64-bit halves rather than summed lane by lane: a group all drawn or
    // all undrawn, most of them, takes no branch per pixel.
    using Quad = float __attribute__((vector_size(16)));
    using Lanes = int __attribute__((vector_size(16)));
    using Halves = unsigned long long __attribute__((vector_size(16)));
    const Quad empty{marker, marker, marker, marker};
    std::size_t i = 0;
    for (; i + group <= pixels; i += group) {
        Quad d[4];
        std::memcpy(d, depth + i, sizeof d);
        // Each lane all ones where the depth is the marker.
        const Lanes e0 = d[0] == empty, e1 = d[1] == empty, e2 = d[2] == empty, e3 = d[3] == empty;
        const Halves any = reinterpret_cast<Halves>((e0 | e1) | (e2 | e3));
        if ((any[0] | any[1]) == 0) continue;
        const Halves all = reinterpret_cast<Halves>((e0 & e1) & (e2 & e3));
        if ((all[0] & all[1]) == ~0ULL) {
            std::memcpy(rgb + i * 3, pattern, sizeof pattern);
            continue;
        }
        // A group along an outline: chosen pixel by pixel without a branch, which the outline's ragged
        // edge would mispredict.
        for (std::size_t k = i; k < i + group; ++k) {
            const bool undrawnHere = depth[k] == marker;
            float* const p = rgb + k * 3;
            for (int c = 0; c < 3; ++c) p[c] = undrawnHere ? pixel[c] : p[c];
        }
    }
    for (; i < pixels; ++i)
        if (depth[i] == marker) std::memcpy(rgb + i * 3, pixel, sizeof pixel);
}

} // namespace rv
