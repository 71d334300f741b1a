#pragma once

namespace rv {

// v clamped to [0, 1], with -0 and NaN taken as 0: a colour channel, a texture
// coordinate or a weight that is then defined whatever the arithmetic gave.
inline float clampUnit(float v) {
    if (!(v > 0)) return 0;
    return v < 1 ? v : 1;
}

} // namespace rv
