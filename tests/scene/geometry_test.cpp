/*
 * Tests how a Scene builds geometry. beginObject starts an object, beginPolygon starts a polygon
 * in the newest object, and addVertex appends a vertex to the newest polygon. The vertex takes the
 * current normal and texture coordinate, transformed by the construction stack. All of an object's
 * polygons are consecutive runs (first, count) of one vertex array, and each vertex's prev link
 * points back around its polygon's loop. The tests also cover the material and textures an object
 * keeps from when it begins, the error a call made out of order throws, buildSquare's corners, and
 * how colorOf falls back to white.
 */
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene/scene.h"

namespace rv {

namespace {

// Each test gets a fresh, empty Scene; the helpers read loops back out of it.
class GeometryTest : public ::testing::Test {
protected:
    // Reads the loop of the newest polygon of the newest object, so callers must have begun an
    // object and a polygon first.
    std::span<const Vertex> lastLoop() const { return scene.objects.back().corners(scene.objects.back().polygons.back()); }

    // Reduces a loop to its prev fields so that a whole loop compares in one EXPECT_EQ; a triangle
    // built vertex by vertex gives {2, 0, 1}.
    static std::vector<int> prevLinks(std::span<const Vertex> loop) {
        std::vector<int> links;
        for (const Vertex& v : loop) links.push_back(v.prev);
        return links;
    }

