#pragma once

#include <cstdint>

#include "math/color.h"
#include "math/vector3.h"
#include "raster/inspection_record.h"
#include "raster/raster_options.h"
#include "raster/texture_gradients.h"

namespace rv {

class FrameView;
class Scene;
struct Material;

// Fragments shaded in one call. A multiple of the widest lane count the vector
// code uses (16 floats, the textured shading's on AVX-512: vector_lanes-inl.h),
// so vector code never needs a partial group; small enough that a batch and its
// results stay in the first-level cache.
constexpr int shadingBatch = 128;
// As wide as the widest vector the shading, stepping or plotting reads or writes.
constexpr int widestLanes = 16;
// A batch's room for fragments: span stepping writes whole vectors, up to the
// next multiple of widestLanes past the last fragment of a full batch. Rounded up
// to whole cache lines, 16 floats: the arrays then lie back to back, as span
// stepping reaches each at a fixed distance from the first (span_stepping.h).
constexpr int batchRoom = (shadingBatch + widestLanes + 15) / 16 * 16;

// What a fragment takes from its span: its row and the per-column steps of s/w and t/w.
struct SpanRow {
    float y = 0;
    float dsdx = 0;
    float dtdx = 0;
};

// What every fragment of a batch shares: the frame's set-up and one polygon's
// material, so that the fragments of many spans, and of consecutive polygons
// of one material, are shaded together.
struct SpanShading {
    const Scene& scene;
    // Its size turns window positions back into device coordinates.
    const FrameView& frame;
    Vector3 eye;
    // The polygon's: its diffuse colour (where it has neither colour texture nor
    // vertex colours), specular colour, shininess and maps.
    const Material& material;
    // Also fill ShadedBatch's records: what the false-colour views of the frame show.
    bool record = false;
    // The frame's, as read from the scene when it started.
    RasterOptions options{};
    // The polygon's planes: values at the pixel centre and OpenGL's level of detail, for the "as OpenGL" shading only.
    ScreenGradients gradients{};
    // The span the scalar definition fills one fragment after the other
    // (shadeSpanFragmentScalar); batches carry each fragment's own.
    SpanRow row{};
};

// Up to shadingBatch fragments with the values span filling stepped to, one
// array per component so that vector lanes load them directly. They may come
// from several spans: each fragment carries its row and its span's per-column
// texture steps, and its span's origin where records are kept.
struct FragmentBatch {
    int count = 0;
    // The values span stepping writes, in the order of its slots
    // (raster/span_stepping.h), one after the other: each slot's array lies at a
    // fixed distance from the first, so stepping needs no table of where they are.
    alignas(64) float z[batchRoom];
    alignas(64) float texOverW[3][batchRoom];
    alignas(64) float normal[3][batchRoom];
    // Per-row steps of s/w and t/w, blended across the span. These and the
    // column steps below are read for a colour texture only: span filling may
    // leave them unwritten for a material without one.
    alignas(64) float rowStep[2][batchRoom];
    alignas(64) float x[batchRoom];
    // The interpolated vertex colour (r, g, b, a), only for a polygon with vertex
    // colours (`colors`); left unwritten otherwise.
    alignas(64) float color[4][batchRoom];
    // The fragment's row, and its span's per-column steps of s/w and t/w.
    alignas(64) float y[batchRoom];
    alignas(64) float dsdx[batchRoom];
    alignas(64) float dtdx[batchRoom];
    // Each fragment's span origin, only where records are kept. Plain numbers,
    // not SpanOrigin: its defaults made every band's scratch clear these when made.
    struct Origin {
        std::int32_t span, object, polygon;
    };
    Origin origin[batchRoom];
    bool colors = false;

    // Callers keep count below shadingBatch.
    void append(float column, float row, float depth, const Vector3& tex, const Vector3& n, float rowStepS,
                float rowStepT, float columnStepS, float columnStepT);
    // Copies the last fragment into the lanes up to the next multiple of `lanes`,
    // the lane count of the kernel that reads the batch: its vector groups then
    // read only initialised values (memcheck flags anything else). A constant:
    // with the count a run-time value, padding took twice the instructions.
    template <int lanes> void padToLanes() {
        static_assert(lanes <= widestLanes, "batchRoom holds the padding");
        const int last = count - 1;
        for (int i = count; i % lanes != 0; ++i) {
            x[i] = x[last];
            y[i] = y[last];
            dsdx[i] = dsdx[last];
            dtdx[i] = dtdx[last];
            z[i] = z[last];
            for (float* c : texOverW) c[i] = c[last];
            for (float* c : normal) c[i] = c[last];
            for (float* c : rowStep) c[i] = c[last];
        }
        if (!colors) return;
        for (int i = count; i % lanes != 0; ++i)
            for (float* c : color) c[i] = c[last];
    }

