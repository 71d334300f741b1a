#pragma once

#include <cstdint>
#include <memory>

#include "scene/texture.h"

namespace rv {

class Scene;

// Reduces the a x b level at src into dst, then the levels below it, and returns
// how many levels it made. Each texel is the mean of a 2 x 2 block, summed in a
// fixed order; a side of one (or less) ends the chain.
int halveLevel(const float* src, int a, int b, int ch, float* dst);

// A texel channel as the OpenGL path's texture holds it: the image is uploaded
// as floats into an 8-bit format, each channel clamped to [0, 1] (NaN to 0) and
// rounded to the nearest of 255 steps, ties to even.
std::uint8_t storedByte(float v);

// The reduced levels of `texture` and every level's stored bytes.
std::unique_ptr<MipPyramid> buildPyramid(const Texture& texture);

// Gives every object's colour texture a pyramid, once per texture; each texture
// owns its pyramid.
void buildPyramids(Scene& scene);

} // namespace rv
