#pragma once

#include <cstdint>
#include <vector>

#include "picture/difference.h"
#include "picture/gl_pixels.h"

namespace rv {

// The current context's back buffer, width x height from the window's lower
// left corner: its colours and which pixels hold a fragment of the scene, both
// flipped to top row first. The depth buffer tells the scene from the
// background: the caption writes no depth.
Snapshot readBackBuffer(int width, int height);

// The back buffer into `pixels` (GlPixels), waiting for the GL to finish the
// frame; reusing the storage: fresh buffers of a large window's size
// cost a page fault every 4 KiB.
void readBackPixels(int width, int height, GlPixels& pixels);

// One pixel of the back buffer, (x, y) from the lower-left corner, read as
// readBackPixels reads every pixel: its bytes and its depth as a whole number.
struct GlPixel {
    std::uint8_t rgb[3] = {};
    std::uint32_t depth = 0;
};
GlPixel readBackPixel(int x, int y);

// GL rows [begin, end), counted from the bottom, into the same rows of `shot`,
// a snapshot of the pixels' size: flipped, and covered where the depth is not
// the cleared one. Rows apart may be converted on different threads.
void toSnapshot(const GlPixels& pixels, int begin, int end, Snapshot& shot);

} // namespace rv
