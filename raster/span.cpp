#include "raster/span.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "raster/float_lanes.h"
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

// Bit i set where fragment tail + i of the batch, one of the four from `tail`
// on, is nearer than depths[i], for the lanes whose bit `within` holds (the
// others are left out): the four strict tests at once. Most fragments of a
// visible span pass, and a loop of a test and a branch for each, its trip count
// varying from span to span, cost more than the rest of their keeping.
inline unsigned nearerOfFour(const FragmentBatch& batch, int tail, const float* depths, column_lanes::Ints within) {
    using column_lanes::Floats, column_lanes::Ints;
    Floats z, stored;
    std::memcpy(&z, batch.z + tail, sizeof z);
    std::memcpy(&stored, depths, sizeof stored);
    // Strictly nearer passes, NaN never does.
    Ints passed = (z < stored) & within;
    passed |= __builtin_shufflevector(passed, passed, 2, 3, 0, 1);
    passed |= __builtin_shufflevector(passed, passed, 1, 0, 3, 2);
    return static_cast<unsigned>(passed[0]);
}

// Moves the fragments at tail + i for each bit i of `passed` down to `kept` on,
// in order; returns where they end.
inline int keepPassed(FragmentBatch& batch, int tail, unsigned passed, int kept) {
    for (; passed != 0; passed &= passed - 1) {
        const int i = tail + std::countr_zero(passed);
        if (kept != i) moveFragment(batch, i, kept);
        ++kept;
    }
    return kept;
}

// Each lane's column bit, for the first 0 to 4 of them.
constexpr column_lanes::Ints firstLanes[5] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 2, 0, 0}, {1, 2, 4, 0}, {1, 2, 4, 8}};

// The column steps of s/w and t/w choose a colour texture's level and nothing
// else: a span of a material without one leaves them unwritten in the batch
// (`textured` false), and the shading reads them only for a colour texture.

// Keeps, of the `count` fragments written at batch place `tail` on from
// consecutive columns whose stored depths start at `depths`, those nearer than
// their pixels hold now, moved together, with what each takes from its span;
// returns where the kept ones end. No fragment of these pixels waits
// (FragmentQueue::prepare saw to that), and the columns of a span differ, so
// nothing stored before plotting can change the answer. The span's row, steps
// (where `textured`) and origin go into every place from `tail` up to the next
// multiple of four past the span, whatever is kept: a kept fragment only moves
// down among them.
// Always inlined: the compiler made a call of it once span filling around it grew.
template <class OriginOf>
[[gnu::always_inline]] inline int keepNearer(FragmentBatch& batch, int tail, int count, const float* depths,
                                             SpanRow span, bool textured, bool record, OriginOf originOf) {
    const Lanes4 y = Lanes4::all(span.y), dsdx = Lanes4::all(span.dsdx), dtdx = Lanes4::all(span.dtdx);
    for (int i = tail; i < tail + count; i += 4) {
        y.store(batch.y + i);
        if (!textured) continue;
        dsdx.store(batch.dsdx + i);
        dtdx.store(batch.dtdx + i);
    }
    if (record) {
        const SpanOrigin origin = originOf();
        for (int i = tail; i < tail + count; ++i) batch.origin[i] = {origin.span, origin.object, origin.polygon};
    }
    int kept = tail;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const unsigned passed = nearerOfFour(batch, tail + i, depths + i, firstLanes[4]);
        // All four kept where none has been dropped before: they stay where they are.
        if (passed == 15 && kept == tail + i)
            kept += 4;
        else
            kept = keepPassed(batch, tail + i, passed, kept);
    }
    for (; i < count; ++i) {
        if (!(batch.z[tail + i] < depths[i])) continue;
        if (kept != tail + i) moveFragment(batch, tail + i, kept);
        ++kept;
    }
    return kept;
}

// fillSpan for a view without a queue: the span's fragments wait in one of
// its own, flushed before it returns. Kept apart so that the queue's storage
// is no part of the ordinary call's stack frame. A span never meets its own
// fragments, so the queue tracks no rows, and allocates nothing.
[[gnu::noinline]] void fillSpanAlone(const PolygonSpans& polygon, SpanPlace place, const Edge& left,
                                     const Edge& right, ColumnRange columns) {
    FragmentQueue queue;
    queue.start({place.row, place.row}, 0);
    const PolygonSpans queued(polygon.setup, polygon.frame.queuedIn(queue), polygon.material, polygon.place,
                              polygon.gradients);
    fillSpanColumns(queued, place, left, right, columns);
    queue.flush();
}

