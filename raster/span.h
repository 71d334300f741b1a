#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "raster/edge.h"
#include "raster/frame_setup.h"
#include "raster/frame_view.h"
#include "raster/inspection_record.h"
#include "raster/pixel_index.h"
#include "raster/span_visibility.h"
#include "raster/texture_gradients.h"

namespace rv {

// The bump scale that span filling hands to bumpNormal.
constexpr float bumpScale = 0.05f;

// What every span of one polygon shares, made once before its rows: a span's
// call then carries only its own values. Passed as ten arguments per span, most
// of them the same for all of a polygon's spans, they cost the walk some twenty
// instructions a span and span filling as many again to save and reload them.
struct PolygonSpans {
    PolygonSpans(const FrameSetup& setup, const FrameView& frame, const ShadedMaterial& material,
                 PolygonPlace place, const ScreenGradients& gradients)
        : setup(setup), frame(frame), material(material), gradients(gradients), place(place),
          centreDepth(setup.options.matchOpenGL && gradients.exact),
          spanBySpan(frame.output() || setup.options.matchOpenGL), shortSpans(setup.options.simd && !spanBySpan),
          hiddenInWalk(frame.queue() && !centreDepth && !frame.output()) {}

    const FrameSetup& setup;
    // A copy, so that a span reads the frame's storage at a fixed place beside the
    // rest, not through a second pointer.
    FrameView frame;
    const ShadedMaterial& material;
    // The polygon's planes, read only by the "as OpenGL" shading: it depth-tests
    // and shades each fragment at its pixel's centre. Borrowed: they must outlive this.
    const ScreenGradients& gradients;
    // Its object and polygon name where the fragments came from, in the frame's records.
    PolygonPlace place;
    // The "as OpenGL" shading depth-tests each fragment at its pixel's centre, as
    // OpenGL does: with depths from the pixel's corner, two surfaces that nearly
    // meet swap places along their seam. Those depths are not the edges' line.
    bool centreDepth;
    // A sink takes the span's points inside its bracket, and the "as OpenGL"
    // shading reads this polygon's planes: both are shaded span by span.
    bool spanBySpan;
    // Spans of fewer than shortSpan fragments may take the short way: only where
    // they are shaded in vector lanes and neither of the above holds.
    bool shortSpans;
    // A short span wholly hidden may be counted where the walk finds it, without
    // the call into span filling: only where fragments wait in a queue (which a
    // hidden span leaves alone), depths are the edges' line, and no sink waits
    // for the span's bracket.
    bool hiddenInWalk;
};

// Where a span lies: its row, and its pair on that row (0 for the leftmost),
// which with the polygon tells it from its neighbours in the records (spanTag()).
struct SpanPlace {
    int row = 0;
    int pair = 0;
};

// Shades and plots the pixels of the span's row in the half-open column range
// from the left edge's x to the right edge's x (each rounded), clipped to the
// frame's columns. A fragment is depth-tested before it is shaded, and only one
// that passes is shaded: shading never changes a fragment's depth, so this gives
// the picture of shading every fragment first, without paying for the hidden ones.
// Where the frame's view has a queue (FrameView::queue()), the fragments that
// pass wait there, to be shaded and plotted with those of later spans when it
// is full, the material changes, a later span may share their pixels, or its
// owner flushes it; without one, the span's own are plotted before it returns.
// A fragment without lighting (zero normal, at the eye or a light) is dropped
// and leaves its pixel as it was. A non-empty span opens one bracket on the
// frame's output, even when clipping leaves no pixel in it.
void fillSpan(const PolygonSpans& polygon, SpanPlace place, const Edge& left, const Edge& right);

// The column an edge at x puts a span's end at: the nearest, halves going up.
inline int spanColumn(float x) { return truncateToIndex(static_cast<double>(x) + 0.5); }

// fillSpan for a span over `columns`, begin != end, of the edges' columns. The
// two ends travel together, and the row with the pair, so that every value of
// the call goes in a register.
void fillAnySpan(const PolygonSpans& polygon, SpanPlace place, const Edge& left, const Edge& right,
                 ColumnRange columns);

// fillAnySpan for a span of a view with a queue and without centre depths once
// its columns [max(columns.begin, 0), end), not empty, are known to hold every
// fragment of it that can pass its depth test.
void fillVisibleColumns(const PolygonSpans& polygon, SpanPlace place, const Edge& left, const Edge& right,
                        ColumnRange columns, int end);

// fillAnySpan, with the common short span wholly hidden told apart and counted
// where the walk calls: two thirds of a model's spans are hidden, most of them
// a few columns wide, and the call for one cost as much as its test.
// Always inlined: called, it saved and restored the walk's registers on every span.
[[gnu::always_inline]] inline void fillSpanColumns(const PolygonSpans& polygon, SpanPlace place, const Edge& left,
                                                   const Edge& right, ColumnRange columns) {
    const int n = columns.end - columns.begin;
    if (!polygon.hiddenInWalk || !shortVisibilityFits(columns.begin, n))
        return fillAnySpan(polygon, place, left, right, columns);
    const FrameView& frame = polygon.frame;
    // From column begin >= 0 to the frame's right side: none where the span starts past it.
    const int count = std::min(columns.end, frame.width()) - columns.begin;
    const float a = left.value[slot::depth], b = right.value[slot::depth];
    const float* const depths = frame.depthRow(place.row) + columns.begin;
    // The next row's depths at the same columns, which the walk's next span most likely reads: a row of
    // the depth buffer lies a line apart from the one before, and the test waited on its load.
    // As an address, not a pointer, as past the last row it points beyond the buffer (a prefetch never faults).
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(depths) +
                                                     static_cast<std::uintptr_t>(frame.width()) * sizeof(float)));
    // Four (or eight) depths from the span's first column on lie in its row but near the row's end.
    const int visible = n <= fourLaneColumns && columns.begin <= frame.width() - fourLaneColumns
                            ? shortVisibleColumnsOfFour(a, b, n, depths, count)
                        : columns.begin <= frame.width() - exactVisibilityColumns
                            ? shortVisibleColumnsOfEight(a, b, n, depths, count)
                        : count > 0 ? shortVisibleColumns(a, b, n, depths, count)
                                    : 0;
    if (visible > 0) return fillVisibleColumns(polygon, place, left, right, columns, columns.begin + visible);
    frame.countSpan(std::max(count, 0));
}

