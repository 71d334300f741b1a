/*
 * Keeps every key binding, mouse gesture and overlay state item in constant tables that the rest
 * of the window reads through spans. Key presses are matched by scanning `bindings` for the
 * character, and each entry's function changes the scene or view and returns the effect and notice
 * for the caller to carry out. `overlayLines` builds the overlay from the same tables: a state
 * line made from `states`, then one line per binding and one line for all mouse gestures.
 * `keysHelpText` lays the same entries out as --help's two columns, wrapping each description with
 * `helpDescription`.
 */
#include "app/key_table.h"

#include <algorithm>
#include <cstdio>

namespace rv {

const std::string_view presentationSpeeds =
    "one image is faster at every size measured, by most where the square fills a large window "
    "(README.md, performance table: figures measured by scripts/make-numbers.py)";

namespace {

const char* onOff(bool on) { return on ? "on" : "off"; }

const char* presentationName(Presentation p) { return p == Presentation::image ? "one image" : "GL points"; }

// Most toggles just ask for a new frame; an empty notice here means the caller shows no notice at
// all.
KeyOutcome redraw(std::string notice = {}) { return {InputEffect::redraw, std::move(notice)}; }

// Entry order is the order the overlay and --help list the keys. Lookups take the first entry
// whose codes hold the character, so a character placed in two entries acts only through the
// earlier one.
constexpr KeyBinding bindings[] = {
    {"h?", "h, ?, F1", "these keys and the state on/off",
     [](Scene&, ViewState& v) {
         v.overlay = !v.overlay;
         return redraw();
     }},
    {"g", "g", "OpenGL / software renderer (from the difference view: back)",
     [](Scene& s, ViewState& v) {
         // Leaving the difference view must not also swap the renderer, or 'd' 'g'
         // would land on the other renderer than the one the person had chosen.
         if (v.display == Display::difference)
             v.display = Display::renderer;
         else
             s.useOpenGL = !s.useOpenGL;
         return redraw();
     }},
    {"d", "d", "difference of both renderers / back",
     [](Scene&, ViewState& v) {
         v.display = v.display == Display::difference ? Display::renderer : Display::difference;
         return redraw();
     }},
    {"a", "a", "mip-mapping on/off (both renderers)",
     [](Scene& s, ViewState&) {
         s.mipmapping = !s.mipmapping;
         return redraw(std::string("mip-mapping ") + onOff(s.mipmapping));
     }},
    {"c", "c", "clipping of the software path on/off",
     [](Scene& s, ViewState&) {
         s.clipping = !s.clipping;
         return redraw(std::string("software clipping ") + onOff(s.clipping) +
                       (s.clipping ? "" : ": what lies behind the eye shows mirrored"));
     }},
    {"l", "l", "OpenGL path's lighting on/off (and the software path's under m)",
     [](Scene& s, ViewState&) {
         s.lightingEnabled = !s.lightingEnabled;
         return redraw(std::string("OpenGL lighting ") + onOff(s.lightingEnabled));
     }},
    {"m", "m", "software shading as OpenGL's / the software path's own",
     [](Scene& s, ViewState&) {
         s.matchOpenGL = !s.matchOpenGL;
         return redraw(s.matchOpenGL ? "software shading as OpenGL: lighting per vertex, decal textures, no bump map"
                                     : "software shading: its own, per fragment with the bump map");
     }},
    {"v", "v", "software frame's false colours: depth, lod, normal, texcoord, spans",
     [](Scene& s, ViewState& v) -> KeyOutcome {
         // The views show the software frame's own values; the OpenGL path and the difference have none.
         if (s.useOpenGL || v.display == Display::difference)
             return redraw("v shows the software frame's false-colour views: switch to the software path first (g)");
         v.inspection = nextView(v.inspection);
         return redraw();
     }},
    {"p", "p", "software frame as GL points / one image",
     [](Scene&, ViewState& v) {
         v.present = v.present == Presentation::points ? Presentation::image : Presentation::points;
         return redraw(std::string("software frame as ") + presentationName(v.present) +
                       (v.present == Presentation::image ? " (the faster)" : " (the slower)") +
                       "; the same pixels either way");
     }},
    {"r", "r", "back to the start-up view (spin, tilt, zoom, pan)",
     [](Scene&, ViewState& v) {
         // Passing the current model radius keeps the start pose scaled to the model being shown
         // rather than to the square.
         v.pose = startPose(v.pose.modelRadius);
         return redraw();
     }},
    {"u", "u", "turn the model to its next up axis: x, y, z, -x, -y, -z",
     [](Scene&, ViewState&) { return KeyOutcome{InputEffect::turnUp, {}}; }},
    {"f", "f", "frame the scene from this direction (zoom and pan reset)",
     [](Scene&, ViewState& v) {
         // Only zoom and pan go back to their defaults; spin and tilt stay, which is what keeps
         // the current viewing direction.
         v.pose.zoom = ViewPose{}.zoom;
         v.pose.panX = v.pose.panY = 0;
         return redraw(v.pose.modelRadius > 0 ? "framed: the model fills 80 % of the window's shorter side"
                                               : "framed: the square at its start-up distance");
     }},
    {"b", "b", "background white / grey / black (both renderers)",
     [](Scene&, ViewState& v) {
         v.background = nextBackground(v.background);
         return redraw("background " + std::string(backgroundName(v.background)));
     }},
    {"s", "s", "save the view's software, OpenGL and difference pictures",
     [](Scene&, ViewState&) { return KeyOutcome{InputEffect::save, {}}; }},
    {"q\x1b", "q, ESC", "quit", [](Scene&, ViewState&) { return KeyOutcome{InputEffect::quit, {}}; }},
};

// These entries are text for the overlay and --help only; the gestures themselves are handled by
// applyMouseButton and applyMouseMotion.
constexpr MouseBinding mouseActions[] = {
    {"left drag", "spin and tilt"},
    {"right drag", "pan"},
    {"wheel", "zoom in and out"},
    {"middle click", "probe: both renderers' values at the pixel"},
};

// Before the first frame `lastFrameMs` is negative, so the overlay shows "-". Otherwise one
// decimal is kept, e.g. 12.345 becomes "12.3 ms".
std::string frameTime(double ms) {
    if (ms < 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", ms);
    return text;
}

// Items appear in this order, joined into one line. Those with an `onlyWithKey` character are
// dropped unless some binding acts on that character.
constexpr StateLine states[] = {
    {"renderer",
     [](const Scene& s, const ViewState& v, const WindowFacts&) -> std::string {
         if (v.display == Display::difference) return "difference of both";
         return s.useOpenGL ? "OpenGL" : "software";
     }},
    {"mip-mapping",
     [](const Scene& s, const ViewState&, const WindowFacts&) -> std::string {
         return std::string("mip-mapping ") + onOff(s.mipmapping);
     }},
    {"clipping",
     [](const Scene& s, const ViewState&, const WindowFacts&) -> std::string {
         return std::string("clipping ") + onOff(s.clipping);
     }},
    {"OpenGL lighting",
     [](const Scene& s, const ViewState&, const WindowFacts&) -> std::string {
         return std::string("GL lighting ") + onOff(s.lightingEnabled);
     },
     'l'},
    {"software shading",
     [](const Scene& s, const ViewState&, const WindowFacts&) -> std::string {
         return s.matchOpenGL ? "shading as OpenGL" : "own shading";
     },
     'm'},
    {"false-colour view",
     [](const Scene&, const ViewState& v, const WindowFacts&) -> std::string {
         // Empty for the plain picture, so the state line leaves the item out instead of naming
         // the default.
         return v.inspection == InspectionView::picture ? "" : std::string(viewName(v.inspection)) + " view";
     }},
    {"background",
     [](const Scene&, const ViewState& v, const WindowFacts&) -> std::string {
         return "background " + std::string(backgroundName(v.background));
     }},
    {"threads",
     [](const Scene&, const ViewState&, const WindowFacts& f) -> std::string {
         // Shows "1 thread" and otherwise "threads", including for zero.
         return std::to_string(f.threads) + (f.threads == 1 ? " thread" : " threads");
     }},
    {"presentation",
     [](const Scene&, const ViewState& v, const WindowFacts&) -> std::string { return presentationName(v.present); }},
    {"SIMD target", [](const Scene&, const ViewState&, const WindowFacts& f) { return f.simdTarget; }},
    {"window",
     [](const Scene&, const ViewState&, const WindowFacts& f) {
         return std::to_string(f.width) + " x " + std::to_string(f.height);
     }},
    {"last frame",
     [](const Scene&, const ViewState&, const WindowFacts& f) { return "frame " + frameTime(f.lastFrameMs); }},
};

// 1234567 as "1 234 567", as the README's tables write counts.
std::string grouped(long n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A space goes before each digit that starts a group of three counted from the right. For
        // "1234567" (7 digits) that happens at i = 1 and i = 4, giving "1 234 567". For "-123456",
        // i = 1 also qualifies, but the preceding '-' blocks the space, giving "-123 456".
        if (i > 0 && (digits.size() - i) % 3 == 0 && digits[i - 1] != '-') out += ' ';
        out += digits[i];
    }
    return out;
}

// Only exactly 1 takes the singular; 0 and negatives take the plural.
std::string plural(long n, const char* one, const char* many) { return grouped(n) + " " + (n == 1 ? one : many); }

// Linear scan of the bindings' codes, used to hide a state item whose key is not bound; a code of
// 0 never reaches here, since 0 means always shown.
bool hasKey(char code) {
    for (const KeyBinding& b : bindings)
        if (b.codes.find(code) != std::string_view::npos) return true;
    return false;
}

} // namespace

// The spans view the static tables directly, so they stay valid for the whole run.
std::span<const KeyBinding> keyBindings() { return bindings; }
std::span<const MouseBinding> mouseBindings() { return mouseActions; }
std::span<const StateLine> stateLines() { return states; }

std::string modelSummary(const SceneFacts& f) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f s", f.loadSeconds);
    std::string textures = "no textures";
    // The textures part names counts only when either count is non-zero; a model with neither
    // reads "no textures".
    if (f.texturesLoaded || f.texturesMissing)
        textures = "textures: " + grouped(f.texturesLoaded) + " loaded, " + grouped(f.texturesMissing) + " missing";
    return plural(f.triangles, "triangle", "triangles") + " in " + plural(f.objects, "object", "objects") + ", " +
           textures + "; loaded in " + seconds;
}