// keepNearer for a short span, whose fragments stepSpanEnd wrote at the four
// places from `tail` on: the span's row, steps and origin go into all four at
// once whatever is kept, as a kept fragment only ever moves down among them.
// Most short spans keep every fragment: three scalar stores for each cost more
// than three vector stores for the span. With `fourDepths`, the four depths
// from `depths` on lie in the frame, and the span's tests are made at once.
template <class OriginOf>
inline int keepNearerShort(FragmentBatch& batch, int tail, int count, const float* depths, bool fourDepths,
                           SpanRow span, bool textured, bool record, OriginOf originOf) {
    Lanes4::all(span.y).store(batch.y + tail);
    if (textured) {
        Lanes4::all(span.dsdx).store(batch.dsdx + tail);
        Lanes4::all(span.dtdx).store(batch.dtdx + tail);
    }
    if (record) {
        const SpanOrigin origin = originOf();
        for (int i = tail; i < tail + 4; ++i) batch.origin[i] = {origin.span, origin.object, origin.polygon};
    }
    unsigned passed = 0;
    if (fourDepths)
        passed = nearerOfFour(batch, tail, depths, firstLanes[count]);
    else
        for (int i = 0; i < count; ++i) passed |= static_cast<unsigned>(batch.z[tail + i] < depths[i]) << i;
    if (passed == (1u << count) - 1) return tail + count;
    return keepPassed(batch, tail, passed, tail);
}

// fillShortSpan's stepping and keeping for a span of one fragment, at its
// first column: the fragment's values are the left edge's, with no step added,
// and of the span's steps over its n columns only those of s/w and t/w, which
// its texture level is chosen by, the same quotients as startSpanLanes'. Half
// the short spans of a model's small triangles are one fragment: every step and
// the transpose of four fragments were half of such a span's instructions.
// Without a colour texture (`textured` false) neither the column steps nor
// the row steps are read: their divisions and stores were a twelfth of such a
// span's instructions. Returns where the kept fragment ends, at `tail` when it
// fails its test.
template <class OriginOf>
inline int keepFirstFragment(FragmentBatch& batch, int tail, const Edge& left, const Edge& right, float n,
                             int column, bool colors, bool textured, float depth, float row, bool record,
                             OriginOf originOf) {
    // Strictly nearer passes, NaN never does.
    if (!(left.value[slot::depth] < depth)) return tail;
    // Written out at compile time: a loop over the slots cost a compare and a branch for each.
    auto copy = [&]<int... c>(std::integer_sequence<int, c...>, int to, int from) {
        ((batchLane(batch, to + c)[tail] = left.value[from + c]), ...);
    };
    copy(std::make_integer_sequence<int, slot::plainCount>{}, 0, 0);
    batch.x[tail] = static_cast<float>(column);
    if (colors) copy(std::make_integer_sequence<int, slot::count - slot::plainCount>{}, spanSlot::colors, slot::plainCount);
    batch.y[tail] = row;
    if (textured) {
        batch.rowStep[0][tail] = left.dValue[slot::sOverW];
        batch.rowStep[1][tail] = left.dValue[slot::tOverW];
        batch.dsdx[tail] = (right.value[slot::sOverW] - left.value[slot::sOverW]) / n;
        batch.dtdx[tail] = (right.value[slot::tOverW] - left.value[slot::tOverW]) / n;
    }
    if (record) {
        const SpanOrigin origin = originOf();
        batch.origin[tail] = {origin.span, origin.object, origin.polygon};
    }
    return tail + 1;
}

