#include "raster/vertex_stage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "raster/parallel_chunks.h"
#include "raster/spanless.h"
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

// The links of a loop whose every corner follows back to the one before it, as the scene builds polygons, for
// loops of up to `cycledMost` corners, one after the other: a polygon with such links points here rather than
// keeping a copy (a million triangles: 12 MB).
constexpr int cycledMost = 8;
constexpr std::array<int, cycledMost*(cycledMost + 1) / 2> cycles = [] {
    std::array<int, cycledMost*(cycledMost + 1) / 2> links{};
    size_t at = 0;
    for (int n = 1; n <= cycledMost; ++n)
        for (int k = 0; k < n; ++k) links[at++] = k == 0 ? n - 1 : k - 1;
    return links;
}();

// The shared links equal to prevOf(0 .. count - 1), or null.
template <class PrevOf> const int* cycleLinks(size_t count, const PrevOf& prevOf) {
    // Triangles, most polygons, in three compares rather than a loop.
    if (count == 3) return prevOf(0) == 2 && prevOf(1) == 0 && prevOf(2) == 1 ? cycles.data() + 3 : nullptr;
    if (count == 0 || count > static_cast<size_t>(cycledMost)) return nullptr;
    for (size_t k = 0; k < count; ++k)
        if (prevOf(k) != (k == 0 ? static_cast<int>(count) - 1 : static_cast<int>(k) - 1)) return nullptr;
    return cycles.data() + count * (count - 1) / 2;
}

// The row of a corner whose window y is NaN: no side ending there covers a row.
constexpr int noRow = std::numeric_limits<int>::min();

int cornerRow(float y) { return std::isnan(y) ? noRow : edge_rows::rowOf(y); }

