// The vector shading of materials with a colour texture or a bump map, in
// lanes of up to 16 floats (512 bits, with AVX-512): span_shading.cpp's
// kernels stay at 8, and each file gets the lanes it asks for
// (vector_lanes-inl.h says why the two differ). Highway compiles this file
// once per instruction set as it does span_shading.cpp, whose ShadeBatch calls
// ShadeWithMaps of the same instruction set.

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "raster/span_shading_maps.cpp"
#include <hwy/foreach_target.h> // must precede highway.h

#include <hwy/highway.h>

#define RV_SHADING_LANES 16

#include <vector>

#include "raster/material.h"
#include "raster/shading-inl.h"
#include "raster/span_shading.h"
#include "raster/texture_sampling-inl.h"
#include "raster/vector_lanes-inl.h"
#include "scene/scene.h"

HWY_BEFORE_NAMESPACE();
namespace rv {
namespace HWY_NAMESPACE {
#if HWY_TARGET != HWY_SCALAR

namespace {

// A material with a colour texture or a bump map, group by group.
template <class Lights>
HWY_INLINE void ShadeWithMaps(const SpanShading& span, const VectorTables& tables, const Lights& lights,
                              const FragmentBatch& batch, ShadedBatch& out) {
    const Material& material = span.material;
    BatchLanes shared;
    setBatchLanes(span, tables, shared);

    for (int i = 0; i < batch.count; i += static_cast<int>(hn::Lanes(df))) {
        MF lit = hn::FirstN(df, hn::Lanes(df));
        const Place place = placeFragments(shared.placement, hn::Load(df, batch.x + i), hn::Load(df, batch.y + i),
                                           shared.eye, hn::Load(df, batch.z + i), lit);
        const V3 texOverW = load3(batch.texOverW, i);
        const VF s = texOverW.x / texOverW.z, t = texOverW.y / texOverW.z;
        VF lod = constant(lodUntextured);
        const Rgba surface =
            material.colorTexture
                ? sampleTexture(tables.levels, span.options.mipmapping, texOverW.z, s, t,
                                {hn::Load(df, batch.dsdx + i), hn::Load(df, batch.dtdx + i),
                                 hn::Load(df, batch.rowStep[0] + i), hn::Load(df, batch.rowStep[1] + i)},
                                lod)
            : material.vertexColors ? Rgba{hn::Load(df, batch.color[0] + i), hn::Load(df, batch.color[1] + i),
                                           hn::Load(df, batch.color[2] + i), hn::Load(df, batch.color[3] + i)}
                                    : shared.diffuse;
        V3 normal = load3(batch.normal, i);
        if (material.bumpMap) normal = bumpNormal(tables.bumps, s, t, normal, lit);
        V3 unitNormal;
        const Rgba color = lightFragments(shared.lighting, lights, place, surface, normal, lit, unitNormal);
        storeShaded(span, i, color, lit, s, t, lod, unitNormal, out);
    }
}

} // namespace

void ShadeWithMaps(const SpanShading& span, const VectorTables& tables, FragmentBatch& batch, ShadedBatch& out) {
    batch.padToLanes<static_cast<int>(hn::MaxLanes(df))>();
    const std::vector<Light>& lights = span.scene.lights;
    if (lights.size() == 1) return ShadeWithMaps(span, tables, OneLight{lightLanes(lights[0])}, batch, out);
    ShadeWithMaps(span, tables, SceneLights{&lights}, batch, out);
}

#endif // HWY_TARGET != HWY_SCALAR
} // namespace HWY_NAMESPACE
} // namespace rv
HWY_AFTER_NAMESPACE();
