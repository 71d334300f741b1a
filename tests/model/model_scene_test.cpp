#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/model_scene.h"

namespace rv {

namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

ImportedVertex vertex(float x, float y, float z, float nx = 0, float ny = 0, float nz = 1) {
    return {{x, y, z}, {nx, ny, nz}, {x, y}};
}

// A box x 1..3, y 0..1, z -0.5..0 given by two triangles across its diagonal corners.
ImportedModel boxModel() {
    ImportedModel m;
    m.materials.emplace_back();
    ImportedMesh mesh;
    mesh.vertices = {vertex(1, 0, -0.5f), vertex(3, 0, -0.5f), vertex(3, 1, 0), vertex(1, 1, 0)};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    m.meshes.push_back(mesh);
    return m;
}

TEST(ModelScene, PlacesTheBoxCentredWithItsLargestSideOneAndYTurnedToZ) {
    Scene scene;
    const ModelLoad out = buildModelScene(scene, boxModel(), UpAxis::y);
    ASSERT_EQ(out.error, "");
    EXPECT_EQ(out.triangles, 2);
    ASSERT_EQ(scene.objects.size(), 1u);
    ASSERT_EQ(scene.objects[0].polygons.size(), 2u);
    // (x, y, z) -> ((x - 2) / 2, -(z + 0.25) / 2, (y - 0.5) / 2)
    const std::span<const Vertex> first = scene.objects[0].corners(0);
    ASSERT_EQ(first.size(), 3u);
    const float expected[3][3] = {{-0.5f, 0.125f, -0.25f}, {0.5f, 0.125f, -0.25f}, {0.5f, -0.125f, 0.25f}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(first[k].position.x, expected[k][0]) << k;
        EXPECT_EQ(first[k].position.y, expected[k][1]) << k;
        EXPECT_EQ(first[k].position.z, expected[k][2]) << k;
        EXPECT_EQ(first[k].position.w, 1.0f);
    }
    // The file's +z normal turned with the model: -y, scaled like every direction.
    EXPECT_EQ(first[0].normal.y, -0.5f);
    EXPECT_EQ(first[2].s, 2.0f);
    EXPECT_TRUE(scene.lightingEnabled);
    EXPECT_EQ(scene.lights.size(), 1u);
    EXPECT_TRUE(scene.construction.saved.empty());
    EXPECT_EQ(scene.construction.current, identity());
}

// One rule for both renderers: values outside what both accept are brought in, and a specular colour without an
// exponent gives no highlight, since (N . H)^0 = 1 would add it to every fragment and draw a white model white.
TEST(ModelScene, MaterialsMapToWhatBothRenderersDrawAlike) {
    struct Case {
        const char* name;
        float diffuse[3];
        float specular[3];
        float shininess;
        Color storedDiffuse;
        Color storedSpecular;
        int storedShininess;
    };
    const Case cases[] = {
        {"specular with an exponent", {0.5f, 0.25f, 1}, {0.3f, 0.6f, 0.9f}, 32, {0.5f, 0.25f, 1, 1}, {0.3f, 0.6f, 0.9f, 1}, 32},
        {"specular without an exponent", {0.5f, 0.25f, 1}, {1, 1, 1}, 0, {0.5f, 0.25f, 1, 1}, {0, 0, 0, 1}, 0},
        {"an exponent that rounds to 0", {0.5f, 0.5f, 0.5f}, {1, 1, 1}, 0.49f, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}, 0},
        {"an exponent that rounds to 1", {0.5f, 0.5f, 0.5f}, {1, 1, 1}, 0.5f, {0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1}, 1},
        {"a negative exponent", {0.5f, 0.5f, 0.5f}, {1, 1, 1}, -5, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}, 0},
        {"no exponent that is a number", {0.5f, 0.5f, 0.5f}, {1, 1, 1}, nan, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}, 0},
        {"64.4 and 64.5", {0, 0, 0}, {1, 1, 1}, 64.4f, {0, 0, 0, 1}, {1, 1, 1, 1}, 64},
        {"64.5", {0, 0, 0}, {1, 1, 1}, 64.5f, {0, 0, 0, 1}, {1, 1, 1, 1}, 65},
        {"exponents beyond 128", {0, 0, 0}, {1, 1, 1}, 1000, {0, 0, 0, 1}, {1, 1, 1, 1}, 128},
        {"colours out of range", {2, nan, -1}, {-1, 7, std::numeric_limits<float>::infinity()}, 10, {1, 0, 0, 1}, {0, 1, 0, 1}, 10},
    };
    for (const Case& c : cases) {
        ImportedModel m = boxModel();
        std::copy_n(c.diffuse, 3, m.materials[0].diffuse);
        std::copy_n(c.specular, 3, m.materials[0].specular);
        m.materials[0].shininess = c.shininess;
        Scene scene;
        ASSERT_EQ(buildModelScene(scene, m, UpAxis::y).error, "");
        const SceneObject& o = scene.objects[0];
        EXPECT_EQ(o.diffuse, c.storedDiffuse) << c.name;
        EXPECT_EQ(o.specular, c.storedSpecular) << c.name;
        EXPECT_EQ(o.shininess, c.storedShininess) << c.name;
        EXPECT_FALSE(o.vertexColors) << c.name;
    }
}

