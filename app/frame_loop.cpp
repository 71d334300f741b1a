#include "app/frame_loop.h"

#include <GL/glut.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/key_table.h"
#include "app/view_shots.h"
#include "app/viewer.h"
#include "app/window_text.h"
#include "inspection/inspection_frames.h"
#include "presentation/draw_frame.h"
#include "inspection/pixel_probe.h"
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
    viewer.software->setPresentation(viewer.view.present);
    viewer.software->setBackground(viewer.view.background);
    viewer.scene.unlitColor = captionColor(viewer.view.background);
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

// A ring around the probed pixel, dark outside and light inside, so that it
// shows on any background and picture; the pixel itself is left uncovered.
void drawProbeMarker(int x, int y, FrameSize size) {
    loadPixelProjection(size.width, size.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    auto ring = [&](int r, float grey) {
        glColor3f(grey, grey, grey);
        // Pixel centres: a line along x + 0.5 covers exactly column x.
        const float left = static_cast<float>(x - r) + 0.5f, right = static_cast<float>(x + r) + 0.5f;
        const float bottom = static_cast<float>(y - r) + 0.5f, top = static_cast<float>(y + r) + 0.5f;
        glBegin(GL_LINE_LOOP);
        glVertex2f(left, bottom);
        glVertex2f(right, bottom);
        glVertex2f(right, top);
        glVertex2f(left, top);
        glEnd();
    };
    ring(4, 0);
    ring(3, 1);
}

// The probe's panel beside its pixel, and the marker around the pixel.
void drawProbe(FrameSize size) {
    if (!viewer.probe) return;
    const PixelProbe& probe = *viewer.probe;
    drawProbeMarker(probe.x, probe.y, size);
    const std::vector<PanelLine> lines = probePanelLines(probe);
    drawTextPanel(layoutProbePanel(lines, probe.x, probe.y, size.width, size.height, glutTextWidth), size.width,
                  size.height);
}

// The notice and the keys overlay over the picture; nothing at all while both are off.
void drawWindowText(FrameSize size) {
    drawProbe(size);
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
    shot.matchOpenGL = viewer.scene.matchOpenGL;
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
    if (width == 0 || height == 0) return;
    glViewport(0, 0, width, height);
    // Rows count from the bottom: after a resize the probed pixel is no longer where its values were read.
    viewer.probe.reset();
}

void probePixel(int x, int y) {
    const FrameSize size = frameSize();
    const int column = x, row = size.height - 1 - y;
    if (!insideWindow(column, row, size.width, size.height)) return;
    drawViewPictures(viewer.scene, viewer.frame, viewer.view.pose, *viewer.software, viewer.glTextures,
                     viewer.differenceFrames, size.width, size.height, /*withRecords=*/true);
    PixelProbe probe{column, row, probeSoftware(viewer.frame, viewer.scene, column, row), std::nullopt};
    const GlPixels& gl = viewer.differenceFrames.readBack;
    const size_t i = static_cast<size_t>(row) * static_cast<size_t>(size.width) + static_cast<size_t>(column);
    probe.opengl = probeOpenGL(&gl.rgb[i * 3], gl.depth[i]);
    std::fprintf(stderr, "rasterview: %s\n", probeLine(probe).c_str());
    viewer.probe = probe;
}

void idleRedraw() {
    displayFrame();
    glutIdleFunc(nullptr);
}

} // namespace rv
