// Whole software frames of the start-up square with clipping on and off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "raster/clipping.h"
#include "raster/draw_objects.h"
#include "raster/scanline.h"
#include "raster/vertex_processing.h"
#include "raster_fixtures.h"

namespace rv {

namespace {

// A drawn frame kept after its FrameBuffer is gone: the picture, a copy of the depth buffer and
// the counts; a pixel counts as covered when its depth is no longer FrameBuffer::empty.
struct Render {
    MemoryImage image;
    std::vector<float> depth;
    RenderStats stats;

    bool covered(size_t pixel) const { return depth[pixel] != FrameBuffer::empty; }
    // Adds each pixel's covered test as 0 or 1, so the result is the number of pixels any polygon
    // wrote depth to.
    long coveredCount() const {
        long n = 0;
        for (size_t i = 0; i < depth.size(); ++i) n += covered(i);
        return n;
    }
};

// Compares bit patterns rather than values, so NaN depths match themselves and the sizes are
// checked first so memcmp never reads past the shorter vector.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Two frames match only if picture and depth agree bit for bit and the span, covered and plotted
// counts are equal; view labels each failure.
void expectSameFrame(const Render& a, const Render& b, const std::string& view) {
    EXPECT_TRUE(sameBits(a.image.rgb(), b.image.rgb())) << "picture, " << view;
    EXPECT_TRUE(sameBits(a.depth, b.depth)) << "depth, " << view;
    EXPECT_EQ(a.stats.spans, b.stats.spans) << view;
    EXPECT_EQ(a.stats.fragmentsCovered, b.stats.fragmentsCovered) << view;
    EXPECT_EQ(a.stats.fragmentsPlotted, b.stats.fragmentsPlotted) << view;
}

std::string viewName(float spin, float tilt, float zoom) {
    return "spin " + std::to_string(spin) + " tilt " + std::to_string(tilt) + " zoom " + std::to_string(zoom);
}

// scene refers into startup, so setupView and the clipping flag change the fixture's own start-up
// scene, which each test gets afresh.
class ClippedFrames : public ::testing::Test {
protected:
    StartupScene startup;
    Scene& scene = startup.scene;

    // The frame drawObjects draws at the current view.
    Render render(int size, bool clipping) {
        // The flag stays set after the call, so every render passes it explicitly rather than
        // relying on the previous one.
        scene.clipping = clipping;
        return renderWith(size, [&](FrameBuffer& frame, PixelSink* sink) { drawObjects(scene, frame, {.sink = sink}); });
    }

    // The frame the stages draw with no clipping stage between them: each polygon
    // (one loop in index order, as the square's) projected, its edges built, scanned.
    Render renderUnclippedByStages(int size) {
        return renderWith(size, [&](FrameBuffer& frame, PixelSink* sink) {
            for (const SceneObject& object : scene.objects)
                for (const Polygon& polygon : object.polygons) {
                    std::vector<ScreenVertex> corners;
                    for (const Vertex& v : object.corners(polygon))
                        corners.push_back(projectVertex(scene, v, size, size));
                    // loop takes addresses only after corners is fully built; pushing into corners
                    // afterwards could move its elements and leave these pointers dangling.
                    std::vector<const ScreenVertex*> loop;
                    for (const ScreenVertex& c : corners) loop.push_back(&c);
                    std::vector<Edge> edges = loopEdges(loop);
                    scanPolygon(edges, scene, frame, sink, materialOf(object));
                }
        });
    }

