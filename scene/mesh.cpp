#include "scene/mesh.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <vector>

namespace rv {

namespace {

// The bits of everything a screen vertex is made of, compared and hashed as bytes.
struct CornerBits {
    std::uint32_t word[13];
    bool operator==(const CornerBits&) const = default;
};

CornerBits bitsOf(const SceneObject& object, std::size_t corner) {
    const Vertex& v = object.vertices[corner];
    const Color c = object.colorOf(corner);
    const float values[13] = {v.position.x, v.position.y, v.position.z, v.position.w, v.normal.x, v.normal.y,
                              v.normal.z,   v.s,          v.t,          c.r,          c.g,        c.b,
                              c.a};
    CornerBits bits;
    for (int k = 0; k < 13; ++k) bits.word[k] = std::bit_cast<std::uint32_t>(values[k]);
    return bits;
}

std::uint64_t hashOf(const CornerBits& b) {
    std::uint64_t h = 0;
    for (const std::uint32_t w : b.word) h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

} // namespace

bool SceneObject::sameCorner(std::size_t a, std::size_t b) const { return bitsOf(*this, a) == bitsOf(*this, b); }

void SceneObject::shareIdenticalCorners() {
    std::vector<std::uint32_t> table(vertices.size());
    // Open addressing over the first corners seen, at most three quarters full: a node-based map held some
    // eighty bytes a corner, a million-triangle model's 240 MB at its import.
    constexpr std::uint32_t none = UINT32_MAX;
    std::vector<std::uint32_t> firsts(std::bit_ceil(std::max<std::size_t>(16, vertices.size() + vertices.size() / 3)),
                                      none);
    const std::size_t mask = firsts.size() - 1;
    for (std::size_t k = 0; k < vertices.size(); ++k) {
        const CornerBits bits = bitsOf(*this, k);
        std::size_t at = static_cast<std::size_t>(hashOf(bits)) & mask;
        while (firsts[at] != none && !(bitsOf(*this, firsts[at]) == bits)) at = (at + 1) & mask;
        if (firsts[at] == none) firsts[at] = static_cast<std::uint32_t>(k);
        table[k] = firsts[at];
    }
    sameAs = std::move(table);
}

} // namespace rv