// The box of boxModel (x 1..3, y 0..1, z -0.5..0) with each axis of the file up: exact values, no rounded cosine.
// Every placement is a turn, never a mirror, which would turn the model inside out.
TEST(ModelScene, EachUpAxisIsTurnedToZ) {
    struct Case {
        UpAxis up;
        // The first corner, the file's (1, 0, -0.5), and the placed normal of the file's +z.
        float corner[3];
        float normal[3];
    };
    // Centred: (x - 2, y - 0.5, z + 0.25) / 2 = (-0.5, -0.25, -0.125) for that corner.
    const Case cases[] = {
        {UpAxis::x, {0.125f, -0.25f, -0.5f}, {-0.5f, 0, 0}},
        {UpAxis::y, {-0.5f, 0.125f, -0.25f}, {0, -0.5f, 0}},
        {UpAxis::z, {-0.5f, -0.25f, -0.125f}, {0, 0, 0.5f}},
        {UpAxis::minusX, {-0.125f, -0.25f, 0.5f}, {0.5f, 0, 0}},
        {UpAxis::minusY, {-0.5f, -0.125f, 0.25f}, {0, 0.5f, 0}},
        {UpAxis::minusZ, {-0.5f, 0.25f, 0.125f}, {0, 0, -0.5f}},
    };
    for (const Case& c : cases) {
        Scene scene;
        ASSERT_EQ(buildModelScene(scene, boxModel(), c.up).error, "");
        const Vertex& v = scene.objects[0].corners(0)[0];
        const std::string name(upAxisName(c.up));
        EXPECT_EQ(v.position.x, c.corner[0]) << name;
        EXPECT_EQ(v.position.y, c.corner[1]) << name;
        EXPECT_EQ(v.position.z, c.corner[2]) << name;
        EXPECT_EQ(v.normal.x, c.normal[0]) << name;
        EXPECT_EQ(v.normal.y, c.normal[1]) << name;
        EXPECT_EQ(v.normal.z, c.normal[2]) << name;
        // The file's up axis, through the same placement, is +Z.
        const Vector4 up = transform(upToZ(c.up), [&] {
            switch (c.up) {
            case UpAxis::x: return Vector4{1, 0, 0, 0};
            case UpAxis::y: return Vector4{0, 1, 0, 0};
            case UpAxis::z: return Vector4{0, 0, 1, 0};
            case UpAxis::minusX: return Vector4{-1, 0, 0, 0};
            case UpAxis::minusY: return Vector4{0, -1, 0, 0};
            case UpAxis::minusZ: return Vector4{0, 0, -1, 0};
            }
            return Vector4{};
        }());
        EXPECT_EQ(up.x, 0.0f) << name;
        EXPECT_EQ(up.y, 0.0f) << name;
        EXPECT_EQ(up.z, 1.0f) << name;
        const Matrix4 r = upToZ(c.up);
        const float det = r(0, 0) * (r(1, 1) * r(2, 2) - r(1, 2) * r(2, 1)) -
                          r(0, 1) * (r(1, 0) * r(2, 2) - r(1, 2) * r(2, 0)) +
                          r(0, 2) * (r(1, 0) * r(2, 1) - r(1, 1) * r(2, 0));
        EXPECT_EQ(det, 1.0f) << name;
    }
}

TEST(ModelScene, UpAxisNamesReadBackAndStepRound) {
    UpAxis axis = UpAxis::x;
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(upAxisNamed(upAxisName(axis)), axis);
        axis = nextUpAxis(axis);
    }
    EXPECT_EQ(axis, UpAxis::x);
    EXPECT_EQ(upAxisNamed("-Z"), UpAxis::minusZ);
    for (const char* bad : {"", "+y", "w", "-", "yy", "z "}) EXPECT_EQ(upAxisNamed(bad), std::nullopt) << bad;
}

