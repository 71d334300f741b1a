#include "raster/opengl_shading.h"

#include "raster/fixed_function_lighting.h"
#include "raster/material.h"
#include "raster/opengl_texture_sampling.h"
#include "raster/span_shading.h"
#include "raster/texture_gradients.h"
#include "scene/texture.h"

namespace rv {

void shadeFragmentAsOpenGL(const SpanShading& span, const FragmentBatch& batch, int i, ShadedBatch& out) {
    const Material& material = span.material;
    const Vector3 texOverW = batch.texOverWAt(i);
    const float q = texOverW.z;
    const float s = texOverW.x / q;
    const float t = texOverW.y / q;
    Color color;
    float lod = lodUntextured;
    if (const Texture* texture = material.colorTexture) {
        const bool mipmapping = span.options.mipmapping;
        const float lambda = mipmapping ? openGLLevelOfDetail(texCoordDerivatives(span.gradients, texOverW),
                                                              texture->width, texture->height)
                                        : 0;
        color = sampleAsOpenGL(*texture->pyramid, mipmapping, lambda, s, t, &lod);
        if (!mipmapping) lod = lodMipmappingOff;
    } else {
        const Color overW = batch.colorAt(i);
        color = clampColor({overW.r / q, overW.g / q, overW.b / q, overW.a / q});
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
