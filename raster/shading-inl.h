// placeFragment, bumpNormal and lightFragment (shading.cpp) in vector lanes,
// to the last bit.
//
// vector_lanes-inl.h says what keeps the bits equal.
//
// Included once per Highway target by span_shading.cpp (foreach_target); the
// guard below flips with HWY_TARGET_TOGGLE so that each target gets its copy.
#if defined(RV_RASTER_SHADING_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RV_RASTER_SHADING_INL_H_
#undef RV_RASTER_SHADING_INL_H_
#else
#define RV_RASTER_SHADING_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>
#include <vector>

#include "math/color.h"
#include "raster/material.h"
#include "raster/span_shading.h"
#include "raster/vector_lanes-inl.h"
#include "raster/whole_power-inl.h"
#include "scene/scene.h"

HWY_BEFORE_NAMESPACE();
namespace rv {
namespace HWY_NAMESPACE {
#if HWY_TARGET != HWY_SCALAR
namespace { // vector_lanes-inl.h: each file its own copy, in its lanes

// ---- placeFragment

struct Place {
    V3 position;
    V3 toEye;
};

// The placement table with every entry already in all lanes, made once per
// batch: set in each group, once for each half of its lanes, its broadcasts
// were an eighth of an untextured group's instructions, and its loops over the
// rows, which the compiler kept rolled up around them, as much again.
struct PlacementLanes {
    VD projection[16];
    VD modelview[16];
    VF width;
    VF height;
};

HWY_INLINE void setPlacementLanes(const PlacementTable& c, PlacementLanes& lanes) {
    for (int k = 0; k < 16; ++k) {
        lanes.projection[k] = hn::Set(dd, c.projection[k]);
        lanes.modelview[k] = hn::Set(dd, c.modelview[k]);
    }
    lanes.width = constant(c.width);
    lanes.height = constant(c.height);
}

// transform(projection inverse, {ndcX, ndcY, z, 1}) then transform(modelview inverse, q), half by half.
HWY_INLINE void unproject(const PlacementLanes& c, VD x, VD y, VD z, VD p[4]) {
    VD q[4];
    HWY_UNROLL(4)
    for (int r = 0; r < 4; ++r) {
        const VD* m = c.projection + r * 4;
        // m[3] * 1 is m[3] itself.
        q[r] = roundToFloat(m[0] * x + m[1] * y + m[2] * z + m[3]);
    }
    HWY_UNROLL(4)
    for (int r = 0; r < 4; ++r) {
        const VD* m = c.modelview + r * 4;
        p[r] = m[0] * q[0] + m[1] * q[1] + m[2] * q[2] + m[3] * q[3];
    }
}

// Each lane at its own row: a batch holds the fragments of several spans.
HWY_INLINE Place placeFragments(const PlacementLanes& c, VF x, VF y, const V3& eye, VF z, MF& lit) {
    const VF ndcX = x / c.width * constant(2) - constant(1);
    const VF ndcY = y / c.height * constant(2) - constant(1);
    const Wide wx = widen(ndcX);
    const Wide wy = widen(ndcY);
    const Wide wz = widen(z);
    VD lo[4], hi[4];
    unproject(c, wx.lo, wy.lo, wz.lo, lo);
    unproject(c, wx.hi, wy.hi, wz.hi, hi);
    const VF px = narrow(lo[0], hi[0]), py = narrow(lo[1], hi[1]), pz = narrow(lo[2], hi[2]);
    const VF pw = narrow(lo[3], hi[3]);
    Place place{{px / pw, py / pw, pz / pw}, {}};
    place.toEye = eye - place.position;
    lit = hn::And(lit, normalizeNonZero(place.toEye));
    return place;
}

// ---- bumpNormal

// clampIndex: NaN counts as below the map.
HWY_INLINE VI clampIndex(VF v, int size) {
    const MF below = hn::Not(hn::Ge(v, hn::Zero(df)));
    const MF above = hn::Ge(v, constant(static_cast<float>(size)));
    const VI inside = hn::ConvertTo(di, hn::IfThenZeroElse(hn::Or(below, above), v));
    return hn::IfThenElse(hn::RebindMask(di, above), hn::Set(di, size - 1), inside);
}

HWY_INLINE V3 bumpNormal(const BumpTable& m, VF s, VF t, const V3& normal, MF& lit) {
    const VF x = constant(m.widthSteps) * s;
    const VF y = constant(m.heightSteps) * t;
    const VF x0 = floorOf(x), y0 = floorOf(y);
    const VF x1 = x0 + constant(1), y1 = y0 + constant(1);
    const VF fs = floorOf(s), ft = floorOf(t);
    const VF sn = x1 / constant(m.widthSteps);
    const VF tn = y1 / constant(m.heightSteps);
    const VF ds = sn - fs, dt = tn - ft;
    const VF det = ds * dt;

    const VI c0 = clampIndex(x0, m.width), c1 = clampIndex(x1, m.width);
    const VI r0 = clampIndex(y0, m.height), r1 = clampIndex(y1, m.height);
    const VI w = hn::Set(di, m.width), channels = hn::Set(di, m.channels);
    VF h00, h10, h01, h11;
    if (m.channels == 1 && hn::AllTrue(di, hn::Eq(c1, c0 + hn::Set(di, 1)))) {
        // Both columns side by side in every lane (not at the map's last column,
        // which clamps): each row's two heights come as one pair.
        gatherPairs(m.heights, r0 * w + c0, h00, h10);
        gatherPairs(m.heights, r1 * w + c0, h01, h11);
    } else {
        auto at = [&](VI col, VI rowIndex) { return hn::GatherIndex(df, m.heights, (rowIndex * w + col) * channels); };
        h00 = at(c0, r0), h10 = at(c1, r0), h01 = at(c0, r1), h11 = at(c1, r1);
    }

    const VF gx = constant(m.widthScale) * ((h11 - h01) * tn + (h10 - h00) * ft);
    const VF gy = constant(m.heightScale) * ((h01 - h00) * fs + (h11 - h10) * sn);
    // det != 0 is true for NaN; Highway's Ne is not on every target.
    const MF solvable = hn::Not(hn::Eq(det, hn::Zero(df)));
    const VF a = hn::IfThenElseZero(solvable, (s - fs) * dt / det);
    const VF b = hn::IfThenElseZero(solvable, (t - ft) * ds / det);
    const V3 tilt{a * gy, hn::Neg(b) * gx, hn::Zero(df)};
    V3 unit = normal;
    lit = hn::And(lit, normalizeNonZero(unit));
    return normal + cross(tilt, unit);
}

// ---- lightFragment

struct Lighting {
    Color ambient;
    Color specular;
    float shininess;
};

// A light's position and colour in every lane.
struct LightLanes {
    V3 position;
    Rgba color;
};
HWY_INLINE LightLanes lightLanes(const Light& light) {
    return {constant3(light.position),
            {constant(light.color.r), constant(light.color.g), constant(light.color.b), constant(light.color.a)}};
}

// The lights lightFragments goes through, in the scene's order: any number,
// each set in the lanes as a group reaches it.
struct SceneLights {
    const std::vector<Light>* lights;
    template <class Fn> HWY_INLINE void forEach(Fn&& fn) const {
        for (const Light& light : *lights) fn(lightLanes(light));
    }
};
// A scene's one light, as most have, set in the lanes once for a batch: with
// a loop over any number, each group set that loop up and wound it down again,
// its sums and lanes moved to the stack and back, a seventh of an untextured
// group's instructions.
struct OneLight {
    LightLanes light;
    template <class Fn> HWY_INLINE void forEach(Fn&& fn) const { fn(light); }
};

// `unitNormal` receives the normalised normal each lane is lit with.
template <class Lights>
HWY_INLINE Rgba lightFragments(const Lighting& c, const Lights& lights, const Place& place, const Rgba& surface, V3 n,
                               MF& lit, V3& unitNormal) {
    lit = hn::And(lit, normalizeNonZero(n));
    unitNormal = n;
    const Rgba result{constant(c.ambient.r) * surface.r, constant(c.ambient.g) * surface.g,
                      constant(c.ambient.b) * surface.b, constant(c.ambient.a) * surface.a};
    Rgba diffuseSum{hn::Zero(df), hn::Zero(df), hn::Zero(df), hn::Zero(df)};
    Rgba specularSum = diffuseSum;
    lights.forEach([&](const LightLanes& light) HWY_ATTR __attribute__((always_inline)) {
        V3 toLight = light.position - place.position;
        lit = hn::And(lit, normalizeNonZero(toLight));
        const VF d = hn::Abs(dot(n, toLight));
        diffuseSum = {diffuseSum.r + surface.r * d * light.color.r, diffuseSum.g + surface.g * d * light.color.g,
                      diffuseSum.b + surface.b * d * light.color.b, diffuseSum.a + surface.a * d * light.color.a};
        V3 halfway = toLight + place.toEye;
        lit = hn::And(lit, normalizeNonZero(halfway));
        const VF highlight = powToFloat(dot(n, halfway), c.shininess, lit);
        specularSum = {specularSum.r + constant(c.specular.r) * highlight,
                       specularSum.g + constant(c.specular.g) * highlight,
                       specularSum.b + constant(c.specular.b) * highlight,
                       specularSum.a + constant(c.specular.a) * highlight};
    });
    return {result.r + diffuseSum.r + specularSum.r, result.g + diffuseSum.g + specularSum.g,
            result.b + diffuseSum.b + specularSum.b, result.a + diffuseSum.a + specularSum.a};
}

// ---- the batch's set-up and results

// What both shading files' kernels set in the lanes before a batch's first
// group: the eye, the lighting, the material's diffuse colour and the placement.
struct BatchLanes {
    V3 eye;
    Lighting lighting;
    Rgba diffuse;
    PlacementLanes placement;
};
HWY_INLINE void setBatchLanes(const SpanShading& span, const VectorTables& tables, BatchLanes& lanes) {
    const Material& material = span.material;
    lanes.eye = constant3(span.eye);
    lanes.lighting = {span.scene.ambient, material.specular, material.shininess};
    lanes.diffuse = {constant(material.diffuse.r), constant(material.diffuse.g), constant(material.diffuse.b),
                     constant(material.diffuse.a)};
    setPlacementLanes(tables.placement, lanes.placement);
}

// The lanes' results for the group at i, for both shading files.
HWY_INLINE void storeShaded(const SpanShading& span, int i, const Rgba& color, MF lit, VF s, VF t, VF lod,
                            const V3& unitNormal, ShadedBatch& out) {
    if (span.record) {
        hn::Store(s, df, out.s + i);
        hn::Store(t, df, out.t + i);
        hn::Store(lod, df, out.lod + i);
        hn::Store(unitNormal.x, df, out.unitNormal[0] + i);
        hn::Store(unitNormal.y, df, out.unitNormal[1] + i);
        hn::Store(unitNormal.z, df, out.unitNormal[2] + i);
    }
    hn::Store(color.r, df, out.color[0] + i);
    hn::Store(color.g, df, out.color[1] + i);
    hn::Store(color.b, df, out.color[2] + i);
    hn::Store(color.a, df, out.color[3] + i);
    hn::Store(hn::BitCast(di, hn::VecFromMask(df, lit)), di, out.lit + i);
}

} // namespace
#endif // HWY_TARGET != HWY_SCALAR
} // namespace HWY_NAMESPACE
} // namespace rv
HWY_AFTER_NAMESPACE();

#endif // RV_RASTER_SHADING_INL_H_
