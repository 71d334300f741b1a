#include "raster/opengl_texture_sampling.h"

#include <cmath>

#include "math/clamp_unit.h"
#include "raster/mip_pyramid.h"
#include "scene/texture.h"

namespace rv {

namespace {

struct LevelImage {
    // The level's stored bytes (MipPyramid::storedBytes).
    const std::uint8_t* bytes;
    int width;
    int height;
    int channels;
};

LevelImage levelImage(const MipPyramid& pyramid, int level) {
    const Texture& source = *pyramid.source;
    const std::uint8_t* bytes = pyramid.storedBytes.get();
    if (level <= 0) return {bytes, source.width, source.height, source.channels};
    const MipLevel& reduced = pyramid.levels[static_cast<size_t>(level) - 1];
    const long level0 = static_cast<long>(source.channels) * source.width * source.height;
    return {bytes + level0 + reduced.offset, reduced.width, reduced.height, source.channels};
}

// Filtering the float texels instead of the bytes the OpenGL path stores leaves
// up to half a step of difference on every texel, enough to tip a blend past 2/255.
float storedValue(std::uint8_t b) { return static_cast<float>(b) / 255.0f; }

// The texel, or the border colour (GL_TEXTURE_BORDER_COLOR's default, transparent black) outside the image.
Color texelOrBorder(const LevelImage& image, int i, int j) {
    if (i < 0 || j < 0 || i >= image.width || j >= image.height) return {0, 0, 0, 0};
    const std::uint8_t* t = image.bytes + (static_cast<long>(j) * image.width + i) * image.channels;
    return {storedValue(t[0]), storedValue(t[1]), storedValue(t[2]), 1};
}

} // namespace

float openGLLevelOfDetail(const TexCoordDerivatives& d, int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float dudx = w * d.dsdx, dvdx = h * d.dtdx;
    const float dudy = w * d.dsdy, dvdy = h * d.dtdy;
    const float x = dudx * dudx + dvdx * dvdx;
    const float y = dudy * dudy + dvdy * dvdy;
    // NaN in either direction must reach the caller, not be hidden by the max.
    const float rhoSquared = std::isnan(x) || std::isnan(y) ? std::nanf("") : x > y ? x : y;
    // log2 of rho from its square, in double, rounded once.
    return static_cast<float>(0.5 * std::log2(static_cast<double>(rhoSquared)));
}

Color sampleNearestClamped(const MipPyramid& pyramid, float s, float t) {
    const LevelImage image = levelImage(pyramid, 0);
    int i = static_cast<int>(std::floor(clampUnit(s) * static_cast<float>(image.width)));
    int j = static_cast<int>(std::floor(clampUnit(t) * static_cast<float>(image.height)));
    // s = 1 lies on the far edge of the last texel, not past it.
    if (i >= image.width) i = image.width - 1;
    if (j >= image.height) j = image.height - 1;
    return texelOrBorder(image, i, j);
}

Color sampleLinearClamped(const MipPyramid& pyramid, int level, float s, float t) {
    const LevelImage image = levelImage(pyramid, level);
    const float u = clampUnit(s) * static_cast<float>(image.width) - 0.5f;
    const float v = clampUnit(t) * static_cast<float>(image.height) - 0.5f;
    const float u0 = std::floor(u), v0 = std::floor(v);
    const float a = u - u0, b = v - v0;
    const int i0 = static_cast<int>(u0), j0 = static_cast<int>(v0);
    const Color t00 = texelOrBorder(image, i0, j0);
    const Color t10 = texelOrBorder(image, i0 + 1, j0);
    const Color t01 = texelOrBorder(image, i0, j0 + 1);
    const Color t11 = texelOrBorder(image, i0 + 1, j0 + 1);
    return t00 * ((1 - a) * (1 - b)) + t10 * (a * (1 - b)) + t01 * ((1 - a) * b) + t11 * (a * b);
}

Color sampleAsOpenGL(const MipPyramid& pyramid, bool mipmapping, float lambda, float s, float t, float* lodUsed) {
    if (!mipmapping) {
        if (lodUsed) *lodUsed = 0;
        return sampleNearestClamped(pyramid, s, t);
    }
    // Magnification: GL_LINEAR mag filter with a GL_LINEAR_MIPMAP_LINEAR min filter switches at lambda = 0.
    if (!(lambda > 0)) {
        if (lodUsed) *lodUsed = 0;
        return sampleLinearClamped(pyramid, 0, s, t);
    }
    const float coarsest = static_cast<float>(pyramid.levelCount);
    if (lambda >= coarsest) {
        if (lodUsed) *lodUsed = coarsest;
        return sampleLinearClamped(pyramid, pyramid.levelCount, s, t);
    }
    if (lodUsed) *lodUsed = lambda;
    const float below = std::floor(lambda);
    const float f = lambda - below;
    const int d1 = static_cast<int>(below);
    const Color a = sampleLinearClamped(pyramid, d1, s, t);
    const Color b = sampleLinearClamped(pyramid, d1 + 1, s, t);
    return (1 - f) * a + f * b;
}

} // namespace rv
