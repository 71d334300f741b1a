#pragma once

#include <span>
#include <string>
#include <vector>

#include "app/key_table.h"
#include "view/shown_scene.h"
#include "overlay/text_panel.h"

namespace rv {

// The viewer's own panels over the picture: the notice along the top, the keys
// overlay below it (what is shown and the state, then the keys), all from the
// top-left corner of a width x height window.
struct WindowText {
    TextPanel notice;
    TextPanel state;
    TextPanel keys;
};

// The keys' panel takes at most this share of the window's height, so that
// the picture stays in sight beside the overlay.
constexpr double keysShare = 0.5;

// The window's title: "Class Framework", and with a model " — " and the file's own name.
std::string windowTitle(const SceneFacts& facts);

// An empty notice or no overlay lines leaves that panel out.
WindowText layoutWindowText(const std::string& notice, const OverlayText& overlay, int width, int height,
                            const MeasureText& measure);

// The probe's panel beside its pixel (px, py), counted from the lower-left
// corner: above and to the right of it where there is room, else on the side
// that has it, so that the pixel itself stays in sight. At most probeWidth wide.
constexpr int probeWidth = 420;
TextPanel layoutProbePanel(std::span<const PanelLine> lines, int px, int py, int width, int height,
                           const MeasureText& measure);

} // namespace rv