OverlayText overlayLines(const Scene& scene, const ViewState& view, const WindowFacts& facts) {
    OverlayText out;
    // An empty file name stands for the built-in square, which has no summary line.
    if (facts.shown.file.empty()) {
        out.state.push_back({"scene", "the built-in square"});
    } else {
        // The path as given: the title has only the file's name.
        out.state.push_back({"model", facts.shown.file});
        out.state.push_back({"", modelSummary(facts.shown)});
    }
    std::string state;
    for (const StateLine& item : states)
        if (!item.onlyWithKey || hasKey(item.onlyWithKey))
            if (const std::string value = item.value(scene, view, facts); !value.empty())
                state += (state.empty() ? "" : ", ") + value;
    out.state.push_back({"state", state});
    for (const KeyBinding& b : bindings) out.keys.push_back({std::string(b.names), std::string(b.does)});
    // The mouse in one line: three lines of it would push keys out of a small window.
    std::string mouse;
    for (const MouseBinding& m : mouseActions)
        mouse += (mouse.empty() ? "" : ", ") + std::string(m.gesture) + ": " + std::string(m.does);
    out.keys.push_back({"mouse", mouse});
    return out;
}

std::string helpDescription(std::string_view text) {
    // Descriptions start at column 22 and lines end at 78, leaving 56 characters for the text.
    constexpr size_t column = 22, width = 78 - column;
    std::string out, line;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(at, end - at);
        // A line breaks before a word only if the line already has text and the word plus a space
        // would pass 56. A single word longer than 56 is still placed whole on its own line.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n" + std::string(column, ' ');
            line.clear();
        }
        line += (line.empty() ? "" : " ") + std::string(word);
        // Skipping past the space also ends the loop: on the last word `end` equals the size, so
        // `at` becomes size + 1.
        at = end + 1;
    }
    return out + line;
}

std::string keysHelpText() {
    std::string text;
    auto line = [&](std::string_view names, std::string_view does) {
        std::string row = "  " + std::string(names);
        // Pads the names to column 22 with at least one space. "  h, ?, F1" (10 characters) gets
        // 12 spaces, while a name of 21 or more characters gets a single space and pushes its
        // description right.
        row.resize(std::max<size_t>(row.size() + 1, 22), ' ');
        text += row + helpDescription(does) + "\n";
    };
    for (const KeyBinding& b : bindings) line(b.names, b.does);
    for (const MouseBinding& m : mouseActions) line(m.gesture, m.does);
    return text;
}

} // namespace rv
