#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "picture/difference.h"

// The colour and the counts of one pixel of the difference picture, shared by
// the picture's rows and the window's pixels so that both show the same bytes.
namespace rv::difference_pixel {

inline void put(std::uint8_t* p, int r, int g, int b) {
    p[0] = static_cast<std::uint8_t>(r);
    p[1] = static_cast<std::uint8_t>(g);
    p[2] = static_cast<std::uint8_t>(b);
}

inline int lumaOf(const std::uint8_t* in) { return (299 * in[0] + 587 * in[1] + 114 * in[2]) / 1000; }

// Pixels both drew alike: the picture's shapes in mid greys (96 to 223), visible
// without competing with the colours.
inline void putDimmed(std::uint8_t* out, const std::uint8_t* in) {
    const int grey = 96 + lumaOf(in) / 2;
    put(out, grey, grey, grey);
}

// What neither drew: darker than anything drawn alike (0 to 63), so that a model
// the colour of the background still stands out. In the same greys as the
// model, a black model on black showed as an empty window.
inline void putBackground(std::uint8_t* out, const std::uint8_t* in) {
    const int grey = lumaOf(in) / 4;
    put(out, grey, grey, grey);
}

// Yellow for a difference of 1, dark red for 255; the square root spreads the
// small differences, which are the common ones, over more of the ramp.
inline void putDifference(std::uint8_t* out, int difference) {
    const double t = std::sqrt((difference - 1) / 254.0);
    using namespace rv::difference;
    put(out, static_cast<int>(smallest[0] - (smallest[0] - largest[0]) * t), static_cast<int>(smallest[1] * (1 - t)), 0);
}

// The ramp for every difference, worked out once: a square root per pixel
// cost the viewer's difference view a millisecond on a window full of it.
struct Ramp {
    std::uint8_t colour[256][3] = {};
    Ramp() {
        for (int d = 1; d < 256; ++d) putDifference(colour[d], d);
    }
};
const Ramp& ramp();

inline int largestChannelDifference(const std::uint8_t* a, const std::uint8_t* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

// One pixel: `s` and `g` the renderers' bytes, whether each drew there; the
// colour into `out`, the pixel counted in `c` and its difference added to `sum`.
// Counted by the caller in locals: counters reached through a pointer that
// aliases the output would be reloaded and stored at every pixel.
inline void differencePixel(const std::uint8_t* s, const std::uint8_t* g, bool bySoftware, bool byOpenGL,
                            const Ramp& ramp, DifferenceCounts& c, long& sum, std::uint8_t* out) {
    if (bySoftware && byOpenGL) {
        ++c.both;
        const int d = largestChannelDifference(s, g);
        sum += d;
        c.close += d <= difference::close;
        c.largest = std::max(c.largest, d);
        if (d == 0) {
            ++c.equal;
            putDimmed(out, s);
        } else {
            std::copy_n(ramp.colour[d], 3, out);
        }
    } else if (bySoftware) {
        ++c.softwareOnly;
        std::copy_n(difference::softwareOnly, 3, out);
    } else if (byOpenGL) {
        ++c.openglOnly;
        std::copy_n(difference::openglOnly, 3, out);
    } else {
        // Background, with the caption's pixels as background too: it is not the scene.
        putBackground(out, s);
    }
}

} // namespace rv::difference_pixel
