#include "raster/raster_stage.h"

#include <cstddef>
#include <optional>

#include "raster/band_carry.h"
#include "raster/triangle_walk.h"

namespace rv {

namespace {

bool meets(RowRange a, RowRange b) { return a.begin < b.end && b.begin < a.end; }

// How far ahead of the polygon being scanned its successors' storage is asked
// for: a band's polygons lie scattered through the frame's screen vertices,
// and waiting for each one's corners and links to arrive from memory cost more
// than setting up its edges.
constexpr size_t polygonsAhead = 16;
constexpr size_t cornersAhead = 8;
// How far ahead a polygon's shared vertices are asked for, once its index, asked for at cornersAhead, is there.
constexpr size_t verticesAhead = 4;

void prefetchCorners(const ScreenPolygon& polygon) {
    // A polygon that shares its vertices names them in its index: the vertices
    // themselves are found only once it has arrived.
    if (polygon.outline.index)
        __builtin_prefetch(polygon.outline.index);
    else
        __builtin_prefetch(polygon.outline.vertices);
    __builtin_prefetch(polygon.outline.links);
}

// The polygons `count` of them, index(i) the i-th, ascending, scanned in turn.
template <class Index>
void rasterizeEach(const FrameSetup& setup, const VertexStage& stage, size_t count, const Index& index,
                   const FrameView& frame, RowRange rows, RasterScratch& scratch, BandCarry* carryIn,
                   BandCarry* carryOut) {
    const std::span<const ScreenPolygon> polygons = stage.polygons();
    const std::span<const RowRange> rowsOf = stage.rows();
    const std::span<const size_t> objectStart = stage.objectStarts();
    size_t object = 0;
    // Span filling leaves the fragments that pass their depth test waiting here,
    // to be shaded with those of the spans and polygons after.
    scratch.fragments.start(rows, frame.width());
    const FrameView queued = frame.queuedIn(scratch.fragments);
    if (carryOut) carryOut->start(rows.end);
    std::vector<Edge>* const carryEdges = carryOut ? &carryOut->edgesOut() : nullptr;
    // A triangle goes to its walk from here: through scanPolygon, each small triangle
    // paid for a second call that saved and restored the same registers again. The
    // "as OpenGL" shading needs its planes first. Asked once a band: asked of the
    // scratch and set-up that each walk may change for all the compiler knows, it
    // was read again for every polygon.
    const bool walkTriangles = scratch.scan.triangles && !setup.options.matchOpenGL;
    // What the triangle walk's spans share, made again only where the object, and with it the material,
    // changes, the polygon's place set for each: made by every triangle's walk, its copy of the view and
    // its look at the options cost the engine's frame over one per cent of its instructions.
    std::optional<PolygonSpans> shared;
    size_t sharedObject = 0;
    for (size_t i = 0; i < count; ++i) {
        if (i + polygonsAhead < count) {
            const size_t ahead = static_cast<size_t>(index(i + polygonsAhead));
            __builtin_prefetch(&polygons[ahead]);
            // Its rows are read first, and a band's polygons lie apart, each one's rows on a line of their own:
            // the loop waited on them for a fifth of its time.
            __builtin_prefetch(&rowsOf[ahead]);
        }
        if (i + cornersAhead < count) prefetchCorners(polygons[static_cast<size_t>(index(i + cornersAhead))]);
        if (i + verticesAhead < count) {
            // The vertices its corners share with others, found through its index: they lie wherever the
            // vertex stage put them, and the walk's first look at its corners waited on them. Written out
            // here: as a function like prefetchCorners, the built loop had no call and no prefetch of them.
            const Outline& outline = polygons[static_cast<size_t>(index(i + verticesAhead))].outline;
            if (outline.index && outline.count >= 3) {
                const std::size_t size = static_cast<std::size_t>(packedSize(outline.slots));
                for (int k = 0; k < 3; ++k) __builtin_prefetch(outline.vertices + outline.index[k] * size);
            }
        }
        const int p = index(i);
        // Its rows first: a polygon that misses the band needs no more of it.
        const RowRange polygonRows = rowsOf[static_cast<size_t>(p)];
        if (!meets(polygonRows, rows)) continue;
        const ScreenPolygon& polygon = polygons[static_cast<size_t>(p)];
        // Polygons come in ascending order: their object only ever moves on.
        while (static_cast<size_t>(p) >= objectStart[object + 1]) ++object;
        const int o = static_cast<int>(object);
        // Only one that comes up from below resumes, from the band below's hand-on; without one, it is walked
        // from its first row.
        const ScanResume* const resume = carryIn && polygonRows.begin < rows.begin ? carryIn->resumeOf(p) : nullptr;
        // A polygon that goes on above the band hands its edges on to the next.
        const bool handsOn = carryOut && polygonRows.end > rows.end;
        std::vector<Edge>* const carry = handsOn ? carryEdges : nullptr;
        // One the triangle walk turns down takes the general walk (scanPolygon tries
        // the triangle walk again, which changes nothing).
        bool walked = false;
        if (polygon.outline.count == 3 && walkTriangles) {
            if (!shared || sharedObject != object) {
                shared.emplace(setup, queued, stage.material(o), PolygonPlace{o, p}, scratch.scan.planes);
                sharedObject = object;
            }
            shared->place = {o, p};
            walked = scanTriangle(polygon.outline, *shared, rows, resume, carry);
        }
        if (!walked)
            scanPolygon(polygon.outline, setup, queued, stage.material(o), rows, {o, p}, scratch.scan, resume, carry);
        if (handsOn) carryOut->handOn(p);
    }
    scratch.fragments.flush();
}

} // namespace

void rasterizeRows(const FrameSetup& setup, const VertexStage& stage, std::span<const int> which, const FrameView& frame,
                   RowRange rows, RasterScratch& scratch, BandCarry* carryIn, BandCarry* carryOut) {
    rasterizeEach(setup, stage, which.size(), [&](size_t i) { return which[i]; }, frame, rows, scratch, carryIn,
                  carryOut);
}

void rasterizeRows(const FrameSetup& setup, const VertexStage& stage, const FrameView& frame, RowRange rows,
                   RasterScratch& scratch) {
    rasterizeEach(setup, stage, stage.polygons().size(), [](size_t i) { return static_cast<int>(i); }, frame, rows,
                  scratch, nullptr, nullptr);
}

} // namespace rv
