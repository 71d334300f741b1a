#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "raster/frame_setup.h"
#include "raster/frame_view.h"
#include "raster/span_shading.h"

namespace rv {

// Fragments that have passed their depth test, waiting to be shaded and
// plotted together: span filling gathers them from consecutive spans of a
// polygon and of consecutive polygons of one material, so that a vector of
// lanes shades a full group, not the one or two fragments a small triangle's
// span has. Shading never changes a fragment's depth, but a fragment without
// lighting is dropped and leaves its pixel as it was; so a later fragment of
// the same pixel is never depth-tested while an earlier one waits here (the
// test would see the pixel's old depth): span filling asks prepare() first,
// which flushes where that could happen. Kept by whoever draws many spans, so
// that nothing is allocated per span or polygon.
class FragmentQueue {
public:
    // Empty, for spans on `rows` of a frame `width` columns wide (spans on other
    // rows are still exact, only flushed at once).
    void start(RowRange rows, int width);

    // Before a span of `material` on row y over columns [begin, end) is
    // depth-tested: flushes what waits when it is of another material or frame,
    // or may share a pixel with the span, and takes the span's shading.
    // `gradients` are the polygon's planes, read by the "as OpenGL" shading only,
    // which flushes after each span.
    // Inline for the common case, a span of the polygon before or of one of the
    // same material, which asks only where the waiting fragments lie.
    void prepare(const FrameSetup& setup, const FrameView& frame, const ShadedMaterial& material,
                 const ScreenGradients& gradients, int y, int begin, int end) {
        if (!sameShading(setup, frame, material)) return takeShading(setup, frame, material, gradients);
        if (fragments.count > 0 && mayShare(y, begin, end)) flush();
    }
    // Where the next fragments go: from batch().count on, at most room() of them.
    FragmentBatch& batch() { return fragments; }
    int room() const { return shadingBatch - fragments.count; }
    // The `kept` fragments just written after the batch's count join it; they
    // came from `count` consecutive columns from `first` on row y, all kept
    // when kept == count. Shades and plots the batch once it is full.
    // Inline: called once a span, its call saved and restored registers for
    // about a fifth of what it cost.
    void commit(int kept, int y, int first, int count) {
        if (kept == 0) return;
        const bool whole = kept == count;
        if (fragments.count == 0) {
            oneRun = whole;
            runRow = y;
            runFirst = first;
        } else {
            oneRun = oneRun && whole && y == runRow && first == runEnd;
        }
        runEnd = first + count;
        fragments.count += kept;
        // The run's colours are stored at the flush, a batch later: fetched now, they
        // are there by then. Scattered over a large frame's colours (25 MB at
        // 1920 x 1080), each store missed the cache and plotting waited for it.
        if (float* colors = frame->colorRow(y)) {
            __builtin_prefetch(colors + 3 * first, 1);
            __builtin_prefetch(colors + 3 * (first + count) - 1, 1);
        }
        if (!tracking) track();
        if (y >= rows.begin && y < rows.end) {
            const size_t r = static_cast<size_t>(y - rows.begin);
            PendingColumns& row = pending[r];
            const int end = first + count;
            if (row.begin == row.end) {
                touched.push_back(static_cast<int>(r));
                row = {first, end};
            } else {
                row.begin = std::min(row.begin, first);
                row.end = std::max(row.end, end);
            }
            // The whole run's columns: a fragment of it that failed its test stored
            // nothing, so marking its column too costs at most a needless flush.
            std::uint64_t* bits = pendingBits.data() + r * static_cast<size_t>(wordsPerRow);
            if (first >> 6 == (end - 1) >> 6)
                // Most runs are a few columns, inside one word.
                bits[first >> 6] |= ~std::uint64_t{0} >> (64 - count) << (first & 63);
            else
                markColumnsWide(bits, first, end);
        }
        if (fragments.count >= shadingBatch) flush();
    }

    // Shades and plots everything that waits, in the order it came, and adds the
    // plotted fragments to the frame's counters.
    void flush();
    // The shading prepare() took.
    SpanShading& spanShading() { return *shading; }

    // The scalar definition's storage: one fragment after the other, nothing waits.
    ShadedBatch& shadedStorage() { return shaded; }

private:
    // The columns of a row's waiting fragments lie in [begin, end); empty when equal.
    struct PendingColumns {
        int begin = 0;
        int end = 0;
    };
    // Whether the waiting fragments are shaded as a span of `material` in this
    // frame would be. The "as OpenGL" shading reads each polygon's planes: it
    // takes them span by span.
    bool sameShading(const FrameSetup& setup, const FrameView& view, const ShadedMaterial& material) const {
        return frame && this->material == &material && this->setup == &setup && !setup.options.matchOpenGL &&
               &frame->stats() == &view.stats() && frame->depthRow(0) == view.depthRow(0) &&
               frame->output() == view.output();
    }
    // Flushes what waits and takes the shading of `material` in this frame.
    void takeShading(const FrameSetup& setup, const FrameView& frame, const ShadedMaterial& material,
                     const ScreenGradients& gradients);
    // Whether a fragment waits on row y in columns [begin, end), or might.
    bool mayShare(int y, int begin, int end) const {
        if (begin >= end) return false;
        if (y < rows.begin || y >= rows.end) return true;
        const PendingColumns& row = pending[static_cast<size_t>(y - rows.begin)];
        return std::max(begin, row.begin) < std::min(end, row.end) && sharesColumns(y, begin, end);
    }
    // mayShare for a row whose pending columns' bounds overlap [begin, end): whether their bits do.
    bool sharesColumns(int y, int begin, int end) const;
    // commit's marking of columns [first, end) of a row's bits where they span several words.
    static void markColumnsWide(std::uint64_t* bits, int first, int end);
    void track();
    // Stores the lit fragments of the batch, in the order they came (they have
    // passed their depth tests), into `view`, which has neither sink nor
    // records; returns how many it stored.
    long plotScattered(const FrameView& view) const;

    FragmentBatch fragments;
    ShadedBatch shaded;
    // Per row of `rows`, where fragments wait: the bounds of their columns, and a
    // bit per column. The bounds alone were too coarse: the two triangles of a
    // grid cell fill a row's columns out of order, and each cell's spans fell
    // inside the bounds of those before, flushing batches of eight fragments.
    // Only the rows in `touched` have any, and a flush clears just those.
    std::vector<PendingColumns> pending;
    std::vector<std::uint64_t> pendingBits;
    std::vector<int> touched;
    int wordsPerRow = 0;
    RowRange rows;
    // Whether the row storage has been sized for `rows` since start(): only once a
    // fragment waits, so that the scalar definition, where none ever does, costs nothing.
    bool tracking = false;
    int width = 0;
    // While the batch is one run of consecutive columns on one row, each of them
    // kept: it is plotted as one row segment, in vector lanes.
    bool oneRun = false;
    int runRow = 0;
    int runFirst = 0;
    int runEnd = 0;
    // What the waiting fragments are shaded with and plotted into.
    const ShadedMaterial* material = nullptr;
    const FrameSetup* setup = nullptr;
    std::optional<FrameView> frame;
    std::optional<SpanShading> shading;
};

} // namespace rv
