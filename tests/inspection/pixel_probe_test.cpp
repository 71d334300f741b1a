// The pixel probe: what the software frame's record says at a pixel of a
// hand-made scene, and how both renderers' values are reported.
#include "inspection/pixel_probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "raster/band_renderer.h"
#include "raster/inspection_record.h"
#include "view/software_path.h"

namespace rv {

namespace {

constexpr int side = 16;

// Identity matrices map object x and y in [-1, 1] straight onto the 16 x 16
// window and keep z as the depth; full ambient light and no lamps keep the
// colour the material's. Two objects of two polygons each, so that the
// frame-wide polygon count and the object's own differ.
struct ProbeScene : ::testing::Test {
    Scene scene;
    FrameBuffer frame;

    ProbeScene() {
        scene.ambient = {1, 1, 1, 1};
        scene.modelview.updateInverse();
        scene.projection.updateInverse();
        scene.setNormal(0, 0, 1);
        scene.beginObject();
        triangle(-1, -1, -0.5f, -0.5f);
        triangle(-1, 0.5f, -0.5f, 1);
        scene.setMaterial({0.25f, 0.5f, 0.75f, 1}, {0, 0, 0, 1}, 0);
        scene.beginObject();
        triangle(0.5f, 0.5f, 1, 1);
        // The lower-right quarter at depth 0.25, s and t running 0 to 1 across it.
        scene.beginPolygon();
        corner(0, -1, 0, 0);
        corner(1, -1, 1, 0);
        corner(1, 0, 1, 1);
        corner(0, 0, 0, 1);
        prepareRendering(scene, frame);
        BandRenderer renderer(1);
        renderSoftware(scene, frame, renderer, side, side, {.colors = true, .records = true});
    }
    void corner(float x, float y, float s, float t) {
        scene.setTexCoord(s, t);
        scene.addVertex(x, y, 0.25f);
    }
    void triangle(float left, float bottom, float right, float top) {
        scene.beginPolygon();
        corner(left, bottom, 0, 0);
        corner(right, bottom, 0, 0);
        corner(left, top, 0, 0);
    }
};

TEST_F(ProbeScene, ReadsTheRecordOfTheFragmentAPixelShows) {
    // Pixel (12, 4) is sampled at window (12, 4): x = 0.5, y = -0.5 in the quarter.
    const SoftwareAtPixel p = probeSoftware(frame, scene, 12, 4);
    ASSERT_TRUE(p.drawn);
    EXPECT_EQ(p.object, 1);
    EXPECT_EQ(p.polygon, 1) << "its place in its object, not among the frame's polygons (3)";
    EXPECT_EQ(frame.records()[4 * side + 12].polygon, 3);
    EXPECT_EQ(p.depth, 0.25f);
    EXPECT_NEAR(p.s, 0.5f, 1e-6);
    EXPECT_NEAR(p.t, 0.5f, 1e-6);
    EXPECT_EQ(p.lod, lodUntextured);
    EXPECT_EQ(p.normal.x, 0);
    EXPECT_EQ(p.normal.y, 0);
    EXPECT_EQ(p.normal.z, 1);
    EXPECT_EQ(p.colour, (Color{0.25f, 0.5f, 0.75f, 1}));
    // 63.75, 127.5 (a tie, to the even byte) and 191.25, as the window rounds them.
    EXPECT_EQ(p.bytes[0], 64);
    EXPECT_EQ(p.bytes[1], 128);
    EXPECT_EQ(p.bytes[2], 191);

    const SoftwareAtPixel first = probeSoftware(frame, scene, 1, 1);
    ASSERT_TRUE(first.drawn);
    EXPECT_EQ(first.object, 0);
    EXPECT_EQ(first.polygon, 0);
}

TEST_F(ProbeScene, APixelNoFragmentReachedSaysSo) {
    // The window's middle, and a pixel outside the frame, which a caller may pass from a resized window.
    for (const auto& [x, y] : {std::pair{8, 10}, {side, 0}, {-1, 3}}) {
        const SoftwareAtPixel p = probeSoftware(frame, scene, x, y);
        EXPECT_FALSE(p.drawn) << x << "," << y;
    }
    const PixelProbe probe{8, 10, probeSoftware(frame, scene, 8, 10), std::nullopt};
    EXPECT_EQ(probeJson(probe), R"({"x":8,"y":10,"software":{"drawn":false},"opengl":null,"largestDifference":null})");
    EXPECT_EQ(probeLine(probe), "probe 8,10: software: no fragment");
}

TEST_F(ProbeScene, ReportsBothRenderersAndTheirLargestChannelDifference) {
    const std::uint8_t gl[3] = {60, 130, 191};
    const std::uint32_t glDepth = 0x9fffffffu;
    PixelProbe probe{12, 4, probeSoftware(frame, scene, 12, 4), probeOpenGL(gl, glDepth)};
    const std::string json = probeJson(probe);
    for (const char* part :
         {R"("x":12,"y":4,"software":{"drawn":true,"object":1,"polygon":1,"depth":0.25,"windowDepth":0.625,)",
          R"("texture":"none","lod":null,"normal":[0,0,1],"colour":[0.25,0.5,0.75],"bytes":[64,128,191]})",
          R"("opengl":{"drawn":true,"bytes":[60,130,191],"depth":0.625},"largestDifference":4})"})
        EXPECT_NE(json.find(part), std::string::npos) << part << "\nin " << json;
    EXPECT_EQ(json.find('\n'), std::string::npos) << "one line";
    const std::string line = probeLine(probe);
    EXPECT_NE(line.find("object 1, polygon 1, depth 0.25 (window 0.625)"), std::string::npos) << line;
    EXPECT_NE(line.find("OpenGL: colour 60 130 191, depth 0.625"), std::string::npos) << line;
    EXPECT_NE(line.find("largest channel difference 4/255"), std::string::npos) << line;

    // OpenGL's cleared depth: nothing drawn there, whatever colour the caption left.
    probe.opengl = probeOpenGL(gl, std::numeric_limits<std::uint32_t>::max());
    EXPECT_NE(probeJson(probe).find(R"("opengl":{"drawn":false},"largestDifference":null)"), std::string::npos)
        << probeJson(probe);
    const std::vector<PanelLine> panel = probePanelLines(probe);
    ASSERT_FALSE(panel.empty());
    EXPECT_EQ(panel.back().key, "OpenGL");
    EXPECT_EQ(panel.back().text, "no fragment");
}

TEST(PixelProbe, JsonHasNoInfinityOrNaN) {
    // JSON has neither; a reader would reject the whole line.
    SoftwareAtPixel s;
    s.drawn = true;
    s.s = std::numeric_limits<float>::quiet_NaN();
    s.t = std::numeric_limits<float>::infinity();
    s.lod = 1.5f;
    const std::string json = probeJson({0, 0, s, std::nullopt});
    EXPECT_NE(json.find(R"("s":null,"t":null,"texture":"mipmapped","lod":1.5)"), std::string::npos) << json;
    EXPECT_EQ(json.find("nan"), std::string::npos) << json;
    EXPECT_EQ(json.find("inf"), std::string::npos) << json;
}

} // namespace

} // namespace rv