    Vector3 texOverWAt(int i) const { return {texOverW[0][i], texOverW[1][i], texOverW[2][i]}; }
    Vector3 normalAt(int i) const { return {normal[0][i], normal[1][i], normal[2][i]}; }
    Color colorAt(int i) const { return {color[0][i], color[1][i], color[2][i], color[3][i]}; }
};

// The shading of a batch: a colour per fragment, and whether it is lit at all.
struct ShadedBatch {
    alignas(64) float color[4][shadingBatch];
    // All bits set for a lit fragment, 0 for one dropped for a zero-length vector.
    alignas(64) std::int32_t lit[shadingBatch];
    // Only when the frame keeps records, and only for lit fragments: the level of
    // detail the colour texture was sampled at (or a marker), the perspective-correct
    // texture coordinates, and the normalised normal the fragment was lit with.
    alignas(64) float lod[shadingBatch];
    alignas(64) float s[shadingBatch];
    alignas(64) float t[shadingBatch];
    alignas(64) float unitNormal[3][shadingBatch];

    Color colorAt(int i) const { return {color[0][i], color[1][i], color[2][i], color[3][i]}; }
    // The record of fragment i, tagged with its span's origin.
    InspectionRecord recordAt(int i, const SpanOrigin& origin) const {
        return {lod[i],      s[i],          t[i], {unitNormal[0][i], unitNormal[1][i], unitNormal[2][i]},
                origin.span, origin.object, origin.polygon};
    }
};

// What the vector shading reads that stays the same for a polygon, built once
// per frame and material (buildVectorTables) rather than for every batch.
struct PlacementTable {
    // Both inverses, element (r, c) at r * 4 + c, widened exactly.
    double projection[16];
    double modelview[16];
    float width;
    float height;
};
// A colour texture as the lanes read it: level 0 is the source image, levels 1
// and up lie in the pyramid's storage.
constexpr int maxLevels = 32;
struct LevelTable {
    const float* level0;
    const float* reduced;
    int channels;
    int levelCount;
    int width0;
    int height0;
    // Texels of level 0, for the footprint.
    float texels;
    float ln2;
    alignas(64) std::int32_t width[maxLevels];
    alignas(64) std::int32_t height[maxLevels];
    // Where level k starts in `reduced` (0 for level 0, which has its own array).
    alignas(64) std::int32_t offset[maxLevels];
};
struct BumpTable {
    const float* heights;
    int width;
    int height;
    int channels;
    // static_cast<float>(side - 1), and that times the bump scale.
    float widthSteps;
    float heightSteps;
    float widthScale;
    float heightScale;
};
struct VectorTables {
    PlacementTable placement;
    LevelTable levels;
    BumpTable bumps;
    // False for a texture with more levels than the table holds: the batch is shaded by the scalar code.
    bool usable = true;
};

// The tables for `span`'s material and frame.
void buildVectorTables(const SpanShading& span, VectorTables& tables);
// The parts of them that stay the same for a whole frame: the placement, for a
// width x height frame of `scene`, and the lookup tables of one material.
void buildPlacementTable(const Scene& scene, int width, int height, PlacementTable& placement);
void buildMaterialTables(const Material& material, VectorTables& tables);

// The definition, one fragment after the other: placeFragment, sampleTexture,
// bumpNormal and lightFragment, exactly as span filling always called them.
// Colours of dropped fragments are left as they were.
void shadeBatchScalar(const SpanShading& span, const FragmentBatch& batch, ShadedBatch& out);
// Fragment i of the batch alone, as shadeBatchScalar shades it.
void shadeFragmentScalar(const SpanShading& span, const FragmentBatch& batch, int i, ShadedBatch& out);
// The same for fragment i of the span `span.row`, its row and steps taken from
// there rather than from the batch: span filling's one fragment after the
// other, which stores nothing per fragment that it need not (the "as OpenGL"
// shading reads the row from the batch all the same).
void shadeSpanFragmentScalar(const SpanShading& span, const FragmentBatch& batch, int i, ShadedBatch& out);

// The same bits through Highway's vector code for the best instruction set the
// processor has (chosen on the first call); pads the batch to the lanes of the
// kernel that shades it. `tables` are
// buildVectorTables' for this material and frame.
void shadeBatchSimd(const SpanShading& span, const VectorTables& tables, FragmentBatch& batch, ShadedBatch& out);

// shadeBatchSimd's vector code of the target chosen now, found once
// (chosen_target.h): whoever shades many batches then calls it without the
// dispatch. Ask again after the choice may change.
using BatchShader = void (*)(const SpanShading& span, const VectorTables& tables, FragmentBatch& batch,
                             ShadedBatch& out);
BatchShader batchShader();

// shadeBatchSimd with `lanes` (batchShader()'s) for its vector code, or
// shadeBatchScalar where the frame's options ask for the scalar code (which
// needs no tables).
void shadeBatch(const SpanShading& span, const VectorTables& tables, FragmentBatch& batch, ShadedBatch& out,
                BatchShader lanes);

} // namespace rv
