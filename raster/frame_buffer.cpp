#include "raster/frame_buffer.h"

#include <algorithm>
#include <cstring>

#include "raster/row_clearing.h"

namespace rv {

void FrameBuffer::reset() {
    w = 0;
    h = 0;
    depthStore.reset();
    colorStore.reset();
    recordStore.reset();
    depthPixels = colorPixels = nullptr;
    recordPixels = nullptr;
    drawnColumns.clear();
    staleColumns.clear();
}

void FrameBuffer::resize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (depthPixels && width == w && height == h) return;
    // Released first: holding the old and the new buffers at once would double the peak for large windows.
    reset();
    w = width;
    h = height;
    depthStore.reset(new float[pixelCount()]);
    depthPixels = depthStore.get();
    markAllDrawn();
    // Sized with the frame, not by the bands that clear their rows on several threads.
    staleColumns.resize(static_cast<size_t>(h));
}

void FrameBuffer::prepare(const FrameTargets& targets) {
    background = targets.background;
    colorsUnset = targets.colors && !colorPixels;
    if (colorsUnset) allocateColors();
    // Compared bit for bit: a background that is not, or a NaN, clears every pixel again.
    if (colorPixels && std::memcmp(&background, &clearedBackground, sizeof background) != 0) {
        markAllDrawn();
        clearedBackground = background;
        colorsUnset = true;
    }
    if (!targets.colors) {
        colorStore.reset();
        colorPixels = nullptr;
    }
    if (targets.records && !recordPixels) allocateRecords();
    if (!targets.records) {
        recordStore.reset();
        recordPixels = nullptr;
    }
}

void FrameBuffer::clear(const FrameTargets& targets) {
    prepare(targets);
    clearRows({0, h});
    stats = {};
}

void FrameBuffer::clearRows(RowRange rows) {
    for (int y = rows.begin; y < rows.end; ++y) {
        ColumnRange& drawn = drawnColumns[static_cast<size_t>(y)];
        if (drawn.begin < drawn.end) {
            const size_t from = index(drawn.begin, y), count = static_cast<size_t>(drawn.end - drawn.begin);
            clearDepth(depthPixels + from, count, empty);
            if (colorPixels) clearColors(colorPixels + from * 3, count, background);
        }
        drawn = {w, 0};
    }
}

void FrameBuffer::clearDepthRows(RowRange rows) {
    // Colours that are none of the background's yet, all of them, are cleared at once with the depth:
    // compared with the depth afterwards, they cost a frame's start-up a few per cent more.
    if (colorPixels && colorsUnset) {
        clearRows(rows);
        return;
    }
    for (int y = rows.begin; y < rows.end; ++y) {
        ColumnRange& drawn = drawnColumns[static_cast<size_t>(y)];
        if (drawn.begin < drawn.end)
            clearDepth(depthPixels + index(drawn.begin, y), static_cast<size_t>(drawn.end - drawn.begin), empty);
        if (colorPixels) staleColumns[static_cast<size_t>(y)] = drawn;
        drawn = {w, 0};
    }
}

void FrameBuffer::clearUndrawnColorRows(RowRange rows) {
    // Unset colours were cleared with the depth.
    if (!colorPixels || colorsUnset) return;
    for (int y = rows.begin; y < rows.end; ++y) {
        const ColumnRange stale = staleColumns[static_cast<size_t>(y)];
        if (stale.begin >= stale.end) continue;
        const size_t from = index(stale.begin, y);
        clearUndrawnColors(colorPixels + from * 3, depthPixels + from, static_cast<size_t>(stale.end - stale.begin),
                           empty, background);
    }
}

void FrameBuffer::markAllDrawn() { drawnColumns.assign(static_cast<size_t>(h), {0, w}); }

void FrameBuffer::allocateRecords() {
    // Value-initialised once per size, so that no pixel ever holds indeterminate values.
    recordStore.reset(new InspectionRecord[pixelCount()]());
    recordPixels = recordStore.get();
}

void FrameBuffer::allocateColors() {
    colorStore.reset(new float[pixelCount() * 3]);
    colorPixels = colorStore.get();
    markAllDrawn();
}

} // namespace rv
