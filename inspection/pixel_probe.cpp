/*
 * Gathers what each renderer left at one pixel and writes it out three ways: a line for standard
 * error, a JSON object and the window panel's lines. probeSoftware reads the software frame's
 * depth, colour and fragment record, and probeOpenGL wraps the read-back bytes and depth. The
 * three writers share the formatting helpers: brief, for people, and exact, for JSON. They also
 * share largestDifference, which is given only when both renderers drew the pixel.
 */
#include "inspection/pixel_probe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "picture/window_bytes.h"
#include "raster/inspection_record.h"

namespace rv {

namespace {

// Enough digits to give the float back exactly; JSON has no infinity or NaN, so those are null.
std::string exact(double value) {
    if (!std::isfinite(value)) return "null";
    char text[32];
    // For example, 0.1f is written as 0.100000001, which reads back as the same float.
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// What a person reads: six digits tell a depth near 1 from its neighbours.
std::string brief(double value) {
    // Unlike exact, lets infinity and NaN through as printf spells them.
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string bytesText(const std::uint8_t (&b)[3], const char* separator) {
    return std::to_string(b[0]) + separator + std::to_string(b[1]) + separator + std::to_string(b[2]);
}

// How the colour texture was sampled, from the record's level of detail.
const char* textureName(float lod) {
    // The markers are compared exactly, so any other value, negative or not, is reported as a
    // sampled level.
    if (lod == lodUntextured) return "none";
    if (lod == lodMipmappingOff) return "nearest";
    return "mipmapped";
}

std::string lodText(float lod) {
    if (lod == lodUntextured) return "lod - (untextured)";
    if (lod == lodMipmappingOff) return "lod - (mip-mapping off)";
    return "lod " + brief(lod);
}

// The largest channel difference where both renderers drew, as the difference picture counts it.
std::optional<int> largestDifference(const PixelProbe& p) {
    // Absent unless both renderers were probed and both drew; software bytes 200 100 50 against
    // OpenGL bytes 198 104 50 give 4.
    if (!p.software || !p.opengl || !p.software->drawn || !p.opengl->drawn) return std::nullopt;
    int largest = 0;
    for (int c = 0; c < 3; ++c) largest = std::max(largest, std::abs(p.software->bytes[c] - p.opengl->bytes[c]));
    return largest;
}

std::string softwareWords(const SoftwareAtPixel& s) {
    if (!s.drawn) return "software: no fragment";
    // The window depth is given beside the stored one so that it can be read against OpenGL's
    // depth.
    return "software: object " + std::to_string(s.object) + ", polygon " + std::to_string(s.polygon) + ", depth " +
           brief(s.depth) + " (window " + brief(softwareWindowDepth(s.depth)) + "), s " + brief(s.s) + ", t " +
           brief(s.t) + ", " + lodText(s.lod) + ", normal (" + brief(s.normal.x) + ", " + brief(s.normal.y) + ", " +
           brief(s.normal.z) + "), colour (" + brief(s.colour.r) + ", " + brief(s.colour.g) + ", " +
           brief(s.colour.b) + ") = " + bytesText(s.bytes, " ");
}

std::string openglWords(const OpenGLAtPixel& g) {
    if (!g.drawn) return "OpenGL: no fragment";
    return "OpenGL: colour " + bytesText(g.bytes, " ") + ", depth " + brief(openglDepth(g.depth));
}

} // namespace

SoftwareAtPixel probeSoftware(const FrameBuffer& frame, const Scene& scene, int x, int y) {
    SoftwareAtPixel out;
    // Outside the window, or where the depth is still the empty value, the result stays undrawn
    // and the records are never read.
    if (!insideWindow(x, y, frame.width(), frame.height()) || frame.depthAt(x, y) == FrameBuffer::empty) return out;
    // Records are indexed as y * width + x, computed in size_t so the product cannot overflow int.
    const InspectionRecord& r = frame.records()[static_cast<size_t>(y) * static_cast<size_t>(frame.width()) +
                                              static_cast<size_t>(x)];
    out.drawn = true;
    out.object = r.object;
    // The record counts polygons across the frame, objects in turn: a person looks one up in its object.
    out.polygon = r.polygon;
    // Subtracts the polygon counts of every earlier object: with objects of 12 and 30 polygons,
    // frame polygon 45 of object 2 becomes its polygon 3. An object index past the scene's objects
    // stops the subtraction at the last object.
    for (int k = 0; k < r.object && k < static_cast<int>(scene.objects.size()); ++k)
        out.polygon -= static_cast<int>(scene.objects[static_cast<size_t>(k)].polygons.size());
    out.depth = frame.depthAt(x, y);
    out.s = r.s;
    out.t = r.t;
    out.lod = r.lod;
    out.normal = r.normal;
    out.colour = frame.colorAt(x, y);
    const float channels[3] = {out.colour.r, out.colour.g, out.colour.b};
    // Each channel is turned into the byte the window shows, so these bytes compare directly with
    // OpenGL's read-back bytes.
    for (int c = 0; c < 3; ++c) out.bytes[c] = windowByte(channels[c]);
    return out;
}

OpenGLAtPixel probeOpenGL(const std::uint8_t rgb[3], std::uint32_t depth) {
    OpenGLAtPixel out;
    // The largest unsigned value, 2^32 - 1, is taken as the cleared depth, so that value counts as
    // no fragment.
    out.drawn = depth != std::numeric_limits<std::uint32_t>::max();
    std::copy_n(rgb, 3, out.bytes);
    out.depth = depth;
    return out;
}

double openglDepth(std::uint32_t depth) {
    // For example, 2^31 gives about 0.5, and 2^32 - 1 gives exactly 1.
    return static_cast<double>(depth) / static_cast<double>(std::numeric_limits<std::uint32_t>::max());
}

// Maps -1 to 1 onto 0 to 1: -1 gives 0, 0 gives 0.5 and 1 gives 1.
float softwareWindowDepth(float depth) { return depth * 0.5f + 0.5f; }

std::string probeLine(const PixelProbe& p) {
    std::string line = "probe " + std::to_string(p.x) + "," + std::to_string(p.y) + ":";
    if (p.software) line += " " + softwareWords(*p.software) + ";";
    if (p.opengl) line += " " + openglWords(*p.opengl) + ";";
    if (const std::optional<int> d = largestDifference(p))
        line += " largest channel difference " + std::to_string(*d) + "/255;";
    // Each part ends in a semicolon and the last one is dropped; with neither renderer probed, the
    // colon is dropped instead, giving e.g. "probe 3,4".
    line.pop_back();
    return line;
}

std::string probeJson(const PixelProbe& p) {
    std::string json = "{\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y) + ",\"software\":";
    // Each renderer takes one of three forms: null when it was not probed, drawn false alone when
    // it left no fragment, and otherwise every value.
    if (!p.software) {
        json += "null";
    } else if (!p.software->drawn) {
        json += "{\"drawn\":false}";
    } else {
        const SoftwareAtPixel& s = *p.software;
        // The lod is written only for a sampled texture; for the untextured and mip-mapping-off
        // markers it is null, and the texture field names which case applies.
        const bool sampled = s.lod != lodUntextured && s.lod != lodMipmappingOff;
        json += "{\"drawn\":true,\"object\":" + std::to_string(s.object) + ",\"polygon\":" +
                std::to_string(s.polygon) + ",\"depth\":" + exact(s.depth) + ",\"windowDepth\":" +
                exact(softwareWindowDepth(s.depth)) + ",\"s\":" + exact(s.s) + ",\"t\":" + exact(s.t) +
                ",\"texture\":\"" + textureName(s.lod) + "\",\"lod\":" + (sampled ? exact(s.lod) : "null") +
                ",\"normal\":[" + exact(s.normal.x) + "," + exact(s.normal.y) + "," + exact(s.normal.z) +
                "],\"colour\":[" + exact(s.colour.r) + "," + exact(s.colour.g) + "," + exact(s.colour.b) +
                "],\"bytes\":[" + bytesText(s.bytes, ",") + "]}";
    }
    json += ",\"opengl\":";
    if (!p.opengl)
        json += "null";
    else if (!p.opengl->drawn)
        json += "{\"drawn\":false}";
    else
        json += "{\"drawn\":true,\"bytes\":[" + bytesText(p.opengl->bytes, ",") + "],\"depth\":" +
                exact(openglDepth(p.opengl->depth)) + "}";
    const std::optional<int> d = largestDifference(p);
    // The key is always present, so a reader can tell "not comparable" (null) from a difference of
    // 0.
    json += ",\"largestDifference\":" + (d ? std::to_string(*d) : std::string("null")) + "}";
    return json;
}

std::vector<PanelLine> probePanelLines(const PixelProbe& p) {
    std::vector<PanelLine> lines{{"pixel", std::to_string(p.x) + ", " + std::to_string(p.y)}};
    if (p.software) {
        const SoftwareAtPixel& s = *p.software;
        if (!s.drawn) {
            lines.push_back({"software", "no fragment"});
        } else {
            lines.push_back({"software", "object " + std::to_string(s.object) + ", polygon " + std::to_string(s.polygon)});
            // Continuation lines leave the label empty so that they read as part of the software
            // entry above.
            lines.push_back({"", "depth " + brief(s.depth) + " (window " + brief(softwareWindowDepth(s.depth)) + ")"});
            lines.push_back({"", "s " + brief(s.s) + ", t " + brief(s.t) + ", " + lodText(s.lod)});
            lines.push_back({"", "normal " + brief(s.normal.x) + " " + brief(s.normal.y) + " " + brief(s.normal.z)});
            lines.push_back({"", "colour " + brief(s.colour.r) + " " + brief(s.colour.g) + " " + brief(s.colour.b) +
                                     " = " + bytesText(s.bytes, " ")});
        }
    }
    if (p.opengl) {
        const OpenGLAtPixel& g = *p.opengl;
        // OpenGL gets a single line, its depth divided down to [0, 1] as in the other two forms.
        lines.push_back({"OpenGL", g.drawn ? "colour " + bytesText(g.bytes, " ") + ", depth " + brief(openglDepth(g.depth))
                                           : "no fragment"});
    }
    if (const std::optional<int> d = largestDifference(p))
        lines.push_back({"", "largest channel difference " + std::to_string(*d) + "/255"});
    return lines;
}

} // namespace rv
