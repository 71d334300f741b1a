#include "raster/texture_gradients.h"

#include <cmath>

#include "raster/edge.h"
#include "raster/slots.h"
#include "raster/vertex_processing.h"

namespace rv {

namespace {

double crossAt(const VertexRef& a, const VertexRef& b, const VertexRef& c) {
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
           (static_cast<double>(c.x) - a.x) * (static_cast<double>(b.y) - a.y);
}

} // namespace

ScreenGradients planeGradients(const VertexRef& a, const VertexRef& b, const VertexRef& c) {
    const double area = crossAt(a, b, c);
    if (area == 0 || !std::isfinite(area)) return {};
    const double x1 = static_cast<double>(b.x) - a.x, y1 = static_cast<double>(b.y) - a.y;
    const double x2 = static_cast<double>(c.x) - a.x, y2 = static_cast<double>(c.y) - a.y;
    auto solve = [&](float va, float vb, float vc, float& dx, float& dy) {
        const double f1 = static_cast<double>(vb) - va, f2 = static_cast<double>(vc) - va;
        dx = static_cast<float>((f1 * y2 - f2 * y1) / area);
        dy = static_cast<float>((f2 * x1 - f1 * x2) / area);
    };
    ScreenGradients g;
    solve(a.value[slot::sOverW], b.value[slot::sOverW], c.value[slot::sOverW], g.dx.x, g.dy.x);
    solve(a.value[slot::tOverW], b.value[slot::tOverW], c.value[slot::tOverW], g.dx.y, g.dy.y);
    solve(a.value[slot::oneOverW], b.value[slot::oneOverW], c.value[slot::oneOverW], g.dx.z, g.dy.z);
    return g;
}

ScreenGradients outlineGradients(const Outline& outline) {
    if (outline.count < 3) return {};
    const VertexRef a = outline.vertex(0);
    auto distance2 = [&](const VertexRef& v) {
        const double dx = static_cast<double>(v.x) - a.x, dy = static_cast<double>(v.y) - a.y;
        return dx * dx + dy * dy;
    };
    int far = 1;
    for (int k = 2; k < outline.count; ++k)
        if (distance2(outline.vertex(k)) > distance2(outline.vertex(far))) far = k;
    const VertexRef b = outline.vertex(far);
    int apex = far == 1 ? 2 : 1;
    for (int k = 1; k < outline.count; ++k)
        if (k != far && std::fabs(crossAt(a, b, outline.vertex(k))) > std::fabs(crossAt(a, b, outline.vertex(apex))))
            apex = k;
    return planeGradients(a, b, outline.vertex(apex));
}

TexCoordDerivatives texCoordDerivatives(const ScreenGradients& g, const Vector3& texOverW) {
    const float q = texOverW.z;
    const float s = texOverW.x / q;
    const float t = texOverW.y / q;
    return {(g.dx.x - s * g.dx.z) / q, (g.dx.y - t * g.dx.z) / q, (g.dy.x - s * g.dy.z) / q,
            (g.dy.y - t * g.dy.z) / q};
}

} // namespace rv
