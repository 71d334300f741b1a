/*
 * Reads the GL back buffer into memory and turns it into a top-row-first snapshot. readBackPixels
 * fills reusable GlPixels with colour bytes and integer depth; toSnapshot flips the rows and marks
 * as covered those whose depth is not the cleared maximum; readBackBuffer chains the two for a
 * whole frame.
 */
#include "picture/gl_readback.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace rv {

Snapshot readBackBuffer(int width, int height) {
    GlPixels pixels;
    readBackPixels(width, height, pixels);
    // Sized here because toSnapshot writes into the snapshot without resizing it.
    Snapshot shot{RgbImage8(width, height), std::vector<std::uint8_t>(static_cast<size_t>(width) * height)};
    toSnapshot(pixels, 0, height, shot);
    return shot;
}

void readBackPixels(int width, int height, GlPixels& pixels) {
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    pixels.width = width;
    pixels.height = height;
    pixels.rgb.resize(count * 3);
    pixels.depth.resize(count);
    glReadBuffer(GL_BACK);
    // Rows are packed with no padding, matching the count * 3 bytes reserved; the default of 4
    // would pad each row of an odd width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // As whole numbers, the cleared depth 1.0 is the largest one; read as
    // floats the depth took ten times as long, a millisecond a frame of the
    // difference view.
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.rgb.data());
    glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, pixels.depth.data());
}

GlPixel readBackPixel(int x, int y) {
    GlPixel pixel;
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel.rgb);
    glReadPixels(x, y, 1, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &pixel.depth);
    return pixel;
}

void toSnapshot(const GlPixels& pixels, int begin, int end, Snapshot& shot) {
    const size_t row = static_cast<size_t>(pixels.width);
    for (int y = begin; y < end; ++y) {
        // GL row y goes to row height - 1 - y: with a height of 4, row 0 becomes row 3.
        const size_t from = static_cast<size_t>(y) * row, to = static_cast<size_t>(pixels.height - 1 - y) * row;
        std::copy_n(&pixels.rgb[from * 3], row * 3, &shot.picture.rgb[to * 3]);
        for (size_t x = 0; x < row; ++x)
            shot.covered[to + x] = pixels.depth[from + x] != std::numeric_limits<std::uint32_t>::max();
    }
}

} // namespace rv
