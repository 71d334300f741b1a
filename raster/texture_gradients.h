#pragma once

#include "math/vector3.h"
#include "raster/opengl_texture_sampling.h"

namespace rv {

struct Edge;
struct ScreenVertex;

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
ScreenGradients planeGradients(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c);

// The plane of the polygon a span lies in, from its two edges' ends: the left
// edge's and whichever of the right edge's lies farthest from the left edge's line.
ScreenGradients spanGradients(const Edge& left, const Edge& right);

// d(s)/dx = (d(s/w)/dx - s d(1/w)/dx) / (1/w), and so on, at a fragment with
// the interpolated (s/w, t/w, 1/w) `texOverW`.
TexCoordDerivatives texCoordDerivatives(const ScreenGradients& g, const Vector3& texOverW);

} // namespace rv
