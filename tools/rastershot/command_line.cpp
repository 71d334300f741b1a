/*
 * Turns rastershot's arguments into ShotOptions through a table of flag readers. Each reader
 * returns an empty string on success or a message naming its flag, and it writes the options only
 * after its whole value has been read. parseCommandLine hands that table, together with the common
 * flags, to readArguments. Only when the outcome is a run does it then check the probe pixel
 * against the final picture size, because --size and --probe may come in either order.
 * exitStatusOf maps the outcome to the process status, and usageText holds the --help text, built
 * once.
 */
#include "tools/rastershot/command_line.h"

#include <algorithm>
#include <optional>


namespace rv {

namespace {

// Splits at the first 'x', so 480x480 gives 480 and 480, while 480 alone or 480*480 gets the usage
// message naming the expected shape.
std::string readSize(std::string_view text, ShotOptions& o) {
    const std::string bad = "--size: expected WIDTHxHEIGHT such as 480x480, got '" + std::string(text) + "'";
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return bad;
    const std::string outside =
        "--size: '" + std::string(text) + "' is outside 1.." + std::to_string(maxSide) + " per side";
    std::errc whyW{}, whyH{};
    const std::optional<int> w = parseWhole<int>(text.substr(0, x), whyW);
    const std::optional<int> h = parseWhole<int>(text.substr(x + 1), whyH);
    // Out-of-range conversions are tested before the empty optionals, so a side too big for int,
    // such as 99999999999x1, reports the allowed range rather than the expected shape.
    if (whyW == std::errc::result_out_of_range || whyH == std::errc::result_out_of_range) return outside;
    if (!w || !h) return bad;
    // Sides that parse but lie outside 1..maxSide, such as 0x480 or 9000x480, are refused here;
    // width and height are written only together, after both sides pass.
    if (*w < 1 || *w > maxSide || *h < 1 || *h > maxSide) return outside;
    o.width = *w;
    o.height = *h;
    return {};
}

// Both coordinates are read into locals first, so a bad Y such as 30,abc leaves the pose's pan
// untouched; splitting at the first comma sends 30,-20 to X 30 and Y -20.
std::string readPan(std::string_view text, ShotOptions& o) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return "--pan: expected X,Y such as 30,-20, got '" + std::string(text) + "'";
    float x = 0, y = 0;
    if (std::string e = readFinite("--pan", text.substr(0, comma), x); !e.empty()) return e;
    if (std::string e = readFinite("--pan", text.substr(comma + 1), y); !e.empty()) return e;
    o.pose.panX = x;
    o.pose.panY = y;
    return {};
}

// Checked against --size once every flag is read: the size may come after it.
std::string readProbe(std::string_view text, ShotOptions& o) {
    const std::string bad = "--probe: expected X,Y such as 240,120, got '" + std::string(text) + "'";
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return bad;
    std::errc whyX{}, whyY{};
    const std::optional<int> x = parseWhole<int>(text.substr(0, comma), whyX);
    const std::optional<int> y = parseWhole<int>(text.substr(comma + 1), whyY);
    // Only values beyond int are refused at this point; negative pixels such as -1,5 are stored
    // and rejected later by checkProbe, which knows the final size.
    if (whyX == std::errc::result_out_of_range || whyY == std::errc::result_out_of_range)
        return "--probe: pixel " + std::string(text) + " is outside any picture (at most " + std::to_string(maxSide) +
               " per side)";
    if (!x || !y) return bad;
    o.probe = PixelAt{*x, *y};
    return {};
}

// Passes when no probe was asked for; otherwise x must lie in 0..width-1 and y in 0..height-1.
// With --size 480x320 and --probe 480,10, x fails x < 480 and the message quotes x 0 to 479, y 0
// to 319. Every side that readSize stores is at least 1, so width - 1 is never negative there.
std::string checkProbe(const ShotOptions& o) {
    if (!o.probe || (o.probe->x >= 0 && o.probe->y >= 0 && o.probe->x < o.width && o.probe->y < o.height)) return {};
    return "--probe: pixel " + std::to_string(o.probe->x) + "," + std::to_string(o.probe->y) + " is outside the " +
           std::to_string(o.width) + "x" + std::to_string(o.height) + " picture (x 0 to " +
           std::to_string(o.width - 1) + ", y 0 to " + std::to_string(o.height - 1) + ", row 0 at the bottom)";
}

std::string readRenderer(std::string_view text, ShotOptions& o) {
    if (text == "software")
        o.renderer = Renderer::software;
    else if (text == "opengl")
        o.renderer = Renderer::opengl;
    else if (text == "both")
        o.renderer = Renderer::both;
    else
        return "--renderer: expected software, opengl or both, got '" + std::string(text) + "'";
    return {};
}

// An empty PREFIX, as from --out=, is refused here; whether it names a writable place is not
// looked at while parsing.
std::string readOut(std::string_view text, ShotOptions& o) {
    if (text.empty()) return "--out: the PREFIX must not be empty";
    o.outPrefix = text;
    return {};
}

// Repeatable, unlike the other flags: each names one more view.
std::string readShow(std::string_view text, ShotOptions& o) {
    // Adds a view only when it is absent, so repeating --show keeps one entry per view in the
    // order each was first asked for.
    auto add = [&](InspectionView view) {
        if (std::find(o.inspections.begin(), o.inspections.end(), view) == o.inspections.end())
            o.inspections.push_back(view);
    };
    // all adds the views not yet present in the order of inspectionViews, after any named earlier:
    // --show lod --show all puts lod first.
    if (text == "all") {
        for (const InspectionView view : inspectionViews) add(view);
        return {};
    }
    const std::optional<InspectionView> view = viewNamed(text);
    if (!view) return "--show: expected depth, lod, normal, texcoord, spans or all, got '" + std::string(text) + "'";
    add(*view);
    return {};
}

// Accepts exactly on or off; any other word, including true or 1, is rejected and leaves
// glLighting as it was.
std::string readGlLighting(std::string_view text, ShotOptions& o) {
    if (text == "on")
        o.glLighting = true;
    else if (text == "off")
        o.glLighting = false;
    else
        return "--gl-lighting: expected on or off, got '" + std::string(text) + "'";
    return {};
}

// Each entry pairs a flag with the placeholder its help line shows and the reader that applies its
// value. The readers of entries with an empty placeholder ignore their text and only switch an
// option. --spin, --tilt and --zoom write straight into the pose through readFinite, and --frames
// is bounded to 1..maxFrames.
constexpr Flag<ShotOptions> flags[] = {
    {"--renderer", "software|opengl|both", readRenderer},
    {"--size", "WIDTHxHEIGHT", readSize},
    {"--spin", "DEG", [](std::string_view v, ShotOptions& o) { return readFinite("--spin", v, o.pose.spin); }},
    {"--tilt", "DEG", [](std::string_view v, ShotOptions& o) { return readFinite("--tilt", v, o.pose.tilt); }},
    {"--zoom", "STEPS", [](std::string_view v, ShotOptions& o) { return readFinite("--zoom", v, o.pose.zoom); }},
    {"--pan", "X,Y", readPan},
    {"--no-mipmap", "",
     [](std::string_view, ShotOptions& o) {
         o.mipmapping = false;
         return std::string();
     }},
    {"--no-clip", "",
     [](std::string_view, ShotOptions& o) {
         o.clipping = false;
         return std::string();
     }},
    {"--gl-lighting", "on|off", readGlLighting},
    {"--out", "PREFIX", readOut},
    {"--show", "VIEW", readShow},
    {"--probe", "X,Y", readProbe},
    {"--frames", "N",
     [](std::string_view v, ShotOptions& o) { return readWholeNumber("--frames", v, 1, maxFrames, o.frames); }},
    {"--stats", "",
     [](std::string_view, ShotOptions& o) {
         o.stats = true;
         return std::string();
     }},
    {"--quiet", "",
     [](std::string_view, ShotOptions& o) {
         o.quiet = true;
         return std::string();
     }},
};

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine result;
    const ReadArguments read = readArguments<ShotOptions>(args, {flags, commonFlags<ShotOptions>}, result.options);
    result.action = read.action;
    result.error = read.error;
    if (result.action == CommandLine::Action::run) {
        // Help and reject outcomes skip this check; a run whose probe lies outside the picture
        // becomes a reject whose error names --probe.
        result.error = checkProbe(result.options);
        if (!result.error.empty()) result.action = CommandLine::Action::reject;
    }
    return result;
}

