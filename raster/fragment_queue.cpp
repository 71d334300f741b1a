#include "raster/fragment_queue.h"

#include <algorithm>
#include <type_traits>

#include "raster/batch_plotting.h"

namespace rv {

void FragmentQueue::start(RowRange range) {
    fragments.count = 0;
    oneRun = false;
    rows = range;
    // Grows to the tallest band and stays: nothing allocated per band after that.
    pending.resize(static_cast<size_t>(std::max(0, range.end - range.begin)));
    ++generation;
    // The next frame's set-up may lie where this one's did: nothing is taken over.
    material = nullptr;
    setup = nullptr;
    shading.reset();
    frame.reset();
}

bool FragmentQueue::mayShare(int y, int begin, int end) const {
    if (y < rows.begin || y >= rows.end) return true;
    const PendingColumns& row = pending[static_cast<size_t>(y - rows.begin)];
    return row.generation == generation && begin < row.end && row.begin < end;
}

void FragmentQueue::prepare(const FrameSetup& frameSetup, const FrameView& view, const ShadedMaterial& shadedMaterial,
                            const ScreenGradients& gradients, int y, int begin, int end) {
    // The "as OpenGL" shading reads each polygon's planes: it takes them span by span.
    const bool same = frame && material == &shadedMaterial && setup == &frameSetup &&
                      !frameSetup.options.matchOpenGL && &frame->stats() == &view.stats() &&
                      frame->depthRow(0) == view.depthRow(0) && frame->output() == view.output();
    if (fragments.count > 0 && (!same || mayShare(y, begin, end))) flush();
    if (same) return;
    material = &shadedMaterial;
    setup = &frameSetup;
    shading.reset();
    frame.emplace(view);
    shading.emplace(SpanShading{frameSetup.scene, *frame, frameSetup.eye, shadedMaterial.material,
                                view.keepsRecords(), frameSetup.options, gradients});
    fragments.colors = shadedMaterial.material.vertexColors;
}

void FragmentQueue::commit(int kept, int y, int first, int count) {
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
    if (y >= rows.begin && y < rows.end) {
        PendingColumns& row = pending[static_cast<size_t>(y - rows.begin)];
        if (row.generation != generation) {
            row = {generation, first, first + count};
        } else {
            row.begin = std::min(row.begin, first);
            row.end = std::max(row.end, first + count);
        }
    }
    if (fragments.count >= shadingBatch) flush();
}

void FragmentQueue::flush() {
    const int count = fragments.count;
    if (count == 0) return;
    const SpanShading& span = *shading;
    const FrameView& view = *frame;
    shadeBatch(span, material->tables, fragments, shaded);
    long plotted = 0;
    // Nothing was stored at these pixels since their fragments passed the depth
    // test, so they pass it again: a row segment goes in vector lanes.
    if (oneRun && span.options.simd && !view.output() && !span.record) {
        plotted = plotBatchSimd(view.depthRow(runRow), view.colorRow(runRow), runFirst, fragments.z, shaded, 0, count)
                      .plotted;
    } else {
        // The record test is made once per batch, as a type: without records, plotting costs what it always did.
        auto plot = [&](auto keepRecords) {
            for (int i = 0; i < count; ++i) {
                if (!shaded.lit[i]) continue;
                const int column = static_cast<int>(fragments.x[i]);
                const int row = static_cast<int>(fragments.y[i]);
                view.storePixel(column, row, fragments.z[i], shaded.colorAt(i));
                ++plotted;
                if (keepRecords) view.keepRecord(column, row, shaded.recordAt(i, fragments.origin[i]));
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
    ++generation;
}

} // namespace rv
