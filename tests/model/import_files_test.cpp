#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <unistd.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/load_model.h"

namespace rv {

namespace {

const std::string fixtures = RV_MODEL_FIXTURES;
const std::string assimpModels = RV_ASSIMP_MODELS;

struct Box {
    float lo[3] = {INFINITY, INFINITY, INFINITY};
    float hi[3] = {-INFINITY, -INFINITY, -INFINITY};
};

Box boundsOf(const Scene& scene) {
    Box b;
    for (const SceneObject& o : scene.objects)
        for (const Polygon& p : o.polygons)
            for (const Vertex& v : o.corners(p)) {
                const float c[3] = {v.position.x, v.position.y, v.position.z};
                for (int k = 0; k < 3; ++k) {
                    b.lo[k] = std::min(b.lo[k], c[k]);
                    b.hi[k] = std::max(b.hi[k], c[k]);
                }
            }
    return b;
}

long triangleCount(const Scene& scene) {
    long n = 0;
    for (const SceneObject& o : scene.objects)
        for (const Polygon& p : o.polygons) {
            EXPECT_EQ(o.corners(p).size(), 3u);
            ++n;
        }
    return n;
}

// Centred, largest side 1 (to float rounding of the placement).
void expectPlaced(const Scene& scene) {
    const Box b = boundsOf(scene);
    float largest = 0;
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(b.lo[k] + b.hi[k], 0.0f, 1e-5f) << "axis " << k;
        largest = std::max(largest, b.hi[k] - b.lo[k]);
    }
    EXPECT_NEAR(largest, 1.0f, 1e-5f);
}

TEST(ImportFiles, CubeWithMaterialTextureAndHeightMap) {
    Scene scene;
    const ModelLoad load = loadModel(scene, fixtures + "/cube.obj");
    ASSERT_EQ(load.error, "");
    EXPECT_TRUE(load.warnings.empty());
    EXPECT_EQ(load.triangles, 12);
    ASSERT_EQ(scene.objects.size(), 1u);
    EXPECT_EQ(triangleCount(scene), 12);
    // x 1..3, y 0..1, z -0.5..0: x keeps its axis, the file's z becomes -y and its y becomes z.
    const Box b = boundsOf(scene);
    const float lo[3] = {-0.5f, -0.125f, -0.25f}, hi[3] = {0.5f, 0.125f, 0.25f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(b.lo[k], lo[k]) << k;
        EXPECT_EQ(b.hi[k], hi[k]) << k;
    }
    const SceneObject& o = scene.objects[0];
    EXPECT_EQ(o.diffuse.r, 0.5f);
    EXPECT_EQ(o.diffuse.g, 0.25f);
    EXPECT_EQ(o.diffuse.b, 1.0f);
    EXPECT_EQ(o.specular.g, 0.3f);
    EXPECT_EQ(o.shininess, 128);
    // Found beside the model though written "tex\cube.png"; bottom row first.
    ASSERT_NE(o.colorTexture, nullptr);
    EXPECT_EQ(o.colorTexture->width, 2);
    EXPECT_EQ(o.colorTexture->channels, 3);
    EXPECT_EQ(*o.colorTexture->texel(0, 0, 2), 1.0f);  // blue, the image's bottom left
    EXPECT_EQ(*o.colorTexture->texel(1, 1, 1), 1.0f);  // green, its top right
    ASSERT_NE(o.bumpMap, nullptr);
    EXPECT_EQ(o.bumpMap->channels, 1);
    EXPECT_EQ(*o.bumpMap->texel(1, 0, 0), 1.0f);
    EXPECT_EQ(*o.bumpMap->texel(0, 1, 0), 0.0f);
    // Every corner's normal is one of the six face directions, scaled by 1/2 like the positions.
    for (const Polygon& p : o.polygons)
        for (const Vertex& v : o.corners(p))
            EXPECT_FLOAT_EQ(std::abs(v.normal.x) + std::abs(v.normal.y) + std::abs(v.normal.z), 0.5f);
    EXPECT_TRUE(scene.lightingEnabled);
}

TEST(ImportFiles, GltfWithEmbeddedTexture) {
    Scene scene;
    const ModelLoad load = loadModel(scene, fixtures + "/embedded.gltf");
    ASSERT_EQ(load.error, "");
    EXPECT_EQ(triangleCount(scene), 2);
    const Texture* t = scene.objects.at(0).colorTexture;
    ASSERT_NE(t, nullptr);
    // 3 x 1 texels stored as 4 x 1.
    EXPECT_EQ(t->width, 4);
    EXPECT_EQ(t->height, 1);
    EXPECT_EQ(*t->texel(0, 0, 0), static_cast<float>(10 / 255.0));
    EXPECT_EQ(*t->texel(3, 0, 2), static_cast<float>(90 / 255.0));
    // A 2 x 4 quad in the file's ground plane now stands in z = 0 facing +z.
    const Box b = boundsOf(scene);
    EXPECT_EQ(b.lo[2], 0.0f);
    EXPECT_EQ(b.hi[2], 0.0f);
    EXPECT_EQ(b.hi[0] - b.lo[0], 0.5f);
    EXPECT_EQ(b.hi[1] - b.lo[1], 1.0f);
    for (const Vertex& v : scene.objects[0].corners(0)) EXPECT_GT(v.normal.z, 0.0f);
}

TEST(ImportFiles, PlyWithoutNormalsGetsSmoothOnes) {
    Scene scene;
    ASSERT_EQ(loadModel(scene, fixtures + "/tent.ply").error, "");
    ASSERT_EQ(triangleCount(scene), 2);
    // Along the ridge the two faces' normals are averaged: straight up the file's +y, our +z.
    for (const Polygon& p : scene.objects[0].polygons)
        for (const Vertex& v : scene.objects[0].corners(p)) {
            const float len = std::sqrt(v.normal.x * v.normal.x + v.normal.y * v.normal.y + v.normal.z * v.normal.z);
            EXPECT_GT(len, 0.0f);
            if (v.position.z > 0.49f) {
                EXPECT_NEAR(v.normal.x / len, 0.0f, 1e-6f);
                EXPECT_NEAR(v.normal.z / len, 1.0f, 1e-6f);
            }
        }
}

// Assimp's triangles, as they are, whatever they cover: the two renderers must draw the same ones.
// (Assimp 5.2 fans this L, as written, partly across its notch; in other vertex orders it does not.)
TEST(ImportFiles, ConcaveFaceBecomesAssimpsTriangles) {
    Scene scene;
    ASSERT_EQ(loadModel(scene, fixtures + "/concave.obj").error, "");
    ASSERT_EQ(triangleCount(scene), 4);
    // Every corner is one of the face's six, in the x-z plane: (x, y) -> ((x - 1) / 2, 0, (y - 1) / 2).
    for (const Polygon& p : scene.objects[0].polygons)
        for (const Vertex& v : scene.objects[0].corners(p)) {
            const float x = v.position.x * 2 + 1, y = v.position.z * 2 + 1;
            EXPECT_EQ(v.position.y, 0.0f);
            EXPECT_TRUE((y == 0 && (x == 0 || x == 2)) || (y == 1 && (x == 2 || x == 1)) || (y == 2 && (x == 1 || x == 0)))
                << x << " " << y;
        }
}

TEST(ImportFiles, LinesAndPointsAreDropped) {
    Scene scene;
    ASSERT_EQ(loadModel(scene, fixtures + "/mixed.obj").error, "");
    EXPECT_EQ(triangleCount(scene), 1);
    // Placed by the triangle alone, not by the points and lines far away.
    expectPlaced(scene);
    Scene none;
    EXPECT_EQ(loadModel(none, fixtures + "/lines.obj").error, fixtures + "/lines.obj: no triangles in the file");
}

TEST(ImportFiles, AnUnreadableTextureIsOneWarningAndTheObjectIsUntextured) {
    Scene scene;
    const std::string path = fixtures + "/lost_texture.obj";
    const ModelLoad load = loadModel(scene, path);
    ASSERT_EQ(load.error, "");
    ASSERT_EQ(load.warnings,
              std::vector<std::string>{path + ": texture \"C:\\textures\\gone.png\" cannot be used: not found beside "
                                              "the model; drawn untextured"});
    EXPECT_EQ(scene.objects.at(0).colorTexture, nullptr);
}

struct RealModel {
    const char* path;
    long triangles;
    std::size_t objects;
    std::size_t textures;
};

class ImportRealModels : public ::testing::TestWithParam<RealModel> {};

TEST_P(ImportRealModels, LoadWholeAndPlaced) {
    Scene scene;
    // Under the viewer's default ceiling, its window counted at 4K.
    const ModelLoad load = loadModel(scene, assimpModels + "/" + GetParam().path, {}, {defaultMemoryCeiling(), 3840 * 2160});
    ASSERT_EQ(load.error, "");
    EXPECT_TRUE(load.warnings.empty()) << load.warnings.front();
    EXPECT_EQ(load.triangles, GetParam().triangles);
    EXPECT_EQ(triangleCount(scene), GetParam().triangles);
    EXPECT_EQ(scene.objects.size(), GetParam().objects);
    EXPECT_EQ(scene.textures.size(), GetParam().textures);
    expectPlaced(scene);
}

// The spider's material library names its textures ".\SpiderTex.jpg"; the engine's
// 121 496 triangles count every placed instance of its shared parts.
const RealModel realModels[] = {
    {"OBJ/spider.obj", 1368, 4, 5},
    {"Collada/duck.dae", 4212, 1, 1},
    {"glTF2/BoxTextured-glTF/BoxTextured.gltf", 12, 1, 1},
    {"glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb", 121496, 34, 0},
};

INSTANTIATE_TEST_SUITE_P(Files, ImportRealModels, ::testing::ValuesIn(realModels), [](const auto& info) {
    std::string name = info.param.path;
    name = name.substr(name.find('/') + 1);
    name = name.substr(0, name.find_first_of("-."));
    return name;
});

struct BadFile {
    const char* path;
    const char* reason;
};

class ImportBadFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(ImportBadFiles, EndInOneLineNamingTheFile) {
    const std::string path = GetParam().path[0] == '/' ? GetParam().path : assimpModels + "/" + GetParam().path;
    Scene scene;
    initScene(scene);
    const auto start = std::chrono::steady_clock::now();
    const ModelLoad load = loadModel(scene, path);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(load.error, path + ": " + GetParam().reason);
    EXPECT_LT(seconds, ImportLimits{}.seconds + 1);
    // The built-in scene is still there: nothing of the file went in.
    EXPECT_EQ(scene.objects.size(), 1u);
    EXPECT_FALSE(scene.lightingEnabled);
}

const BadFile badFiles[] = {
    {"invalid/OutOfMemory.off", "out of memory (the import may use 2048 MiB; --import-memory sets the limit)"},
    {"invalid/empty.3ds", "the file is empty"},
    {"invalid/empty.ase", "the file is empty"},
    {"invalid/empty.lwo", "the file is empty"},
    {"invalid/empty.md5mesh", "the file is empty"},
    {"invalid/empty.obj", "the file is empty"},
    {"invalid/empty.off", "the file is empty"},
    {"invalid/empty.ply", "the file is empty"},
    {"invalid/empty.raw", "the file is empty"},
    {"invalid/empty.smd", "the file is empty"},
    {"invalid/empty.x", "the file is empty"},
    {"invalid/emptyIrrMesh.xml", "a damaged or truncated .xml file: IRRMESH: Unable to read a mesh from this file"},
    {"invalid/malformed.obj", "a damaged or truncated .obj file: OBJ: Invalid face index."},
    {"invalid/readme.txt", "unknown file format: .txt files are not a format Assimp 5.2 reads"},
    // Without the extension check Assimp tries its readers in turn and reports the last one's complaint
    // (here about Blender's magic bytes).
    {"WRL/Wuson.wrl", "unknown file format: .wrl files are not a format Assimp 5.2 reads"},
    {RV_MODEL_FIXTURES "/points.ply", "no triangles in the file"},
    {RV_MODEL_FIXTURES "/lines.obj", "no triangles in the file"},
    {"invalid/no-such-file.obj", "cannot open: No such file or directory"},
    {"invalid", "is a directory"},
    {"/dev/zero", "not a regular file"},
};

INSTANTIATE_TEST_SUITE_P(Files, ImportBadFiles, ::testing::ValuesIn(badFiles), [](const auto& info) {
    std::string name = info.param.path;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

// A file that names a material that does not exist still loads, with the default material.
TEST(ImportFiles, MissingMaterialLoadsWithTheDefault) {
    Scene scene;
    const ModelLoad load = loadModel(scene, assimpModels + "/invalid/malformed2.obj");
    ASSERT_EQ(load.error, "");
    EXPECT_EQ(load.triangles, 10);
}

TEST(ImportFiles, BeyondTheStreamLimitsTheImportSaysWhy) {
    const std::string cube = fixtures + "/cube.obj";
    ImportLimits limits;
    limits.stream.triangles = 11;
    Scene scene;
    EXPECT_EQ(loadModel(scene, cube, limits).error,
              cube + ": 12 triangles on 24 vertices, more than the 11 and 16777216 allowed");
    // A texture too large is one warning, not a lost model.
    limits = {};
    limits.stream.imageSide = 1;
    const ModelLoad load = loadModel(scene, cube, limits);
    ASSERT_EQ(load.error, "");
    ASSERT_EQ(load.warnings.size(), 2u);
    EXPECT_EQ(load.warnings[0], cube + ": texture \"tex\\cube.png\" cannot be used: 2 x 2 texels, more than 1 a side; "
                                       "drawn untextured");
    EXPECT_EQ(scene.objects.at(0).colorTexture, nullptr);
}

// A real file cut short, as a failed download leaves it: the message names its format and says it is damaged,
// rather than "unknown file format".
TEST(ImportFiles, TruncatedFilesOfKnownFormatsSaySo) {
    struct Cut {
        const char* path;
        double keep;
        const char* extension;
    };
    const Cut cuts[] = {
        {"glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb", 0.5, ".glb"},
        {"glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb", 0.01, ".glb"},
        {"glTF2/BoxTextured-glTF/BoxTextured.gltf", 0.5, ".gltf"},
        {"STL/Spider_binary.stl", 0.5, ".stl"},
        {"3DS/test1.3ds", 0.5, ".3ds"},
        {"BLEND/HUMAN.blend", 0.5, ".blend"},
        {"FBX/box.fbx", 0.5, ".fbx"},
        {"Collada/duck.dae", 0.5, ".dae"},
        {"X/Testwuson.X", 0.5, ".x"},
    };
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("rv-truncated-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const Cut& cut : cuts) {
        const std::string from = assimpModels + "/" + cut.path;
        std::ifstream in(from, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * cut.keep));
        const std::string to = (dir / std::filesystem::path(cut.path).filename()).string();
        std::ofstream(to, std::ios::binary) << bytes;
        Scene scene;
        const std::string error = loadModel(scene, to).error;
        EXPECT_EQ(error.rfind(to + ": a damaged or truncated " + cut.extension + " file: ", 0), 0u) << error;
    }
    std::filesystem::remove_all(dir);
}

// Vertex colours of our own, with exact values, from both kinds of file that carry them.
TEST(ImportFiles, VertexColoursReachTheCorners) {
    struct File {
        const char* name;
        Color corners[3];
    };
    const File files[] = {
        {"colored.obj", {{1, 0, 0, 1}, {0, 0.5f, 0, 1}, {0.25f, 0.25f, 1, 1}}},
        {"colored.ply", {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}}},
    };
    for (const File& file : files) {
        Scene scene;
        const ModelLoad load = loadModel(scene, fixtures + "/" + file.name);
        ASSERT_EQ(load.error, "") << file.name;
        ASSERT_EQ(triangleCount(scene), 1) << file.name;
        const SceneObject& o = scene.objects[0];
        EXPECT_TRUE(o.vertexColors) << file.name;
        // Placed: the file's (0, 0, 0), (1, 0, 0), (0, 1, 0) with +Y up become x -0.5, 0.5, -0.5 in turn.
        const float xs[3] = {-0.5f, 0.5f, -0.5f};
        for (int k = 0; k < 3; ++k) {
            const Vertex& v = o.corners(0)[k];
            EXPECT_EQ(v.position.x, xs[k]) << file.name << " " << k;
            EXPECT_EQ(o.colorOf(static_cast<size_t>(k)), file.corners[k]) << file.name << " " << k;
        }
    }
    Scene plain;
    ASSERT_EQ(loadModel(plain, fixtures + "/cube.obj").error, "");
    EXPECT_FALSE(plain.objects[0].vertexColors);
}

// Valve SMD files are Z-up, and Assimp leaves them so: the file's (0, 0, 0), (2, 0, 0), (0, 0, 4) stand up as
// they are, and --up turns them as asked.
TEST(ImportFiles, TheFilesUpAxisOrTheOneAskedForIsTurnedToZ) {
    struct Case {
        std::optional<UpAxis> up;
        float corners[3][3];
    };
    const Case cases[] = {
        {std::nullopt, {{-0.25f, 0, -0.5f}, {0.25f, 0, -0.5f}, {-0.25f, 0, 0.5f}}},
        {UpAxis::z, {{-0.25f, 0, -0.5f}, {0.25f, 0, -0.5f}, {-0.25f, 0, 0.5f}}},
        {UpAxis::y, {{-0.25f, 0.5f, 0}, {0.25f, 0.5f, 0}, {-0.25f, -0.5f, 0}}},
        {UpAxis::minusZ, {{-0.25f, 0, 0.5f}, {0.25f, 0, 0.5f}, {-0.25f, 0, -0.5f}}},
    };
    for (const Case& c : cases) {
        Scene scene;
        const ModelLoad load = loadModel(scene, fixtures + "/z_up.smd", {}, {}, c.up);
        ASSERT_EQ(load.error, "");
        EXPECT_TRUE(load.warnings.empty()) << load.warnings.front();
        EXPECT_EQ(load.fileUp, UpAxis::z);
        const std::string name(c.up ? upAxisName(*c.up) : "the file's");
        const SceneObject& object = scene.objects.at(0);
        const std::span<const Vertex> corners = object.corners(object.polygons.at(0));
        ASSERT_EQ(corners.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            const Vector4& p = corners[k].position;
            EXPECT_EQ(p.x, c.corners[k][0]) << name << " " << k;
            EXPECT_EQ(p.y + 0.0f, c.corners[k][1]) << name << " " << k;
            EXPECT_EQ(p.z, c.corners[k][2]) << name << " " << k;
        }
    }
    Scene obj;
    EXPECT_EQ(loadModel(obj, fixtures + "/cube.obj").fileUp, UpAxis::y);
}

// "TILES.PNG" is Tiles.png on disc, as files written on another system often have it.
TEST(ImportFiles, ATextureNamedInOtherLetterCaseIsFound) {
    Scene scene;
    const ModelLoad load = loadModel(scene, fixtures + "/case/upper.obj");
    ASSERT_EQ(load.error, "");
    EXPECT_TRUE(load.warnings.empty()) << load.warnings.front();
    ASSERT_NE(scene.objects.at(0).colorTexture, nullptr);
    EXPECT_EQ(*scene.objects[0].colorTexture->texel(0, 0, 2), 1.0f);
}

// One warning per texture that still cannot be used, saying why.
TEST(ImportFiles, ATextureThatCannotBeUsedSaysWhy) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("rv-textures-" + std::to_string(::getpid()));
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* problem;
    };
    const Case cases[] = {
        {"missing", [](const fs::path&) {}, "not found beside the model"},
        {"folder", [](const fs::path& png) { fs::create_directory(png); }, "not an image but a folder"},
        {"text", [](const fs::path& png) { std::ofstream(png) << "not an image at all\n"; },
         "not a PNG, JPEG, TGA or BMP image"},
        {"truncated",
         [](const fs::path& png) {
             std::ifstream in(fixtures + "/case/Tiles.png", std::ios::binary);
             std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
             std::ofstream(png, std::ios::binary) << bytes.substr(0, 40);
         },
         "a damaged or truncated image ("},
    };
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(fixtures + "/case/upper.obj", dir / "upper.obj");
        fs::copy_file(fixtures + "/case/upper.mtl", dir / "upper.mtl");
        c.make(dir / "TILES.PNG");
        Scene scene;
        const std::string path = (dir / "upper.obj").string();
        const ModelLoad load = loadModel(scene, path);
        ASSERT_EQ(load.error, "") << c.name;
        ASSERT_EQ(load.warnings.size(), 1u) << c.name;
        EXPECT_EQ(load.warnings[0].rfind(path + ": texture \"TILES.PNG\" cannot be used: " + c.problem, 0), 0u)
            << load.warnings[0];
        EXPECT_EQ(scene.objects.at(0).colorTexture, nullptr) << c.name;
    }
    fs::remove_all(dir);
    // A projection instead of texture coordinates: drawn untextured, not as garbage, and said so.
    Scene scene;
    const std::string lwo = assimpModels + "/LWO/LWO2/MappingModes/earth_spherical_y.lwo";
    const ModelLoad load = loadModel(scene, lwo);
    ASSERT_EQ(load.warnings.size(), 1u);
    EXPECT_NE(load.warnings[0].find("cannot be used: a spherical mapping, which is not drawn"), std::string::npos)
        << load.warnings[0];
}

TEST(ImportFiles, OverTheMemoryCeilingTheSceneIsLeftAsItWas) {
    const std::string cube = fixtures + "/cube.obj";
    Scene scene;
    initScene(scene);
    const ModelLoad load = loadModel(scene, cube, {}, {std::uint64_t(64) << 20, 480 * 480});
    EXPECT_EQ(load.error.rfind(cube + ": the scene would need about ", 0), 0u) << load.error;
    EXPECT_NE(load.error.find(" (12 triangles), over the memory limit of 64 MiB; --max-memory MIB raises it"),
              std::string::npos)
        << load.error;
    ASSERT_EQ(scene.objects.size(), 1u) << "the square stays";
    EXPECT_EQ(scene.objects[0].polygons.size(), 1u);
}

TEST(ImportFiles, TimeCapIsSettable) {
    ImportLimits limits;
    limits.seconds = 0.001;
    Scene scene;
    const std::string path = assimpModels + "/glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb";
    EXPECT_EQ(loadModel(scene, path, limits).error,
              path + ": the import took longer than 0.001 s (--import-time sets the limit)");
}

} // namespace

} // namespace rv