    Scene scene;
};

// Passes only if operation throws std::logic_error whose message contains name; a normal return
// fails the test, and any other exception type goes on to gtest.
template <typename Operation>
void expectLogicErrorNaming(Operation operation, const std::string& name) {
    try {
        operation();
        FAIL() << name << " with a violated precondition returned";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
}

TEST_F(GeometryTest, PrevLinksRunBackwardsAndCloseAtTheFirstVertex) {
    // Row k is a polygon of k + 1 vertices: vertex 0 links to the last vertex and every other
    // vertex to the one before it, so four vertices give {3, 0, 1, 2}.
    const std::vector<std::vector<int>> expected = {{0}, {1, 0}, {2, 0, 1}, {3, 0, 1, 2}, {4, 0, 1, 2, 3}};
    scene.beginObject();
    for (const std::vector<int>& links : expected) {
        scene.beginPolygon();
        for (size_t i = 0; i < links.size(); ++i) scene.addVertex(static_cast<float>(i), 0, 0);
        EXPECT_EQ(prevLinks(lastLoop()), links);
    }
    // Each polygon keeps its own loop after later ones are built.
    const auto& polygons = scene.objects[0].polygons;
    ASSERT_EQ(polygons.size(), expected.size());
    // Reads each polygon by its index after all of them are built, so a later polygon must not
    // rewrite an earlier one's links.
    for (size_t p = 0; p < expected.size(); ++p) EXPECT_EQ(prevLinks(scene.objects[0].corners(p)), expected[p]);
    // One array for the object, each polygon a run of it straight after the one before.
    std::uint32_t next = 0;
    for (const Polygon& polygon : polygons) {
        EXPECT_EQ(polygon.first, next);
        next += polygon.count;
    }
    EXPECT_EQ(scene.objects[0].vertices.size(), next);
}

// A beginPolygon with no vertices still records a polygon with zero corners; the later vertex goes
// to polygon 1 and links to itself as 0.
TEST_F(GeometryTest, SuccessiveBeginPolygonsLeaveAnEmptyPolygon) {
    scene.beginObject();
    scene.beginPolygon();
    scene.beginPolygon();
    scene.addVertex(1, 2, 3);
    const auto& polygons = scene.objects[0].polygons;
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_TRUE(scene.objects[0].corners(0).empty());
    EXPECT_EQ(prevLinks(scene.objects[0].corners(1)), std::vector<int>{0});
}

// The second beginObject starts a new object, so vertices 1 and 2 land in object 1 and object 0
// keeps its single vertex.
TEST_F(GeometryTest, VerticesGoToTheLastObject) {
    scene.beginObject();
    scene.beginPolygon();
    scene.addVertex(0, 0, 0);
    scene.beginObject();
    scene.beginPolygon();
    scene.addVertex(1, 0, 0);
    scene.addVertex(2, 0, 0);
    ASSERT_EQ(scene.objects.size(), 2u);
    EXPECT_EQ(scene.objects[0].corners(0).size(), 1u);
    EXPECT_EQ(prevLinks(scene.objects[1].corners(0)), (std::vector<int>{1, 0}));
}

// Polygons made whole (as tests and tools build them) and vertex by vertex share
// the object's array; neither may move the other's vertices or links.
TEST_F(GeometryTest, WholePolygonsAndBuiltOnesShareTheArray) {
    scene.beginObject();
    scene.beginPolygon();
    scene.addVertex(0, 0, 0);
    scene.addVertex(1, 0, 0);
    scene.addVertex(1, 1, 0);
    SceneObject& object = scene.objects[0];
    // The hand-built pair keeps the prev links and the marker s = 7 it is given, and addPolygon
    // appends it after the built triangle.
    Vertex loop[2];
    loop[0].s = 7;
    loop[0].prev = 1;
    loop[1].prev = 0;
    object.addPolygon(loop);
    scene.beginPolygon();
    scene.addVertex(2, 2, 0);
    ASSERT_EQ(object.polygons.size(), 3u);
    EXPECT_EQ(prevLinks(object.corners(0)), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(prevLinks(object.corners(1)), (std::vector<int>{1, 0}));
    EXPECT_EQ(object.corners(1)[0].s, 7);
    EXPECT_EQ(prevLinks(object.corners(2)), std::vector<int>{0});
    EXPECT_EQ(object.corners(2)[0].position.x, 2);
    // 3 built vertices, 2 added whole and 1 built afterwards make 6 entries in one array.
    EXPECT_EQ(object.vertices.size(), 6u);
}

// Neither out-of-order call creates an object; after beginObject, addVertex still needs
// beginPolygon and leaves no polygon behind when it throws.
TEST_F(GeometryTest, PreconditionViolationsNameTheOperation) {
    expectLogicErrorNaming([&] { scene.beginPolygon(); }, "beginPolygon");
    expectLogicErrorNaming([&] { scene.addVertex(0, 0, 0); }, "addVertex");
    EXPECT_TRUE(scene.objects.empty());
    scene.beginObject();
    expectLogicErrorNaming([&] { scene.addVertex(0, 0, 0); }, "addVertex");
    EXPECT_TRUE(scene.objects[0].polygons.empty());
}

// With width 2 and height 1 the corners lie at x ±1 and y ±0.5, and s and t run from 0 to 1 across
// the face.
TEST_F(GeometryTest, BuildSquareMapsTheWholeTextureOnce) {
    buildSquare(scene, 2, 1);
    ASSERT_EQ(scene.objects.size(), 1u);
    ASSERT_EQ(scene.objects[0].polygons.size(), 1u);
    const auto& vertices = lastLoop();
    ASSERT_EQ(vertices.size(), 4u);
    struct Corner {
        Vector4 position;
        float s, t;
        int prev;
    };
    // The corners go counter-clockwise from the bottom-left; each prev is the corner before, and
    // corner 0 links to 3.
    const Corner corners[] = {
        {{-1, -0.5f, 0, 1}, 0, 0, 3}, {{1, -0.5f, 0, 1}, 1, 0, 0}, {{1, 0.5f, 0, 1}, 1, 1, 1}, {{-1, 0.5f, 0, 1}, 0, 1, 2}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(vertices[i].position, corners[i].position);
        EXPECT_EQ(vertices[i].normal, (Vector3{0, 0, 1}));
        EXPECT_EQ(vertices[i].s, corners[i].s);
        EXPECT_EQ(vertices[i].t, corners[i].t);
        EXPECT_EQ(vertices[i].prev, corners[i].prev);
    }
}

// Positions transform as points and keep w; normals as directions, not renormalised.
TEST_F(GeometryTest, ConstructionMatrixTransformsPositionsAndNormals) {
    struct Case {
        const char* name;
        Matrix4 construction;
        Vector3 point;
        Vector4 position;
        Vector3 normal;
    };
    // Each case uses setNormal(3, 0, 4), which is (0.6, 0, 0.8). Scaling by 2 gives the normal
    // (1.2, 0, 1.6). In the projective case w = z + 1 = 3 is kept, not divided out.
    const Case cases[] = {
        {"translation", fromRows({1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}, {0, 0, 0, 1}), {0, 0, 0}, {1, 2, 3, 1},
         {0.6f, 0, 0.8f}},
        {"uniform scale", fromRows({2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}), {1, 2, 3}, {2, 4, 6, 1},
         {1.2f, 0, 1.6f}},
        {"projective", fromRows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 1, 1}), {1, 2, 2}, {1, 2, 2, 3},
         {0.6f, 0, 0.8f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only current is set, and the next beginObject starts a new object for each case, so each
        // object's index equals its case's index.
        scene.construction.current = c.construction;
        scene.setNormal(3, 0, 4);
        scene.beginObject();
        scene.beginPolygon();
        scene.addVertex(c.point.x, c.point.y, c.point.z);
        EXPECT_EQ(lastLoop()[0].position, c.position);
        EXPECT_EQ(lastLoop()[0].normal, c.normal);
    }
    // Object 1 is the uniform-scale case: its normal of length 2 shows that transformed normals
    // are not renormalised.
    EXPECT_FLOAT_EQ(length(scene.objects[1].corners(0)[0].normal), 2);
}

TEST_F(GeometryTest, ConstructionStackRotatesNormals) {
    // The construction stack turns the point (2, 0, 0) into (0, 2, 0) and the normal (1, 0, 0)
    // into (0, 1, 0); x is only near 0 because the float cosine of a right angle is not exactly 0.
    scene.construction.rotateZ(90);
    scene.setNormal(1, 0, 0);
    scene.beginObject();
    scene.beginPolygon();
    scene.addVertex(2, 0, 0);
    const Vertex& v = lastLoop()[0];
    EXPECT_NEAR(v.position.x, 0, 1e-5f);
    EXPECT_EQ(v.position.y, 2);
    EXPECT_NEAR(v.normal.x, 0, 1e-5f);
    EXPECT_EQ(v.normal.y, 1);
    EXPECT_EQ(v.normal.z, 0);
}

// beginObject copies the current material and texture pointers, so later setMaterial and
// setTextures calls change only the Scene's current state.
TEST_F(GeometryTest, ObjectKeepsTheMaterialCurrentWhenBegun) {
    Texture color, bump, environment;
    scene.setMaterial({1, 0, 0, 1}, {0, 1, 0, 1}, 7);
    scene.setTextures(&color, &bump, &environment);
    scene.beginObject();
    scene.setMaterial({0, 0, 1, 1}, {1, 1, 1, 1}, 9);
    scene.setTextures(nullptr, nullptr, nullptr);
    const SceneObject& object = scene.objects[0];
    EXPECT_EQ(object.diffuse, (Color{1, 0, 0, 1}));
    EXPECT_EQ(object.specular, (Color{0, 1, 0, 1}));
    EXPECT_EQ(object.shininess, 7);
    EXPECT_EQ(object.colorTexture, &color);
    EXPECT_EQ(object.bumpMap, &bump);
    EXPECT_EQ(object.environmentMap, &environment);
}

// addVertex records s, t and the normal as they stand at that moment; later setTexCoord and
// setNormal calls do not reach it.
TEST_F(GeometryTest, VertexKeepsTheNormalAndTexCoordCurrentWhenAdded) {
    scene.beginObject();
    scene.beginPolygon();
    scene.setTexCoord(0.25f, 0.75f);
    scene.setNormal(0, 1, 0);
    scene.addVertex(0, 0, 0);
    scene.setTexCoord(1, 1);
    scene.setNormal(1, 0, 0);
    const Vertex& v = lastLoop()[0];
    EXPECT_EQ(v.s, 0.25f);
    EXPECT_EQ(v.t, 0.75f);
    EXPECT_EQ(v.normal, (Vector3{0, 1, 0}));
}

// A vertex's colour is its object's entry only where the object draws in vertex colours and has one for it:
// an object whose colours fall short (built by hand, not by the model loader) reads white, not past its array.
TEST_F(GeometryTest, AVertexColourIsItsOwnOnlyWhereTheObjectHasOne) {
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, white{1, 1, 1, 1};
    struct Case {
        const char* name;
        bool vertexColors;
        std::vector<Color> colors;
        Color expected[3];
    };
    // In "too few", only vertex 0 has a colour (green) and vertices 1 and 2 read white. In
    // "colours not drawn", vertexColors is false, so every vertex reads white even though colours
    // are present.
    const Case cases[] = {
        {"coloured", true, {red, green, red}, {red, green, red}},
        {"colours not drawn", false, {red, green, red}, {white, white, white}},
        {"no colours", true, {}, {white, white, white}},
        {"too few", true, {green}, {green, white, white}},
    };
    for (const Case& c : cases) {
        // Each case uses a fresh Scene so that its object is the only one.
        Scene s;
        s.beginObject();
        s.beginPolygon();
        for (int k = 0; k < 3; ++k) s.addVertex(static_cast<float>(k), 0, 0);
        SceneObject& object = s.objects.back();
        object.vertexColors = c.vertexColors;
        object.colors = c.colors;
        for (size_t k = 0; k < 3; ++k) EXPECT_EQ(object.colorOf(k), c.expected[k]) << c.name << " " << k;
    }
}

} // namespace

} // namespace rv
