#pragma once

namespace rv {

// How the software frame reaches the window.
enum class Presentation {
    // GL points: one per passing fragment as drawn with one thread, one per
    // covered pixel in row order once the bands are done with several.
    points,
    // The whole frame as the window's pixels, passed to the GL in runs of
    // rows as their bands finish.
    image,
};

} // namespace rv
