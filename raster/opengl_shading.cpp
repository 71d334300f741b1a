#include "raster/opengl_shading.h"

#include "raster/fixed_function_lighting.h"
#include "raster/material.h"
#include "raster/opengl_texture_sampling.h"
#include "raster/span_shading.h"
#include "raster/texture_gradients.h"
#include "scene/texture.h"

namespace rv {

namespace {

// quadLevelOfDetail, or the last quad's where this pixel shares its quad.
float quadLevel(const ScreenGradients& planes, int x, int y, const Texture& texture, LastQuad* last) {
    if (!last) return quadLevelOfDetail(planes, x, y, texture.width, texture.height);
    const int left = x & ~1, reference = y & ~1;
    if (!last->known || last->left != left || last->reference != reference)
        *last = {true, left, reference, quadLevelOfDetail(planes, x, y, texture.width, texture.height)};
    return last->lambda;
}

} // namespace

void shadeFragmentAsOpenGL(const SpanShading& span, const FragmentBatch& batch, int i, ShadedBatch& out,
                           LastQuad* lastQuad) {
    const Material& material = span.material;
    // OpenGL evaluates a fragment at its pixel's centre; the span steps its
    // values to the pixel's lower left corner, half a texel off wherever a
    // texture is magnified, and the texture then looks shifted by that half.
    const ScreenGradients& planes = span.gradients;
    const float centreX = batch.x[i] + 0.5f, centreY = batch.y[i] + 0.5f;
    const Vector3 texOverW = planes.exact ? texOverWAt(planes, centreX, centreY) : batch.texOverWAt(i);
    const float q = texOverW.z;
    const float s = texOverW.x / q;
    const float t = texOverW.y / q;
    Color color;
    float lod = lodUntextured;
    if (const Texture* texture = material.colorTexture) {
        const bool mipmapping = span.options.mipmapping;
        const float lambda =
            !mipmapping    ? 0
            : planes.exact ? quadLevel(planes, static_cast<int>(batch.x[i]), static_cast<int>(batch.y[i]), *texture,
                                       lastQuad)
                           : openGLLevelOfDetail(texCoordDerivatives(planes, texOverW), texture->width,
                                                 texture->height);
        color = sampleAsOpenGL(*texture->pyramid, mipmapping, lambda, s, t, &lod);
        if (!mipmapping) lod = lodMipmappingOff;
    } else {
        // Colour over w and 1/w from the same place, or the colour is divided by another point's w.
        const Color overW = planes.colors ? colorOverWAt(planes, centreX, centreY) : batch.colorAt(i);
        const float oneOverW = planes.colors ? q : batch.texOverW[2][i];
        color = clampColor({overW.r / oneOverW, overW.g / oneOverW, overW.b / oneOverW, overW.a / oneOverW});
    }
    out.lit[i] = -1;
    out.color[0][i] = color.r;
    out.color[1][i] = color.g;
    out.color[2][i] = color.b;
    out.color[3][i] = color.a;
    if (!span.record) return;
    Vector3 n = batch.normalAt(i);
    if (!normalizeNonZero(n)) n = {0, 0, 0};
    out.s[i] = s;
    out.t[i] = t;
    out.lod[i] = lod;
    out.unitNormal[0][i] = n.x;
    out.unitNormal[1][i] = n.y;
    out.unitNormal[2][i] = n.z;
}

} // namespace rv