// fillSpanColumns for a span with fragments in [xFirst, end) that may pass
// their depth test. Kept apart so that a hidden span pays for none of its
// set-up, nor for saving the registers it needs.
[[gnu::noinline]] void fillVisibleSpan(const PolygonSpans& polygon, SpanPlace place, const Edge& left,
                                       const Edge& right, ColumnRange columns, int end) {
    const FrameSetup& setup = polygon.setup;
    const FrameView& frame = polygon.frame;
    const int y = place.row;
    FragmentQueue& queue = *frame.queue();
    const int xFirst = std::max(columns.begin, 0);
    // Pending fragments of the visible columns are plotted before any of them is
    // depth-tested. First, before anything else is worked out: little then lives
    // across its calls, which saved and restored the span's set-up on the stack.
    queue.prepare(setup, frame, polygon.material, polygon.gradients, y, xFirst, end);
    frame.markDrawn(y, xFirst, end);
    frame.beginSpan();
    frame.stats().fragmentsCovered += std::min(columns.end, frame.width()) - xFirst;

    const int xStart = columns.begin;
    const float n = static_cast<float>(columns.end - xStart);
    const float* const depthRow = frame.depthRow(y);
    const bool centreDepth = polygon.centreDepth;
    const ScreenGradients& gradients = polygon.gradients;

    // Every value steps across the span by its own difference over the n columns.
    const bool colors = polygon.material.material.vertexColors;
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
    const auto originOf = [&] { return spanOrigin(y, place.pair, polygon.place); };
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
                if (shading.record)
                    frame.keepRecord(first + i, y, shaded.recordAt(i, originOf()));
            }
            continue;
        }
        if (count < shortSpan && x == end)
            stepSpanEnd(stepping, batch, tail, colors);
        else if (count < shortSpan)
            stepSpanScalar(stepping, count, batch, tail, colors);
        else
            queue.laneStepper()(stepping, count, batch, tail, colors);
        depthsAtCentres(batch.z + tail, first, count);
        // Only the fragments nearer than what their pixels hold now wait to be shaded.
        const int kept =
            keepNearer(batch, tail, count, depthRow + first, {row, dsdx, dtdx}, true, shading.record, originOf);
        queue.commit(kept - tail, y, first, count);
    }
    if (polygon.spanBySpan) queue.flush();
    frame.endSpan();
    frame.stats().fragmentsPlotted += plottedCount;
}

// fillVisibleSpan for a span of fewer than shortSpan fragments from xFirst to
// `end`, shaded in vector lanes with neither a sink nor the "as OpenGL"
// shading: the same steps, tests and queue, without the general loop. Most
// spans of a small triangle are one or two fragments, and the loop's chunks,
// the scalar definition beside it and the flush for a sink made the compiler
// keep their set-up on the stack, a third of such a span's instructions.
// `one` for a span of one fragment from its first column (keepFirstFragment):
// made apart, so that it saves and restores only the registers it needs.
template <bool one>
[[gnu::noinline]] void fillShortSpan(const PolygonSpans& polygon, SpanPlace place, const Edge& left,
                                     const Edge& right, ColumnRange columns, int end) {
    const FrameView& frame = polygon.frame;
    const int y = place.row;
    FragmentQueue& queue = *frame.queue();
    const int xFirst = one ? columns.begin : std::max(columns.begin, 0);
    // Told to the compiler, which then makes the mark's bits of one column.
    if constexpr (one) end = xFirst + 1;
    const FragmentQueue::ShortMark mark =
        queue.prepareShort(polygon.setup, frame, polygon.material, polygon.gradients, y, xFirst, end);
    const int count = end - xFirst;
    // A batch about to fill takes the span in two parts: the general loop's work.
    // prepare() there changes nothing: prepareShort() has just been asked about these columns.
    if (queue.room() < count) return fillVisibleSpan(polygon, place, left, right, columns, end);
    frame.markDrawn(y, xFirst, end);
    // Short spans have no sink.
    frame.countSpan(std::min(columns.end, frame.width()) - xFirst);

    const bool colors = polygon.material.material.vertexColors;
    const bool textured = polygon.material.material.colorTexture != nullptr;
    FragmentBatch& batch = queue.batch();
    const int tail = batch.count;
    const bool record = queue.spanShading().record;
    // Made only where records are kept: a zeroed origin cost every span its stores.
    const auto originOf = [&] { return spanOrigin(y, place.pair, polygon.place); };
    const float n = static_cast<float>(columns.end - columns.begin);
    const float* const depths = frame.depthRow(y) + xFirst;
    int kept;
    if constexpr (one) {
        kept = keepFirstFragment(batch, tail, left, right, n, xFirst, colors, textured, *depths, static_cast<float>(y),
                                 record, originOf);
    } else {
        SpanStepping stepping;
        startSpanLanes(stepping, left, right, n, xFirst, std::max(0, -columns.begin), colors);
        stepSpanEnd(stepping, batch, tail, colors);
        const SpanRow span{static_cast<float>(y), stepping.step[slot::sOverW], stepping.step[slot::tOverW]};
        kept = keepNearerShort(batch, tail, count, depths, xFirst <= frame.width() - 4, span, textured, record,
                               originOf);
    }
    queue.commitMarked(kept - tail, y, xFirst, count, mark);
}

