#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "picture/difference.h"
#include "raster/band_renderer.h"
#include "raster/frame_buffer.h"
#include "scene/scene.h"
#include "view/background.h"
#include "presentation/gl_point_sink.h"
#include "presentation/presentation.h"

namespace rv {

// The software frame on its way into the window: the threads that draw it and
// how the thread that owns the GL context, the only one that calls GL, shows it.
class SoftwareWindow {
public:
    // 1 <= threads <= maxThreads.
    SoftwareWindow(int threads, Presentation presentation);

    // Draws the scene at width x height into the current GL context, whose
    // frame drawFrame has set up. Every thread count and presentation shows the
    // same pixels.
    void draw(const Scene& scene, FrameBuffer& frame, int width, int height);

    // The way the next frames reach the window; the pixels stay the same.
    void setPresentation(Presentation shown) { presentation = shown; }
    // What the window clears to and the software frame keeps where it draws nothing.
    void setBackground(Background shown) { background = shown; }
    Background shownBackground() const { return background; }
    int threads() const { return renderer.threads(); }

    // Whether a large frame's bands reach the window as they finish rather
    // than in one transfer after the last: only while the frame's threads
    // leave a core to the GL's own, which put finished rows on the screen
    // meanwhile. With every core drawing they only took turns with ours: the
    // 1920 x 1080 square on both cores of two took 4 ms longer band by band.
    bool handsOverBands() const;

    // Whether draw() sets every pixel of the window, background included.
    bool setsEveryPixel() const { return presentation == Presentation::image; }

    // Draws the frame into memory alone, with the same threads and no GL call,
    // and returns it as the window would show it (softwareSnapshot); the frame
    // keeps its colours, and its records `withRecords`.
    Snapshot drawInMemory(const Scene& scene, FrameBuffer& frame, int width, int height, bool withRecords = false);
    // The same into `shot`, reusing its storage when it already has the size,
    // while the calling thread feeds the GL the reference frame, on
    // threadsBesideOpenGL(width, height). `afterBand` then runs on each band's
    // thread once the band's rows of `shot` are done (rows counted from the
    // bottom, as the frame's).
    void drawBesideOpenGL(const Scene& scene, FrameBuffer& frame, int width, int height, Snapshot& shot,
                          const std::function<void(RowRange)>& afterBand, bool withRecords);
    // The threads drawBesideOpenGL draws a width x height frame on: from
    // 640 x 480 up, one fewer than the window's, at least one. Beside the thread
    // that feeds the GL, which keeps a core busy for most of the OpenGL frame, a
    // band thread for every core only took turns with it: the engine's
    // difference view at 1920 x 1080 on both cores of two took longer than on
    // one. A smaller software frame is done long before the OpenGL frame on
    // every thread: the engine's at 480 x 480 took 58-68 ms on one thread, 52-59
    // on both.
    int threadsBesideOpenGL(int width, int height) const;

    // Shows a picture of the whole width x height frame, top row first, in one
    // pixel transfer, as the image presentation shows the software frame.
    void present(const RgbImage8& picture);

private:
    BandRenderer renderer;
    Presentation presentation;
    Background background = Background::white;
    GlPointSink points;
    // The frame as the window's pixels, bottom row first, 0xAARRGGBB, passed to the GL band by band.
    std::vector<std::uint32_t> pixels;
    // A picture shown by present() as the window's bytes, bottom row first.
    std::vector<std::uint8_t> bytes;

    // `bytes` into the window from its lower-left corner.
    void presentBytes(int width, int height);
    // drawInMemory into `shot` on `threads` of the renderer's threads.
    void drawInMemoryOn(int threads, const Scene& scene, FrameBuffer& frame, int width, int height, Snapshot& shot,
                        const std::function<void(RowRange)>& afterBand, bool withRecords);
};

} // namespace rv
