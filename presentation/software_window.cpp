#include "presentation/software_window.h"

#include <GL/gl.h>

#include <algorithm>
#include <exception>
#include <thread>

#include "picture/window_bytes.h"
#include "presentation/band_queue.h"
#include "presentation/window_rows.h"
#include "view/software_path.h"

namespace rv {

namespace {

// Rows of the kept colours as the window would show them sent as GL points.
void toWindowPixels(const FrameBuffer& frame, RowRange rows, std::uint32_t* pixels) {
    const size_t from = static_cast<size_t>(rows.begin) * frame.width();
    const size_t to = static_cast<size_t>(rows.end) * frame.width();
    windowPixels(frame.colors() + from * 3, to - from, pixels + from);
}

// The smallest frame shown band by band as its bands finish. Below it the
// hand-over costs more than it overlaps (a thread and several transfers a
// frame): at 480 x 480 one image took a few tenths of a millisecond longer,
// where at 1920 x 1080 it took a third less.
constexpr size_t handOverFromPixels = 640 * 480;

} // namespace

SoftwareWindow::SoftwareWindow(int threads, Presentation shown)
    : renderer(threads), presentation(shown) {}

bool SoftwareWindow::handsOverBands() const { return renderer.threads() < coreCount(); }

void SoftwareWindow::draw(const Scene& scene, FrameBuffer& frame, int width, int height) {
    if (renderer.threads() == 1 && presentation == Presentation::points) {
        // Each passing fragment becomes a point as it is drawn, overdraw included.
        renderSoftware(scene, frame, renderer, width, height, {.sink = &points});
        return;
    }
    // Kept over the window's own background, so that an uncovered pixel shows as the clear does.
    const FrameTargets kept{.colors = true, .background = backgroundColor(background)};
    if (presentation == Presentation::points) {
        renderSoftware(scene, frame, renderer, width, height, kept);
        sendCoveredPixels(frame, points);
        return;
    }
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (pixels.size() < handOverFromPixels || !handsOverBands()) {
        renderSoftware(scene, frame, renderer, width, height, kept,
                       [&](RowRange rows) { toWindowPixels(frame, rows, pixels.data()); });
        showWindowRows(pixels.data(), width, {0, height});
        return;
    }
    // Each band's thread converts its own rows while others still draw, and
    // hands them to this thread, the only one that may call the GL, which
    // shows them meanwhile: the GL's own threads put them on the screen
    // while later bands are drawn, rather than all at once after the last.
    BandQueue converted;
    std::exception_ptr failure;
    {
        const std::jthread bands([&] {
            try {
                renderSoftware(scene, frame, renderer, width, height, kept, [&](RowRange rows) {
                    toWindowPixels(frame, rows, pixels.data());
                    converted.push(rows);
                });
            } catch (...) {
                failure = std::current_exception();
            }
            converted.finish();
        });
        std::vector<RowRange> rows;
        // A few transfers a frame: enough to overlap, few enough that their set-up stays small.
        while (converted.take(rows, height / 4))
            forEachRun(rows, [&](RowRange run) { showWindowRows(pixels.data(), width, run); });
    }
    if (failure) std::rethrow_exception(failure);
}

Snapshot SoftwareWindow::drawInMemory(const Scene& scene, FrameBuffer& frame, int width, int height,
                                      bool withRecords) {
    Snapshot shot;
    drawInMemoryOn(renderer.threads(), scene, frame, width, height, shot, {}, withRecords);
    return shot;
}

void SoftwareWindow::drawBesideOpenGL(const Scene& scene, FrameBuffer& frame, int width, int height, Snapshot& shot,
                                      const std::function<void(RowRange)>& afterBand, bool withRecords) {
    drawInMemoryOn(threadsBesideOpenGL(width, height), scene, frame, width, height, shot, afterBand, withRecords);
}

int SoftwareWindow::threadsBesideOpenGL(int width, int height) const {
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    return pixels < handOverFromPixels ? threads() : std::max(1, threads() - 1);
}

void SoftwareWindow::drawInMemoryOn(int threads, const Scene& scene, FrameBuffer& frame, int width, int height,
                                    Snapshot& shot, const std::function<void(RowRange)>& afterBand, bool withRecords) {
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    shot.picture.width = width;
    shot.picture.height = height;
    shot.picture.rgb.resize(pixels * 3);
    shot.covered.resize(pixels);
    const FrameTargets targets{.colors = true, .background = backgroundColor(background), .records = withRecords};
    frame.resize(width, height);
    renderer.drawOn(threads, scene, frame, targets, [&](RowRange rows) {
        toSnapshot(frame, rows, shot);
        if (afterBand) afterBand(rows);
    });
}

void SoftwareWindow::present(const RgbImage8& picture) {
    const size_t row = static_cast<size_t>(picture.width) * 3;
    bytes.resize(row * static_cast<size_t>(picture.height));
    // GL's rows go upwards from the lower-left corner.
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(picture.pixel(0, y), row, &bytes[static_cast<size_t>(picture.height - 1 - y) * row]);
    presentBytes(picture.width, picture.height);
}

void SoftwareWindow::presentBytes(int width, int height) {
    // Rows of 3 * width bytes: the default 4-byte alignment would skew every row of an odd width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glRasterPos2i(0, 0);
    glDrawPixels(width, height, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
}

} // namespace rv
