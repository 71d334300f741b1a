#include "raster/span.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "raster/batch_plotting.h"
#include "raster/pixel_index.h"
#include "raster/span_shading.h"
#include "raster/span_stepping.h"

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
              const ShadedMaterial& shadedMaterial, const SpanOrigin& origin) {
    // Edges through the eye plane can reach a row with x = inf - inf.
    if (std::isnan(left.x) || std::isnan(right.x)) return;
    const int xStart = columnOf(left.x);
    const int xEnd = columnOf(right.x);
    const float n = static_cast<float>(xEnd - xStart);
    if (n == 0) return;

    const float dz = (right.z - left.z) / n;
    const Vector3 dTexOverW = (right.texOverW - left.texOverW) / n;
    const Vector3 dNormal = (right.normal - left.normal) / n;
    const float dRowStepS = (right.dTexOverW.x - left.dTexOverW.x) / n;
    const float dRowStepT = (right.dTexOverW.y - left.dTexOverW.y) / n;

    float z = left.z;
    Vector3 texOverW = left.texOverW;
    Vector3 normal = left.normal;
    // Per-row change of s/w and t/w, blended across the span: the vertical texture derivatives.
    float texRowStepS = left.dTexOverW.x;
    float texRowStepT = left.dTexOverW.y;
    int x = xStart;
    if (xStart < 0) {
        const float k = static_cast<float>(-xStart);
        z += k * dz;
        normal += dNormal * k;
        texOverW += dTexOverW * k;
        texRowStepS += k * dRowStepS;
        texRowStepT += k * dRowStepT;
        x = 0;
    }

    const bool simd = setup.options.simd;
    const SpanShading shading{setup.scene,       frame,       static_cast<float>(y),  setup.eye,
                              shadedMaterial.material, dTexOverW.x, dTexOverW.y, frame.keepsRecords(),
                              setup.options};
    const VectorTables& tables = shadedMaterial.tables;
    FragmentBatch batch;
    ShadedBatch shaded;
    SpanStepping stepping;
    const float start[steppedCount] = {z,        texOverW.x, texOverW.y,  texOverW.z,  normal.x,
                                       normal.y, normal.z,   texRowStepS, texRowStepT, static_cast<float>(x)};
    const float step[steppedCount] = {dz,        dTexOverW.x, dTexOverW.y, dTexOverW.z, dNormal.x,
                                      dNormal.y, dNormal.z,   dRowStepS,   dRowStepT,   1};
    std::copy(start, start + steppedCount, stepping.value);
    std::copy(step, step + steppedCount, stepping.step);
    float* const stepped[steppedCount] = {batch.z,         batch.texOverW[0], batch.texOverW[1], batch.texOverW[2],
                                          batch.normal[0], batch.normal[1],   batch.normal[2],   batch.rowStep[0],
                                          batch.rowStep[1], batch.x};
    float* withColor[steppedColorCount];
    // The vertex colour, only where the polygon has one: its set-up and its four
    // more slots are no cost to a polygon without.
    const bool colors = shadedMaterial.material.vertexColors;
    batch.colors = colors;
    if (colors) {
        // As along the edges, one reciprocal for the four components.
        const Color dColor = (right.color + -1 * left.color) * (1 / n);
        Color color = left.color;
        if (xStart < 0) color += dColor * static_cast<float>(-xStart);
        const float colorStart[] = {color.r, color.g, color.b, color.a};
        const float colorStep[] = {dColor.r, dColor.g, dColor.b, dColor.a};
        std::copy(stepped, stepped + steppedCount, withColor);
        for (int c = 0; c < 4; ++c) {
            stepping.value[steppedCount + c] = colorStart[c];
            stepping.step[steppedCount + c] = colorStep[c];
            withColor[steppedCount + c] = batch.color[c];
        }
    }
    float* const* const out = colors ? withColor : stepped;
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
    const int end = x < rowEnd ? x + visibleRun(z, dz, rowEnd - x, depthRow + x) : rowEnd;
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
