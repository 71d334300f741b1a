#include "raster/span.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "raster/batch_plotting.h"
#include "raster/pixel_index.h"
#include "raster/span_shading.h"
#include "raster/span_stepping.h"
#include "raster/texture_gradients.h"

namespace rv {

namespace {

int columnOf(float x) { return truncateToIndex(static_cast<double>(x) + 0.5); }

// Moves fragment `from` of the batch to place `to` (to < from). Written out
// rather than looped over the arrays, for the instrumented builds' sake.
void moveFragment(FragmentBatch& batch, int from, int to) {
    batch.x[to] = batch.x[from];
    batch.z[to] = batch.z[from];
    batch.texOverW[0][to] = batch.texOverW[0][from];
    batch.texOverW[1][to] = batch.texOverW[1][from];
    batch.texOverW[2][to] = batch.texOverW[2][from];
    batch.normal[0][to] = batch.normal[0][from];
    batch.normal[1][to] = batch.normal[1][from];
    batch.normal[2][to] = batch.normal[2][from];
    batch.rowStep[0][to] = batch.rowStep[0][from];
    batch.rowStep[1][to] = batch.rowStep[1][from];
    if (!batch.colors) return;
    batch.color[0][to] = batch.color[0][from];
    batch.color[1][to] = batch.color[1][from];
    batch.color[2][to] = batch.color[2][from];
    batch.color[3][to] = batch.color[3][from];
}

// How many of the `count` depths that stepping from `start` by `step` gives
// (one float addition after the other) come before a tail of them that lies at
// or behind all of what depthRow holds there: no fragment of that tail can pass
// its depth test, so it needs no stepping, shading or plotting (0 for a span
// wholly hidden). Decided without stepping, from a bound on how far the float
// sums can stray from the exact ones: n additions, each rounded by at most half
// a unit in the last place of a value no larger than T = |start| + n |step|,
// stray by at most T ((1 + u)^n - 1) with u = 2^-24, below 2 n u T for the
// spans of any frame. Only finite values are judged; a NaN or infinity is left
// to the fragment-by-fragment test.
int visibleRun(float start, float step, int count, const float* depthRow) {
    if (!std::isfinite(start) || !std::isfinite(step)) return count;
    const double n = count;
    const double total = std::fabs(static_cast<double>(start)) + n * std::fabs(static_cast<double>(step));
    if (total > 1e37 || n > 1 << 20) return count;
    const double u = 1.0 / (1 << 24);
    const double stray = 2 * n * u * total + 0x1p-140;
    const double last = start + (n - 1) * static_cast<double>(step);
    // No depth of the span lies nearer than this.
    const double nearest = std::min(static_cast<double>(start), last) - stray;
    int visible = count;
    while (visible > 0 && depthRow[visible - 1] <= nearest) --visible;
    return visible;
}

} // namespace

void fillSpan(const FrameSetup& setup, const FrameView& frame, int y, const Edge& left, const Edge& right,
              const ShadedMaterial& shadedMaterial, const SpanOrigin& origin, const ScreenGradients& gradients) {
    // Edges through the eye plane can reach a row with x = inf - inf.
    if (std::isnan(left.x) || std::isnan(right.x)) return;
    const int xStart = columnOf(left.x);
    const int xEnd = columnOf(right.x);
    const float n = static_cast<float>(xEnd - xStart);
    if (n == 0) return;

    // Every value steps across the span by its own difference over the n columns.
    const bool colors = shadedMaterial.material.vertexColors;
    SpanStepping stepping;
    float* const value = stepping.value;
    float* const step = stepping.step;
    for (int c = 0; c < slot::plainCount; ++c) {
        value[c] = left.value[c];
        step[c] = (right.value[c] - left.value[c]) / n;
    }
    // Per-row change of s/w and t/w, blended across the span: the vertical texture derivatives.
    value[spanSlot::rowStepS] = left.dValue[slot::sOverW];
    value[spanSlot::rowStepT] = left.dValue[slot::tOverW];
    step[spanSlot::rowStepS] = (right.dValue[slot::sOverW] - left.dValue[slot::sOverW]) / n;
    step[spanSlot::rowStepT] = (right.dValue[slot::tOverW] - left.dValue[slot::tOverW]) / n;
    // The colour group only where the polygon has one: its set-up and its slots
    // are no cost to a polygon without. As along the edges, one reciprocal for all of it.
    const int stepped = colors ? steppedColorCount : steppedCount;
    if (colors) {
        const float perColumn = 1 / n;
        for (int c = slot::plainCount; c < slot::count; ++c) {
            value[spanSlotOf(c)] = left.value[c];
            step[spanSlotOf(c)] = (right.value[c] - left.value[c]) * perColumn;
        }
    }
    int x = xStart;
    if (xStart < 0) {
        const float k = static_cast<float>(-xStart);
        for (int c = 0; c < stepped; ++c)
            if (c != spanSlot::column) value[c] += k * step[c];
        x = 0;
    }
    value[spanSlot::column] = static_cast<float>(x);
    step[spanSlot::column] = 1;

    const bool simd = setup.options.simd;
    const SpanShading shading{setup.scene,
                              frame,
                              static_cast<float>(y),
                              setup.eye,
                              shadedMaterial.material,
                              step[slot::sOverW],
                              step[slot::tOverW],
                              frame.keepsRecords(),
                              setup.options,
                              gradients};
    const VectorTables& tables = shadedMaterial.tables;
    FragmentBatch batch;
    ShadedBatch shaded;
    // Where each stepped value goes in the batch, by span slot.
    float* const out[steppedColorCount] = {batch.z,         batch.texOverW[0], batch.texOverW[1], batch.texOverW[2],
                                           batch.normal[0], batch.normal[1],   batch.normal[2],   batch.rowStep[0],
                                           batch.rowStep[1], batch.x,          batch.color[0],    batch.color[1],
                                           batch.color[2],  batch.color[3]};
    batch.colors = colors;
    // A frame that goes only to memory takes a whole batch's depth test and
    // plotting in vector lanes; a sink takes its points one by one, and records
    // go with the pixels that pass.
    const bool plotInLanes = simd && !frame.output() && !shading.record;
    float* const depthRow = frame.depthRow(y);

    const int rowEnd = std::min(xEnd, frame.width());
    // Counted in locals and added once per span: the counters sit behind the view's
    // pointer, and a store through it per fragment would cost one.
    long plottedCount = 0;
    frame.beginSpan();
    if (x < rowEnd) frame.stats().fragmentsCovered += rowEnd - x;
    // The hidden end of a span, often all of it, costs one look at each depth there.
    // The "as OpenGL" shading depth-tests each fragment at its pixel's centre, as
    // OpenGL does: with depths from the pixel's corner, two surfaces that nearly
    // meet swap places along their seam. Those depths are not the steps'.
    const bool centreDepth = setup.options.matchOpenGL && gradients.exact;
    const float centreY = static_cast<float>(y) + 0.5f;
    auto depthsAtCentres = [&](int from, int count) {
        if (!centreDepth) return;
        for (int i = 0; i < count; ++i)
            batch.z[i] = depthAt(gradients, static_cast<float>(from + i) + 0.5f, centreY);
    };
    const int end = x >= rowEnd    ? rowEnd
                    : centreDepth ? rowEnd
                                  : x + visibleRun(value[slot::depth], step[slot::depth], rowEnd - x, depthRow + x);
    while (x < end) {
        // The steps stay one after the other, in float, as they always were: in vector
        // lanes all values of a fragment advance together. A fragment without lighting
        // is dropped and the span goes on; its depth entry stays as it was.
        const int first = x;
        const int count = std::min(shadingBatch, end - x);
        batch.count = count;
        x += count;
        if (!simd) {
            stepSpanScalar(stepping, count, out, colors);
            depthsAtCentres(first, count);
            // One fragment at a time, as the definition reads: the test, then the shading of one that passes.
            for (int i = 0; i < count; ++i) {
                if (!(batch.z[i] < depthRow[first + i])) continue;
                shadeFragmentScalar(shading, batch, i, shaded);
                if (!shaded.lit[i]) continue;
                frame.storePixel(first + i, y, batch.z[i], shaded.colorAt(i));
                ++plottedCount;
                if (shading.record) frame.keepRecord(first + i, y, shaded.recordAt(i, origin));
            }
            continue;
        }
        stepSpanSimd(stepping, count, out, colors);
        depthsAtCentres(first, count);
        // Only the fragments nearer than what their pixels hold now go on to be
        // shaded. The columns of a span differ, so nothing stored between this test
        // and plotting can change its answer.
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            if (!(batch.z[i] < depthRow[first + i])) continue;
            if (kept != i) moveFragment(batch, i, kept);
            ++kept;
        }
        if (kept == 0) continue;
        batch.count = kept;
        shadeBatch(shading, tables, batch, shaded);
        if (plotInLanes && kept == count) {
            plottedCount += plotBatchSimd(depthRow, frame.colorRow(y), first, batch.z, shaded, 0, count).plotted;
            continue;
        }
        // The record test is made once per batch, as a type: without records, plotting costs what it always did.
        auto plot = [&](auto keepRecords) {
            for (int i = 0; i < kept; ++i) {
                if (!shaded.lit[i]) continue;
                const int column = static_cast<int>(batch.x[i]);
                frame.storePixel(column, y, batch.z[i], shaded.colorAt(i));
                ++plottedCount;
                if (keepRecords) frame.keepRecord(column, y, shaded.recordAt(i, origin));
            }
        };
        if (shading.record)
            plot(std::true_type{});
        else
            plot(std::false_type{});
    }
    frame.endSpan();
    frame.stats().fragmentsPlotted += plottedCount;
}

} // namespace rv