// Each corner gets its own vertex's colour, in range; a mesh without colours keeps white corners and its
// material.
TEST(ModelScene, VertexColoursGoToTheirCorners) {
    ImportedModel m = boxModel();
    m.meshes[0].colors = {{{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}, {{2, -1, nan}}};
    m.meshes.push_back(boxModel().meshes[0]);
    Scene scene;
    ASSERT_EQ(buildModelScene(scene, m, UpAxis::y).error, "");
    ASSERT_EQ(scene.objects.size(), 2u);
    const SceneObject& colored = scene.objects[0];
    EXPECT_TRUE(colored.vertexColors);
    // Triangles 0 1 2 and 0 2 3.
    const Color expected[2][3] = {{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}}, {{1, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 1}}};
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(colored.colorOf(3 * p + k), expected[p][k]) << p << " " << k;
    EXPECT_EQ(colored.colors.size(), colored.vertices.size());
    EXPECT_FALSE(scene.objects[1].vertexColors);
    // Nothing stored for an object without vertex colours.
    EXPECT_TRUE(scene.objects[1].colors.empty());
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(scene.objects[1].colorOf(k), (Color{1, 1, 1, 1}));
}

TEST(ModelScene, TrianglesWithANonFiniteCornerAreDroppedWithOneWarning) {
    ImportedModel m = boxModel();
    m.meshes[0].vertices.push_back(vertex(nan, 0, 0));
    m.meshes[0].vertices.push_back(vertex(0, std::numeric_limits<float>::infinity(), 0));
    m.meshes[0].indices.insert(m.meshes[0].indices.end(), {0, 1, 4, 5, 1, 2, 4, 5, 0});
    Scene scene;
    const ModelLoad out = buildModelScene(scene, m, UpAxis::y);
    EXPECT_EQ(out.triangles, 2);
    ASSERT_EQ(out.warnings, std::vector<std::string>{"3 triangles with a non-finite corner dropped"});
    // The box is placed as without them.
    EXPECT_EQ(scene.objects[0].corners(0)[0].position.x, -0.5f);
}

TEST(ModelScene, NothingUsableLeavesTheSceneUntouched) {
    ImportedModel m = boxModel();
    for (ImportedVertex& v : m.meshes[0].vertices) v.position[1] = nan;
    Scene scene;
    initScene(scene);
    EXPECT_EQ(buildModelScene(scene, m, UpAxis::y).error, "no triangle with finite corners");
    EXPECT_EQ(scene.objects.size(), 1u);
    EXPECT_FALSE(scene.lightingEnabled);
}

// Made for repeating textures: a triangle mapped to s in [5, 6] shows what [0, 1] shows.
TEST(ModelScene, TextureCoordinatesMoveByWholePeriodsPerTriangle) {
    ImportedModel m = boxModel();
    const float uv[4][2] = {{5, 1}, {6, 1}, {6, 1.19209e-07f}, {-0.5f, nan}};
    for (int k = 0; k < 4; ++k) {
        m.meshes[0].vertices[k].texCoord[0] = uv[k][0];
        m.meshes[0].vertices[k].texCoord[1] = uv[k][1];
    }
    Scene scene;
    ASSERT_EQ(buildModelScene(scene, m, UpAxis::y).error, "");
    const float expected[2][3][2] = {{{0, 1}, {1, 1}, {1, 1.19209e-07f}}, {{6, 1}, {7, 1.19209e-07f}, {0.5f, 0}}};
    for (int p = 0; p < 2; ++p)
        for (int k = 0; k < 3; ++k) {
            const Vertex& v = scene.objects[0].corners(p)[k];
            EXPECT_EQ(v.s, expected[p][k][0]) << p << " " << k;
            EXPECT_EQ(v.t, expected[p][k][1]) << p << " " << k;
        }
}

TEST(ModelScene, UnusableNormalsFallBackToTheFaceNormal) {
    ImportedModel m;
    m.materials.emplace_back();
    ImportedMesh mesh;
    // A triangle in the file's y = 0 plane, wound so its face normal is +y, which becomes +z.
    mesh.vertices = {vertex(0, 0, 0, 0, 0, 0), vertex(0, 0, 1, nan, 0, 0), vertex(1, 0, 0, 1e-38f, 0, 0)};
    mesh.indices = {0, 1, 2};
    m.meshes.push_back(mesh);
    Scene scene;
    ASSERT_EQ(buildModelScene(scene, m, UpAxis::y).error, "");
    for (const Vertex& v : scene.objects[0].corners(0)) {
        EXPECT_EQ(v.normal.x, 0.0f);
        EXPECT_EQ(v.normal.y, 0.0f);
        EXPECT_GT(v.normal.z, 0.0f);
    }
}

