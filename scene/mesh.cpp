#include "scene/mesh.h"

#include <bit>
#include <cstring>
#include <unordered_map>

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

struct HashBits {
    std::size_t operator()(const CornerBits& b) const {
        std::uint64_t h = 1469598103934665603ull;
        for (const std::uint32_t w : b.word) h = (h ^ w) * 1099511628211ull;
        return static_cast<std::size_t>(h);
    }
};

} // namespace

bool SceneObject::sameCorner(std::size_t a, std::size_t b) const { return bitsOf(*this, a) == bitsOf(*this, b); }

void SceneObject::shareIdenticalCorners() {
    sameAs.resize(vertices.size());
    std::unordered_map<CornerBits, std::uint32_t, HashBits> first;
    first.reserve(vertices.size());
    for (std::size_t k = 0; k < vertices.size(); ++k)
        sameAs[k] = first.try_emplace(bitsOf(*this, k), static_cast<std::uint32_t>(k)).first->second;
}

} // namespace rv
