/*
 * Writes shaded fragments into a frame's depth and colour memory, both as plain loops and as
 * Highway vector code chosen at run time. foreach_target compiles this file once per vector
 * target, and the per-target PlotBatch and PlotScattered come from the -inl header. The HWY_ONCE
 * part is compiled once and holds the scalar loops and the dispatching entry points.
 */
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "raster/batch_plotting.cpp"
#include <hwy/foreach_target.h> // must precede highway.h

#include <hwy/highway.h>

#include "raster/batch_plotting-inl.h"

#if HWY_ONCE
#include <cstdint>
#include <type_traits>

#include "raster/chosen_target.h"

namespace rv {

long plotScatteredScalar(float* depth, float* colors, std::size_t width, const FragmentBatch& batch,
                         const ShadedBatch& shaded) {
    auto plot = [&](auto keepColors) {
        long plotted = 0;
        for (int i = 0; i < batch.count; ++i) {
            if (!shaded.lit[i]) continue;
            // x and y hold whole numbers, so the casts only drop the float form: x = 5, y = 2 in a
            // frame 640 wide gives at = 2 * 640 + 5 = 1285.
            const std::size_t at = static_cast<std::size_t>(static_cast<int>(batch.y[i])) * width +
                                   static_cast<std::size_t>(static_cast<int>(batch.x[i]));
            plotScatteredAt(depth, colors, at, batch, shaded, i, keepColors);
            ++plotted;
        }
        return plotted;
    };
    // Picking the tag once makes the colour test in plotScatteredAt a compile-time constant rather
    // than a branch per fragment.
    return colors ? plot(std::true_type{}) : plot(std::false_type{});
}

PlotCounts plotBatchScalar(float* depthRow, float* colorRow, int first, const float* z, const ShadedBatch& shaded,
                           int begin, int end) {
    PlotCounts counts;
    for (int i = begin; i < end; ++i) {
        if (!shaded.lit[i]) continue;
        ++counts.shaded;
        float& stored = depthRow[first + i];
        if (!(z[i] < stored)) continue;
        stored = z[i];
        ++counts.plotted;
        if (colorRow) {
            // The colour offset is computed in long, at three floats per pixel.
            float* p = colorRow + 3 * static_cast<long>(first + i);
            p[0] = shaded.color[0][i];
            p[1] = shaded.color[1][i];
            p[2] = shaded.color[2][i];
        }
    }
    return counts;
}

HWY_EXPORT(PlotBatch);
HWY_EXPORT(PlotScattered);

long plotScatteredSimd(float* depth, float* colors, std::size_t width, const FragmentBatch& batch,
                       const ShadedBatch& shaded) {
    return HWY_DYNAMIC_DISPATCH(PlotScattered)(depth, colors, width, batch, shaded);
}

ScatteredPlotter scatteredPlotter() { return chosenEntry(HWY_DISPATCH_TABLE(PlotScattered)); }

PlotCounts plotBatchSimd(float* depthRow, float* colorRow, int first, const float* z, const ShadedBatch& shaded,
                         int begin, int end) {
    return HWY_DYNAMIC_DISPATCH(PlotBatch)(depthRow, colorRow, first, z, shaded, begin, end);
}

} // namespace rv
#endif
