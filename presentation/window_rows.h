#pragma once

#include <cstdint>

#include "raster/frame_buffer.h"

namespace rv {

// Rows `rows` (counted from the bottom) of a width-wide picture of the
// window's pixels (bottom row first, 0xAARRGGBB) into the same rows of the
// current GL context's draw buffer, handed to the GL's own threads at once
// (glFlush), so that they are put on the screen while the caller goes on.
void showWindowRows(const std::uint32_t* pixels, int width, RowRange rows);

} // namespace rv