// The lowest first row and highest last row of a polygon's sides, from its corners' rows (rowOf(k), cornerRow())
// and its links: what edgeRows gives side by side, since rounding to a row never reverses two ys' order: a side
// reaches from the lower of its ends' rows to the higher, and none where they are equal or one is NaN. None
// found: low > high.
struct SideRows {
    int low;
    int high;
};
// Rows lie within +-(2^30 - 1) (truncateToIndex): the limits of int stand for none found (yet).
constexpr SideRows noSides{std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
template <class RowOf> SideRows sideRows(int count, const int* links, const RowOf& rowOf) {
    int low = noSides.low, high = noSides.high;
    for (int k = 0; k < count; ++k) {
        const int a = rowOf(k), b = rowOf(links[k]);
        const int lower = std::min(a, b), upper = std::max(a, b);
        // noRow is below every row: a side with a NaN end has it as its lower row.
        if (lower == upper || lower == noRow) continue;
        low = std::min(low, lower);
        high = std::max(high, upper);
    }
    return {low, high};
}

// The rows a polygon's spans can fall on, within the frame's from 0 up, with cornerOf(k) corner k's row
// (cornerRow()) and window x as .row and .x: none where its sides cover no row, or where its walk can give no
// span (spanless), so that it reaches no band and is never walked. Each corner is read once (twice for a
// polygon of more corners than are kept at hand).
template <class CornerOf> RowRange polygonRows(int count, const int* links, const CornerOf& cornerOf) {
    const auto rowsOf = [&](SideRows sides, const auto& xOf) -> RowRange {
        if (sides.low > sides.high || spanless(count, xOf, sides.low, sides.high)) return {};
        return {std::max(sides.low, 0), std::max(sides.high + 1, 0)};
    };
    // A triangle whose sides join its corners in turn, most of them: every pair of corners is a side, so its
    // rows reach from its lowest corner's to its highest, or nowhere if they are one row; a NaN row takes the
    // general way.
    if (count == 3 && links == cycles.data() + 3) {
        const auto a = cornerOf(0), b = cornerOf(1), c = cornerOf(2);
        const int low = std::min({a.row, b.row, c.row}), high = std::max({a.row, b.row, c.row});
        if (low != noRow) {
            const float xs[3] = {a.x, b.x, c.x};
            return rowsOf(low == high ? noSides : SideRows{low, high}, [&](int k) { return xs[k]; });
        }
    }
    constexpr int atHand = 8;
    if (count > atHand)
        return rowsOf(sideRows(count, links, [&](int k) { return cornerOf(k).row; }), [&](int k) { return cornerOf(k).x; });
    int rows[atHand];
    float xs[atHand];
    for (int k = 0; k < count; ++k) {
        const auto corner = cornerOf(k);
        rows[k] = corner.row;
        xs[k] = corner.x;
    }
    return rowsOf(sideRows(count, links, [&](int k) { return rows[k]; }), [&](int k) { return xs[k]; });
}

// The rows of a polygon of `count` vertices packed `size` floats apart from `packed`.
RowRange packedRows(const float* packed, size_t size, int count, const int* links) {
    // The window y follows the x.
    return polygonRows(count, links, [&](int k) {
        const float* const at = packed + static_cast<size_t>(k) * size;
        return RowAndX{cornerRow(at[1]), at[0]};
    });
}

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
    screenRows.resize(count);
    const size_t needed = chunkCount(count, polygonsPerChunk);
    if (chunks.size() < needed) chunks.resize(needed);
    const ClipTransform toClip(scene);
    numberShared(scene, setup.options.matchOpenGL);
    if (!anyShared) {
        parallelForChunks(count, polygonsPerChunk, workers, [&](size_t chunk, size_t begin, size_t end) {
            runChunk(setup, toClip, chunk, begin, end);
            finishChunk(setup, toClip, chunk, begin, end);
        });
        return;
    }
    // A shared vertex is packed by the polygon of its first corner, on whichever thread: the others read it
    // only once it is packed, after every chunk is done (on one thread, often sooner).
    outsideIn.assign(needed, 0);
    size_t finished = 0;
    if (workers && needed > 1) {
        parallelForChunks(count, polygonsPerChunk, workers,
                          [&](size_t chunk, size_t begin, size_t end) { runChunk(setup, toClip, chunk, begin, end); });
    } else {
        // On one thread a chunk is finished as soon as it has run, its outlines, index and vertices' rows still
        // in the cache (finished after every chunk, they came from memory again: a tenth of finishChunk's time
        // on the engine), for as long as every vertex its polygons name is packed by then. So it is while each
        // sharing object's polygons so far, from its first, take its corners one after the other (runChunk
        // tells): a vertex's first corner comes at or before each of its corners, so it lies in a polygon
        // already run. Whether a vertex packed so far lies outside a plane then stands for any at all.
        sharedOutside = false;
        for (size_t chunk = 0; chunk < needed; ++chunk) {
            const size_t begin = chunk * polygonsPerChunk, end = std::min(count, begin + polygonsPerChunk);
            runChunk(setup, toClip, chunk, begin, end);
            sharedOutside = sharedOutside || outsideIn[chunk];
            if (finished < chunk || !chunks[chunk].laidInOrder) continue;
            finishChunk(setup, toClip, chunk, begin, end);
            ++finished;
        }
    }
    sharedOutside = std::find(outsideIn.begin(), outsideIn.end(), 1) != outsideIn.end();
    parallelForChunks(count - std::min(count, finished * polygonsPerChunk), polygonsPerChunk, workers,
                      [&](size_t chunk, size_t begin, size_t end) {
                          const size_t skipped = finished * polygonsPerChunk;
                          finishChunk(setup, toClip, finished + chunk, skipped + begin, skipped + end);
                      });
}

int VertexStage::objectOf(int polygon) const {
    // The last object starting at or before it (empty objects start where the next does).
    return static_cast<int>(std::upper_bound(objectStart.begin(), objectStart.end(), static_cast<size_t>(polygon)) -
                            objectStart.begin()) - 1;
}

void VertexStage::numberShared(const Scene& scene, bool matchOpenGL) {
    const size_t objects = scene.objects.size();
    // A table of another length than the corners (corners added since it was filled) shares nothing; its
    // numbering is let go. One the "as OpenGL" shading passes over (it colours each corner of each polygon on
    // its own) is kept for the frames after it.
    const auto hasTable = [](const SceneObject& object) {
        return !object.vertices.empty() && object.sameAs.size() == object.vertices.size();
    };
    anyShared = false;
    if (std::none_of(scene.objects.begin(), scene.objects.end(), hasTable)) {
        numberings.clear();
        return;
    }
    numberings.resize(objects);
    vertexStart.assign(objects + 1, 0);
    sharedFloatStart.assign(objects, 0);
    size_t floats = 0;
    for (size_t o = 0; o < objects; ++o) {
        const SceneObject& object = scene.objects[o];
        Numbering& numbers = numberings[o];
        vertexStart[o + 1] = vertexStart[o];
        sharedFloatStart[o] = floats;
        if (!hasTable(object)) {
            numbers = Numbering{};
            continue;
        }
        if (matchOpenGL) continue;
        if (!numbers.table.sameBlock(object.sameAs) || numbers.corners != object.vertices.data())
            number(object, numbers);
        anyShared = true;
        vertexStart[o + 1] += numbers.firstCorner.size();
        floats += numbers.firstCorner.size() * static_cast<size_t>(packedSize(slotsFor(materials[o].material.vertexColors)));
    }
    if (!anyShared) return;
    sharedInside.resize(vertexStart[objects]);
    sharedRowAndX.resize(vertexStart[objects]);
    sharedVertices.resize(floats);
}

