#include "raster/span.h"

#include <algorithm>
#include <cmath>

#include "raster/fragment_queue.h"
#include "raster/pixel_index.h"
#include "raster/span_shading.h"
#include "raster/span_stepping.h"
#include "raster/span_visibility.h"
#include "raster/texture_gradients.h"

namespace rv {

namespace {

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

// fillSpan for a view without a queue: the span's fragments wait in one of
// its own, flushed before it returns. Kept apart so that the queue's storage
// is no part of the ordinary call's stack frame. A span never meets its own
// fragments, so the queue tracks no rows, and allocates nothing.
[[gnu::noinline]] void fillSpanAlone(const FrameSetup& setup, const FrameView& frame, int y, const Edge& left,
                                     const Edge& right, int xStart, int xEnd, const ShadedMaterial& material,
                                     const SpanOrigin& origin, const ScreenGradients& gradients) {
    FragmentQueue queue;
    queue.start({y, y}, 0);
    fillSpanColumns(setup, frame.queuedIn(queue), y, left, right, xStart, xEnd, material, origin, gradients);
    queue.flush();
}

// fillSpanColumns for a span with fragments in [xFirst, end) that may pass
// their depth test. Kept apart so that a hidden span pays for none of its
// set-up, nor for saving the registers it needs.
[[gnu::noinline]] void fillVisibleSpan(const FrameSetup& setup, const FrameView& frame, int y, const Edge& left,
                                       const Edge& right, int xStart, int xEnd, int end,
                                       const ShadedMaterial& shadedMaterial, const SpanOrigin& origin,
                                       const ScreenGradients& gradients) {
    FragmentQueue& queue = *frame.queue();
    const float n = static_cast<float>(xEnd - xStart);
    const int rowEnd = std::min(xEnd, frame.width());
    const int xFirst = std::max(xStart, 0);
    const float* const depthRow = frame.depthRow(y);
    const bool centreDepth = setup.options.matchOpenGL && gradients.exact;
    // Pending fragments of the visible columns are plotted before any of them is depth-tested.
    queue.prepare(setup, frame, shadedMaterial, gradients, y, xFirst, end);
    frame.markDrawn(y, xFirst, end);
    frame.beginSpan();
    frame.stats().fragmentsCovered += rowEnd - xFirst;
    // A sink takes the span's points inside its bracket, and the "as OpenGL"
    // shading reads this polygon's planes: both are shaded span by span.
    const bool spanBySpan = frame.output() || setup.options.matchOpenGL;

    // Every value steps across the span by its own difference over the n columns.
    const bool colors = shadedMaterial.material.vertexColors;
    const bool simd = setup.options.simd;
    SpanStepping stepping;
    int x = xFirst;
    const int skipped = std::max(0, -xStart);
    if (simd)
        startSpanLanes(stepping, left, right, n, x, skipped, colors);
    else
        startSpanScalar(stepping, left, right, n, x, skipped, colors);
    const float* const step = stepping.step;
    const float row = static_cast<float>(y);
    const float dsdx = step[slot::sOverW];
    const float dtdx = step[slot::tOverW];

    SpanShading& shading = queue.spanShading();
    if (!simd) shading.row = {row, dsdx, dtdx};
    FragmentBatch& batch = queue.batch();
    // Counted in a local and added once per span: the counters sit behind the view's
    // pointer, and a store through it per fragment would cost one.
    long plottedCount = 0;
    const float centreY = row + 0.5f;
    auto depthsAtCentres = [&](float* z, int from, int count) {
        if (!centreDepth) return;
        for (int i = 0; i < count; ++i) z[i] = depthAt(gradients, static_cast<float>(from + i) + 0.5f, centreY);
    };
    while (x < end) {
        // The steps stay one after the other, in float, as they always were: in vector
        // lanes all values of a fragment advance together. A fragment without lighting
        // is dropped and the span goes on; its depth entry stays as it was.
        const int first = x;
        // Where the fragments go: after those already waiting.
        const int tail = batch.count;
        const int count = std::min(queue.room(), end - x);
        x += count;
        if (!simd) {
            // Nothing waits in the scalar definition: the batch is empty here.
            stepSpanScalar(stepping, count, batch, tail, colors);
            depthsAtCentres(batch.z, first, count);
            ShadedBatch& shaded = queue.shadedStorage();
            // The "as OpenGL" shading reads the row from the batch.
            if (setup.options.matchOpenGL) std::fill_n(batch.y, count, row);
            // One fragment at a time, as the definition reads: the test, then the shading of one that passes.
            for (int i = 0; i < count; ++i) {
                if (!(batch.z[i] < depthRow[first + i])) continue;
                shadeSpanFragmentScalar(shading, batch, i, shaded);
                if (!shaded.lit[i]) continue;
                frame.storePixel(first + i, y, batch.z[i], shaded.colorAt(i));
                ++plottedCount;
                if (shading.record) frame.keepRecord(first + i, y, shaded.recordAt(i, origin));
            }
            continue;
        }
        if (count < shortSpan)
            stepSpanScalar(stepping, count, batch, tail, colors);
        else
            stepSpanSimd(stepping, count, batch, tail, colors);
        depthsAtCentres(batch.z + tail, first, count);
        // Only the fragments nearer than what their pixels hold now wait to be
        // shaded. No fragment of these pixels waits (prepare() saw to that), and the
        // columns of a span differ, so nothing stored before plotting can change the answer.
        int kept = tail;
        for (int i = tail; i < tail + count; ++i) {
            if (!(batch.z[i] < depthRow[first + i - tail])) continue;
            if (kept != i) moveFragment(batch, i, kept);
            batch.y[kept] = row;
            batch.dsdx[kept] = dsdx;
            batch.dtdx[kept] = dtdx;
            if (shading.record) batch.origin[kept] = {origin.span, origin.object, origin.polygon};
            ++kept;
        }
        queue.commit(kept - tail, y, first, count);
    }
    if (spanBySpan) queue.flush();
    frame.endSpan();
    frame.stats().fragmentsPlotted += plottedCount;
}

} // namespace

void fillSpanColumns(const FrameSetup& setup, const FrameView& frame, int y, const Edge& left, const Edge& right,
                     int xStart, int xEnd, const ShadedMaterial& shadedMaterial, const SpanOrigin& origin,
                     const ScreenGradients& gradients) {
    if (!frame.queue())
        return fillSpanAlone(setup, frame, y, left, right, xStart, xEnd, shadedMaterial, origin, gradients);
    const int rowEnd = std::min(xEnd, frame.width());
    const int xFirst = std::max(xStart, 0);
    // Depth first: the hidden end of a span, often all of it, costs one look at
    // each depth there and none of the rest of the set-up.
    // The "as OpenGL" shading depth-tests each fragment at its pixel's centre, as
    // OpenGL does: with depths from the pixel's corner, two surfaces that nearly
    // meet swap places along their seam. Those depths are not the edges' line.
    int end = rowEnd;
    if (xFirst < rowEnd && !(setup.options.matchOpenGL && gradients.exact))
        end = xFirst + visibleColumns(left.value[slot::depth], right.value[slot::depth], xEnd - xStart,
                                      frame.depthRow(y) + xFirst, rowEnd - xFirst);
    if (xFirst < end)
        return fillVisibleSpan(setup, frame, y, left, right, xStart, xEnd, end, shadedMaterial, origin, gradients);
    // Hidden behind the depths stored, which the fragments still waiting in the
    // queue can only lower: it stays hidden whether they are plotted first or
    // not, so they go on waiting. Half the spans of a model are wholly hidden,
    // and flushing for them cut the batches short.
    frame.beginSpan();
    if (xFirst < rowEnd) frame.stats().fragmentsCovered += rowEnd - xFirst;
    frame.endSpan();
}

} // namespace rv
