#include "raster/texture_gradients.h"

#include <cmath>

#include "raster/edge.h"
#include "raster/vertex_processing.h"

namespace rv {

namespace {

double crossAt(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
           (static_cast<double>(c.x) - a.x) * (static_cast<double>(b.y) - a.y);
}

} // namespace

ScreenGradients planeGradients(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c) {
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
    solve(a.texOverW.x, b.texOverW.x, c.texOverW.x, g.dx.x, g.dy.x);
    solve(a.texOverW.y, b.texOverW.y, c.texOverW.y, g.dx.y, g.dy.y);
    solve(a.texOverW.z, b.texOverW.z, c.texOverW.z, g.dx.z, g.dy.z);
    return g;
}

ScreenGradients spanGradients(const Edge& left, const Edge& right) {
    const ScreenVertex& a = *left.lower;
    const ScreenVertex& b = *left.upper;
    const double low = std::fabs(crossAt(a, b, *right.lower));
    const double high = std::fabs(crossAt(a, b, *right.upper));
    return planeGradients(a, b, high > low ? *right.upper : *right.lower);
}

TexCoordDerivatives texCoordDerivatives(const ScreenGradients& g, const Vector3& texOverW) {
    const float q = texOverW.z;
    const float s = texOverW.x / q;
    const float t = texOverW.y / q;
    return {(g.dx.x - s * g.dx.z) / q, (g.dx.y - t * g.dx.z) / q, (g.dy.x - s * g.dy.z) / q,
            (g.dy.y - t * g.dy.z) / q};
}

} // namespace rv
