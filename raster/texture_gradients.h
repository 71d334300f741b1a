#pragma once

#include "math/color.h"
#include "math/vector3.h"
#include "raster/opengl_texture_sampling.h"
#include "raster/slots.h"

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
    // Where the planes are anchored: a vertex's screen position and its
    // (s/w, t/w, 1/w), so that a fragment's values can be found anywhere in
    // its pixel, not only where the span's steps reach.
    float x0 = 0;
    float y0 = 0;
    Vector3 at;
    // The same for the depth (clip z / clip w).
    float zAt = 0;
    float dzdx = 0;
    float dzdy = 0;
    // The same for the vertex colour over w, for a polygon with vertex colours.
    Color colorAt{0, 0, 0, 0};
    Color colorDx{0, 0, 0, 0};
    Color colorDy{0, 0, 0, 0};
    // False where there is no plane (three vertices on one line, or not
    // finite): fragments then keep the values the span stepped to.
    bool exact = false;
    bool colors = false;
};

// The plane through three screen vertices, solved in double; zero for three
// vertices on one line (or not finite), which OpenGL would magnify. The colour
// planes too when the vertices have `slots` slots with the colour group.
ScreenGradients planeGradients(const VertexRef& a, const VertexRef& b, const VertexRef& c,
                               int slots = slot::plainCount);

// (s/w, t/w, 1/w) and the colour over w at the screen point (x, y) of the
// polygon's planes (exact ones only), each summed in double and rounded once.
Vector3 texOverWAt(const ScreenGradients& g, float x, float y);
Color colorOverWAt(const ScreenGradients& g, float x, float y);
float depthAt(const ScreenGradients& g, float x, float y);

// The plane of a polygon, once for all its spans: through its first vertex, the
// vertex farthest from it and the vertex farthest from the line between those
// two, so that a sliver's rounding does not tilt the plane of a broad polygon.
ScreenGradients outlineGradients(const Outline& outline);

// OpenGL's level of detail for the fragment in column x, row y (row 0 at the
// bottom), as the OpenGL path computes it: once per 2 x 2 quad of pixels, from
// differences of s and t between pixel centres rather than derivatives at each
// pixel, so that the quad's four pixels share one lambda. Per-pixel
// derivatives tip trilinear blends by several steps on every minified texture.
// A `width` x `height` texture; exact planes only.
float quadLevelOfDetail(const ScreenGradients& g, int x, int y, int width, int height);

// d(s)/dx = (d(s/w)/dx - s d(1/w)/dx) / (1/w), and so on, at a fragment with
// the interpolated (s/w, t/w, 1/w) `texOverW`.
TexCoordDerivatives texCoordDerivatives(const ScreenGradients& g, const Vector3& texOverW);

} // namespace rv