TEST(ModelScene, TexturesAreResampledAndUnreadableOnesLeaveTheObjectUntextured) {
    ImportedModel m = boxModel();
    ImportedImage color;
    color.name = "c.png";
    color.width = 3;
    color.height = 2;
    color.channels = 3;
    color.bytes.assign(18, 100);
    ImportedImage broken;
    broken.name = "b.png";
    broken.problem = "no such file";
    m.images = {color, broken};
    m.materials[0].colorImage = 0;
    m.materials.push_back(m.materials[0]);
    m.materials[1].colorImage = 1;
    m.meshes.push_back(m.meshes[0]);
    m.meshes[1].material = 1;
    Scene scene;
    const ModelLoad out = buildModelScene(scene, m, UpAxis::y);
    ASSERT_EQ(out.warnings,
              std::vector<std::string>{"texture \"b.png\" cannot be used: no such file; drawn untextured"});
    ASSERT_EQ(scene.objects.size(), 2u);
    const Texture* t = scene.objects[0].colorTexture;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 4);
    EXPECT_EQ(t->height, 2);
    EXPECT_EQ(scene.objects[1].colorTexture, nullptr);
    EXPECT_EQ(scene.colorTexture, nullptr);
}


// Corners made of one vertex of the file are marked as one, so that the vertex stage transforms it once, but only
// where they agree to the bit: a triangle whose texture moved by other whole periods, or whose face normal stands
// in for an unusable one, keeps its own. A file that repeats each vertex per triangle is matched by the bits.
TEST(ModelScene, CornersOfOneVertexAreMarkedSharedWhereTheyAgreeToTheBit) {
    struct Case {
        const char* name;
        std::function<void(ImportedMesh&)> change;
        std::vector<std::uint32_t> sameAs;
    };
    // Each triangle with corners of its own, as some importers give them.
    const auto unindexed = [](ImportedMesh& mesh) {
        const std::vector<ImportedVertex> shared = mesh.vertices;
        mesh.vertices.clear();
        for (std::uint32_t& index : mesh.indices) {
            mesh.vertices.push_back(shared[index]);
            index = static_cast<std::uint32_t>(mesh.vertices.size() - 1);
        }
    };
    const Case cases[] = {
        {"indexed", [](ImportedMesh&) {}, {0, 1, 2, 0, 2, 5}},
        {"texture moved by another period for the second triangle",
         [](ImportedMesh& mesh) { mesh.vertices[3].texCoord[0] = -0.5f; }, {0, 1, 2, 3, 4, 5}},
        // The box folded along its diagonal, its first corner's normal unusable: two face normals for it.
        {"face normals in place of an unusable one",
         [](ImportedMesh& mesh) {
             mesh.vertices[0].normal[2] = 0;
             mesh.vertices[3].position[2] = 1;
         },
         {0, 1, 2, 3, 2, 5}},
        {"every triangle its own corners", unindexed, {0, 1, 2, 0, 2, 5}},
        {"own corners with a colour that differs",
         [&](ImportedMesh& mesh) {
             mesh.colors = {{{1, 0, 0}}, {{0, 1, 0}}, {{0, 0, 1}}, {{1, 1, 0}}};
             unindexed(mesh);
             mesh.colors.clear();
             for (const float c : {0.f, 0.25f, 0.5f, 0.f, 0.75f, 1.f}) mesh.colors.push_back({{c, c, c}});
         },
         {0, 1, 2, 0, 4, 5}},
    };
    for (const Case& c : cases) {
        ImportedModel m = boxModel();
        c.change(m.meshes[0]);
        Scene scene;
        ASSERT_EQ(buildModelScene(scene, m, UpAxis::y).error, "") << c.name;
        const SceneObject& object = scene.objects[0];
        EXPECT_EQ(std::vector<std::uint32_t>(object.sameAs.entries().begin(), object.sameAs.entries().end()), c.sameAs)
            << c.name;
        for (std::size_t k = 0; k < object.sameAs.size(); ++k) {
            if (object.sameAs[k] == k) continue;
            EXPECT_TRUE(object.sameCorner(object.sameAs[k], k)) << c.name << ", corner " << k;
        }
    }
}

} // namespace

} // namespace rv
