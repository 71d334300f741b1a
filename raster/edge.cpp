#include "raster/edge.h"

#include <cmath>

#include "raster/pixel_index.h"

namespace rv {

namespace {

// Nearest row with halves going up; below zero truncation toward zero applies.
int rowOf(float y) { return truncateToIndex(static_cast<double>(y) + 0.5); }

} // namespace

Edge::Edge(const ScreenVertex& a, const ScreenVertex& b, bool colors)
    : lower(b.y > a.y ? &a : &b), upper(b.y > a.y ? &b : &a), colors(colors) {
    if (std::isnan(lower->y) || std::isnan(upper->y)) {
        yStart = yEnd = 0;
    } else {
        yStart = rowOf(lower->y);
        yEnd = rowOf(upper->y);
    }
    dy = static_cast<float>(yEnd - yStart);

    // No sub-pixel correction: row yStart takes the lower end's values as they are.
    x = lower->x;
    z = lower->z;
    texOverW = lower->texOverW;
    normal = lower->normal;
    // Without colours the colour fields keep their defaults: nothing steps or reads them.
    if (colors) {
        color = lower->color;
        dColor = {0, 0, 0, 0};
    }

    // An edge within one row is never stepped or drawn: its increments would be
    // a division by zero, and skipping them spares a frame of small triangles
    // the set-up of every side that lies along a row.
    if (yStart == yEnd) {
        dxdy = dzdy = 0;
        dTexOverW = dNormal = {0, 0, 0};
        return;
    }
    dxdy = (upper->x - lower->x) / dy;
    dzdy = (upper->z - lower->z) / dy;
    dTexOverW = (upper->texOverW - lower->texOverW) / dy;
    dNormal = (upper->normal - lower->normal) / dy;
    // A multiplication by one reciprocal, not four divisions: the colour steps are
    // defined so, and a division would round them differently.
    if (colors) dColor = (upper->color + -1 * lower->color) * (1 / dy);
}

void Edge::step() {
    x += dxdy;
    z += dzdy;
    texOverW += dTexOverW;
    normal += dNormal;
}

void Edge::stepBy(float n) {
    x += dxdy * n;
    z += dzdy * n;
    texOverW += dTexOverW * n;
    normal += dNormal * n;
    if (colors) color += dColor * n;
}

} // namespace rv
