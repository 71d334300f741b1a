#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/notice.h"
#include "app/view_controls.h"
#include "glref/render_opengl.h"
#include "model/child_import.h"
#include "raster/frame_buffer.h"
#include "scene/scene.h"
#include "inspection/inspection_frames.h"
#include "inspection/pixel_probe.h"
#include "view/shown_scene.h"
#include "presentation/software_window.h"

namespace rv {

// Everything the running viewer keeps for the whole run. GLUT callbacks carry
// no user pointer, so they reach it through the one instance below.
struct Viewer {
    Scene scene;
    FrameBuffer frame;
    ViewState view;
    MouseDrag drag;
    Notice notice;
    // Where 's' saves the view.
    std::string shotsDirectory = "out";
    // What 's' names in its rastershot command: the model file, absolute, and its import caps.
    std::string modelPath;
    ImportLimits importLimits;
    // The model as imported, kept so that 'u' builds the scene again without importing it again;
    // the axis shown up and the file's own.
    ImportedModel model;
    UpAxis modelUp = UpAxis::y;
    UpAxis fileUp = UpAxis::y;
    std::uint64_t maxMemoryBytes = 0;
    // What the title and the overlay say about the scene shown.
    SceneFacts facts;
    // Made once the command line is read.
    std::optional<SoftwareWindow> software;
    // The OpenGL path's textures, uploaded once into the window's context.
    GlTextures glTextures;
    // The difference view's pictures, kept for the next frame's storage.
    DifferenceFrames differenceFrames;
    // The last frame's picture, to glFinish, for the overlay; negative before the first frame.
    double lastFrameMs = -1;
    // The middle button's last probe, shown in a panel beside its pixel until other input changes the view.
    std::optional<PixelProbe> probe;
};

extern Viewer viewer;

} // namespace rv
