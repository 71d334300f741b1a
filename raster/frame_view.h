#pragma once

#include <cstddef>

#include "raster/frame_buffer.h"

namespace rv {

class FragmentQueue;

// What the drawing stages write into: a FrameBuffer's depth, kept colours and
// records, borrowed, with the draw's sink and counters of the view's own choosing. It
// cannot resize or drop anything, so bands on several threads can each hold one
// over the same buffer; the buffer stays the one owner and must outlive its views.
class FrameView {
public:
    // The whole frame, sending passing fragments to `sink` (when not null), counting into frame.stats.
    FrameView(FrameBuffer& frame, PixelSink* sink) : FrameView(frame, frame.stats, sink) {}
    // The same storage with no sink, counting into `counts`: what one band draws
    // into while other bands draw theirs.
    FrameView(FrameBuffer& frame, RenderStats& counts) : FrameView(frame, counts, nullptr) {}

    int width() const { return w; }
    int height() const { return h; }
    PixelSink* output() const { return sink; }
    RenderStats& stats() const { return *counts; }
    bool keepsRecords() const { return recordPixels != nullptr; }
    // Where span filling leaves the fragments that passed their depth test, to
    // be shaded and plotted with those of the spans after (null: each span
    // shades and plots its own before it returns).
    FragmentQueue* queue() const { return pending; }
    // This view, with span filling's fragments waiting in `waiting` until it is flushed.
    FrameView queuedIn(FragmentQueue& waiting) const {
        FrameView view = *this;
        view.pending = &waiting;
        return view;
    }

    void beginSpan() const {
        ++counts->spans;
        if (sink) sink->beginSpan();
    }
    void endSpan() const {
        if (sink) sink->endSpan();
    }
    // A span's bracket for a view without a sink, which has no one to tell: its
    // counts alone, `covered` fragments of it inside the frame.
    void countSpan(long covered) const {
        ++counts->spans;
        counts->fragmentsCovered += covered;
    }

    // Strictly nearer passes; equal depth fails, so the first of equal fragments
    // stays; a NaN depth never passes. Callers keep 0 <= x < width, 0 <= y < height
    // and count what passes (the counters are bumped once per span, not per fragment).
    // Whether the fragment passed.
    bool plotPixel(int x, int y, float fragmentDepth, const Color& color) const {
        if (!(fragmentDepth < depthPixels[index(x, y)])) return false;
        markDrawn(y, x, x + 1);
        storePixel(x, y, fragmentDepth, color);
        return true;
    }
    // Columns [begin, end) of row y may be stored into before the row is next
    // cleared: storePixel and the row pointers below write only where this said so.
    void markDrawn(int y, int begin, int end) const {
        ColumnRange& drawn = drawnColumns[y];
        if (begin < drawn.begin) drawn.begin = begin;
        if (end > drawn.end) drawn.end = end;
    }
    // plotPixel for a fragment the caller has already found nearer than what the
    // pixel holds (so that the test is not made twice) and marked drawn: stores and emits it.
    void storePixel(int x, int y, float fragmentDepth, const Color& color) const {
        const size_t i = index(x, y);
        depthPixels[i] = fragmentDepth;
        if (colorPixels) {
            float* p = &colorPixels[i * 3];
            p[0] = color.r;
            p[1] = color.g;
            p[2] = color.b;
        }
        if (sink) sink->plot(x, y, color);
    }
    // Row y's depth values and kept colours (null when colours are not kept), from
    // column 0: for plotting a batch of fragments at once.
    float* depthRow(int y) const { return depthPixels + index(0, y); }
    float* colorRow(int y) const { return colorPixels ? colorPixels + index(0, y) * 3 : nullptr; }
    // Stores the record of the fragment just plotted at (x, y), when records are kept.
    void keepRecord(int x, int y, const InspectionRecord& record) const {
        if (recordPixels) recordPixels[index(x, y)] = record;
    }

private:
    FrameView(FrameBuffer& frame, RenderStats& counts, PixelSink* sink)
        : w(frame.w), h(frame.h), depthPixels(frame.depthPixels), colorPixels(frame.colorPixels),
          recordPixels(frame.recordPixels), drawnColumns(frame.drawnColumns.data()), sink(sink), counts(&counts) {}

    size_t index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x); }

    int w;
    int h;
    float* depthPixels;
    float* colorPixels;
    InspectionRecord* recordPixels;
    ColumnRange* drawnColumns;
    PixelSink* sink;
    RenderStats* counts;
    FragmentQueue* pending = nullptr;
};

} // namespace rv
