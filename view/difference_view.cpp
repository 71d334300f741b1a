/*
 * Draws the window's two comparison views: the difference between the software and OpenGL pictures
 * of one frame, and a false-colour inspection of the software frame. Both views hand a
 * software-made picture to SoftwareWindow::present and add a legend caption. drawViewPictures does
 * the shared work of the difference view: it draws with both renderers and returns both pictures,
 * their difference and its counts.
 */
#include "view/difference_view.h"

#include "view/draw_frame.h"
#include "view/false_colour_picture.h"
#include "view/legends.h"
#include "view/text_panel_gl.h"
#include "glref/render_opengl.h"
#include "picture/gl_readback.h"

namespace rv {

ViewPictures drawViewPictures(Scene& scene, FrameBuffer& frame, const ViewPose& pose, SoftwareWindow& software,
                              GlTextures& textures, int width, int height) {
    beginFrame(scene, pose, width, height);
    renderOpenGL(scene, width, height, &textures);
    ViewPictures pictures;
    // Before the read-back, which waits for the GL: its threads draw while ours do.
    pictures.software = software.drawInMemory(scene, frame, width, height);
    pictures.opengl = readBackBuffer(width, height);
    // differenceImage fills pictures.counts, which the caller turns into the legend.
    pictures.difference = differenceImage(pictures.software, pictures.opengl, pictures.counts);
    return pictures;
}

void drawDifferenceFrame(Scene& scene, FrameBuffer& frame, const ViewPose& pose, SoftwareWindow& software,
                         GlTextures& textures, int width, int height) {
    const ViewPictures pictures = drawViewPictures(scene, frame, pose, software, textures, width, height);
    // The reference left the scene's matrices loaded: the picture would land wherever they put (0, 0).
    loadPixelProjection(width, height);
    software.present(pictures.difference);
    drawLegendCaption(differenceLegend(pictures.counts), width, height);
}

void drawInspectFrame(Scene& scene, FrameBuffer& frame, const ViewPose& pose, SoftwareWindow& software,
                      InspectView inspect, int width, int height) {
    beginFrame(scene, pose, width, height, false);
    // Records must be switched on before the frame is drawn, or falseColourPicture has no
    // fragments to colour.
    frame.keepRecords();
    software.drawInMemory(scene, frame, width, height);
    software.present(falseColourPicture(frame, inspect));
    // The legend follows the chosen inspection, so the caption names what the false colours mean.
    drawLegendCaption(falseColourLegend(inspect), width, height);
}

} // namespace rv
