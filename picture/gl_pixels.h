#pragma once

#include <cstdint>
#include <vector>

namespace rv {

// The back buffer as the GL gives it, bottom row first: 3 bytes a pixel and
// the depth as whole numbers, the largest where nothing was drawn.
struct GlPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    std::vector<std::uint32_t> depth;
};

} // namespace rv
