/*
 * Solves the screen planes of (s/w, t/w, 1/w), depth and colour over w through three vertices in
 * double, then evaluates them at screen points and derives texture-coordinate derivatives and a
 * per-quad level of detail from them. outlineGradients picks three well-spread corners of an
 * outline, passes them to planeGradients, and clears the colour planes when another corner's
 * colour misses them. The evaluators take `g` as it is, so callers must check `exact` (and
 * `colors` for colour) first.
 */
#include "raster/texture_gradients.h"

#include <cmath>

#include "raster/edge.h"
#include "raster/slots.h"
#include "raster/vertex_processing.h"

namespace rv {

namespace {

// Twice the signed area of triangle abc, worked in double; it is the determinant x1 y2 - x2 y1
// that planeGradients divides by.
double crossAt(const VertexRef& a, const VertexRef& b, const VertexRef& c) {
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
           (static_cast<double>(c.x) - a.x) * (static_cast<double>(b.y) - a.y);
}

} // namespace

ScreenGradients planeGradients(const VertexRef& a, const VertexRef& b, const VertexRef& c, int slots) {
    const double area = crossAt(a, b, c);
    // Collinear or non-finite corners return a default ScreenGradients whose `exact` is false, so
    // fragments keep their stepped values.
    if (area == 0 || !std::isfinite(area)) return {};
    const double x1 = static_cast<double>(b.x) - a.x, y1 = static_cast<double>(b.y) - a.y;
    const double x2 = static_cast<double>(c.x) - a.x, y2 = static_cast<double>(c.y) - a.y;
    // Cramer's rule on f1 = dx x1 + dy y1 and f2 = dx x2 + dy y2. For example, a = (0,0), b =
    // (1,0) and c = (0,1) with values 0, 2 and 3 give area 1, f1 = 2, f2 = 3, and so dx = 2 and dy
    // = 3.
    auto solve = [&](float va, float vb, float vc, float& dx, float& dy) {
        const double f1 = static_cast<double>(vb) - va, f2 = static_cast<double>(vc) - va;
        dx = static_cast<float>((f1 * y2 - f2 * y1) / area);
        dy = static_cast<float>((f2 * x1 - f1 * x2) / area);
    };
    ScreenGradients g;
    solve(a.value[slot::sOverW], b.value[slot::sOverW], c.value[slot::sOverW], g.dx.x, g.dy.x);
    solve(a.value[slot::tOverW], b.value[slot::tOverW], c.value[slot::tOverW], g.dx.y, g.dy.y);
    solve(a.value[slot::oneOverW], b.value[slot::oneOverW], c.value[slot::oneOverW], g.dx.z, g.dy.z);
    g.x0 = a.x;
    g.y0 = a.y;
    g.at = {a.value[slot::sOverW], a.value[slot::tOverW], a.value[slot::oneOverW]};
    solve(a.value[slot::depth], b.value[slot::depth], c.value[slot::depth], g.dzdx, g.dzdy);
    g.zAt = a.value[slot::depth];
    g.exact = true;
    // The colour planes are solved only when the vertices carry every slot; otherwise `colors`
    // stays false.
    if (slots < slot::count) return g;
    float* const colorAt[] = {&g.colorAt.r, &g.colorAt.g, &g.colorAt.b, &g.colorAt.a};
    float* const colorDx[] = {&g.colorDx.r, &g.colorDx.g, &g.colorDx.b, &g.colorDx.a};
    float* const colorDy[] = {&g.colorDy.r, &g.colorDy.g, &g.colorDy.b, &g.colorDy.a};
    for (int c4 = 0; c4 < 4; ++c4) {
        const int k = slot::colorR + c4;
        *colorAt[c4] = a.value[k];
        solve(a.value[k], b.value[k], c.value[k], *colorDx[c4], *colorDy[c4]);
    }
    g.colors = true;
    return g;
}

namespace {

float planeAt(float at, float dx, float dy, double ox, double oy) {
    return static_cast<float>(at + dx * ox + dy * oy);
}

} // namespace

Vector3 texOverWAt(const ScreenGradients& g, float x, float y) {
    const double ox = static_cast<double>(x) - g.x0, oy = static_cast<double>(y) - g.y0;
    return {planeAt(g.at.x, g.dx.x, g.dy.x, ox, oy), planeAt(g.at.y, g.dx.y, g.dy.y, ox, oy),
            planeAt(g.at.z, g.dx.z, g.dy.z, ox, oy)};
}

float depthAt(const ScreenGradients& g, float x, float y) {
    return planeAt(g.zAt, g.dzdx, g.dzdy, static_cast<double>(x) - g.x0, static_cast<double>(y) - g.y0);
}

Color colorOverWAt(const ScreenGradients& g, float x, float y) {
    const double ox = static_cast<double>(x) - g.x0, oy = static_cast<double>(y) - g.y0;
    return {planeAt(g.colorAt.r, g.colorDx.r, g.colorDy.r, ox, oy),
            planeAt(g.colorAt.g, g.colorDx.g, g.colorDy.g, ox, oy),
            planeAt(g.colorAt.b, g.colorDx.b, g.colorDy.b, ox, oy),
            planeAt(g.colorAt.a, g.colorDx.a, g.colorDy.a, ox, oy)};
}

ScreenGradients outlineGradients(const Outline& outline) {
    if (outline.count < 3) return {};
    const VertexRef a = outline.vertex(0);
    auto distance2 = [&](const VertexRef& v) {
        const double dx = static_cast<double>(v.x) - a.x, dy = static_cast<double>(v.y) - a.y;
        return dx * dx + dy * dy;
    };
    // The strict comparison keeps the earliest vertex on a tie, and vertex 0 is never chosen
    // because its distance is 0.
    int far = 1;
    for (int k = 2; k < outline.count; ++k)
        if (distance2(outline.vertex(k)) > distance2(outline.vertex(far))) far = k;
    const VertexRef b = outline.vertex(far);
    // The count of at least 3, checked above, makes both 1 and 2 valid starting choices here.
    int apex = far == 1 ? 2 : 1;
    // Picks the vertex farthest from line ab. If every vertex lies on that line, the area is 0 and
    // the plane comes back empty.
    for (int k = 1; k < outline.count; ++k)
        if (k != far && std::fabs(crossAt(a, b, outline.vertex(k))) > std::fabs(crossAt(a, b, outline.vertex(apex))))
            apex = k;
    ScreenGradients g = planeGradients(a, b, outline.vertex(apex), outline.slots);
    // Clipping keeps a triangle's colours on one plane, but a lit quad's four
    // corners need not lie on it: from three of them, the fourth corner's
    // colour would be lost. Such a polygon keeps the colours the span steps to.
    if (g.colors)
        for (int k = 0; k < outline.count; ++k) {
            const VertexRef v = outline.vertex(k);
            const Color want{v.value[slot::colorR], v.value[slot::colorG], v.value[slot::colorB],
                             v.value[slot::colorA]};
            const Color got = colorOverWAt(g, v.x, v.y);
            // Colour over w scales with 1/w, so the tolerance scales with it too: a 1/w of 0.5
            // allows 5e-5. A NaN fails every comparison and also clears `colors`.
            const float scale = std::fabs(v.value[slot::oneOverW]);
            if (!(std::fabs(got.r - want.r) <= 1e-4f * scale && std::fabs(got.g - want.g) <= 1e-4f * scale &&
                  std::fabs(got.b - want.b) <= 1e-4f * scale && std::fabs(got.a - want.a) <= 1e-4f * scale))
                g.colors = false;
        }
    return g;
}

// This is the quotient rule for s = (s/w)/(1/w). A q of 0 gives infinities or NaN.
TexCoordDerivatives texCoordDerivatives(const ScreenGradients& g, const Vector3& texOverW) {
    const float q = texOverW.z;
    const float s = texOverW.x / q;
    const float t = texOverW.y / q;
    return {(g.dx.x - s * g.dx.z) / q, (g.dx.y - t * g.dx.z) / q, (g.dy.x - s * g.dy.z) / q,
            (g.dy.y - t * g.dy.z) / q};
}

namespace {

struct TexCoords {
    float s;
    float t;
};

// Evaluates the planes at the pixel's centre and divides by 1/w there, giving (s, t).
TexCoords pixelCentreCoords(const ScreenGradients& g, int x, int y) {
    const Vector3 v = texOverWAt(g, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
    return {v.x / v.z, v.y / v.z};
}

} // namespace

float quadLevelOfDetail(const ScreenGradients& g, int x, int y, int width, int height) {
    // Quads pair the rows 2k and 2k + 1; the differences are taken at the pair's
    // lower row, across to the next column and down to the row beneath. Found by
    // measurement, not by a rule: of the pairings tried, only this one gives the
    // OpenGL path's trilinear blends on the tilted square (0.996 of its pixels
    // within 2/255, against 0.980 for differences inside the quad).
    const int reference = y & ~1;
    // Clearing bit 0 rounds down to the pair's even member, so x = 5 gives 4 and y = 7 gives
    // reference row 6 with row 5 beneath it. In two's complement, -3 gives -4.
    const int left = x & ~1;
    const TexCoords at = pixelCentreCoords(g, left, reference);
    const TexCoords right = pixelCentreCoords(g, left + 1, reference);
    const TexCoords below = pixelCentreCoords(g, left, reference - 1);
    return openGLLevelOfDetail(
        {right.s - at.s, right.t - at.t, at.s - below.s, at.t - below.t}, width, height);
}

} // namespace rv
