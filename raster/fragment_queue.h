#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "raster/batch_plotting.h"
#include "raster/frame_setup.h"
#include "raster/frame_view.h"
#include "raster/span_shading.h"
#include "raster/span_stepping.h"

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
    // rows are still exact, only flushed at once), all of them of one frame view
    // and set-up until the next start().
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
        if (!sameShading(material)) return takeShading(setup, frame, material, gradients);
        if (fragments.count > 0 && mayShare(y, begin, end)) flush();
    }
    // Where the next fragments go: from batch().count on, at most room() of them.
    FragmentBatch& batch() { return fragments; }
    int room() const { return shadingBatch - fragments.count; }
    // Where a short span's columns lie in the bits of waiting columns: one word
    // and the span's bits in it, or no word (a row outside those tracked, or
    // columns across two words), where commitMarked() marks them as commit() does.
    struct ShortMark {
        std::uint64_t* word = nullptr;
        std::uint64_t mask = 0;
    };
    // prepare() for a short span, of fewer than 64 columns (begin < end), which
    // then commits through commitMarked(): the word and bits its test reads are
    // the ones the commit marks, found once, not again there (a sixteenth of a
    // short span's instructions).
    ShortMark prepareShort(const FrameSetup& setup, const FrameView& frame, const ShadedMaterial& material,
                           const ScreenGradients& gradients, int y, int begin, int end) {
        if (!sameShading(material)) takeShading(setup, frame, material, gradients);
        // Its fragments wait next: the bits are sized now, so that the mark stays good.
        if (!tracking) track();
        if (y < rows.begin || y >= rows.end) {
            if (fragments.count > 0) flush();
            return {};
        }
        std::uint64_t* const bits = rowBits(y);
        if (begin >> 6 != (end - 1) >> 6) {
            if (fragments.count > 0 && sharesColumns(bits, begin, end)) flush();
            return {};
        }
        // No bit is set while nothing waits: every flush clears those it set.
        const ShortMark mark{bits + (begin >> 6), ~std::uint64_t{0} >> (64 - (end - begin)) << (begin & 63)};
        if (*mark.word & mark.mask) flush();
        return mark;
    }
    // The `kept` fragments just written after the batch's count join it; they
    // came from `count` consecutive columns from `first` on row y, all kept
    // when kept == count. Shades and plots the batch once it is full.
    // Inline: called once a span, its call saved and restored registers for
    // about a fifth of what it cost.
    [[gnu::always_inline]] void commit(int kept, int y, int first, int count) {
        if (kept == 0) return;
        addRun(kept, y, first, count);
        if (!tracking) track();
        if (y >= rows.begin && y < rows.end) markColumns(rowBits(y), first, first + count);
        if (fragments.count >= shadingBatch) flush();
    }
    // commit() for a short span that prepareShort() marked as `mark` says.
    [[gnu::always_inline]] void commitMarked(int kept, int y, int first, int count, ShortMark mark) {
        if (kept == 0) return;
        addRun(kept, y, first, count);
        if (mark.word)
            markWord(mark.word, mark.mask);
        else if (y >= rows.begin && y < rows.end)
            markColumns(rowBits(y), first, first + count);
        if (fragments.count >= shadingBatch) flush();
    }

    // Shades and plots everything that waits, in the order it came, and adds the
    // plotted fragments to the frame's counters.
    void flush();
    // The shading prepare() took.
    SpanShading& spanShading() { return *shading; }

    // The scalar definition's storage: one fragment after the other, nothing waits.
    ShadedBatch& shadedStorage() { return shaded; }
    // stepSpanSimd as the vector target chosen at start() runs it.
    SpanLaneStepper laneStepper() const { return stepLanes; }

