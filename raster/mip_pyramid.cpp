/*
 * Builds a colour texture's reduced mip levels by repeated 2 x 2 averaging, plus an 8-bit copy of
 * every level for the OpenGL-style sampler. buildPyramid first lays out each level's offset, then
 * has halveLevel fill the float storage, then converts level 0 and every reduced level to bytes at
 * level 0's size plus those same offsets.
 */
#include "raster/mip_pyramid.h"

#include <algorithm>
#include <cmath>

#include "math/clamp_unit.h"
#include "scene/scene.h"

namespace rv {

std::uint8_t storedByte(float v) {
    // nearbyint follows the current rounding mode, so under the default 0.5 becomes 127.5 and then
    // 128.
    return static_cast<std::uint8_t>(std::nearbyint(clampUnit(v) * 255.0f));
}

int halveLevel(const float* src, int a, int b, int ch, float* dst) {
    if (a <= 1 || b <= 1) return 0;
    // Odd sides round down, dropping an odd level's last column or row: a 5 x 3 level becomes 2 x
    // 1.
    const int d = a / 2;
    const int e = b / 2;
    // Channel j of texel (i, k) in the a-wide source, with rows stored one after another.
    auto at = [&](int i, int k, int j) { return src[(static_cast<long>(k) * a + i) * ch + j]; };
    for (int x = 0; x < d; ++x)
        for (int y = 0; y < e; ++y)
            for (int j = 0; j < ch; ++j) {
                const float sum = (((0.0f + at(2 * x, 2 * y, j)) + at(2 * x + 1, 2 * y, j)) + at(2 * x, 2 * y + 1, j)) +
                                  at(2 * x + 1, 2 * y + 1, j);
                dst[(static_cast<long>(y) * d + x) * ch + j] = sum * 0.25f;
            }
    // The next level starts after this one's spare row.
    return halveLevel(dst, d, e, ch, dst + static_cast<long>(ch) * d * (e + 1)) + 1;
}

std::unique_ptr<MipPyramid> buildPyramid(const Texture& texture) {
    auto pyramid = std::make_unique<MipPyramid>();
    pyramid->source = &texture;
    long size = 0;
    for (int w = texture.width, h = texture.height; w > 1 && h > 1;) {
        w /= 2;
        h /= 2;
        // For example, an 8 x 4 texture with 3 channels gets 4 x 2 at offset 0 and 2 x 1 at 3 * 4
        // * 3 = 36, then stops.
        pyramid->levels.push_back({size, w, h});
        size += static_cast<long>(texture.channels) * w * (h + 1);
    }
    pyramid->storage.reset(new float[static_cast<size_t>(size)]);
    // This equals levels.size(), as halveLevel ends on the same side test as the loop above.
    pyramid->levelCount =
        halveLevel(texture.texels.get(), texture.width, texture.height, texture.channels, pyramid->storage.get());
    // Level 0, then each reduced level where `storage` keeps it; the spare rows
    // stay 0, as nothing reads them.
    const long level0 = static_cast<long>(texture.channels) * texture.width * texture.height;
    pyramid->storedBytes = std::make_unique<std::uint8_t[]>(static_cast<size_t>(level0 + size));
    std::uint8_t* bytes = pyramid->storedBytes.get();
    std::transform(texture.texels.get(), texture.texels.get() + level0, bytes, storedByte);
    for (int k = 0; k < pyramid->levelCount; ++k) {
        const MipLevel& level = pyramid->levels[static_cast<size_t>(k)];
        const float* from = pyramid->storage.get() + level.offset;
        std::transform(from, from + static_cast<long>(texture.channels) * level.width * level.height,
                       bytes + level0 + level.offset, storedByte);
    }
    return pyramid;
}

// A texture shared by several objects is built only once, since later objects find its pyramid
// already set.
void buildPyramids(Scene& scene) {
    for (SceneObject& object : scene.objects)
        if (object.colorTexture && !object.colorTexture->pyramid)
            object.colorTexture->pyramid = buildPyramid(*object.colorTexture);
}

} // namespace rv
