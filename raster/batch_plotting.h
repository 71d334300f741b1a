#pragma once

#include <cstddef>

#include "raster/span_shading.h"

namespace rv {

// What plotting a batch adds to the frame's counters.
struct PlotCounts {
    long shaded = 0;
    long plotted = 0;
};

// The depth test and plotting of fragments begin .. end - 1 of a shaded batch,
// fragment i at column first + i of one row, for a frame whose fragments go nowhere but its
// memory: each lit fragment counts as shaded; it passes where its depth z[i] is
// strictly nearer than the row's (a NaN never passes), and then its depth and,
// when `colorRow` is not null, its red, green and blue are stored. `depthRow`
// and `colorRow` (three floats a pixel) start at column 0.
PlotCounts plotBatchScalar(float* depthRow, float* colorRow, int first, const float* z, const ShadedBatch& shaded,
                           int begin, int end);

// The same in vector lanes: one compare, masked depth stores and colour stores
// of the passing lanes per group.
PlotCounts plotBatchSimd(float* depthRow, float* colorRow, int first, const float* z, const ShadedBatch& shaded,
                         int begin, int end);

// Stores the lit fragments of a batch, each at its own column x[i] and row
// y[i] (whole numbers) of a frame `width` pixels wide, with no depth test
// (they passed theirs as the batch was gathered, and no two share a pixel):
// its depth and, when `colors` is not null, its red, green and blue (three
// floats a pixel). Returns how many it stored.
long plotScatteredScalar(float* depth, float* colors, std::size_t width, const FragmentBatch& batch,
                         const ShadedBatch& shaded);

// The same, each fragment's place in the frame found in vector lanes. For a
// frame of fewer than 2^31 pixels.
long plotScatteredSimd(float* depth, float* colors, std::size_t width, const FragmentBatch& batch,
                       const ShadedBatch& shaded);

// plotScatteredSimd's vector code of the target chosen now, found once
// (chosen_target.h), to be called without the dispatch. Ask again after the
// choice may change.
using ScatteredPlotter = long (*)(float* depth, float* colors, std::size_t width, const FragmentBatch& batch,
                                  const ShadedBatch& shaded);
ScatteredPlotter scatteredPlotter();

// What both store for fragment i of a batch at pixel `at`: its depth and, with `keepColors`, its colour.
template <class KeepColors>
inline void plotScatteredAt(float* depth, float* colors, std::size_t at, const FragmentBatch& batch,
                            const ShadedBatch& shaded, int i, KeepColors keepColors) {
    depth[at] = batch.z[i];
    if (keepColors) {
        float* p = colors + at * 3;
        p[0] = shaded.color[0][i];
        p[1] = shaded.color[1][i];
        p[2] = shaded.color[2][i];
    }
}

} // namespace rv
