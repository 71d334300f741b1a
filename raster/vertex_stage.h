#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "raster/clipping.h"
#include "raster/edge.h"
#include "raster/frame_buffer.h"
#include "raster/frame_setup.h"
#include "raster/opengl_vertex_colors.h"
#include "raster/vertex_processing.h"

namespace rv {

class BandWorkers;
class Scene;

// Polygons per chunk of the stages that run over every polygon (this one and
// the band lists): enough that handing a chunk to a thread costs little
// beside the work in it, few enough that two cores share a scene of a few
// thousand triangles.
constexpr size_t polygonsPerChunk = 1024;

// One polygon ready for scan conversion: its outline in window coordinates
// (clipped to the near and far planes unless the scene says otherwise). Its
// edges are set up where they are walked; its rows lie apart (VertexStage::rows).
struct ScreenPolygon {
    // Points into screen vertices the stage keeps until its next run.
    Outline outline;
    // Its object is found from the objects' starts (VertexStage::objectOf): an
    // index here would make it 40 bytes rather than 32, 8 MB of a million triangles.
};

// A polygon corner's row, which its window y rounds to (edge_rows::rowOf; for a NaN y, one below every
// row), beside its window x: a polygon's rows and whether it is spanless are found from the one place.
struct RowAndX {
    int row;
    float x;
};

// The work of a frame done once per frame rather than once per band: every
// vertex through the modelview and projection, every polygon clipped, divided
// by w and mapped to the window. It keeps per polygon only its screen vertices,
// with the slots its material interpolates set, and their links: edges cost
// several times as much and are set up again wherever they are walked. Its
// storage is kept from frame to frame, so that once it has grown a frame
// allocates nothing.
class VertexStage {
public:
    // Runs over every polygon of every object for a width x height frame, in
    // chunks on `workers` when given and the scene is large enough to pay for the
    // hand-off; the results do not depend on how the work was split.
    void run(const FrameSetup& setup, BandWorkers* workers = nullptr);

