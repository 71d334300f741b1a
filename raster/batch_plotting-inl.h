// plotBatchScalar and plotScatteredScalar in vector lanes, to the last bit. The
// pixels of a batch are all different, so its lanes never write the same pixel
// and may go together.

#if defined(RV_RASTER_BATCH_PLOTTING_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef RV_RASTER_BATCH_PLOTTING_INL_H_
#undef RV_RASTER_BATCH_PLOTTING_INL_H_
#else
#define RV_RASTER_BATCH_PLOTTING_INL_H_
#endif

#include <hwy/highway.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "raster/batch_plotting.h"
#include "raster/span_shading.h"

HWY_BEFORE_NAMESPACE();
namespace rv {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR

inline PlotCounts PlotBatch(float* depthRow, float* colorRow, int first, const float* z, const ShadedBatch& shaded,
                            int begin, int end) {
    return plotBatchScalar(depthRow, colorRow, first, z, shaded, begin, end);
}

inline long PlotScattered(float* depth, float* colors, std::size_t width, const FragmentBatch& batch,
                          const ShadedBatch& shaded) {
    return plotScatteredScalar(depth, colors, width, batch, shaded);
}

#else

inline PlotCounts PlotBatch(float* depthRow, float* colorRow, int first, const float* z, const ShadedBatch& shaded,
                            int begin, int end) {
    // At most 256 bits, as the untextured shading's lanes (vector_lanes-inl.h): wider ones lowered the clock for
    // the whole frame.
    const hn::CappedTag<float, 8> df;
    const hn::RebindToSigned<decltype(df)> di;
    const int lanes = static_cast<int>(hn::Lanes(df));
    PlotCounts counts;
    int i = begin;
    for (; i + lanes <= end; i += lanes) {
        float* depth = depthRow + first + i;
        const auto lit = hn::RebindMask(df, hn::Ne(hn::LoadU(di, shaded.lit + i), hn::Zero(di)));
        const auto depthNow = hn::LoadU(df, z + i);
        // Lt is false for NaN on either side, as the scalar test is.
        const auto pass = hn::And(lit, hn::Lt(depthNow, hn::LoadU(df, depth)));
        counts.shaded += static_cast<long>(hn::CountTrue(df, lit));
        if (hn::AllFalse(df, pass)) continue;
        counts.plotted += static_cast<long>(hn::CountTrue(df, pass));
        hn::BlendedStore(depthNow, pass, df, depth);
        if (!colorRow) continue;
        float* rgb = colorRow + 3 * static_cast<long>(first + i);
        hn::Vec<decltype(df)> r, g, b;
        hn::LoadInterleaved3(df, rgb, r, g, b);
        hn::StoreInterleaved3(hn::IfThenElse(pass, hn::LoadU(df, shaded.color[0] + i), r),
                              hn::IfThenElse(pass, hn::LoadU(df, shaded.color[1] + i), g),
                              hn::IfThenElse(pass, hn::LoadU(df, shaded.color[2] + i), b), df, rgb);
    }
    const PlotCounts tail = plotBatchScalar(depthRow, colorRow, first, z, shaded, i, end);
    counts.shaded += tail.shaded;
    counts.plotted += tail.plotted;
    return counts;
}

// Each fragment's pixel, row times width plus column, in 32-bit lanes: from
// its column and row one by one, the conversions, widenings and the
// multiplication were a quarter of a scattered batch's plotting. Nearly every
// batch is lit throughout, and then stored without looking at each fragment's
// lighting, a sixth of what is left.
inline long PlotScattered(float* depth, float* colors, std::size_t width, const FragmentBatch& batch,
                          const ShadedBatch& shaded) {
    // At most 256 bits, as PlotBatch's.
    const hn::CappedTag<float, 8> df;
    const hn::RebindToSigned<decltype(df)> di;
    const int lanes = static_cast<int>(hn::Lanes(df));
    const int count = batch.count;
    HWY_ALIGN std::int32_t pixel[shadingBatch];
    const auto columns = hn::Set(di, static_cast<std::int32_t>(width));
    auto dark = hn::Zero(di);
    int i = 0;
    for (; i + lanes <= count; i += lanes) {
        const auto row = hn::ConvertTo(di, hn::Load(df, batch.y + i));
        hn::Store(hn::Add(hn::Mul(row, columns), hn::ConvertTo(di, hn::Load(df, batch.x + i))), di, pixel + i);
        dark = hn::Or(dark, hn::VecFromMask(di, hn::Eq(hn::Load(di, shaded.lit + i), hn::Zero(di))));
    }
    bool allLit = hn::AllTrue(di, hn::Eq(dark, hn::Zero(di)));
    for (; i < count; ++i) {
        pixel[i] = static_cast<int>(batch.y[i]) * static_cast<std::int32_t>(width) + static_cast<int>(batch.x[i]);
        allLit = allLit && shaded.lit[i];
    }
    auto plot = [&](auto keepColors, auto everyOneLit) {
        long plotted = 0;
        for (int k = 0; k < count; ++k) {
            if (!everyOneLit && !shaded.lit[k]) continue;
            plotScatteredAt(depth, colors, static_cast<std::size_t>(pixel[k]), batch, shaded, k, keepColors);
            if (!everyOneLit) ++plotted;
        }
        return everyOneLit ? static_cast<long>(count) : plotted;
    };
    if (allLit) return colors ? plot(std::true_type{}, std::true_type{}) : plot(std::false_type{}, std::true_type{});
    return colors ? plot(std::true_type{}, std::false_type{}) : plot(std::false_type{}, std::false_type{});
}

#endif // HWY_TARGET == HWY_SCALAR

} // namespace HWY_NAMESPACE
} // namespace rv
HWY_AFTER_NAMESPACE();

#endif // RV_RASTER_BATCH_PLOTTING_INL_H_