// fillVisibleSpan for a span of shortSpan or more fragments from xFirst to
// `end`, shaded in vector lanes with neither a sink nor the "as OpenGL"
// shading, that fits in the batch's room: one chunk, stepped in lanes, without
// the general loop, whose chunks, scalar definition and flush for a sink kept
// its set-up on the stack, reloaded around every call.
[[gnu::noinline]] void fillLaneSpan(const PolygonSpans& polygon, SpanPlace place, const Edge& left, const Edge& right,
                                    ColumnRange columns, int end) {
    const FrameView& frame = polygon.frame;
    const int y = place.row;
    FragmentQueue& queue = *frame.queue();
    const int xFirst = std::max(columns.begin, 0);
    queue.prepare(polygon.setup, frame, polygon.material, polygon.gradients, y, xFirst, end);
    const int count = end - xFirst;
    // A batch about to fill takes the span in parts: the general loop's work.
    // prepare() there changes nothing: it has just been asked about these columns.
    if (queue.room() < count) return fillVisibleSpan(polygon, place, left, right, columns, end);
    frame.markDrawn(y, xFirst, end);
    // These spans have no sink.
    frame.countSpan(std::min(columns.end, frame.width()) - xFirst);

    const bool colors = polygon.material.material.vertexColors;
    SpanStepping stepping;
    startSpanLanes(stepping, left, right, static_cast<float>(columns.end - columns.begin), xFirst,
                   std::max(0, -columns.begin), colors);
    FragmentBatch& batch = queue.batch();
    const int tail = batch.count;
    queue.laneStepper()(stepping, count, batch, tail, colors);
    const bool record = queue.spanShading().record;
    const auto originOf = [&] { return spanOrigin(y, place.pair, polygon.place); };
    const SpanRow span{static_cast<float>(y), stepping.step[slot::sOverW], stepping.step[slot::tOverW]};
    const bool textured = polygon.material.material.colorTexture != nullptr;
    const int kept = keepNearer(batch, tail, count, frame.depthRow(y) + xFirst, span, textured, record, originOf);
    queue.commit(kept - tail, y, xFirst, count);
}

// A span with no fragment that can pass, counted, for a view with a sink: it
// opens its bracket all the same. Kept apart so that the ordinary hidden span
// makes no call that needs registers saved.
[[gnu::noinline]] void hiddenSpanToSink(const FrameView& frame, long covered) {
    frame.beginSpan();
    frame.stats().fragmentsCovered += covered;
    frame.endSpan();
}

// What a span of a view with a queue does once its columns from xFirst to
// `end`, not empty, are known to hold every fragment that may pass.
inline void fillVisible(const PolygonSpans& polygon, SpanPlace place, const Edge& left, const Edge& right,
                        ColumnRange columns, int xFirst, int end) {
    if (!polygon.shortSpans) return fillVisibleSpan(polygon, place, left, right, columns, end);
    if (end - xFirst == 1 && columns.begin >= 0) return fillShortSpan<true>(polygon, place, left, right, columns, end);
    if (end - xFirst < shortSpan) return fillShortSpan<false>(polygon, place, left, right, columns, end);
    return fillLaneSpan(polygon, place, left, right, columns, end);
}

} // namespace

void fillVisibleColumns(const PolygonSpans& polygon, SpanPlace place, const Edge& left, const Edge& right,
                        ColumnRange columns, int end) {
    fillVisible(polygon, place, left, right, columns, std::max(columns.begin, 0), end);
}

void fillAnySpan(const PolygonSpans& polygon, SpanPlace place, const Edge& left, const Edge& right,
                 ColumnRange columns) {
    const FrameView& frame = polygon.frame;
    if (!frame.queue()) return fillSpanAlone(polygon, place, left, right, columns);
    const int rowEnd = std::min(columns.end, frame.width());
    const int xFirst = std::max(columns.begin, 0);
    // Depth first: the hidden end of a span, often all of it, costs one look at
    // each depth there and none of the rest of the set-up. Depths at pixel
    // centres are not the edges' line: those spans are tested fragment by fragment.
    int end = rowEnd;
    if (xFirst < rowEnd && !polygon.centreDepth) {
        const float a = left.value[slot::depth], b = right.value[slot::depth];
        const int n = columns.end - columns.begin;
        const float* const depths = frame.depthRow(place.row) + xFirst;
        end = xFirst + (shortVisibilityFits(columns.begin, n) ? shortVisibleColumns(a, b, n, depths, rowEnd - xFirst)
                                                              : visibleColumns(a, b, n, depths, rowEnd - xFirst));
    }
    if (xFirst < end) return fillVisible(polygon, place, left, right, columns, xFirst, end);
    // Hidden behind the depths stored, which the fragments still waiting in the
    // queue can only lower: it stays hidden whether they are plotted first or
    // not, so they go on waiting. Half the spans of a model are wholly hidden,
    // and flushing for them cut the batches short.
    const long covered = xFirst < rowEnd ? rowEnd - xFirst : 0;
    if (frame.output()) return hiddenSpanToSink(frame, covered);
    frame.countSpan(covered);
}

} // namespace rv
