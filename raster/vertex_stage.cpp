#include "raster/vertex_stage.h"

#include <algorithm>

#include "raster/parallel_chunks.h"
#include "raster/vertex_processing.h"
#include "scene/scene.h"

namespace rv {

void VertexStage::run(const FrameSetup& setup, BandWorkers* workers) {
    const Scene& scene = setup.scene;
    sources.clear();
    materials.clear();
    for (const SceneObject& object : scene.objects) {
        const int index = static_cast<int>(materials.size());
        materials.push_back(shadedMaterial(setup, materialOf(object)));
        for (const Polygon& polygon : object.polygons)
            sources.push_back({object.vertices.data() + polygon.first, polygon.count, index});
    }
    screenPolygons.resize(sources.size());
    const size_t needed = chunkCount(sources.size(), polygonsPerChunk);
    if (chunks.size() < needed) chunks.resize(needed);
    parallelForChunks(sources.size(), polygonsPerChunk, workers,
                      [&](size_t chunk, size_t begin, size_t end) { runChunk(setup, chunk, begin, end); });
}

void VertexStage::runChunk(const FrameSetup& setup, size_t chunk, size_t begin, size_t end) {
    const Scene& scene = setup.scene;
    const int width = setup.width, height = setup.height;
    Chunk& c = chunks[chunk];
    c.vertices.clear();
    c.links.clear();
    c.vertexStart.clear();
    for (size_t p = begin; p < end; ++p) {
        const std::span<const Vertex> polygon(sources[p].vertices, sources[p].count);
        c.clipSpace.clear();
        for (const Vertex& vertex : polygon) c.clipSpace.push_back(toClipSpace(scene, vertex));
        std::span<const Vertex> vertices = polygon;
        std::span<const Vector4> clipCoords = c.clipSpace;
        // A polygon with nothing to cut, most of them, is read where it is rather
        // than copied through the clipper.
        if (setup.options.clipping && !insideBothPlanes(clipCoords)) {
            c.clipper.clip(vertices, clipCoords);
            vertices = c.clipper.vertices;
            clipCoords = c.clipper.clipSpace;
        }
        c.vertexStart.push_back(static_cast<int>(c.vertices.size()));
        for (size_t k = 0; k < vertices.size(); ++k) {
            c.vertices.push_back(fromClipSpace(clipCoords[k], vertices[k], width, height));
            c.links.push_back(vertices[k].prev);
        }
    }
    c.vertexStart.push_back(static_cast<int>(c.vertices.size()));

    // Edges point into c.vertices, which is complete and stays put from here until the next run.
    // vertexStart becomes edgeStart in place: each entry is read before it is overwritten.
    c.edges.clear();
    std::vector<int>& edgeStart = c.vertexStart;
    const size_t count = end - begin;
    for (size_t i = 0; i < count; ++i) {
        const int first = edgeStart[i], last = edgeStart[i + 1];
        edgeStart[i] = static_cast<int>(c.edges.size());
        const bool colors = materials[static_cast<size_t>(sources[begin + i].object)].material.vertexColors;
        for (int k = first; k < last; ++k)
            c.edges.emplace_back(c.vertices[static_cast<size_t>(k)],
                                 c.vertices[static_cast<size_t>(first + c.links[static_cast<size_t>(k)])], colors);
    }
    edgeStart[count] = static_cast<int>(c.edges.size());
    for (size_t i = 0; i < count; ++i) {
        const size_t from = static_cast<size_t>(edgeStart[i]), to = static_cast<size_t>(edgeStart[i + 1]);
        ScreenPolygon& out = screenPolygons[begin + i];
        out.edges = std::span<const Edge>(c.edges).subspan(from, to - from);
        out.object = sources[begin + i].object;
        int low = 0, high = 0;
        bool any = false;
        for (const Edge& e : out.edges) {
            if (e.yStart == e.yEnd) continue;
            low = any ? std::min(low, e.yStart) : e.yStart;
            high = any ? std::max(high, e.yEnd) : e.yEnd;
            any = true;
        }
        out.rows = any ? RowRange{std::max(low, 0), std::max(high + 1, 0)} : RowRange{};
    }
}

} // namespace rv