void VertexStage::number(const SceneObject& object, Numbering& numbers) {
    // Each corner's vertex is its first corner's, numbered in the order of first corners; an entry that does
    // not name an earlier first corner (sharesEarlierCorner) leaves its corner a vertex of its own. Sized
    // exactly: arrays that double as they grow would hold up to twice what a million triangles need.
    numbers.table = object.sameAs;
    numbers.corners = object.vertices.data();
    const std::span<const std::uint32_t> sameAs = numbers.table;
    numbers.index.resize(sameAs.size());
    std::uint32_t vertices = 0;
    for (size_t c = 0; c < sameAs.size(); ++c)
        numbers.index[c] = sharesEarlierCorner(sameAs, c) ? numbers.index[sameAs[c]] : vertices++;
    numbers.firstCorner.resize(vertices);
    numbers.values.resize(vertices);
    numbers.links.resize(sameAs.size());
    std::uint32_t next = 0;
    for (size_t c = 0; c < sameAs.size(); ++c) {
        const Vertex& corner = object.vertices[c];
        numbers.links[c] = corner.prev;
        if (numbers.index[c] != next) continue;
        numbers.values[next] = {corner.position, corner.normal, corner.s, corner.t};
        numbers.firstCorner[next++] = static_cast<std::uint32_t>(c);
    }
}

void VertexStage::runChunk(const FrameSetup& setup, const ClipTransform& toClip, size_t chunk, size_t begin,
                           size_t end) {
    const Scene& scene = setup.scene;
    Chunk& c = chunks[chunk];
    c.vertices.clear();
    c.links.clear();
    if (anyShared) {
        c.vertexAt.resize(end - begin);
        c.linkAt.resize(end - begin);
    }
    bool laidInOrder = true;
    // Object by object, so that what an object's polygons have in common is looked up once, not per polygon.
    const size_t firstObject = static_cast<size_t>(objectOf(static_cast<int>(begin)));
    const size_t objects = objectStart.size() - 1;
    const auto forObjects = [&](const auto& each) {
        for (size_t object = firstObject; object < objects && objectStart[object] < end; ++object) {
            const size_t from = std::max(begin, objectStart[object]), to = std::min(end, objectStart[object + 1]);
            if (from < to) each(object, from, to);
        }
    };
    // What the chunk's polygons need unclipped, reserved exactly: arrays that double as they grow held a
    // quarter more than the frame needs (a million triangles: 32 MB of the peak). Only the cut ones among a
    // sharing object's polygons keep vertices of their own.
    size_t floatsLeft = 0;
    forObjects([&](size_t object, size_t from, size_t to) {
        if (shares(object)) return;
        const size_t size = static_cast<size_t>(packedSize(slotsFor(materials[object].material.vertexColors)));
        const Polygon* const polygons = scene.objects[object].polygons.data();
        for (size_t p = from; p < to; ++p) floatsLeft += polygons[p - objectStart[object]].count * size;
    });
    reserveFor(c.vertices, floatsLeft);
    forObjects([&](size_t object, size_t from, size_t to) {
        const SceneObject& owner = scene.objects[object];
        // Indexed from the object's first polygon: a pointer moved back by its start would lie before the array.
        const size_t start = objectStart[object];
        const Polygon* const polygons = owner.polygons.data();
        const int slots = slotsFor(materials[object].material.vertexColors);
        const size_t size = static_cast<size_t>(packedSize(slots));
        if (!shares(object)) {
            // An object's corners are read in order, each once: asked for a few polygons ahead, they have
            // arrived when transformed rather than stalling the first multiplication.
            // Only inside the array: an object without corners has none to point past, and a
            // pointer moved past an array's end is undefined (the sanitizers stop on it).
            const Vertex* const corners = owner.vertices.data();
            const size_t cornerCount = owner.vertices.size();
            for (size_t p = from; p < to; ++p) {
                if (const size_t ahead = polygons[p - start].first + cornersAhead; ahead < cornerCount)
                    __builtin_prefetch(corners + ahead);
                floatsLeft -= polygons[p - start].count * size;
                packOwn(setup, toClip, c, begin, p, object, floatsLeft);
            }
            return;
        }
        // The vertex first seen at a corner is packed here, exactly as the corner alone would be in its
        // polygon: the same calls on the same values, with its row and whether it lies inside both planes. The
        // other corners refer to the vertex they are. Reading the values once, here, rather than once more
        // for their vertices: the frame waits on the memory they take, not on the arithmetic. The object's
        // corners are not read at all: their values and links were kept when the table was numbered.
        const Numbering& numbers = numberings[object];
        const std::uint32_t* const firstCorner = numbers.firstCorner.data();
        const VertexValues* const values = numbers.values.data();
        const size_t base = vertexStart[object];
        float* const packed = sharedVertices.data() + sharedFloatStart[object];
        std::uint8_t* const inside = sharedInside.data() + base;
        RowAndX* const rowAndX = sharedRowAndX.data() + base;
        // Where the next polygon starts if the object's polygons so far take its corners in order from the first.
        size_t laidTo = from == start ? 0 : polygons[from - start - 1].first + polygons[from - start - 1].count;
        for (size_t p = from; p < to; ++p) {
            const Polygon& range = polygons[p - start];
            laidInOrder = laidInOrder && range.first == laidTo;
            laidTo = range.first + range.count;
            const std::uint32_t* const index = numbers.index.data() + range.first;
            for (size_t k = 0; k < range.count; ++k) {
                const size_t corner = range.first + k, vertex = index[k];
                if (firstCorner[vertex] != corner) continue;
                const VertexValues& v = values[vertex];
                const Vector4 clip = toClip(v.position);
                inside[vertex] = insideBothPlanes(clip);
                if (!inside[vertex]) outsideIn[chunk] = 1;
                float* const out = packed + vertex * size;
                packScreenVertex(clip, v, owner.colorOf(corner), setup.width, setup.height, slots, out);
                rowAndX[vertex] = {cornerRow(packedVertex(out).y), packedVertex(out).x};
            }
            // Links that are not the cycle of a loop are the kept ones themselves, as they stay until the table
            // changes, which is never within a frame.
            const int* const links = numbers.links.data() + range.first;
            const int* const cycle = cycleLinks(range.count, [&](size_t k) { return links[k]; });
            screenPolygons[p].outline = {packed, cycle ? cycle : links, static_cast<int>(range.count), slots, index};
        }
    });
    c.laidInOrder = laidInOrder;
}

