// Span shading: the vector form of each stage lives in the -inl.h beside its
// scalar file (shading-inl.h, texture_sampling-inl.h, whole_power-inl.h,
// opengl_shading-inl.h);
// Highway compiles this file once per instruction set (foreach_target), and
// shadeBatchSimd calls the best one the processor has. The scalar definition
// and the dispatch are compiled once (HWY_ONCE). Here the untextured kernels,
// in lanes of at most 8 floats; the textured one is span_shading_maps.cpp's, in
// up to 16 (vector_lanes-inl.h says why).

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "raster/span_shading.cpp"
#include <hwy/foreach_target.h> // must precede highway.h

#include <hwy/highway.h>

#include "raster/material.h"
#include "raster/opengl_shading-inl.h"
#include "raster/shading-inl.h"
#include "raster/span_shading.h"
#include "raster/vector_lanes-inl.h"
#include "scene/scene.h"

HWY_BEFORE_NAMESPACE();
namespace rv {
namespace HWY_NAMESPACE {

#if HWY_TARGET == HWY_SCALAR

// A single lane gains nothing over the scalar code: processors without SSSE3 run it.
void ShadeBatch(const SpanShading& span, const VectorTables&, FragmentBatch& batch, ShadedBatch& out) {
    shadeBatchScalar(span, batch, out);
}

#else

// A material with neither colour texture nor bump map, as most of a model's
// are: its lanes' way from window position to colour is one chain of divisions
// and square roots, each waiting for the last, and a loop over all of it let
// the processor overlap little of one group with the next (a textured group
// has its lookups to overlap with, and gains nothing from stages). In two
// stages over the batch, each stage's groups are independent of one another.
// Nor does it divide out texture coordinates that only records read.
template <class Lights>
HWY_INLINE void ShadeWithoutMaps(const SpanShading& span, const VectorTables& tables, const Lights& lights,
                                 const FragmentBatch& batch, ShadedBatch& out) {
    const Material& material = span.material;
    BatchLanes shared;
    setBatchLanes(span, tables, shared);
    const int lanes = static_cast<int>(hn::Lanes(df));
    HWY_ALIGN float position[3][shadingBatch];
    HWY_ALIGN float toEye[3][shadingBatch];
    HWY_ALIGN std::int32_t placed[shadingBatch];
    for (int i = 0; i < batch.count; i += lanes) {
        MF lit = hn::FirstN(df, hn::Lanes(df));
        const Place place = placeFragments(shared.placement, hn::Load(df, batch.x + i), hn::Load(df, batch.y + i),
                                           shared.eye, hn::Load(df, batch.z + i), lit);
        store3(place.position, position, i);
        store3(place.toEye, toEye, i);
        hn::Store(hn::BitCast(di, hn::VecFromMask(df, lit)), di, placed + i);
    }
    for (int i = 0; i < batch.count; i += lanes) {
        MF lit = hn::MaskFromVec(hn::BitCast(df, hn::Load(di, placed + i)));
        const Place place{load3(position, i), load3(toEye, i)};
        const Rgba surface = material.vertexColors
                                 ? Rgba{hn::Load(df, batch.color[0] + i), hn::Load(df, batch.color[1] + i),
                                        hn::Load(df, batch.color[2] + i), hn::Load(df, batch.color[3] + i)}
                                 : shared.diffuse;
        V3 unitNormal;
        const Rgba color =
            lightFragments(shared.lighting, lights, place, surface, load3(batch.normal, i), lit, unitNormal);
        VF s = hn::Zero(df), t = hn::Zero(df);
        if (span.record) {
            const V3 texOverW = load3(batch.texOverW, i);
            s = texOverW.x / texOverW.z;
            t = texOverW.y / texOverW.z;
        }
        storeShaded(span, i, color, lit, s, t, constant(lodUntextured), unitNormal, out);
    }
}

void ShadeWithoutMaps(const SpanShading& span, const VectorTables& tables, const FragmentBatch& batch,
                      ShadedBatch& out) {
    const std::vector<Light>& lights = span.scene.lights;
    if (lights.size() == 1) return ShadeWithoutMaps(span, tables, OneLight{lightLanes(lights[0])}, batch, out);
    ShadeWithoutMaps(span, tables, SceneLights{&lights}, batch, out);
}

// A material with a colour texture or a bump map: span_shading_maps.cpp, in its own lanes.
void ShadeWithMaps(const SpanShading& span, const VectorTables& tables, FragmentBatch& batch, ShadedBatch& out);

// Each kernel pads the batch to its own lanes: padding to 16 for the untextured
// ones copied up to 15 fragments that no group of 8 reads.
void ShadeBatch(const SpanShading& span, const VectorTables& tables, FragmentBatch& batch, ShadedBatch& out) {
    const Material& material = span.material;
    if (!span.options.matchOpenGL && (material.colorTexture || material.bumpMap))
        return ShadeWithMaps(span, tables, batch, out);
    batch.padToLanes<static_cast<int>(hn::MaxLanes(df))>();
    if (span.options.matchOpenGL) return shadeUntexturedAsOpenGL(batch, out);
    ShadeWithoutMaps(span, tables, batch, out);
}

#endif // HWY_TARGET == HWY_SCALAR

} // namespace HWY_NAMESPACE
} // namespace rv
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