// The columns [start, end) of the span from edge `left` to edge `right` on a row;
// false for an empty one, where span filling has nothing to do. Told apart here,
// where the walks call: most rows of a small triangle have an empty span, and the
// call into the whole of span filling for it cost more than the rest of the test.
inline bool spanColumns(const Edge& left, const Edge& right, int& start, int& end) {
    // spanColumn's conversion, both ends at once: an ordinary column (NaN fails the
    // test) needs no other look at either end. Tested on the floats, both tests
    // before one branch: |x| < 2^30 holds exactly where |x + 0.5| < 2^30 - 1 does,
    // as no float lies strictly between 2^30 - 64 and 2^30.
    constexpr float limit = 1 << 30;
    if ((__builtin_fabsf(left.x) < limit) & (__builtin_fabsf(right.x) < limit)) {
        start = static_cast<int>(static_cast<double>(left.x) + 0.5);
        end = static_cast<int>(static_cast<double>(right.x) + 0.5);
    } else if (std::isnan(left.x) || std::isnan(right.x)) {
        // Edges through the eye plane can reach a row with x = inf - inf: no span.
        start = end = 0;
    } else {
        start = spanColumn(left.x);
        end = spanColumn(right.x);
    }
    // One compare for every way in: each way's own, merged, came to a flag set and tested again.
    return start != end;
}

// spanColumns' columns for edges whose x the caller knows lies inside
// (-2^30, 2^30): the same columns, without the look at the ends.
inline void ordinarySpanColumns(const Edge& left, const Edge& right, int& start, int& end) {
    start = static_cast<int>(static_cast<double>(left.x) + 0.5);
    end = static_cast<int>(static_cast<double>(right.x) + 0.5);
}

inline void fillSpan(const PolygonSpans& polygon, SpanPlace place, const Edge& left, const Edge& right) {
    int xStart, xEnd;
    if (spanColumns(left, right, xStart, xEnd)) fillSpanColumns(polygon, place, left, right, {xStart, xEnd});
}

} // namespace rv