    // The negated check also fails a vertex whose plane distance is NaN, since any comparison with
    // NaN is false.
    bool everyVertexInsideBothPlanes() const {
        for (const SceneObject& object : scene.objects)
            for (const Polygon& polygon : object.polygons)
                for (const Vertex& v : object.corners(polygon)) {
                    const Vector4 clip = toClipSpace(scene, v);
                    if (!(planeDistance(clip, ClipPlane::near) >= 0 && planeDistance(clip, ClipPlane::far) >= 0))
                        return false;
                }
        return true;
    }

private:
    // The depth buffer is copied out as size * size floats before frame is destroyed at the end of
    // this function.
    template <class Draw> Render renderWith(int size, Draw draw) {
        FrameBuffer frame;
        MemoryImage image(size, size);
        prepareFrame(frame, size, size);
        draw(frame, &image);
        return {image, std::vector<float>(frame.depth(), frame.depth() + size * size), frame.stats};
    }
};

TEST_F(ClippedFrames, WithNothingToCutPictureDepthAndCountsAreTheUnclippedOnes) {
    // Without this, a difference between clipped and unclipped frames could be a legitimate cut
    // rather than a fault.
    ASSERT_TRUE(everyVertexInsideBothPlanes());
    expectSameFrame(render(480, true), render(480, false), "start-up view");

    // 4 zooms x 4 spins x 6 tilts give 96 views; requiring more than 80 with plotted fragments
    // keeps the comparison from passing on empty frames.
    long drawn = 0;
    for (const float zoom : {-8.0f, startZoom, 4.0f, 8.0f})
        for (const float spin : {startSpin, -30.0f, 60.0f, 170.0f})
            for (const float tilt : {startTilt, -85.0f, 0.0f, 40.0f, 120.0f, 180.0f}) {
                setupView(scene, spin, tilt, zoom, 160, 160);
                const std::string view = viewName(spin, tilt, zoom);
                // A vertex outside a plane ends the test here, as clipped and unclipped frames may
                // then rightly differ.
                ASSERT_TRUE(everyVertexInsideBothPlanes()) << view;
                const Render clipped = render(160, true);
                expectSameFrame(clipped, render(160, false), view);
                drawn += clipped.stats.fragmentsPlotted > 0;
            }
    EXPECT_GT(drawn, 80) << "most of these views show the square";
}

// The switch gives back the pipeline as it was before clipping existed, also
// where the picture is wrong: through the near plane, behind the eye, past the far plane.
TEST_F(ClippedFrames, UnclippedIsTheStagesWithoutAClippingStage) {
    struct View {
        float spin, tilt, zoom;
    };
    for (const View v : {View{startSpin, startTilt, 9.9f}, {startSpin, startTilt, 10.2f}, {startSpin, startTilt, 40},
                         {startSpin, startTilt, -400}, {startSpin, -85, 11.5f}, {30, 200, 12}}) {
        setupView(scene, v.spin, v.tilt, v.zoom, 240, 240);
        expectSameFrame(render(240, false), renderUnclippedByStages(240), viewName(v.spin, v.tilt, v.zoom));
    }
}

TEST_F(ClippedFrames, BehindTheEyeAndBeyondTheFarPlaneNothingIsDrawn) {
    // With clipping there must be no spans and no covered fragments, while the unclipped frame
    // still plots some: the clipping stage, not an empty view, removed the square.
    for (const float zoom : {40.0f, -400.0f}) {
        setupView(scene, startSpin, startTilt, zoom);
        const Render clipped = render(480, true);
        EXPECT_EQ(clipped.stats.spans, 0) << "zoom " << zoom;
        EXPECT_EQ(clipped.stats.fragmentsCovered, 0) << "zoom " << zoom;
        EXPECT_GT(render(480, false).stats.fragmentsPlotted, 0) << "unclipped, zoom " << zoom << " shows a square";
    }
}

// The square split into two triangles along the diagonal that runs from behind
// the near plane to in front of it: the two cut the diagonal at the same point,
// so together they cover exactly the pixels the whole square covers, each once.
TEST_F(ClippedFrames, TrianglesSharingACutDiagonalLeaveNoGapAndNoOverlap) {
    constexpr int size = 480;
    // The corners are copied into quad because onlyPolygons clears the object's vertices, which
    // the span points into.
    const std::span<const Vertex> square = scene.objects[0].corners(0);
    const std::vector<Vertex> quad(square.begin(), square.end());
    auto addTriangle = [&](int a, int b, int c) {
        Vertex corners[3] = {quad[a], quad[b], quad[c]};
        // Links the three corners into one loop: corner 0's prev is 2, corner 1's is 0, corner 2's
        // is 1.
        for (int k = 0; k < 3; ++k) corners[k].prev = (k + 2) % 3;
        scene.objects[0].addPolygon(corners);
    };
    auto onlyPolygons = [&](auto add) {
        scene.objects[0].vertices.clear();
        scene.objects[0].polygons.clear();
        add();
    };
    auto behindNear = [&](int corner) {
        return planeDistance(toClipSpace(scene, quad[corner]), ClipPlane::near) < 0;
    };
    // At both zooms the assertion below requires corners 0 and 2 on opposite sides of the near
    // plane, so the 0-2 diagonal is the one cut.
    for (const float zoom : {9.9f, 10.2f}) {
        const std::string view = "zoom " + std::to_string(zoom);
        setupView(scene, startSpin, startTilt, zoom);
        onlyPolygons([&] { scene.objects[0].addPolygon(quad); });
        const Render whole = render(size, true);
        // More than 100000 of the 230400 pixels, so the comparison below covers a large area.
        ASSERT_GT(whole.coveredCount(), 100000) << view;
        // The diagonal from corner 1 to corner 3 lies wholly in front of the plane.
        ASSERT_TRUE(behindNear(0) != behindNear(2) && !behindNear(1) && !behindNear(3)) << view;

        onlyPolygons([&] {
            addTriangle(0, 1, 2);
            addTriangle(0, 2, 3);
        });
        const Render split = render(size, true);
        std::vector<bool> wrong(size * size, false);
        // A pixel is wrong where exactly one of the two frames covers it: a gap along the cut
        // diagonal or coverage the whole square lacks.
        for (size_t i = 0; i < wrong.size(); ++i) wrong[i] = split.covered(i) != whole.covered(i);
        const long gaps = std::count(wrong.begin(), wrong.end(), true);
        EXPECT_EQ(gaps, 0) << view << "; picture: " << writeDiffPicture("split_square_diff", split.image, wrong);
        // Each pixel is counted once by coveredCount, so a covered-fragment count above it means
        // some pixel along the shared diagonal was shaded by both triangles.
        EXPECT_EQ(split.stats.fragmentsCovered, split.coveredCount()) << view << ": pixels shaded twice";
    }
}

} // namespace

} // namespace rv