// Run and help both give 0 and a reject gives 2; this function never returns 1.
int exitStatusOf(const CommandLine& commandLine) { return commandLine.action == CommandLine::Action::reject ? 2 : 0; }

// The text is built on the first call into a function-local static, whose initialisation C++ runs
// only once even under concurrent calls. Later calls return the same string, so the reference
// stays valid for the rest of the program. The common flags' help is spliced in between this
// tool's flags and the closing notes.
const std::string& usageText() {
    static const std::string text = std::string(R"(Usage: rastershot [OPTION]...
Renders the viewer's scene with the viewer's camera and renderers, without any
input, and writes the pictures as PNG files (8-bit RGB, top row first).

  --renderer software|opengl|both
                      which renderer draws (default software). The software
                      rasterizer needs no display; opengl and both need an X
                      display: run them under xvfb-run when there is none.
                      With both, PREFIX-diff.png shows the difference and a
                      one-line summary goes to standard error.
  --size WIDTHxHEIGHT picture size, each side 1 to 8192 (default 480x480)
  --spin DEG          rotation about the square's normal (default -135)
  --tilt DEG          tilt about the x axis (default -60)
  --zoom STEPS        wheel steps, as the viewer's wheel counts them: the square
                      moves 0.25 units towards the eye per step, a model a
                      tenth of its distance; at 0.25, the default, a model's
                      bounding sphere fills 80 % of the shorter side
  --pan X,Y           window pixels dragged with the right button, y downwards
                      as the viewer counts them (default 0,0)
  --no-mipmap         nearest texel of the full-size texture, as the viewer's
                      'a' key gives (default: mip-mapped)
  --no-clip           the software rasterizer draws polygons unclipped, as the
                      viewer's 'c' key gives: what reaches behind the eye comes
                      out mirrored (default: clipped to the near and far
                      planes, as OpenGL always does)
  --gl-lighting on|off
                      the OpenGL path's lighting, as the viewer's 'l' key
                      toggles it (default: off for the built-in square, on
                      for a model); the software path always lights
  --out PREFIX        writes PREFIX-software.png, PREFIX-opengl.png and
                      PREFIX-diff.png, creating missing directories; a PREFIX
                      that ends in '/' or names a directory writes
                      DIR/frame-software.png and so on (default out/frame)
  --show VIEW         also writes PREFIX-software-VIEW.png, a false-colour
                      view of the values the software frame was computed
                      with: depth, lod (mip level), normal (bumped), texcoord
                      (perspective-correct s and t) or spans; repeatable, or
                      all for every view
  --probe X,Y         prints on standard output one JSON line of what each
                      renderer drew at pixel X,Y (window coordinates, row 0
                      at the bottom): the software frame's object, polygon,
                      depth, s, t, level of detail, normal and colour (floats
                      and bytes), OpenGL's colour and depth read back, and
                      their largest channel difference; a renderer that did
                      not draw is null, a pixel it left empty {"drawn":false}
  --frames N          frames drawn per renderer, 1 to 1000000, for timing;
                      the pictures show the last one (default 1)
  --stats             prints one JSON object per renderer on standard output:
                      fragment and span counts of one frame and the median and
                      minimum milliseconds per frame; for the software renderer
                      also into the window as the viewer shows it, through GL
                      points and as one image, when a display is present; with
                      --renderer both one more for the viewer's difference view
                      ('d'): both renderers, their difference and its caption
  --quiet             no "wrote FILE" line on standard error for each picture
                      written
)") + std::string(commonFlagsHelp()) + R"(  --help, -h          prints this text

A value may also follow its flag after '=', as in --size=640x480; only there
may it start with '-' and be no number, as in --out=-draft/.

Pixels of PREFIX-diff.png: pixels both renderers drew alike in mid greys, the
background in darker ones; pixels both renderers drew in different colours from yellow
(1 in 255) to dark red (255 in 255) by the largest channel difference; pixels
only the software rasterizer drew in blue, only OpenGL drew in magenta. A pixel
counts as drawn where the renderer's depth buffer holds a fragment, so OpenGL's
caption and a white fragment are told apart from the background.

Exit status: 0 on success, 1 when a picture cannot be written, 2 for bad
arguments, a model file that cannot be shown, an unwritable output path, no X
display for OpenGL, or a screen too small for the window.
)";
    return text;
}

} // namespace rv
