#include "picture/difference.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rv {

namespace {

void put(std::uint8_t* p, int r, int g, int b) {
    p[0] = static_cast<std::uint8_t>(r);
    p[1] = static_cast<std::uint8_t>(g);
    p[2] = static_cast<std::uint8_t>(b);
}

int lumaOf(const std::uint8_t* in) { return (299 * in[0] + 587 * in[1] + 114 * in[2]) / 1000; }

// Pixels both drew alike: the picture's shapes in mid greys (96 to 223), visible
// without competing with the colours.
void putDimmed(std::uint8_t* out, const std::uint8_t* in) {
    const int grey = 96 + lumaOf(in) / 2;
    put(out, grey, grey, grey);
}

// What neither drew: darker than anything drawn alike (0 to 63), so that a model
// the colour of the background still stands out. In the same greys as the
// model, a black model on black showed as an empty window.
void putBackground(std::uint8_t* out, const std::uint8_t* in) {
    const int grey = lumaOf(in) / 4;
    put(out, grey, grey, grey);
}

// Yellow for a difference of 1, dark red for 255; the square root spreads the
// small differences, which are the common ones, over more of the ramp.
void putDifference(std::uint8_t* out, int difference) {
    const double t = std::sqrt((difference - 1) / 254.0);
    using namespace rv::difference;
    put(out, static_cast<int>(smallest[0] - (smallest[0] - largest[0]) * t), static_cast<int>(smallest[1] * (1 - t)), 0);
}

// The ramp for every difference, worked out once: a square root per pixel
// cost the viewer's difference view a millisecond on a window full of it.
struct DifferenceRamp {
    std::uint8_t colour[256][3] = {};
    DifferenceRamp() {
        for (int d = 1; d < 256; ++d) putDifference(colour[d], d);
    }
};

int largestChannelDifference(const std::uint8_t* a, const std::uint8_t* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

} // namespace

RgbImage8 differenceImage(const Snapshot& software, const Snapshot& opengl, DifferenceCounts& counts) {
    RgbImage8 out(software.picture.width, software.picture.height);
    counts = differenceRows(software, opengl, 0, out.height, out).total();
    return out;
}

void DifferenceTally::add(const DifferenceTally& other) {
    counts.both += other.counts.both;
    counts.equal += other.counts.equal;
    counts.close += other.counts.close;
    counts.softwareOnly += other.counts.softwareOnly;
    counts.openglOnly += other.counts.openglOnly;
    counts.largest = std::max(counts.largest, other.counts.largest);
    sum += other.sum;
}

DifferenceCounts DifferenceTally::total() const {
    DifferenceCounts c = counts;
    c.mean = c.both ? static_cast<double>(sum) / c.both : 0;
    return c;
}

DifferenceTally differenceRows(const Snapshot& software, const Snapshot& opengl, int top, int bottom, RgbImage8& out) {
    static const DifferenceRamp ramp;
    // Counted in locals: bytes written through a pointer may alias anything, so
    // counters in `counts` would be reloaded and stored at every pixel.
    DifferenceCounts c;
    long sum = 0;
    const size_t first = static_cast<size_t>(top) * static_cast<size_t>(software.picture.width);
    const size_t pixels = static_cast<size_t>(bottom - top) * static_cast<size_t>(software.picture.width);
    const std::uint8_t* s = software.picture.rgb.data() + first * 3;
    const std::uint8_t* g = opengl.picture.rgb.data() + first * 3;
    std::uint8_t* p = out.rgb.data() + first * 3;
    for (size_t k = 0; k < pixels; ++k, s += 3, g += 3, p += 3) {
        const size_t i = first + k;
        const bool bySoftware = software.covered[i], byOpenGL = opengl.covered[i];
        if (bySoftware && byOpenGL) {
            ++c.both;
            const int d = largestChannelDifference(s, g);
            sum += d;
            c.close += d <= difference::close;
            c.largest = std::max(c.largest, d);
            if (d == 0) {
                ++c.equal;
                putDimmed(p, s);
            } else {
                std::copy_n(ramp.colour[d], 3, p);
            }
        } else if (bySoftware) {
            ++c.softwareOnly;
            std::copy_n(difference::softwareOnly, 3, p);
        } else if (byOpenGL) {
            ++c.openglOnly;
            std::copy_n(difference::openglOnly, 3, p);
        } else {
            // Background, with the caption's pixels as background too: it is not the scene.
            putBackground(p, s);
        }
    }
    DifferenceTally tally;
    tally.counts = c;
    tally.sum = sum;
    return tally;
}

std::string describe(const DifferenceCounts& c) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "difference: %ld pixels drawn by both (%ld equal, %ld differ, %ld within %d/255; largest channel "
                  "difference %d/255, mean %.2f/255), %ld by software only, %ld by OpenGL only",
                  c.both, c.equal, c.both - c.equal, c.close, difference::close, c.largest, c.mean, c.softwareOnly,
                  c.openglOnly);
    return line;
}

PictureComparison comparePictures(const RgbImage8& a, const RgbImage8& b) {
    PictureComparison c;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const int d = largestChannelDifference(a.pixel(x, y), b.pixel(x, y));
            c.differing += d > 0;
            c.largest = std::max(c.largest, d);
        }
    return c;
}

} // namespace rv