private:
    // Whether the waiting fragments are shaded as a span of `material` would be:
    // the frame view and set-up stay from one start() to the next, and comparing
    // them too cost every visible span a dozen instructions. The "as OpenGL"
    // shading reads each polygon's planes: it takes them span by span.
    bool sameShading(const ShadedMaterial& material) const { return takenMaterial == &material; }
    // Flushes what waits and takes the shading of `material` in this frame.
    void takeShading(const FrameSetup& setup, const FrameView& frame, const ShadedMaterial& material,
                     const ScreenGradients& gradients);
    // Whether a fragment waits on row y in columns [begin, end), or might.
    bool mayShare(int y, int begin, int end) const {
        if (begin >= end) return false;
        if (y < rows.begin || y >= rows.end) return true;
        const std::uint64_t* bits = rowBits(y);
        if (begin >> 6 == (end - 1) >> 6)
            return (bits[begin >> 6] & ~std::uint64_t{0} >> (64 - (end - begin)) << (begin & 63)) != 0;
        return sharesColumns(bits, begin, end);
    }
    // mayShare for columns [begin, end) of a row's bits that span several words.
    static bool sharesColumns(const std::uint64_t* bits, int begin, int end);
    // The bits of row y of `rows`, one per column.
    std::uint64_t* rowBits(int y) {
        return pendingBits.data() + static_cast<size_t>(y - rows.begin) * static_cast<size_t>(wordsPerRow);
    }
    const std::uint64_t* rowBits(int y) const {
        return pendingBits.data() + static_cast<size_t>(y - rows.begin) * static_cast<size_t>(wordsPerRow);
    }
    // commit's bookkeeping of the run it adds, but for the bits of its columns.
    [[gnu::always_inline]] void addRun(int kept, int y, int first, int count) {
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
    }
    // Marks columns [first, end) of a row's bits: the whole run's columns, as a
    // fragment of it that failed its test stored nothing, so marking its column
    // too costs at most a needless flush.
    void markColumns(std::uint64_t* bits, int first, int end) {
        if (first >> 6 == (end - 1) >> 6)
            // Most runs are a few columns, inside one word.
            markWord(bits + (first >> 6), ~std::uint64_t{0} >> (64 - (end - first)) << (first & 63));
        else
            markColumnsWide(bits, first, end);
    }
    // Sets `mask` in a word of the bits, noting the word the first time it gets any.
    void markWord(std::uint64_t* word, std::uint64_t mask) {
        if (*word == 0) touched[touchedCount++] = static_cast<std::uint32_t>(word - pendingBits.data());
        *word |= mask;
    }
    // commit's marking of columns [first, end) of a row's bits where they span several words.
    void markColumnsWide(std::uint64_t* bits, int first, int end);
    void track();

    FragmentBatch fragments;
    ShadedBatch shaded;
    // Per row of `rows`, a bit per column where fragments wait. Bounds of each
    // row's columns alone were too coarse: the two triangles of a grid cell fill a
    // row's columns out of order, and each cell's spans fell inside the bounds of
    // those before, flushing batches of eight fragments. Nor are the bounds kept
    // beside the bits: the bits of a short span are one word, read as cheaply, and
    // keeping both cost a quarter of such a span's queueing.
    std::vector<std::uint64_t> pendingBits;
    // The words of pendingBits with any bit set, each once: a flush clears just
    // those. A commit marks at most three words (its run is at most a batch of
    // columns) and a batch takes at most shadingBatch commits.
    static constexpr int touchedMost = 3 * shadingBatch;
    std::uint32_t touched[touchedMost];
    int touchedCount = 0;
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
    // What sameShading compares, as takeShading took it: no material before the
    // first take, nor while the "as OpenGL" shading is taken (it takes each span's planes).
    const ShadedMaterial* takenMaterial = nullptr;
    // What the waiting fragments are shaded with and plotted into.
    const ShadedMaterial* material = nullptr;
    const FrameSetup* setup = nullptr;
    std::optional<FrameView> frame;
    std::optional<SpanShading> shading;
    SpanLaneStepper stepLanes = nullptr;
    // The vector shading and scattered plotting, found as stepLanes is.
    BatchShader shadeLanes = nullptr;
    ScatteredPlotter plotLanes = nullptr;
};

} // namespace rv
