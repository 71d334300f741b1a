// The vector twin of opengl_shading.cpp for polygons without a colour texture:
// the interpolated colour over w divided back by 1/w and clamped, lane for lane
// the scalar code's division and comparisons. Textured polygons and spans that
// keep records stay with the scalar code (shadeBatchSimd sends them there).
//
// Included once per Highway target by span_shading.cpp (foreach_target); the
// guard below flips with HWY_TARGET_TOGGLE so that each target gets its copy.
#if defined(RV_RASTER_OPENGL_SHADING_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RV_RASTER_OPENGL_SHADING_INL_H_
#undef RV_RASTER_OPENGL_SHADING_INL_H_
#else
#define RV_RASTER_OPENGL_SHADING_INL_H_
#endif

#include <hwy/highway.h>

#include "raster/span_shading.h"
#include "raster/vector_lanes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace rv {
namespace HWY_NAMESPACE {

#if HWY_TARGET != HWY_SCALAR
namespace { // vector_lanes-inl.h: each file its own copy, in its lanes

// clampUnit of fixed_function_lighting.cpp: NaN and anything not above 0 to 0, above 1 to 1.
HWY_INLINE VF clampUnitLanes(VF v) {
    const VF zero = hn::Zero(df);
    return hn::IfThenElse(hn::Gt(v, zero), hn::Min(v, constant(1)), zero);
}

// Every fragment is drawn: OpenGL has no unlit fragment to drop.
HWY_INLINE void shadeUntexturedAsOpenGL(const FragmentBatch& batch, ShadedBatch& out) {
    const VI all = hn::Set(di, -1);
    for (int i = 0; i < batch.count; i += static_cast<int>(hn::Lanes(df))) {
        const VF q = hn::Load(df, batch.texOverW[2] + i);
        for (int c = 0; c < 4; ++c)
            hn::Store(clampUnitLanes(hn::Div(hn::Load(df, batch.color[c] + i), q)), df, out.color[c] + i);
        hn::Store(all, di, out.lit + i);
    }
}

} // namespace
#endif // HWY_TARGET != HWY_SCALAR

} // namespace HWY_NAMESPACE
} // namespace rv
HWY_AFTER_NAMESPACE();

#endif // include guard
