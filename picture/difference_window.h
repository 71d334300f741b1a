#pragma once

#include <cstdint>

#include "picture/difference.h"
#include "picture/gl_pixels.h"
#include "raster/frame_buffer.h"

namespace rv {

// Rows `rows` (counted from the bottom) of differenceImage of `software` and
// the read-back `opengl`, straight into the window's pixels: `window` holds
// width * height of them, bottom row first, 0xAARRGGBB with an opaque alpha,
// the order in which the window stores them. The same colours and tallies as
// differenceRows, without the OpenGL snapshot and the RGB picture between:
// the difference view only shows them, and the copies cost a 1920 x 1080 frame
// milliseconds. Rows apart may be worked on different threads.
DifferenceTally differenceWindowRows(const Snapshot& software, const GlPixels& opengl, RowRange rows,
                                     std::uint32_t* window);

} // namespace rv
