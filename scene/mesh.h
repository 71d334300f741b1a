#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "math/color.h"
#include "math/vector3.h"
#include "math/vector4.h"

namespace rv {

class Texture;

struct Vertex {
    // Already transformed by the construction matrix; w is kept.
    Vector4 position;
    // Transformed like a direction (w = 0) and not renormalised.
    Vector3 normal;
    float s = 0;
    float t = 0;
    // Index, within its polygon, of the vertex before this one on its loop; the edges are built from these links.
    int prev = 0;
};

// A vertex with a colour, as the raster stages carry it through lighting and clipping. The scene keeps the
// colours apart (SceneObject::colors): stored in every vertex, they cost a million-triangle model without any
// 48 MB.
struct ColoredVertex : Vertex {
    Color color{1, 1, 1, 1};
};

// A polygon of an object: `count` of the object's vertices from `first` on.
struct Polygon {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// Which corners of an object are one vertex (SceneObject::sameAs), never changed once made: another table is
// another block, so that the vertex stage knows a table it has numbered by its block alone. Comparing every
// entry each frame instead read a grid of 80 000 triangles' table and a copy of it, 2 MB, on every frame.
// Copies share the block.
class CornerTable {
public:
    CornerTable() = default;
    // Implicit, so that a table is given as its entries: `object.sameAs = entries`.
    CornerTable(std::vector<std::uint32_t> entries)
        : block(std::make_shared<const std::vector<std::uint32_t>>(std::move(entries))) {}

    std::span<const std::uint32_t> entries() const {
        return block ? std::span<const std::uint32_t>(*block) : std::span<const std::uint32_t>();
    }
    operator std::span<const std::uint32_t>() const { return entries(); }
    std::size_t size() const { return block ? block->size() : 0; }
    bool empty() const { return size() == 0; }
    std::uint32_t operator[](std::size_t corner) const { return (*block)[corner]; }
    std::size_t capacity() const { return block ? block->capacity() : 0; }
    void clear() { block.reset(); }
    // Whether both hold one block: the same entries, with no way to have changed them since.
    bool sameBlock(const CornerTable& other) const { return block == other.block; }

private:
    std::shared_ptr<const std::vector<std::uint32_t>> block;
};

// Carries the material and textures that were current when it was begun.
struct SceneObject {
    // The vertices of every polygon, one polygon after the other, in one array:
    // a heap block per polygon cost a million-triangle model 24 bytes of vector
    // and 8 of block header a triangle, and a million allocations to build it.
    std::vector<Vertex> vertices;
    std::vector<Polygon> polygons;
    Color diffuse{0, 0, 0, 1};
    Color specular{0, 0, 0, 1};
    int shininess = 0;
    Texture* colorTexture = nullptr;
    // One-channel height map; only the software rasterizer reads it.
    Texture* bumpMap = nullptr;
    // Sphere-mapped on the OpenGL path only, in preference to colorTexture.
    Texture* environmentMap = nullptr;
    // Each vertex's colour replaces `diffuse` (ambient and diffuse), interpolated across the polygon.
    bool vertexColors = false;
    // Where vertexColors is set, one per vertex, in the order of `vertices`; a vertex without one is white.
    std::vector<Color> colors;
    // Which corners are one vertex of the mesh: per corner of `vertices`, the index of the first corner that is
    // the same vertex (its own index for that first one). Corners marked the same hold the same bits in position,
    // normal, s, t and colour, so the vertex stage transforms the vertex once and lets every polygon refer to it.
    // Empty, or of another length than `vertices` (corners added since it was filled): nothing is shared. An entry
    // that points forward, or at a corner that is not a first one itself, leaves its corner unshared.
    // The software renderer reads the corners' positions, normals, s, t and links once per table, when it first
    // draws it, and keeps them rather than reading every corner each frame: corners changed in place are drawn
    // changed once the object is given a new table (shareIdenticalCorners() or the builder's own).
    CornerTable sameAs;

    std::span<const Vertex> corners(const Polygon& polygon) const { return {vertices.data() + polygon.first, polygon.count}; }
    std::span<Vertex> corners(const Polygon& polygon) { return {vertices.data() + polygon.first, polygon.count}; }
    std::span<const Vertex> corners(std::size_t polygon) const { return corners(polygons[polygon]); }
    std::span<Vertex> corners(std::size_t polygon) { return corners(polygons[polygon]); }
    // The colour of vertex `index` of `vertices`: its own where the object has vertex colours, else white.
    Color colorOf(std::size_t index) const {
        return vertexColors && index < colors.size() ? colors[index] : Color{1, 1, 1, 1};
    }

    // Appends a polygon of `loop`'s vertices, their prev links as they are (within the loop).
    void addPolygon(std::span<const Vertex> loop);

    // Whether corners a and b hold the same bits in everything a screen vertex is made of: position, normal,
    // s, t and colour (not their links, which belong to their polygons). -0 and 0 differ, as do NaNs of
    // other payloads: sharing them would change the bits the corner alone gives.
    bool sameCorner(std::size_t a, std::size_t b) const;
    // Fills `sameAs` by comparing every corner with those before it (sameCorner), through a table of at most
    // eleven bytes a corner while it runs: for objects whose builder does not know which corners are one
    // vertex, such as a file that repeats each vertex for every triangle it belongs to.
    void shareIdenticalCorners();
};

// Whether `sameAs` entry `corner` names an earlier corner that is itself the first of its vertex; otherwise the
// corner stands for itself. Reads only entries below `corner`, so a wrong table is never read out of range.
inline bool sharesEarlierCorner(std::span<const std::uint32_t> sameAs, std::size_t corner) {
    const std::uint32_t first = sameAs[corner];
    return first < corner && sameAs[first] == first;
}

} // namespace rv