void VertexStage::packOwn(const FrameSetup& setup, const ClipTransform& toClip, Chunk& c, size_t chunkBegin,
                          size_t p, size_t object, size_t floatsLeft) {
    const Scene& scene = setup.scene;
    const int width = setup.width, height = setup.height;
    const SceneObject& owner = scene.objects[object];
    const Polygon& range = owner.polygons[p - objectStart[object]];
    const std::span<const Vertex> polygon = owner.corners(range);
    const int slots = slotsFor(materials[object].material.vertexColors);
    const size_t size = static_cast<size_t>(packedSize(slots));
    c.clipSpace.clear();
    for (const Vertex& vertex : polygon) c.clipSpace.push_back(toClip(vertex.position));
    const std::span<const Vector4> clipCoords = c.clipSpace;
    const bool cut = setup.options.clipping && !insideBothPlanes(clipCoords);
    // Packs `count` screen vertices, pack(k, out) writing vertex k, and takes their links from prevOf(k).
    const auto append = [&](size_t count, const auto& pack, const auto& prevOf) {
        ScreenPolygon& out = screenPolygons[p];
        // Where they start is placed once the chunk is done and its arrays stop moving.
        out.outline = {nullptr, cycleLinks(count, prevOf), static_cast<int>(count), slots};
        // The clipper may have added corners: room for them and for the polygons still to come.
        reserveFor(c.vertices, c.vertices.size() + count * size + floatsLeft);
        const size_t first = c.vertices.size();
        if (anyShared) c.vertexAt[p - chunkBegin] = first;
        c.vertices.resize(first + count * size);
        // Read once: the stores below could be to any float, as far as the compiler knows.
        float* const vertices = c.vertices.data() + first;
        const bool colorsOverW = setup.options.matchOpenGL;
        for (size_t k = 0; k < count; ++k) {
            float* packed = vertices + k * size;
            pack(k, packed);
            // Colour over w, stepped like s/w and divided back per fragment: perspective-correct, as OpenGL's.
            if (colorsOverW) {
                float* value = packed + packedSize(0);  // the slots follow the window x and y
                for (int ch = slot::colorR; ch <= slot::colorA; ++ch) value[ch] = value[ch] * value[slot::oneOverW];
            }
        }
        // The rows while the vertices are at hand; the outline is pointed at them for good once placed.
        const int* links = out.outline.links;
        if (!links) {
            if (anyShared) c.linkAt[p - chunkBegin] = c.links.size();
            reserveFor(c.links, c.links.size() + count);
            for (size_t k = 0; k < count; ++k) c.links.push_back(prevOf(k));
            links = c.links.data() + (c.links.size() - count);
        }
        screenRows[p] = packedRows(vertices, size, static_cast<int>(count), links);
    };
    const auto fromVertices = [&](const auto& vertices, const auto& colorOf) {
        append(
            vertices.size(),
            [&](size_t k, float* out) { packScreenVertex(clipCoords[k], vertices[k], colorOf(k), width, height, slots, out); },
            [&](size_t k) { return vertices[k].prev; });
    };
    // A polygon with nothing to cut and no colours to carry, most of them, is read where it is rather than
    // copied with its colours and through the clipper.
    if (!cut && !setup.options.matchOpenGL && !owner.vertexColors) {
        fromVertices(polygon, [](size_t) { return Color{1, 1, 1, 1}; });
        return;
    }
    c.colored.clear();
    for (size_t k = 0; k < polygon.size(); ++k) c.colored.push_back({polygon[k], owner.colorOf(range.first + k)});
    if (setup.options.matchOpenGL) openGLColors.color(static_cast<int>(object), c.colored);
    if (!cut) {
        fromVertices(c.colored, [&](size_t k) { return c.colored[k].color; });
        return;
    }
    // Cut: the corners go through the clipper with their slots, divided by w only after.
    c.corners.clear();
    for (size_t k = 0; k < c.colored.size(); ++k)
        c.corners.push_back(clipVertexOf(clipCoords[k], c.colored[k], c.colored[k].color, slots));
    c.clipper.clip(c.corners, slots);
    const std::vector<ClipVertex>& corners = c.clipper.vertices;
    append(
        corners.size(), [&](size_t k, float* out) { packScreenVertex(corners[k], width, height, slots, out); },
        [&](size_t k) { return corners[k].prev; });
}

