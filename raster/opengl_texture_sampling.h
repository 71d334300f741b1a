#pragma once

#include "math/color.h"

namespace rv {

struct MipPyramid;

// Texturing as the OpenGL path's state asks for it (OpenGL 1.1, section 3.8):
// texel centres at half-integers of u = s x width, GL_CLAMP wrapping (s and t
// clamped to [0, 1], and a linear filter that reaches past the image's edge
// blends in the border colour, black, over the last half texel), GL_NEAREST,
// GL_LINEAR and GL_LINEAR_MIPMAP_LINEAR. Level 0 is the scene's own texture
// and the reduced levels its pyramid, the images the OpenGL path uploads, each
// texel read as the 8-bit value the OpenGL path's texture stores.

// Screen-space derivatives of s and t at one fragment.
struct TexCoordDerivatives {
    float dsdx = 0;
    float dtdx = 0;
    float dsdy = 0;
    float dtdy = 0;
};

// The level of detail lambda = log2 rho, rho = max(|(du/dx, dv/dx)|,
// |(du/dy, dv/dy)|) with u = width s and v = height t: -inf for a zero
// footprint, NaN when a derivative is.
float openGLLevelOfDetail(const TexCoordDerivatives& d, int width, int height);

// GL_NEAREST on level 0 with GL_CLAMP: texel floor(u), the last one at s = 1.
Color sampleNearestClamped(const MipPyramid& pyramid, float s, float t);

// GL_LINEAR on `level` with GL_CLAMP: the four texels around (u - 1/2, v - 1/2),
// those outside the image taken as the border colour.
Color sampleLinearClamped(const MipPyramid& pyramid, int level, float s, float t);

// The OpenGL path's filter: without mip-mapping GL_NEAREST; with, GL_LINEAR on
// level 0 for lambda <= 0 (or NaN) and GL_LINEAR_MIPMAP_LINEAR above, between
// levels floor(lambda) and the next, both held at the coarsest. `lodUsed`, when
// given, receives lambda clamped to the levels there are (0 when magnified).
Color sampleAsOpenGL(const MipPyramid& pyramid, bool mipmapping, float lambda, float s, float t,
                     float* lodUsed = nullptr);

} // namespace rv
