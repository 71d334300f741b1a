/*
 * Colours the frame's depth and fragment records as one view, white where no fragment was drawn,
 * and turns those colours into the picture the window shows.
 */
#include "inspection/inspection_picture.h"

#include <vector>

#include "picture/window_bytes.h"

namespace rv {

RgbImage8 inspectionPicture(const FrameBuffer& frame, InspectionView view) {
    constexpr float white[3] = {1, 1, 1};
    const std::vector<float> colours =
        inspectionColours(view, {frame.width(), frame.height(), frame.depth(), frame.records()}, white);
    return windowPicture(colours.data(), frame.width(), frame.height());
}

} // namespace rv
