#pragma once

#include <vector>

#include "scene/scene.h"

namespace rv {

// What the OpenGL path keeps in the GL context between frames: the image
// uploaded into each object's texture name, with its mip-maps. Building the
// mip-maps of one 256 x 256 float texture costs more than drawing the square;
// a model's 2048 x 2048 textures, many times more than its triangles.
class GlTextures {
public:
    // Uploads every texture again on the next frame. Call when texels were
    // rewritten in place or the scene was rebuilt, whose new textures may reuse
    // the old ones' addresses: the cache knows a texture by its address and size.
    void forget() { uploaded.clear(); }

    // What an object's texture name holds.
    struct Upload {
        const Texture* texture = nullptr;
        const float* texels = nullptr;
        int width = 0;
        int height = 0;
        // 0 level 0 for linear filtering, 1 level 0 for nearest, 2 with mip-maps; -1 nothing.
        int kind = -1;
        bool operator==(const Upload&) const = default;
    };
    // By object index.
    std::vector<Upload> uploaded;
};

// Draws the scene through OpenGL fixed-function state into the current context,
// the reference the software rasterizer is compared with. First prints every
// pending GL error on standard output ("ERROR: 0x%x" per line), then the caption
// at the lower-left corner. Leaves depth test, lighting and texturing off, so the
// software path's points are drawn unchanged afterwards. The caller swaps buffers.
// `darkBackground`: the window was cleared to a dark colour, and the caption is
// white instead of black, which would vanish into it. With `kept`, a texture
// whose image and filtering are those already in its name is not uploaded
// again: the picture is the same to the byte, as is the GL state left behind.
// Without, every texture is uploaded every frame.
void renderOpenGL(const Scene& scene, int width, int height, bool darkBackground = false, GlTextures* kept = nullptr);

// One line of GLUT_BITMAP_HELVETICA_18 text at (10, 10) from the lower-left
// corner of a width x height window, black (white on a dark background),
// whatever the current matrices; writes no depth. Leaves lighting off.
void drawCaption(const char* text, int width, int height, bool darkBackground = false);

} // namespace rv