void VertexStage::finishChunk(const FrameSetup& setup, const ClipTransform& toClip, size_t chunk, size_t begin,
                              size_t end) {
    Chunk& c = chunks[chunk];
    const size_t firstObject = static_cast<size_t>(objectOf(static_cast<int>(begin)));
    // Once every shared vertex is packed: a sharing polygon with one outside a plane is cut from its own
    // corners after all.
    if (setup.options.clipping && anyShared && sharedOutside) {
        size_t object = firstObject;
        for (size_t p = begin; p < end; ++p) {
            while (p >= objectStart[object + 1]) ++object;
            const Outline& outline = screenPolygons[p].outline;
            if (!outline.index) continue;
            const std::uint8_t* const inside = sharedInside.data() + vertexStart[object];
            bool whole = true;
            for (int k = 0; k < outline.count; ++k) whole = whole && inside[outline.index[k]];
            if (!whole) packOwn(setup, toClip, c, begin, p, object, 0);
        }
    }

    // Outlines point into c.vertices and c.links, complete and in place from here until the next run; those
    // that refer to shared vertices find their rows from their vertices' rows.
    size_t vertexFloats = 0, corners = 0;
    size_t object = firstObject;
    for (size_t p = begin; p < end; ++p) {
        ScreenPolygon& out = screenPolygons[p];
        Outline& outline = out.outline;
        if (!outline.index) {
            outline.vertices = c.vertices.data() + (anyShared ? c.vertexAt[p - begin] : vertexFloats);
            vertexFloats += static_cast<size_t>(outline.count) * static_cast<size_t>(packedSize(outline.slots));
        }
        if (!outline.links) {
            outline.links = c.links.data() + (anyShared ? c.linkAt[p - begin] : corners);
            corners += static_cast<size_t>(outline.count);
        }
        if (!outline.index) continue;
        while (p >= objectStart[object + 1]) ++object;
        const RowAndX* const corner = sharedRowAndX.data() + vertexStart[object];
        const std::uint32_t* const index = outline.index;
        screenRows[p] = polygonRows(outline.count, outline.links, [&](int k) { return corner[index[k]]; });
    }
}

} // namespace rv
