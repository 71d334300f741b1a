#include "model/memory_estimate.h"

#include <unistd.h>

#include <algorithm>

#include "model/texture_resample.h"
#include "scene/mesh.h"

namespace rv {

namespace {

// Every figure below was measured as the peak resident set (`/usr/bin/time -v`)
// of `rastershot --renderer software` and `--renderer both` (under Xvfb, whose
// OpenGL is llvmpipe) on tori of 250 000, 1 000 000 and 2 000 000 triangles
// from scripts/make-torus.py and on the built-in square, at 480 x 480 and
// 1920 x 1080, on one and two threads. Each is rounded up, so the sum bounds
// the measured peaks from above.

// The program, its libraries, the thread pool and the OpenGL context with its
// own threads, before any frame: 12.5 MiB without GL, 70 to 90 MiB more with it.
constexpr std::uint64_t processBytes = std::uint64_t(128) << 20;

// Per pixel of the frame: the software frame's depth, kept colours, window bytes,
// snapshot and records measured at 24 bytes (61 MB at 1920 x 1080 against 18 MB
// at 480 x 480); the GL's own colour and depth buffers and the read-back copies
// of the difference view add up to 16 more.
constexpr std::uint64_t bytesPerPixel = 40;

// What the frame's stages keep beyond the scene. Per triangle: its outline (40
// bytes), the index of each corner's vertex (12) with the copy of the scene's
// table it was numbered from (12), each corner's link as it was numbered (12),
// and its entries in the band lists (edges are set up where
// they are walked, not kept). Per vertex: its screen vertex, packed once
// however many corners share it (36 bytes, four slots more with vertex
// colours), its first corner, the values it is packed from (36), its row and
// whether it lies inside the near and far planes. Measured before the table's
// copy, the first corners, the rows, the links and the values were kept: the
// whole process grew by 239 bytes a triangle with the software renderer and by
// less with both (tori of 1 000 000 and 2 000 000 triangles, half a vertex a
// triangle, at 1920 x 1080 on two threads: 280 and 507 MiB with the software
// renderer, 376 and 573 with both), of which the scene is 140 and the vertices
// 18; 81 is the rest, rounded up; those five add 24 bytes a triangle and 44 a
// vertex.
// The vertices counted are those of the file's meshes, at most one a corner:
// a file that repeats every vertex for each triangle is counted as if nothing
// were shared, though the scene matches its corners by their bits, so that
// its estimate bounds any such file.
constexpr std::uint64_t frameBytesPerTriangle = 112;
constexpr std::uint64_t frameBytesPerVertex = 84;
constexpr std::uint64_t frameColorBytesPerVertex = 4 * sizeof(float);

// A polygon of the scene: its range in the object's array of polygons, its
// three corners in the object's array of vertices and which vertex each corner
// shares, all reserved to the size; with vertex colours, three colours more in
// the object's array of colours.
constexpr std::uint64_t sceneBytesPerTriangle = sizeof(Polygon) + 3 * sizeof(Vertex) + 3 * sizeof(std::uint32_t);
constexpr std::uint64_t colorBytesPerTriangle = 3 * sizeof(Color);

// Per stored texel of a colour texture: 12 bytes of floats and a third more for
// the pyramid in the software path, and 3 bytes and a third more for the bytes
// its "as OpenGL" shading reads; the OpenGL path's copy with its mip-maps
// (4 bytes a texel and a third) and the float images gluBuild2DMipmaps scales
// through while it builds them.
constexpr std::uint64_t bytesPerColorTexel = 16 + 4 + 8 + 16;
// A height map: one float a texel, no pyramid, never given to the GL.
constexpr std::uint64_t bytesPerHeightTexel = 4;

std::uint64_t triangles(const ImportedModel& model) {
    std::uint64_t n = 0;
    for (const ImportedMesh& mesh : model.meshes) n += mesh.indices.size() / 3;
    return n;
}

// What the parent holds while it builds: the model as it came from the child
// and the list of triangles kept, beside the scene growing from them.
std::uint64_t importedBytes(const ImportedModel& model) {
    std::uint64_t bytes = 0;
    for (const ImportedMesh& mesh : model.meshes)
        bytes += mesh.vertices.size() * sizeof(ImportedVertex) + mesh.indices.size() * sizeof(std::uint32_t) +
                 // The kept triangles' first indices, in an array that doubles as it grows.
                 mesh.indices.size() / 3 * 2 * sizeof(std::uint32_t) +
                 // Matching corners that are one vertex: the first corner of each of the mesh's vertices, or a
                 // table of corners at most three quarters full, rounded up to a power of two.
                 mesh.indices.size() * 11;
    for (const ImportedImage& image : model.images) bytes += image.bytes.size();
    return bytes;
}

// The scene keeps colours only where they match the vertices one to one, as buildModelScene does.
std::uint64_t coloredTriangles(const ImportedModel& model) {
    std::uint64_t n = 0;
    for (const ImportedMesh& mesh : model.meshes)
        if (!mesh.colors.empty() && mesh.colors.size() == mesh.vertices.size()) n += mesh.indices.size() / 3;
    return n;
}

// The screen vertices the vertex stage packs at most: one per vertex of a mesh, and none past its corners.
std::uint64_t packedVertices(const ImportedModel& model, bool coloredOnly) {
    std::uint64_t n = 0;
    for (const ImportedMesh& mesh : model.meshes) {
        const bool colored = !mesh.colors.empty() && mesh.colors.size() == mesh.vertices.size();
        if (coloredOnly && !colored) continue;
        n += std::min<std::uint64_t>(mesh.vertices.size(), mesh.indices.size() / 3 * 3);
    }
    return n;
}

std::uint64_t textureBytes(const ImportedModel& model) {
    std::uint64_t bytes = 0;
    for (const ImportedImage& image : model.images) {
        if (!image.problem.empty() || image.width <= 0 || image.height <= 0) continue;
        const std::uint64_t texels = static_cast<std::uint64_t>(storedSide(image.width)) *
                                     static_cast<std::uint64_t>(storedSide(image.height));
        // An image may serve as colour for one material and as height for another: count it as the larger.
        bytes += texels * std::max(bytesPerColorTexel, bytesPerHeightTexel);
    }
    return bytes;
}

std::string mebibytes(std::uint64_t bytes) { return std::to_string((bytes + (std::uint64_t(1) << 20) - 1) >> 20); }

} // namespace

std::uint64_t defaultMemoryCeiling() {
    const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 2;
}

std::uint64_t estimateSceneStorage(const ImportedModel& model) {
    return triangles(model) * sceneBytesPerTriangle + coloredTriangles(model) * colorBytesPerTriangle +
           textureBytes(model);
}

std::uint64_t estimateSceneBytes(const ImportedModel& model, std::uint64_t framePixels) {
    const std::uint64_t n = triangles(model);
    const std::uint64_t scene = estimateSceneStorage(model);
    // The imported model is freed before the first frame: the peak is the larger of the two phases.
    const std::uint64_t building = importedBytes(model);
    const std::uint64_t drawing = n * frameBytesPerTriangle + packedVertices(model, false) * frameBytesPerVertex +
                                  packedVertices(model, true) * frameColorBytesPerVertex + framePixels * bytesPerPixel;
    return processBytes + scene + std::max(building, drawing);
}

std::string checkSceneBudget(const ImportedModel& model, const SceneBudget& budget) {
    if (budget.maxBytes == 0) return {};
    const std::uint64_t need = estimateSceneBytes(model, budget.framePixels);
    if (need <= budget.maxBytes) return {};
    return "the scene would need about " + mebibytes(need) + " MiB (" + std::to_string(triangles(model)) +
           " triangles), over the memory limit of " + mebibytes(budget.maxBytes) +
           " MiB; --max-memory MIB raises it";
}

} // namespace rv
