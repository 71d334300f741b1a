#pragma once

#include "math/color.h"
#include "raster/pixel_sink.h"

namespace rv {

// What one draw writes besides the depth, given with the draw rather than left
// set on the FrameBuffer: a mode left on from one caller's frame would have the
// next caller's frame send points through a sink that is gone, or pay for
// colours and records nobody reads.
struct FrameTargets {
    // Keep each passing fragment's red, green and blue in the frame, over
    // `background`: the frame as a whole, to present, compare or save.
    bool colors = false;
    Color background{1, 1, 1, 1};
    // Keep what span filling computed for the fragment each pixel shows (level
    // of detail, texture coordinates, normal, span), for the false-colour views.
    bool records = false;
    // Receives passing fragments, one thread at a time; null for none.
    PixelSink* sink = nullptr;
};

} // namespace rv
