#include "raster/fragment_queue.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "raster/batch_plotting.h"


namespace rv {

namespace {

// The bits of columns [begin, end) in word k of a row (begin < end).
std::uint64_t wordMask(int k, int begin, int end) {
    std::uint64_t mask = ~std::uint64_t{0};
    if (k == begin >> 6) mask &= ~std::uint64_t{0} << (begin & 63);
    if (k == (end - 1) >> 6) mask &= ~std::uint64_t{0} >> (63 - ((end - 1) & 63));
    return mask;
}

} // namespace

void FragmentQueue::start(RowRange range, int frameWidth) {
    fragments.count = 0;
    oneRun = false;
    rows = range;
    width = frameWidth;
    tracking = false;
    // The next frame's set-up may lie where this one's did: nothing is taken over.
    material = nullptr;
    takenMaterial = nullptr;
    setup = nullptr;
    shading.reset();
    frame.reset();
    // Tests choose another target between frames.
    stepLanes = spanLaneStepper();
    shadeLanes = batchShader();
    plotLanes = scatteredPlotter();
}

void FragmentQueue::track() {
    tracking = true;
    wordsPerRow = (std::max(width, 0) + 63) / 64;
    const size_t rowCount = static_cast<size_t>(std::max(0, rows.end - rows.begin));
    // Grow to the tallest band and widest frame and stay: nothing allocated per band after that.
    pendingBits.assign(rowCount * static_cast<size_t>(wordsPerRow), 0);
    touchedCount = 0;
}

bool FragmentQueue::sharesColumns(const std::uint64_t* bits, int begin, int end) {
    for (int k = begin >> 6; k <= (end - 1) >> 6; ++k)
        if (bits[k] & wordMask(k, begin, end)) return true;
    return false;
}

void FragmentQueue::takeShading(const FrameSetup& frameSetup, const FrameView& view,
                                const ShadedMaterial& shadedMaterial, const ScreenGradients& gradients) {
    flush();
    material = &shadedMaterial;
    setup = &frameSetup;
    shading.reset();
    frame.emplace(view);
    shading.emplace(SpanShading{frameSetup.scene, *frame, frameSetup.eye, shadedMaterial.material,
                                view.keepsRecords(), frameSetup.options, gradients});
    fragments.colors = shadedMaterial.material.vertexColors;
    takenMaterial = frameSetup.options.matchOpenGL ? nullptr : &shadedMaterial;
}

void FragmentQueue::markColumnsWide(std::uint64_t* bits, int first, int end) {
    for (int k = first >> 6; k <= (end - 1) >> 6; ++k) markWord(bits + k, wordMask(k, first, end));
}

void FragmentQueue::flush() {
    const int count = fragments.count;
    if (count == 0) return;
    const SpanShading& span = *shading;
    const FrameView& view = *frame;
    shadeBatch(span, material->tables, fragments, shaded, shadeLanes);
    long plotted = 0;
    // Nothing was stored at these pixels since their fragments passed the depth
    // test, so they pass it again: a row segment goes in vector lanes.
    if (oneRun && span.options.simd && !view.output() && !span.record) {
        plotted = plotBatchSimd(view.depthRow(runRow), view.colorRow(runRow), runFirst, fragments.z, shaded, 0, count)
                      .plotted;
    } else if (!view.output() && !span.record) {
        // The frame's storage read once, into locals: through the view, the sink's
        // possible call made the compiler load the pointers and the width again for
        // every fragment, two fifths of the plotting's instructions in batches of
        // spans a fragment or two long.
        float* const depth = view.depthRow(0);
        float* const colors = view.colorRow(0);
        const size_t width = static_cast<size_t>(view.width());
        plotted = span.options.simd && width * static_cast<size_t>(view.height()) <= size_t{INT32_MAX}
                      ? plotLanes(depth, colors, width, fragments, shaded)
                      : plotScatteredScalar(depth, colors, width, fragments, shaded);
    } else {
        // The record test is made once per batch, as a type: without records, plotting costs what it always did.
        auto plot = [&](auto keepRecords) {
            for (int i = 0; i < count; ++i) {
                if (!shaded.lit[i]) continue;
                const int column = static_cast<int>(fragments.x[i]);
                const int row = static_cast<int>(fragments.y[i]);
                view.storePixel(column, row, fragments.z[i], shaded.colorAt(i));
                ++plotted;
                if (keepRecords) {
                    const FragmentBatch::Origin& o = fragments.origin[i];
                    view.keepRecord(column, row, shaded.recordAt(i, {o.span, o.object, o.polygon}));
                }
            }
        };
        if (span.record)
            plot(std::true_type{});
        else
            plot(std::false_type{});
    }
    view.stats().fragmentsPlotted += plotted;
    fragments.count = 0;
    oneRun = false;
    for (int i = 0; i < touchedCount; ++i) pendingBits[touched[i]] = 0;
    touchedCount = 0;
}

} // namespace rv
