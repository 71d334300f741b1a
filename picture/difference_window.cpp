#include "picture/difference_window.h"

#include <limits>

#include "picture/difference_pixel.h"

namespace rv {

DifferenceTally differenceWindowRows(const Snapshot& software, const GlPixels& opengl, RowRange rows,
                                     std::uint32_t* window) {
    using namespace difference_pixel;
    const Ramp& colours = ramp();
    // The cleared depth 1.0 read as a whole number: the largest one.
    constexpr std::uint32_t cleared = std::numeric_limits<std::uint32_t>::max();
    DifferenceCounts c;
    long sum = 0;
    const size_t width = static_cast<size_t>(opengl.width);
    for (int y = rows.begin; y < rows.end; ++y) {
        // The software picture's rows go down from the top, the GL's and the window's up from the bottom.
        const size_t fromTop = static_cast<size_t>(opengl.height - 1 - y) * width;
        const size_t fromBottom = static_cast<size_t>(y) * width;
        const std::uint8_t* s = software.picture.rgb.data() + fromTop * 3;
        const std::uint8_t* byS = software.covered.data() + fromTop;
        const std::uint8_t* g = opengl.rgb.data() + fromBottom * 3;
        const std::uint32_t* depth = opengl.depth.data() + fromBottom;
        std::uint32_t* out = window + fromBottom;
        for (size_t x = 0; x < width; ++x, s += 3, g += 3) {
            std::uint8_t p[3];
            differencePixel(s, g, byS[x] != 0, depth[x] != cleared, colours, c, sum, p);
            out[x] = 0xff000000u | static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
        }
    }
    DifferenceTally tally;
    tally.counts = c;
    tally.sum = sum;
    return tally;
}

} // namespace rv
