#include "raster/vertex_stage.h"

#include <algorithm>

#include "raster/parallel_chunks.h"
#include "raster/vertex_processing.h"
#include "scene/scene.h"

namespace rv {

namespace {

// Room for `needed` items. Short of it, an eighth more than that, so that a chunk with many clipped polygons
// moves its storage a few times, not once per polygon.
template <class T> void reserveFor(std::vector<T>& v, size_t needed) {
    if (needed <= v.capacity()) return;
    v.reserve(v.capacity() == 0 ? needed : needed + needed / 8);
}

// How far ahead of the polygon being transformed its object's corners are asked for: two cache lines
// after the next three triangles' corners.
constexpr size_t cornerBytesAhead = 512;
constexpr size_t cornersAhead = (cornerBytesAhead + sizeof(Vertex) - 1) / sizeof(Vertex);

} // namespace

void VertexStage::run(const FrameSetup& setup, BandWorkers* workers) {
    const Scene& scene = setup.scene;
    materials.clear();
    objectStart.assign(1, 0);
    for (const SceneObject& object : scene.objects) {
        materials.push_back(shadedMaterial(setup, materialOf(object)));
        objectStart.push_back(objectStart.back() + object.polygons.size());
    }
    if (setup.options.matchOpenGL) openGLColors.prepare(scene);
    const size_t count = objectStart.back();
    screenPolygons.resize(count);
    const size_t needed = chunkCount(count, polygonsPerChunk);
    if (chunks.size() < needed) chunks.resize(needed);
    const ClipTransform toClip(scene);
    parallelForChunks(count, polygonsPerChunk, workers,
                      [&](size_t chunk, size_t begin, size_t end) { runChunk(setup, toClip, chunk, begin, end); });
}

int VertexStage::objectOf(int polygon) const {
    // The last object starting at or before it (empty objects start where the next does).
    return static_cast<int>(std::upper_bound(objectStart.begin(), objectStart.end(), static_cast<size_t>(polygon)) -
                            objectStart.begin()) - 1;
}

void VertexStage::runChunk(const FrameSetup& setup, const ClipTransform& toClip, size_t chunk, size_t begin,
                           size_t end) {
    const Scene& scene = setup.scene;
    const int width = setup.width, height = setup.height;
    Chunk& c = chunks[chunk];
    c.vertices.clear();
    c.links.clear();
    const size_t firstObject = static_cast<size_t>(objectOf(static_cast<int>(begin)));
    // What the chunk's polygons need unclipped, reserved exactly: arrays that double as they grow held a
    // quarter more than the frame needs (a million triangles: 32 MB of the peak).
    size_t floatsLeft = 0, cornersLeft = 0;
    for (size_t p = begin, object = firstObject; p < end; ++p) {
        while (p >= objectStart[object + 1]) ++object;
        const size_t corners = scene.objects[object].polygons[p - objectStart[object]].count;
        cornersLeft += corners;
        floatsLeft += corners * static_cast<size_t>(packedSize(slotsFor(materials[object].material.vertexColors)));
    }
    reserveFor(c.vertices, floatsLeft);
    reserveFor(c.links, cornersLeft);
    size_t object = firstObject;
    for (size_t p = begin; p < end; ++p) {
        while (p >= objectStart[object + 1]) ++object;
        const SceneObject& owner = scene.objects[object];
        const Polygon& range = owner.polygons[p - objectStart[object]];
        const std::span<const Vertex> polygon = owner.corners(range);
        // An object's corners are read in order, each once: asked for a few polygons ahead, they have
        // arrived when transformed rather than stalling the first multiplication.
        // Only inside the array: an object without corners has none to point past, and a
        // pointer moved past an array's end is undefined (the sanitizers stop on it).
        if (const size_t ahead = range.first + cornersAhead; ahead < owner.vertices.size())
            __builtin_prefetch(&owner.vertices[ahead]);
        const int slots = slotsFor(materials[object].material.vertexColors);
        c.clipSpace.clear();
        for (const Vertex& vertex : polygon) c.clipSpace.push_back(toClip(vertex.position));
        const std::span<const Vector4> clipCoords = c.clipSpace;
        const bool cut = setup.options.clipping && !insideBothPlanes(clipCoords);
        const size_t size = static_cast<size_t>(packedSize(slots));
        floatsLeft -= polygon.size() * size;
        cornersLeft -= polygon.size();
        // Packs `count` screen vertices, pack(k, out) writing vertex k, and takes their links from prevOf(k).
        const auto append = [&](size_t count, const auto& pack, const auto& prevOf) {
            // Where they start follows from the counts of the polygons before it, once the arrays stop moving.
            screenPolygons[p].outline = {nullptr, nullptr, static_cast<int>(count), slots};
            // The clipper may have added corners: room for them and for the polygons still to come.
            reserveFor(c.vertices, c.vertices.size() + count * size + floatsLeft);
            reserveFor(c.links, c.links.size() + count + cornersLeft);
            const size_t first = c.vertices.size();
            c.vertices.resize(first + count * size);
            for (size_t k = 0; k < count; ++k) {
                float* packed = c.vertices.data() + first + k * size;
                pack(k, packed);
                // Colour over w, stepped like s/w and divided back per fragment: perspective-correct, as OpenGL's.
                if (setup.options.matchOpenGL) {
                    float* value = packed + packedSize(0);  // the slots follow the window x and y
                    for (int ch = slot::colorR; ch <= slot::colorA; ++ch)
                        value[ch] = value[ch] * value[slot::oneOverW];
                }
                c.links.push_back(prevOf(k));
            }
        };
        const auto fromVertices = [&](const auto& vertices, const auto& colorOf) {
            append(
                vertices.size(),
                [&](size_t k, float* out) {
                    packScreenVertex(clipCoords[k], vertices[k], colorOf(k), width, height, slots, out);
                },
                [&](size_t k) { return vertices[k].prev; });
        };
        // A polygon with nothing to cut and no colours to carry, most of them, is read where it is rather than
        // copied with its colours and through the clipper.
        if (!cut && !setup.options.matchOpenGL && !owner.vertexColors) {
            fromVertices(polygon, [](size_t) { return Color{1, 1, 1, 1}; });
            continue;
        }
        c.colored.clear();
        for (size_t k = 0; k < polygon.size(); ++k) c.colored.push_back({polygon[k], owner.colorOf(range.first + k)});
        if (setup.options.matchOpenGL) openGLColors.color(static_cast<int>(object), c.colored);
        if (!cut) {
            fromVertices(c.colored, [&](size_t k) { return c.colored[k].color; });
            continue;
        }
        // Cut: the corners go through the clipper with their slots, divided by w only after.
        c.corners.clear();
        for (size_t k = 0; k < c.colored.size(); ++k)
            c.corners.push_back(clipVertexOf(clipCoords[k], c.colored[k], c.colored[k].color, slots));
        c.clipper.clip(c.corners, slots);
        const std::vector<ClipVertex>& corners = c.clipper.vertices;
        append(
            corners.size(),
            [&](size_t k, float* out) { packScreenVertex(corners[k], width, height, slots, out); },
            [&](size_t k) { return corners[k].prev; });
    }

    // Outlines point into c.vertices and c.links, complete and in place from here until the next run.
    size_t vertexFloats = 0, corners = 0;
    for (size_t i = 0; i < end - begin; ++i) {
        ScreenPolygon& out = screenPolygons[begin + i];
        out.outline.vertices = c.vertices.data() + vertexFloats;
        out.outline.links = c.links.data() + corners;
        vertexFloats += static_cast<size_t>(out.outline.count) * static_cast<size_t>(packedSize(out.outline.slots));
        corners += static_cast<size_t>(out.outline.count);
        int low = 0, high = 0;
        bool any = false;
        for (int k = 0; k < out.outline.count; ++k) {
            const EdgeRows rows = out.outline.rows(k);
            if (rows.yStart == rows.yEnd) continue;
            low = any ? std::min(low, rows.yStart) : rows.yStart;
            high = any ? std::max(high, rows.yEnd) : rows.yEnd;
            any = true;
        }
        out.rows = any ? RowRange{std::max(low, 0), std::max(high + 1, 0)} : RowRange{};
    }
}

} // namespace rv
