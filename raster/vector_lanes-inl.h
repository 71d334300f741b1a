// The lanes every vector stage of span shading works in: floats, their halves
// widened to double and back, three-component vectors, and a way out to scalar
// code lane by lane. The vector twin of math/vector3.h as shading uses it.
//
// What keeps the bits equal: every operation is the scalar code's, on the same
// operands in the same order and precision (double wherever the scalar code
// rounds once from double); no fused multiply-add (-ffp-contract=off, and none
// of Highway's MulAdd family, which is FMA on AVX2); where no vector operation
// rounds exactly like the library the lanes call the scalar function one by one.
//
// Included once per Highway target by span_shading.cpp (foreach_target); the
// guard below flips with HWY_TARGET_TOGGLE so that each target gets its copy.
#if defined(RV_RASTER_VECTOR_LANES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RV_RASTER_VECTOR_LANES_INL_H_
#undef RV_RASTER_VECTOR_LANES_INL_H_
#else
#define RV_RASTER_VECTOR_LANES_INL_H_
#endif

#include <hwy/highway.h>

#include <cstdint>

#include "math/vector3.h"
#include "raster/span_shading.h"

HWY_BEFORE_NAMESPACE();
namespace rv {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// ---- scalar fallbacks

// Lanes of `which` become fn(a, b) from scalar code; the others keep `other`.
// On every target, for any float tag: on the scalar target all of a kernel's
// lanes may come this way.
template <class D, class Fn>
HWY_INLINE hn::Vec<D> laneByLane(D d, hn::Mask<D> which, hn::Vec<D> a, hn::Vec<D> b, hn::Vec<D> other, Fn fn) {
    constexpr size_t maxLanes = HWY_MAX_BYTES / sizeof(float);
    const hn::RebindToSigned<D> di;
    HWY_ALIGN float as[maxLanes], bs[maxLanes], result[maxLanes];
    HWY_ALIGN int32_t chosen[maxLanes];
    hn::Store(a, d, as);
    hn::Store(b, d, bs);
    hn::Store(other, d, result);
    hn::Store(hn::BitCast(di, hn::VecFromMask(d, which)), di, chosen);
    for (size_t i = 0; i < hn::Lanes(d); ++i)
        if (chosen[i]) result[i] = fn(as[i], bs[i]);
    return hn::Load(d, result);
}

#if HWY_TARGET != HWY_SCALAR

// The widest vector, in floats, of the kernels compiled in the file that
// includes this one: RV_SHADING_LANES, which that file defines first, or 8.
// The untextured shading (span_shading.cpp) stays at 8 on AVX-512 too: 512-bit
// arithmetic slowed all the rest of the frame's work around its batches, as a
// core lowers its clock for such arithmetic; the triangle walk's unchanged
// scalar code took 5 to 7 % longer beside 16-lane shading than beside 8-lane,
// and the engine's frame ran about 3 % slower. Nor does that shading, bound by
// its divisions and square roots, gain per lane from 16 lanes. In 256 bits the
// AVX-512 target keeps what it adds: broadcasts folded into the arithmetic and
// twice the registers. The textured shading (span_shading_maps.cpp) takes 16:
// a frame of it is nearly all shading, and the textured square filling the
// frame draws 7 to 10 % faster in 16 lanes than in 8 (the spider model's
// small textured triangles about 7 %), with the stepping and plotting still in 8.
// Each file gets its own copy of what follows (an unnamed namespace), so that
// the two widths' types and functions never meet.
#ifndef RV_SHADING_LANES
#define RV_SHADING_LANES 8
#endif
namespace {

using DF = hn::CappedTag<float, RV_SHADING_LANES>;
using DI = hn::RebindToSigned<DF>;
// Half the float lanes, and as many doubles: a float vector widens into two of these.
using DH = hn::Half<DF>;
using DD = hn::Rebind<double, DH>;
using DHI = hn::Rebind<int32_t, DD>;
using VF = hn::Vec<DF>;
using VI = hn::Vec<DI>;
using VD = hn::Vec<DD>;
using MF = hn::Mask<DF>;
using MI = hn::Mask<DI>;

const DF df{};
const DI di{};
const DH dh{};
const DD dd{};
const DHI dhi{};

HWY_INLINE VF constant(float v) { return hn::Set(df, v); }

// ---- float <-> double

struct Wide {
    VD lo, hi;
};

HWY_INLINE Wide widen(VF v) {
    return {hn::PromoteTo(dd, hn::LowerHalf(dh, v)), hn::PromoteTo(dd, hn::UpperHalf(dh, v))};
}
HWY_INLINE VF narrow(VD lo, VD hi) { return hn::Combine(df, hn::DemoteTo(dh, hi), hn::DemoteTo(dh, lo)); }
HWY_INLINE VD roundToFloat(VD v) { return hn::PromoteTo(dd, hn::DemoteTo(dh, v)); }

// The floats at base[index] and base[index + 1] of each lane, both read by one
// 64-bit gather per half of the lanes: a gather costs by the element, so two
// neighbours cost one 32-bit gather's worth, not two. The bits are the same loads';
// shuffles sort them. Callers keep index + 1 inside the array.
HWY_INLINE void gatherPairs(const float* base, VI index, VF& first, VF& second) {
    const hn::Repartition<int64_t, DF> d64;
    const hn::Repartition<uint64_t, DF> du64;
    const uint64_t* pairs = reinterpret_cast<const uint64_t*>(base);
    // Byte offsets, shifted in 64 bits: no index overflows there.
    const auto low = hn::ShiftLeft<2>(hn::PromoteTo(d64, hn::LowerHalf(dhi, index)));
    const auto high = hn::ShiftLeft<2>(hn::PromoteTo(d64, hn::UpperHalf(dhi, index)));
    const VF lowPairs = hn::BitCast(df, hn::GatherOffset(du64, pairs, low));
    const VF highPairs = hn::BitCast(df, hn::GatherOffset(du64, pairs, high));
    first = hn::ConcatEven(df, highPairs, lowPairs);
    second = hn::ConcatOdd(df, highPairs, lowPairs);
}

// ---- Vector3

struct V3 {
    VF x, y, z;
};

template <int n> HWY_INLINE V3 load3(const float (&c)[3][n], int i) {
    return {hn::Load(df, c[0] + i), hn::Load(df, c[1] + i), hn::Load(df, c[2] + i)};
}
template <int n> HWY_INLINE void store3(const V3& v, float (&c)[3][n], int i) {
    hn::Store(v.x, df, c[0] + i);
    hn::Store(v.y, df, c[1] + i);
    hn::Store(v.z, df, c[2] + i);
}
HWY_INLINE V3 constant3(const Vector3& v) { return {constant(v.x), constant(v.y), constant(v.z)}; }
HWY_INLINE V3 operator+(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
HWY_INLINE V3 operator-(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
HWY_INLINE VF dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
HWY_INLINE V3 cross(const V3& a, const V3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// normalizeNonZero: the lanes whose length is not exactly zero (NaN counts as
// non-zero). The others are divided too; their fragments are dropped.
HWY_INLINE MF normalizeNonZero(V3& a) {
    // The square root of the float-rounded dot product: taken in double and rounded
    // to float it equals the float square root for every float (checked over all
    // 2^32 by float_sqrt_exhaustive), so the lanes take it in float, twice as many at once.
    const VF len = hn::Sqrt(dot(a, a));
    a = {a.x / len, a.y / len, a.z / len};
    return hn::Not(hn::Eq(len, hn::Zero(df)));
}

// std::floor: without SSE4.1 Highway's Floor turns -0 into +0.
HWY_INLINE VF floorOf(VF v) { return hn::IfThenElse(hn::Eq(v, hn::Zero(df)), v, hn::Floor(v)); }

// ---- colours

struct Rgb {
    VF r, g, b;
};
struct Rgba {
    VF r, g, b, a;
};

HWY_INLINE Rgba choose(MF m, const Rgba& yes, const Rgba& no) {
    return {hn::IfThenElse(m, yes.r, no.r), hn::IfThenElse(m, yes.g, no.g), hn::IfThenElse(m, yes.b, no.b),
            hn::IfThenElse(m, yes.a, no.a)};
}

} // namespace
#endif // HWY_TARGET != HWY_SCALAR
} // namespace HWY_NAMESPACE
} // namespace rv
HWY_AFTER_NAMESPACE();

#endif // RV_RASTER_VECTOR_LANES_INL_H_
