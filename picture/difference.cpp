/*
 * Builds the difference picture and its counts from two snapshots, passing each pixel to
 * differencePixel so every caller writes the same bytes. differenceImage runs differenceRows over
 * all rows at once. DifferenceTally lets row ranges be counted apart and then combined. The file
 * also formats counts as one line and compares two plain pictures pixel by pixel.
 */
#include "picture/difference.h"

#include <algorithm>
#include <cstdio>

#include "picture/difference_pixel.h"

namespace rv {

namespace difference_pixel {

// A function-local static, built on the first call and shared afterwards.
const Ramp& ramp() {
    static const Ramp colours;
    return colours;
}

} // namespace difference_pixel

RgbImage8 differenceImage(const Snapshot& software, const Snapshot& opengl, DifferenceCounts& counts) {
    RgbImage8 out(software.picture.width, software.picture.height);
    // total() turns the summed differences into the mean.
    counts = differenceRows(software, opengl, 0, out.height, out).total();
    return out;
}

void DifferenceTally::add(const DifferenceTally& other) {
    counts.both += other.counts.both;
    counts.equal += other.counts.equal;
    counts.close += other.counts.close;
    counts.softwareOnly += other.counts.softwareOnly;
    counts.openglOnly += other.counts.openglOnly;
    // Taken as a maximum, not a sum, so combining tallies in any order gives the same result.
    counts.largest = std::max(counts.largest, other.counts.largest);
    sum += other.sum;
}

DifferenceCounts DifferenceTally::total() const {
    DifferenceCounts c = counts;
    // With a sum of 30 over 20 pixels the mean is 1.5. When no pixel was drawn by both, it is 0
    // rather than a division by zero.
    c.mean = c.both ? static_cast<double>(sum) / c.both : 0;
    return c;
}

DifferenceTally differenceRows(const Snapshot& software, const Snapshot& opengl, int top, int bottom, RgbImage8& out) {
    using namespace difference_pixel;
    const Ramp& colours = ramp();
    DifferenceCounts c;
    long sum = 0;
    // The index of the first pixel of row `top`. For example, row 2 of a 100-wide picture starts
    // at pixel 200, byte 600.
    const size_t first = static_cast<size_t>(top) * static_cast<size_t>(software.picture.width);
    const size_t pixels = static_cast<size_t>(bottom - top) * static_cast<size_t>(software.picture.width);
    const std::uint8_t* s = software.picture.rgb.data() + first * 3;
    const std::uint8_t* g = opengl.picture.rgb.data() + first * 3;
    std::uint8_t* p = out.rgb.data() + first * 3;
    // The colour pointers step 3 bytes per pixel, while i indexes the one-byte-per-pixel coverage.
    for (size_t k = 0; k < pixels; ++k, s += 3, g += 3, p += 3) {
        const size_t i = first + k;
        differencePixel(s, g, software.covered[i], opengl.covered[i], colours, c, sum, p);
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
    // snprintf cuts the line at 255 characters plus the terminator.
    return line;
}

PictureComparison comparePictures(const RgbImage8& a, const RgbImage8& b) {
    PictureComparison c;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const int d = difference_pixel::largestChannelDifference(a.pixel(x, y), b.pixel(x, y));
            // The comparison adds 1 for each pixel that differs at all.
            c.differing += d > 0;
            c.largest = std::max(c.largest, d);
        }
    return c;
}

} // namespace rv
