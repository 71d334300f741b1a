/*
 * Test helpers for the rasteriser. They build screen vertices and edge loops by hand, record where
 * a polygon plots, and set up scenes and cameras. They also draw frames and compare the results
 * bit for bit. Every drawing helper clears its frame through prepareFrame, draws, then copies
 * colours, depth and counters into plain vectors, so frames from different paths can be compared
 * with bitDifference or expectSame. TargetChoice pins the Highway target for the scope it lives
 * in, and simdTargets supplies the targets a test loops over.
 */
#include "raster_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <hwy/targets.h>

#include "raster/draw_objects.h"
#include "raster/mip_pyramid.h"

namespace rv {

// Texture coordinates start at (0, 0) with 1/w of 1, so until setTexOverW overrides them the
// vertex behaves as one at w = 1.
ScreenVertex& VertexMaker::at(float x, float y, float z, const Vector3& normal) {
    ScreenVertex& v = vertices.emplace_back();
    v.x = x;
    v.y = y;
    v.value[slot::depth] = z;
    setTexOverW(v, {0, 0, 1});
    v.value[slot::normalX] = normal.x;
    v.value[slot::normalY] = normal.y;
    v.value[slot::normalZ] = normal.z;
    return v;
}

void setTexOverW(ScreenVertex& v, const Vector3& texOverW) {
    v.value[slot::sOverW] = texOverW.x;
    v.value[slot::tOverW] = texOverW.y;
    v.value[slot::oneOverW] = texOverW.z;
}

std::vector<Edge> loopEdges(const std::vector<const ScreenVertex*>& loop) {
    std::vector<Edge> edges;
    const size_t n = loop.size();
    // Edge k pairs corner k with the corner before it; adding n before subtracting keeps the
    // unsigned index from wrapping. For n = 3 and k = 0, (0 + 3 - 1) % 3 = 2, the last corner. An
    // empty loop gives no edges.
    for (size_t k = 0; k < n; ++k) edges.emplace_back(*loop[k], *loop[(k + n - 1) % n]);
    return edges;
}

void RecordingSink::plot(int x, int y, const Color&) {
    // A plot outside the sink's size aborts the test process instead of writing past hits.
    if (x < 0 || y < 0 || x >= w || y >= h) std::abort();
    ++hits[static_cast<size_t>(y) * w + x];
    // beginSpan must have run first, or brackets.back() has no bracket to extend.
    brackets.back().emplace_back(x, y);
}

int RecordingSink::spansOnRow(int y) const {
    // A bracket is placed on a row by its first point only, and empty brackets never count.
    return static_cast<int>(std::count_if(brackets.begin(), brackets.end(), [y](const auto& pixels) {
        return !pixels.empty() && pixels.front().second == y;
    }));
}

Scene flatScene() {
    Scene scene;
    scene.ambient = {1, 1, 1, 1};
    scene.modelview.updateInverse();
    scene.projection.updateInverse();
    return scene;
}

void prepareFrame(FrameBuffer& frame, int width, int height, const FrameTargets& targets) {
    frame.resize(width, height);
    frame.clear(targets);
}

void setupView(Scene& scene, float spin, float tilt, float zoom, int width, int height) {
    const double base = 0.4f;
    // The shorter side keeps the base extent and the longer one widens in proportion. For 480 x
    // 240, ex = 0.4 * 480 / 240 = 0.8 and ey = 0.4.
    const double ex = width < height ? base : base * width / height;
    const double ey = width < height ? base * height / width : base;
    scene.projection.reset();
    scene.projection.perspective(static_cast<float>(ex), static_cast<float>(ey), 0.1f, 100);
    scene.projection.updateInverse();
    scene.modelview.reset();
    scene.modelview.translate(0, 0, -3);
    // Each zoom step brings the eye a quarter unit closer: the start zoom of 0.25 gives a total z
    // of -3 + 0.0625 = -2.9375.
    scene.modelview.translate(0, 0, static_cast<float>(zoom * 0.25));
    scene.modelview.rotateX(tilt);
    scene.modelview.rotateZ(spin);
    scene.modelview.updateInverse();
}

StartupScene::StartupScene() {
    initScene(scene);
    buildPyramids(scene);
    setupView(scene, startSpin, startTilt, startZoom);
}

FrameResult captureFrame(const FrameBuffer& frame, const MemoryImage& image) {
    const size_t pixels = static_cast<size_t>(frame.width()) * static_cast<size_t>(frame.height());
    // The depth copy takes exactly width * height floats from the frame's depth array.
    return {image.rgb(), std::vector<float>(frame.depth(), frame.depth() + pixels), frame.stats};
}

FrameResult renderFrame(const Scene& scene, int width, int height) {
    FrameBuffer frame;
    MemoryImage image(width, height);
    prepareFrame(frame, width, height);
    drawObjects(scene, frame, {.sink = &image});
    return captureFrame(frame, image);
}

bool sameBits(float a, float b) {
    // Any NaN matches any NaN whatever its payload; every other pair must match in all bits, so
    // 0.0 and -0.0 differ.
    if (std::isnan(a) && std::isnan(b)) return true;
    std::uint32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

namespace {

std::string firstDifference(const char* what, const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size()) return std::string(what) + " sizes differ";
    for (size_t i = 0; i < a.size(); ++i)
        if (!sameBits(a[i], b[i])) {
            char text[160];
            // %a prints the exact bits in hexadecimal, so two values that round alike under %.9g
            // still show where they differ.
            std::snprintf(text, sizeof text, "%s element %zu differs: %.9g (%a) vs %.9g (%a)", what, i, a[i], a[i],
                          b[i], b[i]);
            return text;
        }
    return {};
}

} // namespace

std::string bitDifference(const FrameResult& a, const FrameResult& b) {
    // Counters are checked first, then depth, then colour, and only the first mismatch found is
    // reported.
    if (a.stats != b.stats)
        return "counters differ: spans " + std::to_string(a.stats.spans) + " vs " + std::to_string(b.stats.spans) +
               ", covered " + std::to_string(a.stats.fragmentsCovered) + " vs " +
               std::to_string(b.stats.fragmentsCovered) + ", plotted " + std::to_string(a.stats.fragmentsPlotted) +
               " vs " + std::to_string(b.stats.fragmentsPlotted);
    if (std::string d = firstDifference("depth", a.depth, b.depth); !d.empty()) return d;
    return firstDifference("colour", a.rgb, b.rgb);
}

std::vector<std::int64_t> simdTargets() {
    std::vector<std::int64_t> targets = hwy::SupportedAndGeneratedTargets();
    // The list Highway returns is reversed so that the order the header promises holds.
    std::reverse(targets.begin(), targets.end());
    return targets;
}

TargetChoice::TargetChoice(std::int64_t target) { hwy::SetSupportedTargetsForTest(target); }
TargetChoice::~TargetChoice() { hwy::SetSupportedTargetsForTest(0); }

std::string targetName(std::int64_t target) { return hwy::TargetName(target); }

std::string writeDiffPicture(const std::string& name, const MemoryImage& image, const std::vector<bool>& marked) {
    const std::string path = (std::filesystem::current_path() / (name + ".ppm")).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "(could not write " + path + ")";
    std::fprintf(f, "P6\n%d %d\n255\n", image.width(), image.height());
    // PPM rows run top to bottom; the frame's run bottom to top.
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x) {
            const Color c = image.at(x, y);
            // marked is indexed in frame row order and must hold width * height entries.
            const bool mark = marked[static_cast<size_t>(y) * image.width() + x];
            const float rgb[3] = {mark ? 1.0f : c.r, mark ? 0.0f : c.g, mark ? 0.0f : c.b};
            // Each channel is clamped to [0, 1] and rounded to the nearest byte: 0.5 becomes 128.
            for (float v : rgb) std::fputc(static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f), f);
        }
    std::fclose(f);
    return path;
}

