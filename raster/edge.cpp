/*
 * Advances an edge n rows at once, each increment scaled by n.
 */
#include "raster/edge.h"

namespace rv {

void Edge::stepBy(float n) {
    x += dxdy * n;
    for (int c = 0; c < slots; ++c) value[c] += dValue[c] * n;
}

} // namespace rv
