#pragma once

#include <cstdint>
#include <vector>

#include "glref/render_opengl.h"
#include "presentation/software_window.h"
#include "inspection/view_pictures.h"
#include "view/view_pose.h"
#include "picture/gl_readback.h"
#include "inspection/inspection_views.h"
#include "raster/frame_buffer.h"
#include "scene/scene.h"

namespace rv {

// What the difference view keeps from frame to frame: the last frame's
// pictures and the read-back's buffer, whose storage the next frame reuses.
struct DifferenceFrames {
    // The software snapshot and the counts of the last frame; the OpenGL
    // snapshot and the difference picture of the last drawViewPictures.
    ViewPictures pictures;
    GlPixels readBack;
    // The difference as the window's pixels of the last drawDifferenceFrame,
    // bottom row first, 0xAARRGGBB.
    std::vector<std::uint32_t> windowPixels;
};

// Both renderers' pictures of the view at width x height in the current GL
// context, and their difference: the OpenGL reference drawn into the back
// buffer and read back by the calling thread, the one that owns the context,
// while `software`'s threads draw the software frame into memory; the rows of
// both pictures turned into their difference as soon as both are there. The
// back buffer is left holding the OpenGL frame.
ViewPictures drawViewPictures(Scene& scene, FrameBuffer& frame, const ViewPose& pose, SoftwareWindow& software,
                              GlTextures& textures, int width, int height);
// The same into `kept`, reusing its storage; `frame` keeps its fragment records `withRecords`.
void drawViewPictures(Scene& scene, FrameBuffer& frame, const ViewPose& pose, SoftwareWindow& software,
                      GlTextures& textures, DifferenceFrames& kept, int width, int height, bool withRecords = false);

// The difference of both pictures into the back buffer, the window's pixels
// of each run of rows passed to the GL as soon as both pictures have them,
// and its counts into `kept`.
void drawDifferencePicture(Scene& scene, FrameBuffer& frame, const ViewPose& pose, SoftwareWindow& software,
                           GlTextures& textures, DifferenceFrames& kept, int width, int height);

// The difference view's frame into the back buffer, not yet swapped: the
// difference of both pictures, drawn as rastershot draws it, then the
// caption with its counts and legend. Only the window's
// pixels and the counts are made, not the OpenGL snapshot and the difference
// picture.
void drawDifferenceFrame(Scene& scene, FrameBuffer& frame, const ViewPose& pose, SoftwareWindow& software,
                         GlTextures& textures, DifferenceFrames& kept, int width, int height);

// A false-colour view of the software frame into the back buffer, not yet
// swapped: the frame drawn into memory with its fragment records, the view's
// colours in one pixel transfer, then the caption with its legend. The records
// stay kept from frame to frame until the picture is shown again.
void drawInspectionFrame(Scene& scene, FrameBuffer& frame, const ViewPose& pose, SoftwareWindow& software,
                      InspectionView inspection, int width, int height);

} // namespace rv
