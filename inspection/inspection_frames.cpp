#include "inspection/inspection_frames.h"

#include <GL/gl.h>

#include <algorithm>
#include <mutex>
#include <utility>

#include "presentation/draw_frame.h"
#include "inspection/inspection_picture.h"
#include "inspection/legends.h"
#include "overlay/text_panel_gl.h"
#include "glref/render_opengl.h"
#include "picture/gl_readback.h"

namespace rv {

ViewPictures drawViewPictures(Scene& scene, FrameBuffer& frame, const ViewPose& pose, SoftwareWindow& software,
                              GlTextures& textures, int width, int height) {
    DifferenceFrames kept;
    drawViewPictures(scene, frame, pose, software, textures, kept, width, height);
    return std::move(kept.pictures);
}

void drawViewPictures(Scene& scene, FrameBuffer& frame, const ViewPose& pose, SoftwareWindow& software,
                      GlTextures& textures, DifferenceFrames& kept, int width, int height, bool withRecords) {
    beginFrame(scene, pose, width, height, software.shownBackground());
    renderOpenGL(scene, width, height, darkBackground(software.shownBackground()), &textures);
    // The read-back waits for the GL, whose threads take every core: the
    // software frame drawn meanwhile only took turns with them. Read first,
    // the difference of each band is worked out on the band's own thread
    // while other bands still draw, rather than in three passes over the
    // whole window on one thread afterwards.
    readBackPixels(width, height, kept.readBack);
    ViewPictures& pictures = kept.pictures;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    pictures.opengl.picture.width = width;
    pictures.opengl.picture.height = height;
    pictures.opengl.picture.rgb.resize(pixels * 3);
    pictures.opengl.covered.resize(pixels);
    pictures.difference.width = width;
    pictures.difference.height = height;
    pictures.difference.rgb.resize(pixels * 3);
    kept.windowPixels.resize(pixels);
    std::mutex merging;
    DifferenceTally tally;
    software.drawInMemory(scene, frame, width, height, pictures.software, [&](RowRange rows) {
        toSnapshot(kept.readBack, rows.begin, rows.end, pictures.opengl);
        const int top = height - rows.end, bottom = height - rows.begin;
        const DifferenceTally band =
            differenceRows(pictures.software, pictures.opengl, top, bottom, pictures.difference);
        // GL's rows go upwards from the lower-left corner.
        const size_t row = static_cast<size_t>(width);
        for (int y = top; y < bottom; ++y) {
            const std::uint8_t* from = pictures.difference.pixel(0, y);
            std::uint32_t* to = &kept.windowPixels[static_cast<size_t>(height - 1 - y) * row];
            for (size_t x = 0; x < row; ++x, from += 3)
                to[x] = 0xff000000u | static_cast<std::uint32_t>(from[0]) << 16 |
                        static_cast<std::uint32_t>(from[1]) << 8 | from[2];
        }
        const std::lock_guard<std::mutex> lock(merging);
        tally.add(band);
    }, withRecords);
    pictures.counts = tally.total();
}

void drawDifferenceFrame(Scene& scene, FrameBuffer& frame, const ViewPose& pose, SoftwareWindow& software,
                         GlTextures& textures, DifferenceFrames& kept, int width, int height) {
    drawViewPictures(scene, frame, pose, software, textures, kept, width, height);
    // The reference left the scene's matrices loaded: the picture would land wherever they put (0, 0).
    loadPixelProjection(width, height);
    // Four bytes a pixel in the order the window stores them: the GL copies
    // them as they are, where packed RGB bytes had it convert every pixel,
    // 1.7 ms of the 12 a 1920 x 1080 frame took under llvmpipe.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glRasterPos2i(0, 0);
    glDrawPixels(width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, kept.windowPixels.data());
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
