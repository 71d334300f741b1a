#include "inspection/inspection_frames.h"

#include <GL/gl.h>

#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "presentation/band_queue.h"
#include "presentation/draw_frame.h"
#include "presentation/window_rows.h"
#include "inspection/inspection_picture.h"
#include "inspection/legends.h"
#include "overlay/text_panel_gl.h"
#include "glref/render_opengl.h"
#include "picture/difference_window.h"
#include "picture/gl_readback.h"

namespace rv {

ViewPictures drawViewPictures(Scene& scene, FrameBuffer& frame, const ViewPose& pose, SoftwareWindow& software,
                              GlTextures& textures, int width, int height) {
    DifferenceFrames kept;
    drawViewPictures(scene, frame, pose, software, textures, kept, width, height);
    return std::move(kept.pictures);
}

namespace {

// What a frame of both renderers leaves in DifferenceFrames.
enum class Keep {
    // Both snapshots and the difference picture, for files and the probe.
    pictures,
    // The difference as the window's pixels alone, for the difference view.
    window,
};

// Both renderers' frames and their difference into `kept`. `show`, when
// given, runs on the calling thread for rows of the difference as they are made.
void drawBoth(Scene& scene, FrameBuffer& frame, const ViewPose& pose, SoftwareWindow& software, GlTextures& textures,
              DifferenceFrames& kept, int width, int height, bool withRecords, Keep keep,
              const std::function<void(RowRange)>& show = {}) {
    beginFrame(scene, pose, width, height, software.shownBackground());
    ViewPictures& pictures = kept.pictures;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (keep == Keep::pictures) {
        pictures.opengl.picture.width = width;
        pictures.opengl.picture.height = height;
        pictures.opengl.picture.rgb.resize(pixels * 3);
        pictures.opengl.covered.resize(pixels);
        pictures.difference.width = width;
        pictures.difference.height = height;
        pictures.difference.rgb.resize(pixels * 3);
    } else {
        kept.windowPixels.resize(pixels);
    }
    std::mutex merging;
    DifferenceTally tally;
    bool readBack = false;
    // Bands the software frame finished before the OpenGL frame was read back.
    std::vector<RowRange> waiting;
    // Bands whose difference their own thread made since, for `show`.
    BandQueue made;
    const auto differenceOf = [&](RowRange rows) {
        DifferenceTally band;
        if (keep == Keep::window) {
            band = differenceWindowRows(pictures.software, kept.readBack, rows, kept.windowPixels.data());
        } else {
            toSnapshot(kept.readBack, rows.begin, rows.end, pictures.opengl);
            band = differenceRows(pictures.software, pictures.opengl, height - rows.end, height - rows.begin,
                                  pictures.difference);
        }
        const std::lock_guard<std::mutex> lock(merging);
        tally.add(band);
    };
    // The thread that feeds the GL its calls, one at a time, keeps one core
    // busy for most of the OpenGL frame, while the GL's own threads wait for
    // the frame's end: the software frame drawn after it had that other core
    // idle for as long. Drawn meanwhile on threads of its own, it takes no GL
    // call; a band done before the read-back waits for this thread, one done
    // after works out its own difference. No band thread ever waits for this
    // one, so a failure on either side ends the frame rather than hanging it.
    std::exception_ptr softwareFailure;
    {
        const std::jthread softwareFrame([&] {
            try {
                software.drawBesideOpenGL(scene, frame, width, height, pictures.software, [&](RowRange rows) {
                    {
                        const std::lock_guard<std::mutex> lock(merging);
                        if (!readBack) {
                            waiting.push_back(rows);
                            return;
                        }
                    }
                    differenceOf(rows);
                    made.push(rows);
                }, withRecords);
            } catch (...) {
                softwareFailure = std::current_exception();
            }
            made.finish();
        });
        renderOpenGL(scene, width, height, darkBackground(software.shownBackground()), &textures);
        readBackPixels(width, height, kept.readBack);
        std::vector<RowRange> done;
        {
            const std::lock_guard<std::mutex> lock(merging);
            readBack = true;
            done.swap(waiting);
        }
        for (const RowRange rows : done) differenceOf(rows);
        if (show) forEachRun(done, show);
        // Rows shown while others are still drawn: the GL's threads, idle
        // until now, put them on the screen meanwhile.
        // A few transfers a frame: enough to overlap, few enough that their set-up stays small.
        while (show && made.take(done, height / 4)) forEachRun(done, show);
    }
    if (softwareFailure) std::rethrow_exception(softwareFailure);
    pictures.counts = tally.total();
}

} // namespace

void drawViewPictures(Scene& scene, FrameBuffer& frame, const ViewPose& pose, SoftwareWindow& software,
                      GlTextures& textures, DifferenceFrames& kept, int width, int height, bool withRecords) {
    drawBoth(scene, frame, pose, software, textures, kept, width, height, withRecords, Keep::pictures);
}

void drawDifferencePicture(Scene& scene, FrameBuffer& frame, const ViewPose& pose, SoftwareWindow& software,
                           GlTextures& textures, DifferenceFrames& kept, int width, int height) {
    // As handsOverBands, for the threads that draw the software frame here: on
    // two cores, the engine's difference view at 1920 x 1080 took 82-88 ms with
    // its rows shown as they were made, 86-95 ms in one transfer at the end.
    if (software.threadsBesideOpenGL(width, height) < coreCount()) {
        drawBoth(scene, frame, pose, software, textures, kept, width, height, /*withRecords=*/false, Keep::window,
                 [&](RowRange rows) { showWindowRows(kept.windowPixels.data(), width, rows); });
    } else {
        drawBoth(scene, frame, pose, software, textures, kept, width, height, /*withRecords=*/false, Keep::window);
        showWindowRows(kept.windowPixels.data(), width, {0, height});
    }
    // The reference left the scene's matrices loaded, which the caption's own drawing would go through.
    loadPixelProjection(width, height);
}

void drawDifferenceFrame(Scene& scene, FrameBuffer& frame, const ViewPose& pose, SoftwareWindow& software,
                         GlTextures& textures, DifferenceFrames& kept, int width, int height) {
    drawDifferencePicture(scene, frame, pose, software, textures, kept, width, height);
    drawLegendCaption(differenceLegend(kept.pictures.counts, scene.matchOpenGL), width, height);
}

void drawInspectionFrame(Scene& scene, FrameBuffer& frame, const ViewPose& pose, SoftwareWindow& software,
                         InspectionView inspection, int width, int height) {
    beginFrame(scene, pose, width, height, software.shownBackground(), false);
    software.drawInMemory(scene, frame, width, height, /*withRecords=*/true);
    software.present(inspectionPicture(frame, inspection));
    drawLegendCaption(inspectionLegend(inspection), width, height);
}

} // namespace rv
