#pragma once

#include "math/vector3.h"
#include "raster/opengl_texture_sampling.h"

namespace rv {

struct Outline;
struct VertexRef;

// How (s/w, t/w, 1/w) change per pixel across a polygon's plane on the screen:
// exact planes, unlike the rows' stepped values, whose per-row steps spread an
// edge over a whole number of rows. OpenGL's level of detail is defined by the
// screen-space derivatives of s and t, and follows from these.
struct ScreenGradients {
    // d/dx and d/dy of (s/w, t/w, 1/w).
    Vector3 dx;
    Vector3 dy;
};

// The plane through three screen vertices, solved in double; zero for three
// vertices on one line (or not finite), which OpenGL would magnify.
ScreenGradients planeGradients(const VertexRef& a, const VertexRef& b, const VertexRef& c);

// The plane of a polygon, once for all its spans: through its first vertex, the
// vertex farthest from it and the vertex farthest from the line between those
// two, so that a sliver's rounding does not tilt the plane of a broad polygon.
ScreenGradients outlineGradients(const Outline& outline);

// d(s)/dx = (d(s/w)/dx - s d(1/w)/dx) / (1/w), and so on, at a fragment with
// the interpolated (s/w, t/w, 1/w) `texOverW`.
TexCoordDerivatives texCoordDerivatives(const ScreenGradients& g, const Vector3& texOverW);

} // namespace rv