    // In the scene's order: objects in turn, each object's polygons in turn.
    std::span<const ScreenPolygon> polygons() const { return screenPolygons; }
    // Per polygon, the rows its spans can fall on: from the lowest first row to the
    // highest last row of its edges; empty when no edge covers a row (clipped away,
    // degenerate or NaN) or when its walk can give no span (a sliver within one
    // column: spanless). Kept apart from the outlines, 8 bytes a polygon, for the
    // band lists, which read every polygon's rows and no outline: read from beside
    // the outlines, they brought in five times the memory they used.
    std::span<const RowRange> rows() const { return screenRows; }
    const ShadedMaterial& material(int object) const { return materials[static_cast<size_t>(object)]; }
    // Index in the scene of the object polygon `polygon` belongs to.
    int objectOf(int polygon) const;
    // Where each object's polygons start, and one past the last: object o has polygons
    // [objectStarts()[o], objectStarts()[o + 1]).
    std::span<const size_t> objectStarts() const { return objectStart; }

private:
    // A run of consecutive polygons processed on one thread, with storage of its own.
    struct Chunk {
        PolygonClipper clipper;
        // One polygon's clip coordinates at a time.
        std::vector<Vector4> clipSpace;
        // Packed, each with only the slots its polygon interpolates.
        std::vector<float> vertices;
        // Per vertex: the index of the vertex before it, within its polygon.
        std::vector<int> links;
        // A polygon's vertices with their colours, where the polygon is cut or its colours are interpolated.
        std::vector<ColoredVertex> colored;
        // A cut polygon's corners on their way into the clipper.
        std::vector<ClipVertex> corners;
        // Per polygon of the chunk, where objects share corners: where its own vertices and its links start in
        // `vertices` and `links`, when it keeps them there (otherwise they follow in the polygons' order).
        std::vector<size_t> vertexAt;
        std::vector<size_t> linkAt;
        // Whether each sharing object's polygons of the chunk start where the object's polygon before ends (the
        // first at its first corner).
        bool laidInOrder = true;
    };
    // Which corners of a sharing object are one vertex, made from its `sameAs` table and kept from frame to
    // frame with the table it was made from: the table seldom changes, and numbering it again every frame read
    // it twice and each corner's first corner once more (a sixth of the stage on a grid of 80 000 triangles).
    // Made again, its storage sized anew, only when the object holds another table (CornerTable::sameBlock);
    // holding this one keeps its block from being freed and another table made at its address.
    struct Numbering {
        CornerTable table;
        // Per corner: which of the object's vertices it is.
        std::vector<std::uint32_t> index;
        // Per vertex: the corner it is first seen at, whose values it is packed from.
        std::vector<std::uint32_t> firstCorner;
        // The corners' values and links as they were when the table was numbered (SceneObject::sameAs): per
        // vertex, its first corner's values; per corner, its link. Read from the corners each frame, a corner's
        // link brought in all 40 bytes of it, and so every corner of the object for the few first corners
        // packed: on the engine, 15 MB a frame for 3 MB of values.
        std::vector<VertexValues> values;
        std::vector<int> links;
        // The corners they were read from: an object copied with its table, then moved, holds the same table
        // but other corners, and is numbered again.
        const Vertex* corners = nullptr;
    };
    // Numbers the vertices of every object that shares corners this frame, where its table has changed, and
    // places them in the frame's order.
    void numberShared(const Scene& scene, bool matchOpenGL);
    static void number(const SceneObject& object, Numbering& numbers);
    bool shares(size_t object) const { return anyShared && vertexStart[object + 1] > vertexStart[object]; }
    // Every polygon of [begin, end): a sharing object's packs the vertices first seen at its corners and refers
    // to the rest; any other keeps its own screen vertices, clipped where cut, and finds its rows.
    void runChunk(const FrameSetup& setup, const ClipTransform& toClip, size_t chunk, size_t begin, size_t end);
    // Once every shared vertex is packed: a sharing polygon with a vertex outside a plane is cut from its own
    // corners after all, the others find their rows from their vertices' rows; then every outline is pointed
    // at its vertices and links, once the chunk's arrays have stopped growing.
    void finishChunk(const FrameSetup& setup, const ClipTransform& toClip, size_t chunk, size_t begin, size_t end);
    // Polygon `p` of `object` with screen vertices of its own in chunk `c`, cut where it crosses a plane, and
    // its rows. `floatsLeft`: the room the chunk's later polygons need, reserved along.
    void packOwn(const FrameSetup& setup, const ClipTransform& toClip, Chunk& c, size_t chunkBegin, size_t p,
                 size_t object, size_t floatsLeft);

    // Where each object's polygons start in the frame's order, and one past the last.
    std::vector<size_t> objectStart;
    std::vector<Chunk> chunks;
    std::vector<ScreenPolygon> screenPolygons;
    std::vector<RowRange> screenRows;
    std::vector<ShadedMaterial> materials;
    OpenGLVertexColors openGLColors;

    // Whether any object shares corners this frame; without, none of the storage below is set up.
    bool anyShared = false;
    // Whether any shared vertex lies outside the near or far plane: without, no sharing polygon is cut, and
    // finding that out costs a pass over every polygon's corners.
    bool sharedOutside = false;
    // Per chunk of polygons: whether a shared vertex it packed lies outside a plane.
    std::vector<std::uint8_t> outsideIn;
    // Per object of the scene, its numbering where it has a table.
    std::vector<Numbering> numberings;
    // Where each object's distinct vertices start in the frame's order, and one past the last: an object that
    // shares none this frame has none there.
    std::vector<size_t> vertexStart;
    // Where each object's packed vertices start in `sharedVertices`.
    std::vector<size_t> sharedFloatStart;
    // Every shared vertex packed once, each object's with its own slots.
    std::vector<float> sharedVertices;
    // Per shared vertex: whether it lies inside the near and far planes, and its RowAndX, found once rather
    // than twice for each side it ends.
    std::vector<std::uint8_t> sharedInside;
    std::vector<RowAndX> sharedRowAndX;
};

} // namespace rv
