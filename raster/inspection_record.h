#pragma once

#include <cstdint>

#include "math/vector3.h"

namespace rv {

// What span filling computed for a fragment that passed the depth test, kept
// per pixel when asked, so that false-colour views show the values the picture
// was really made from rather than a second computation of them.
struct InspectionRecord {
    // The level of detail the colour texture was sampled at (0 for the nearest
    // level-0 texel), or one of the markers below.
    float lod = 0;
    // Perspective-correct texture coordinates.
    float s = 0;
    float t = 0;
    // The bumped, normalised normal the fragment was lit with.
    Vector3 normal;
    // Tells neighbouring spans apart: the span's row, its pair index on that row
    // and its polygon, the same whatever thread drew it.
    std::int32_t span = 0;
    // The scene object and the polygon (its place among all the frame's polygons,
    // objects in turn) the fragment came from: what a probe of the pixel names.
    std::int32_t object = 0;
    std::int32_t polygon = 0;
};

// Where a span's fragments come from, handed down to their records.
struct SpanOrigin {
    std::int32_t span = 0;
    std::int32_t object = 0;
    std::int32_t polygon = 0;
};

// A polygon's place in the frame: its object and its index among all the frame's polygons.
struct PolygonPlace {
    int object = 0;
    int polygon = 0;
};

// Markers for InspectionRecord::lod.
constexpr float lodMipmappingOff = -1;
constexpr float lodUntextured = -2;

// The span tag of pair `pair` (0 for the leftmost span) on `row` of polygon `polygon`.
inline std::int32_t spanTag(int row, int pair, int polygon) {
    return static_cast<std::int32_t>((row & 1) | ((pair & 1) << 1) | ((polygon & 3) << 2));
}

// The origin of pair `pair` on `row` of the polygon at `place`.
inline SpanOrigin spanOrigin(int row, int pair, PolygonPlace place) {
    return {spanTag(row, pair, place.polygon), place.object, place.polygon};
}

} // namespace rv
