#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "math/color.h"
#include "math/vector3.h"
#include "raster/frame_buffer.h"
#include "scene/scene.h"
#include "overlay/text_panel.h"

namespace rv {

// What each renderer left at one pixel of a view, in window coordinates (row 0
// at the bottom): the software frame's record of the fragment it shows, and
// OpenGL's colour and depth as read back. The viewer's middle button and
// `rastershot --probe X,Y` report it, to tell why two pictures differ there.

struct SoftwareAtPixel {
    // False where no fragment reached the pixel: the rest is then meaningless.
    bool drawn = false;
    int object = 0;
    // The polygon's index within its object, as the scene holds them.
    int polygon = 0;
    // As the depth buffer stores it: clip z / clip w, -1 near to 1 far.
    float depth = 0;
    float s = 0;
    float t = 0;
    // The level of detail, or lodMipmappingOff / lodUntextured.
    float lod = 0;
    Vector3 normal;
    // As kept in memory, and as the window shows it.
    Color colour;
    std::uint8_t bytes[3] = {};
};

struct OpenGLAtPixel {
    // False where the depth read back is the cleared one.
    bool drawn = false;
    std::uint8_t bytes[3] = {};
    // The depth buffer as read back with GL_UNSIGNED_INT: 0 near, 2^32 - 1 far.
    std::uint32_t depth = 0;
};

struct PixelProbe {
    int x = 0;
    int y = 0;
    // Absent for a renderer that did not draw.
    std::optional<SoftwareAtPixel> software;
    std::optional<OpenGLAtPixel> opengl;
};

// Whether (x, y) lies inside a width x height window.
inline bool insideWindow(int x, int y, int width, int height) { return x >= 0 && y >= 0 && x < width && y < height; }

// Pixel (x, y) of a software frame drawn with its colours and records kept, of `scene`.
SoftwareAtPixel probeSoftware(const FrameBuffer& frame, const Scene& scene, int x, int y);

// OpenGL's read-back bytes and depth of one pixel.
OpenGLAtPixel probeOpenGL(const std::uint8_t rgb[3], std::uint32_t depth);

// OpenGL's depth as a value in [0, 1], and the software depth mapped the way
// OpenGL's default depth range maps it, so that the two can be compared.
double openglDepth(std::uint32_t depth);
float softwareWindowDepth(float depth);

// One line for standard error, without the program's name.
std::string probeLine(const PixelProbe& probe);
// One JSON object on one line: the same values, numbers exactly (9 digits for a float).
std::string probeJson(const PixelProbe& probe);
// The window's panel of the same values.
std::vector<PanelLine> probePanelLines(const PixelProbe& probe);

} // namespace rv