#include <cmath>
#include <cstdint>
#include <optional>

#include "raster/chosen_target.h"
#include "raster/frame_view.h"
#include "raster/material.h"
#include "raster/mip_pyramid.h"
#include "raster/opengl_shading.h"
#include "raster/shading.h"
#include "raster/span.h"
#include "raster/texture_sampling.h"
#include "scene/scene.h"

namespace rv {

void FragmentBatch::append(float column, float row, float depth, const Vector3& tex, const Vector3& n,
                           float rowStepS, float rowStepT, float columnStepS, float columnStepT) {
    const int i = count++;
    x[i] = column;
    y[i] = row;
    dsdx[i] = columnStepS;
    dtdx[i] = columnStepT;
    z[i] = depth;
    texOverW[0][i] = tex.x;
    texOverW[1][i] = tex.y;
    texOverW[2][i] = tex.z;
    normal[0][i] = n.x;
    normal[1][i] = n.y;
    normal[2][i] = n.z;
    rowStep[0][i] = rowStepS;
    rowStep[1][i] = rowStepT;
}

namespace {

// Both entries' body, inlined into each so that each reads its row and steps
// straight from where they are kept.
[[gnu::always_inline]] inline void shadeFragmentAt(const SpanShading& span, const FragmentBatch& batch, int i,
                                                   const SpanRow& row, ShadedBatch& out) {
    if (span.options.matchOpenGL) return shadeFragmentAsOpenGL(span, batch, i, out);
    const Scene& scene = span.scene;
    const Material& material = span.material;
    const Vector3 texOverW = batch.texOverWAt(i);
    const Vector3 normal = batch.normalAt(i);
    const std::optional<FragmentPlace> place =
        placeFragment(scene, span.frame.width(), span.frame.height(), span.eye, batch.x[i], row.y, batch.z[i]);
    float lod = lodUntextured;
    const Color surfaceColor =
        material.colorTexture ? sampleTexture(texOverW, row.dsdx, row.dtdx, batch.rowStep[0][i],
                                              batch.rowStep[1][i], *material.colorTexture, span.options.mipmapping,
                                              &lod)
        : material.vertexColors ? batch.colorAt(i)
                                : material.diffuse;
    const std::optional<Vector3> surfaceNormal =
        material.bumpMap ? bumpNormal(texOverW, normal, *material.bumpMap, bumpScale) : normal;
    std::optional<Color> lit;
    Vector3 unitNormal;
    if (place && surfaceNormal)
        lit = lightFragment(scene, *place, surfaceColor, material.specular, material.shininess, *surfaceNormal,
                            &unitNormal);
    out.lit[i] = lit ? -1 : 0;
    if (lit && span.record) {
        // The coordinates exactly as the lookups divide them back.
        out.s[i] = texOverW.x / texOverW.z;
        out.t[i] = texOverW.y / texOverW.z;
        out.lod[i] = lod;
        out.unitNormal[0][i] = unitNormal.x;
        out.unitNormal[1][i] = unitNormal.y;
        out.unitNormal[2][i] = unitNormal.z;
    }
    if (lit) {
        out.color[0][i] = lit->r;
        out.color[1][i] = lit->g;
        out.color[2][i] = lit->b;
        out.color[3][i] = lit->a;
    }
}

} // namespace

void shadeFragmentScalar(const SpanShading& span, const FragmentBatch& batch, int i, ShadedBatch& out) {
    shadeFragmentAt(span, batch, i, {batch.y[i], batch.dsdx[i], batch.dtdx[i]}, out);
}

void shadeSpanFragmentScalar(const SpanShading& span, const FragmentBatch& batch, int i, ShadedBatch& out) {
    shadeFragmentAt(span, batch, i, span.row, out);
}

void shadeBatchScalar(const SpanShading& span, const FragmentBatch& batch, ShadedBatch& out) {
    if (span.options.matchOpenGL) {
        LastQuad lastQuad;
        for (int i = 0; i < batch.count; ++i) shadeFragmentAsOpenGL(span, batch, i, out, &lastQuad);
        return;
    }
    for (int i = 0; i < batch.count; ++i) shadeFragmentScalar(span, batch, i, out);
}

void buildMaterialTables(const Material& material, VectorTables& tables) {
    tables.usable = true;
    if (const Texture* texture = material.colorTexture) {
        const MipPyramid& pyramid = *texture->pyramid;
        if (pyramid.levelCount >= maxLevels) {
            tables.usable = false;
            return;
        }
        LevelTable& levels = tables.levels;
        levels.level0 = texture->texels.get();
        levels.reduced = pyramid.storage.get();
        levels.channels = texture->channels;
        levels.levelCount = pyramid.levelCount;
        levels.width0 = texture->width;
        levels.height0 = texture->height;
        levels.texels = static_cast<float>(texture->width * texture->height);
        levels.ln2 = static_cast<float>(std::log(2.0));
        levels.width[0] = texture->width;
        levels.height[0] = texture->height;
        levels.offset[0] = 0;
        for (int k = 1; k <= pyramid.levelCount; ++k) {
            const MipLevel& reduced = pyramid.levels[static_cast<size_t>(k) - 1];
            levels.width[k] = reduced.width;
            levels.height[k] = reduced.height;
            levels.offset[k] = static_cast<std::int32_t>(reduced.offset);
        }
    }
    if (const Texture* map = material.bumpMap) {
        BumpTable& bumps = tables.bumps;
        bumps = {map->texels.get(), map->width, map->height, map->channels,
                 static_cast<float>(map->width - 1), static_cast<float>(map->height - 1), 0, 0};
        bumps.widthScale = bumps.widthSteps * bumpScale;
        bumps.heightScale = bumps.heightSteps * bumpScale;
    }
}

void buildPlacementTable(const Scene& scene, int width, int height, PlacementTable& placement) {
    for (int k = 0; k < 16; ++k) {
        placement.projection[k] = scene.projection.inverse.m[k];
        placement.modelview[k] = scene.modelview.inverse.m[k];
    }
    placement.width = static_cast<float>(width);
    placement.height = static_cast<float>(height);
}

void buildVectorTables(const SpanShading& span, VectorTables& tables) {
    buildMaterialTables(span.material, tables);
    buildPlacementTable(span.scene, span.frame.width(), span.frame.height(), tables.placement);
}

HWY_EXPORT(ShadeBatch);

namespace {

// Whether shadeBatchSimd runs the scalar code all the same. The "as OpenGL"
// shading has lanes only for untextured polygons without records whose planes
// could not be found; the rest of it runs its scalar code, which gives the
// same bits on every target.
bool shadesScalar(const SpanShading& span, const VectorTables& tables) {
    const bool scalarAsOpenGL = span.options.matchOpenGL &&
                                (span.material.colorTexture || span.record || span.gradients.exact);
    return !tables.usable || scalarAsOpenGL;
}

} // namespace

void shadeBatchSimd(const SpanShading& span, const VectorTables& tables, FragmentBatch& batch, ShadedBatch& out) {
    if (shadesScalar(span, tables)) return shadeBatchScalar(span, batch, out);
    HWY_DYNAMIC_DISPATCH(ShadeBatch)(span, tables, batch, out);
}

BatchShader batchShader() { return chosenEntry(HWY_DISPATCH_TABLE(ShadeBatch)); }

void shadeBatch(const SpanShading& span, const VectorTables& tables, FragmentBatch& batch, ShadedBatch& out,
                BatchShader lanes) {
    if (!span.options.simd || shadesScalar(span, tables)) return shadeBatchScalar(span, batch, out);
    lanes(span, tables, batch, out);
}

} // namespace rv

#endif // HWY_ONCE
