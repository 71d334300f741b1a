#pragma once

#include <limits>
#include <memory>
#include <vector>

#include "math/color.h"
#include "raster/inspection_record.h"
#include "raster/frame_targets.h"

namespace rv {

// Per-frame counters, reset by clear().
struct RenderStats {
    long spans = 0;
    // Fragments span filling made inside the frame, each depth-tested; only
    // those that pass are shaded, and those of them that have lighting plotted.
    long fragmentsCovered = 0;
    long fragmentsPlotted = 0;

    RenderStats& operator+=(const RenderStats& other) {
        spans += other.spans;
        fragmentsCovered += other.fragmentsCovered;
        fragmentsPlotted += other.fragmentsPlotted;
        return *this;
    }
    friend bool operator==(const RenderStats&, const RenderStats&) = default;
};

// Rows [begin, end) of a frame, counted from the bottom.
struct RowRange {
    int begin = 0;
    int end = 0;
};

// Columns [begin, end) of a row; none where end <= begin.
struct ColumnRange {
    int begin = 0;
    int end = 0;
};

// The software depth buffer, and the frame's colours and records when the draw's
// FrameTargets ask for them: their one owner. The drawing stages write through a
// FrameView of it. Rows are stored bottom row first, like window coordinates.
// The stages read the frame size from here, so it is recorded in exactly one place.
class FrameBuffer {
public:
    // Marks an empty pixel. Every finite depth beats it; a marker inside the depth
    // range (such as -1) would let a far fragment overwrite a near one.
    static constexpr float empty = std::numeric_limits<float>::infinity();

    RenderStats stats;

    FrameBuffer() = default;
    FrameBuffer(FrameBuffer&&) = default;
    FrameBuffer& operator=(FrameBuffer&&) = default;

    int width() const { return w; }
    int height() const { return h; }

    // 0 x 0 with no storage.
    void reset();
    // Sizes the buffer for a width x height frame (a negative side counts as 0).
    // Storage is replaced only when the size changes; contents are undefined until clear().
    void resize(int width, int height);
    // Makes ready for a draw into `targets`: the colours and records they ask for
    // are made (kept from frame to frame while the size stays), those they do not
    // are released, so that a frame without them neither writes nor holds them.
    // Contents are undefined until cleared.
    void prepare(const FrameTargets& targets);
    // prepare(targets), then every pixel empty, every kept colour the background, counters zero.
    void clear(const FrameTargets& targets = {});
    // The same for `rows` alone, with the storage the last prepare() made,
    // counters untouched: each band clears its own rows while the others draw theirs.
    void clearRows(RowRange rows);
    // clearRows in two halves around drawing `rows` (and nothing else in between): first their depths alone,
    // then, once drawn, the colours of the pixels left empty. A band that covers its rows stores no colour
    // twice: cleared first, 80 000 small triangles covering a 480 x 480 frame took 4 % longer.
    void clearDepthRows(RowRange rows);
    void clearUndrawnColorRows(RowRange rows);

    // Three floats per pixel, bottom row first; null unless the last draw kept colours.
    const float* colors() const { return colorPixels; }
    Color colorAt(int x, int y) const {
        const float* p = &colorPixels[index(x, y) * 3];
        return {p[0], p[1], p[2], 1};
    }

    // One per pixel, bottom row first; null unless the last draw kept records.
    // Only pixels whose depth holds a fragment have this frame's record; clearing
    // leaves the rest as they were, which keeps it as cheap as without records.
    const InspectionRecord* records() const { return recordPixels; }

    // Writes through this are not followed, so the next clear clears every pixel.
    float* depth() {
        markAllDrawn();
        return depthPixels;
    }
    const float* depth() const { return depthPixels; }
    float depthAt(int x, int y) const { return depthPixels[index(x, y)]; }

private:
    size_t index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x); }
    size_t pixelCount() const { return static_cast<size_t>(w) * static_cast<size_t>(h); }
    void allocateColors();
    void allocateRecords();
    void markAllDrawn();

    int w = 0;
    int h = 0;
    friend class FrameView;

    // The owned storage below, or null.
    float* depthPixels = nullptr;
    float* colorPixels = nullptr;
    InspectionRecord* recordPixels = nullptr;
    std::unique_ptr<float[]> depthStore;
    std::unique_ptr<float[]> colorStore;
    std::unique_ptr<InspectionRecord[]> recordStore;
    Color background{1, 1, 1, 1};
    // Per row, the columns drawn into since the row was last cleared (FrameView::markDrawn):
    // the rest still holds what clearing left, so clearing again writes only these.
    // Most of a model's frame is background, and clearing all of it, kept colours
    // and depth, took a twelfth of the frame at 1920 x 1080.
    std::vector<ColumnRange> drawnColumns;
    // Per row between clearDepthRows and clearUndrawnColorRows: the columns whose colours may still be the
    // last frame's.
    std::vector<ColumnRange> staleColumns;
    // Whether the last prepare() made the colours or changed the background: every kept colour outside the
    // drawn columns is to be set anew.
    bool colorsUnset = false;
    // The background the kept colours outside drawnColumns hold.
    Color clearedBackground{1, 1, 1, 1};
};

} // namespace rv
