#include "app/window_text.h"

#include <algorithm>
#include <filesystem>

namespace rv {

namespace {

constexpr int margin = 4;

} // namespace

std::string windowTitle(const SceneFacts& facts) {
    if (facts.file.empty()) return "Class Framework";
    // The file's own name: it tells one model from another where a title bar or
    // task list has room for a few words, and a long folder path would push it
    // out of sight; the keys overlay shows the path as given.
    return "Class Framework \u2014 " + std::filesystem::path(facts.file).filename().string();
}

WindowText layoutWindowText(const std::string& notice, const OverlayText& overlay, int width, int height,
                            const MeasureText& measure) {
    WindowText out;
    PanelBox area{margin, margin, width - 2 * margin, height - 2 * margin};
    if (area.width <= 0 || area.height <= 0) return out;
    if (!notice.empty()) {
        const PanelLine line{"", notice};
        out.notice = layoutLines({&line, 1}, area, measure);
        if (out.notice.shown()) area.height = out.notice.box.y - margin - area.y;
    }
    if (!overlay.state.empty() && area.height > 0) {
        out.state = layoutLines(overlay.state, area, measure);
        if (out.state.shown()) area.height = out.state.box.y - 1 - area.y;
    }
    if (!overlay.keys.empty() && area.height > 0) {
        // The keys directly below the state, in at most their share of the window; a
        // smaller font, then "... (a larger window shows the rest)", where they need more.
        const int room = std::min(area.height, static_cast<int>(height * keysShare));
        out.keys = layoutLines(overlay.keys, {area.x, area.top() - room, area.width, room}, measure);
    }
    return out;
}

TextPanel layoutProbePanel(std::span<const PanelLine> lines, int px, int py, int width, int height,
                           const MeasureText& measure) {
    const PanelBox area{margin, margin, std::min(width - 2 * margin, probeWidth), height - 2 * margin};
    if (area.width <= 0 || area.height <= 0) return {};
    TextPanel panel = layoutLines(lines, area, measure);
    if (!panel.shown()) return panel;
    // Clear of the pixel by a few pixels, so that the marker around it shows too.
    constexpr int gap = 8;
    const PanelBox& box = panel.box;
    int x = px + gap;
    if (x + box.width > width - margin) x = px - gap - box.width;
    int y = py + gap;
    if (y + box.height > height - margin) y = py - gap - box.height;
    x = std::clamp(x, margin, std::max(margin, width - margin - box.width));
    y = std::clamp(y, margin, std::max(margin, height - margin - box.height));
    const int dx = x - box.x, dy = y - box.y;
    panel.box.x += dx;
    panel.box.y += dy;
    for (PanelText& text : panel.texts) {
        text.x += dx;
        text.y += dy;
    }
    for (PanelSwatch& swatch : panel.swatches) {
        swatch.x += dx;
        swatch.y += dy;
    }
    return panel;
}

} // namespace rv
