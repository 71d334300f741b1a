#include "app/frame_loop.h"

#include <GL/glut.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "app/key_table.h"
#include "app/view_shots.h"
#include "app/viewer.h"
#include "app/window_text.h"
#include "inspection/inspection_frames.h"
#include "presentation/draw_frame.h"
#include "view/shown_scene.h"
#include "view/simd_target.h"
#include "view/software_path.h"
#include "overlay/text_panel_gl.h"

namespace rv {

namespace {

struct FrameSize {
    int width, height;
};

// The viewport, not the last reshape, is the frame size: a zero-size reshape leaves it alone.
FrameSize frameSize() {
    GLint v[4];
    glGetIntegerv(GL_VIEWPORT, v);
    return {v[2], v[3]};
}

void drawPicture(FrameSize size) {
    const bool inspecting = !viewer.scene.useOpenGL && viewer.view.display == Display::renderer &&
                            viewer.view.inspection != InspectionView::picture;
    // Records cost a little per fragment; other frames do without them. Dropped once on leaving the
    // views rather than after every view frame, which would allocate and free a record per pixel each time.
    if (!inspecting && viewer.frame.keepsRecords()) viewer.frame.dropRecords();
    viewer.software->setPresentation(viewer.view.present);
    viewer.software->setBackground(viewer.view.background);
    if (viewer.view.display == Display::difference)
        drawDifferenceFrame(viewer.scene, viewer.frame, viewer.view.pose, *viewer.software, viewer.glTextures,
                            viewer.differenceFrames, size.width, size.height);
    else if (inspecting)
        drawInspectionFrame(viewer.scene, viewer.frame, viewer.view.pose, *viewer.software, viewer.view.inspection,
                         size.width, size.height);
    else
        drawFrame(viewer.scene, viewer.frame, viewer.view.pose, *viewer.software, viewer.glTextures, size.width,
                  size.height);
}

// The notice and the keys overlay over the picture; nothing at all while both are off.
void drawWindowText(FrameSize size) {
    if (!viewer.notice.visible() && !viewer.view.overlay) return;
    OverlayText lines;
    if (viewer.view.overlay) {
        static const std::string simd = simdTargetName(viewer.scene.simd);
        const WindowFacts facts{viewer.software->threads(), simd,           size.width,
                                size.height,                  viewer.lastFrameMs, viewer.facts};
        lines = overlayLines(viewer.scene, viewer.view, facts);
    }
    const WindowText text = layoutWindowText(viewer.notice.text(), lines, size.width, size.height, glutTextWidth);
    drawTextPanel(text.notice, size.width, size.height);
    drawTextPanel(text.state, size.width, size.height);
    drawTextPanel(text.keys, size.width, size.height);
}

} // namespace

void displayFrame() {
    static bool first = true;
    if (first) {
        std::fprintf(stderr, "rasterview: press h for the keys\n");
        first = false;
    }
    const FrameSize size = frameSize();
    const auto start = std::chrono::steady_clock::now();
    drawPicture(size);
    // The GL queues its work: without this the time would end before the pixels exist.
    glFinish();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    drawWindowText(size);
    viewer.lastFrameMs = ms;
    glutSwapBuffers();
}

std::string saveShownView() {
    const FrameSize size = frameSize();
    ShotView shot{viewer.view.pose,      size.width,         size.height,         viewer.scene.mipmapping,
                  viewer.scene.clipping, viewer.scene.lightingEnabled, viewer.modelPath, viewer.importLimits};
    shot.up = viewer.modelUp;
    shot.fileUp = viewer.fileUp;
    shot.maxMemoryBytes = viewer.maxMemoryBytes;
    shot.background = viewer.view.background;
    const SaveReport report = saveView(viewer.shotsDirectory, shot, [&] {
        return drawViewPictures(viewer.scene, viewer.frame, viewer.view.pose, *viewer.software, viewer.glTextures,
                                size.width, size.height);
    });
    std::fprintf(stderr, "%s\n", report.line.c_str());
    return report.notice;
}

std::string turnModelUp() {
    if (viewer.modelPath.empty()) return "u turns a model to its next up axis; the square has none";
    const UpAxis next = nextUpAxis(viewer.modelUp);
    if (std::string error = turnShownModel(viewer.scene, viewer.model, viewer.modelPath, next); !error.empty())
        return error;
    viewer.modelUp = next;
    // The textures are new: their pyramids with them, and OpenGL's copies, which may sit at the old addresses.
    prepareRendering(viewer.scene, viewer.frame);
    viewer.glTextures.forget();
    return "the model's " + std::string(upAxisName(next)) + " axis up" +
           (next == viewer.fileUp ? " (the file's own)" : " (the file's own: " + std::string(upAxisName(viewer.fileUp)) + ")");
}

void reshapeWindow(int width, int height) {
    if (width != 0 && height != 0) glViewport(0, 0, width, height);
}

void idleRedraw() {
    displayFrame();
    glutIdleFunc(nullptr);
}

} // namespace rv