SceneObject& addCornerColouredTriangle(Scene& scene) {
    scene.beginObject();
    scene.beginPolygon();
    scene.setNormal(0, 0, 1);
    scene.addVertex(-1, -1, 0.5f);
    scene.addVertex(1, -1, 0.5f);
    scene.addVertex(-1, 1, 0.5f);
    SceneObject& triangle = scene.objects.back();
    triangle.vertexColors = true;
    // The colours follow the order the corners were added in: red at (-1, -1), green at (1, -1),
    // blue at (-1, 1).
    triangle.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    return triangle;
}

void PrintTo(const RenderStats& s, std::ostream* out) {
    *out << "{spans " << s.spans << ", covered " << s.fragmentsCovered << ", plotted " << s.fragmentsPlotted << "}";
}

Drawn drawPlain(const Scene& scene, int width, int height) {
    FrameBuffer frame;
    MemoryImage image(width, height);
    prepareFrame(frame, width, height);
    drawObjects(scene, frame, {.sink = &image});
    const float* depth = frame.depth();
    // This is the same drawing as renderFrame, returned as a Drawn.
    return {image.rgb(), {depth, depth + static_cast<size_t>(width) * height}, frame.stats};
}

Drawn keptFrame(const FrameBuffer& frame) {
    const size_t pixels = static_cast<size_t>(frame.width()) * frame.height();
    // The colour array holds three floats per pixel, with no alpha.
    return {{frame.colors(), frame.colors() + pixels * 3}, {frame.depth(), frame.depth() + pixels}, frame.stats};
}

void colourFromPositions(SceneObject& object) {
    object.vertexColors = true;
    object.colorTexture = nullptr;
    object.colors.clear();
    for (const Vertex& v : object.vertices) {
        const Vector4& p = v.position;
        // Each colour depends only on the position, so corners at one point always agree. For
        // example, position (1, -1, 0) gives (1, 0.8, 0.5, 0.75).
        object.colors.push_back({0.5f + 0.5f * p.x, 0.5f - 0.3f * p.y, 0.5f + 0.5f * p.z, 1 - 0.25f * p.x});
    }
}

Drawn drawInBands(const Scene& scene, int width, int height, BandRenderer& renderer) {
    FrameBuffer frame;
    prepareFrame(frame, width, height);
    renderer.draw(scene, frame, {.colors = true});
    return keptFrame(frame);
}

void expectSame(const Drawn& expected, const Drawn& actual, int width) {
    EXPECT_EQ(actual.stats, expected.stats);
    ASSERT_EQ(actual.depth.size(), expected.depth.size());
    long differing = 0;
    size_t first = 0;
    for (size_t i = 0; i < expected.depth.size(); ++i) {
        // memcmp compares raw bits, so here NaNs with different payloads count as different,
        // unlike sameBits.
        const bool same = std::memcmp(&actual.depth[i], &expected.depth[i], sizeof(float)) == 0 &&
                          std::memcmp(&actual.colors[i * 3], &expected.colors[i * 3], 3 * sizeof(float)) == 0;
        // The post-increment records first only at the first mismatch, while the loop still counts
        // every later one.
        if (!same && differing++ == 0) first = i;
    }
    // The first differing index is split into its column and row in the frame.
    EXPECT_EQ(differing, 0) << "first at column " << first % static_cast<size_t>(width) << ", row "
                            << first / static_cast<size_t>(width);
}

} // namespace rv
