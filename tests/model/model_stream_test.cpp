/*
 * Checks the binary stream that carries an imported model. writeImportedModel fills a VectorSink,
 * readImportStream reads the bytes back from a MemorySource under StreamLimits, and the result's
 * kind tells a model, a reported import failure and a malformed stream apart. The round trips
 * check that images, a failed image's problem, materials, meshes, vertex colours and the up axis
 * come back unchanged. The hostile cases overwrite single words at byte offsets worked out from
 * smallModel's layout, so those offsets must change with any change to smallModel or to the
 * stream's layout.
 */
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/model_stream.h"

namespace rv {

namespace {

// One image, one material using it, one mesh of two triangles.
ImportedModel smallModel() {
    // The second image carries only a problem, so the stream must also carry an image that failed
    // to load; each vertex's t coordinate equals its number, which the round trip checks on vertex
    // 3.
    ImportedModel m;
    ImportedImage image;
    image.name = "a.png";
    image.width = 2;
    image.height = 1;
    image.channels = 3;
    image.bytes = {1, 2, 3, 4, 5, 6};
    m.images.push_back(image);
    ImportedImage missing;
    missing.name = "gone.png";
    missing.problem = "no such file";
    m.images.push_back(missing);
    ImportedMaterial material;
    material.colorImage = 0;
    m.materials.push_back(material);
    ImportedMesh mesh;
    for (int k = 0; k < 4; ++k) mesh.vertices.push_back({{float(k), 0, 0}, {0, 0, 1}, {0, float(k)}});
    mesh.indices = {0, 1, 2, 0, 2, 3};
    m.meshes.push_back(mesh);
    return m;
}

std::vector<std::uint8_t> streamOf(const ImportedModel& m) {
    VectorSink sink;
    writeImportedModel(sink, m);
    return sink.bytes;
}

// Defaults to StreamLimits{}, so only the tests that set a limit run into one.
StreamResult read(const std::vector<std::uint8_t>& bytes, const StreamLimits& limits = {}) {
    MemorySource source(bytes);
    return readImportStream(source, limits);
}

// Byte offsets of fields in the small model's stream, for overwriting them.
constexpr std::size_t upAxisAt = 8;
// The header word sits at 0, the result kind at 4 and the up axis at 8, so the image count comes
// at 12.
constexpr std::size_t imageCountAt = 12;
// 12 + 4 + 4 + 5 + 4 = 29: past the image count, the name length word, the five bytes of "a.png"
// and one more word; height and channel count follow at +4 and +8.
constexpr std::size_t firstImageWidthAt = imageCountAt + 4 + 4 + 5 + 4;

// Counted back from the end, 4 + 24 + 4 + 4 + 128 + 4 + 4 = 172 bytes, this is the mesh's material
// word; each vertex takes 32 bytes, eight floats for position, normal and texture coordinate, and
// the vertex count follows at +4.
std::size_t meshAt(const std::vector<std::uint8_t>& bytes) {
    // The mesh section is the last: count, material, vertex count, 4 vertices, colour flag (0), triangle count,
    // 6 indices, end mark.
    return bytes.size() - 4 - 6 * 4 - 4 - 4 - 4 * 32 - 4 - 4;
}
// From the material word: 4 for the material and 4 for the vertex count, then 128 bytes of
// vertices, so the flag sits at 136, the triangle count at 140 and the first index at 144.
constexpr std::size_t colorFlagAfterMesh = 8 + 4 * 32;
constexpr std::size_t trianglesAfterMesh = colorFlagAfterMesh + 4;

// Overwrites four bytes in place, so the stream keeps its length and only the one field changes.
void putWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    std::memcpy(&bytes[at], &value, 4);
}

TEST(ModelStream, RoundTripKeepsEverything) {
    const ImportedModel m = smallModel();
    const StreamResult r = read(streamOf(m));
    ASSERT_EQ(r.kind, StreamResult::Kind::model) << r.message;
    ASSERT_EQ(r.model.images.size(), 2u);
    EXPECT_EQ(r.model.images[0].bytes, m.images[0].bytes);
    EXPECT_EQ(r.model.images[1].problem, "no such file");
    EXPECT_EQ(r.model.materials[0].colorImage, 0);
    EXPECT_EQ(r.model.materials[0].heightImage, -1);
    ASSERT_EQ(r.model.meshes.size(), 1u);
    EXPECT_EQ(r.model.meshes[0].indices, m.meshes[0].indices);
    EXPECT_EQ(r.model.meshes[0].vertices[3].texCoord[1], 3.0f);
    EXPECT_TRUE(r.model.meshes[0].colors.empty());
    EXPECT_EQ(r.model.up, UpAxis::y);
}

TEST(ModelStream, RoundTripKeepsVertexColoursAndTheUpAxis) {
    ImportedModel m = smallModel();
    m.up = UpAxis::minusZ;
    m.meshes[0].colors = {{{1, 0, 0}}, {{0, 0.5f, 0}}, {{0, 0, 0.25f}}, {{0.125f, 1, 1}}};
    m.meshes.push_back(smallModel().meshes[0]);
    const StreamResult r = read(streamOf(m));
    ASSERT_EQ(r.kind, StreamResult::Kind::model) << r.message;
    EXPECT_EQ(r.model.up, UpAxis::minusZ);
    ASSERT_EQ(r.model.meshes.size(), 2u);
    ASSERT_EQ(r.model.meshes[0].colors.size(), 4u);
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(r.model.meshes[0].colors[k].rgb[c], m.meshes[0].colors[k].rgb[c]);
    EXPECT_TRUE(r.model.meshes[1].colors.empty());
}

TEST(ModelStream, FailureCarriesItsReason) {
    VectorSink sink;
    writeImportFailure(sink, "unknown file format");
    const StreamResult r = read(sink.bytes);
    EXPECT_EQ(r.kind, StreamResult::Kind::importFailed);
    EXPECT_EQ(r.message, "unknown file format");
}

// Every proper prefix, from zero bytes to one short of the whole, must be reported malformed and
// never read as a model.
TEST(ModelStream, EveryTruncationIsMalformed) {
    const std::vector<std::uint8_t> whole = streamOf(smallModel());
    for (std::size_t n = 0; n < whole.size(); ++n) {
        const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(read(cut).kind, StreamResult::Kind::malformed) << n << " bytes";
    }
}

// Values are not the reader's business: NaNs pass through to the scene builder, which drops their triangles.
TEST(ModelStream, NonFiniteValuesPassThrough) {
    ImportedModel m = smallModel();
    m.meshes[0].vertices[1].position[0] = std::numeric_limits<float>::quiet_NaN();
    m.materials[0].shininess = std::numeric_limits<float>::infinity();
    const StreamResult r = read(streamOf(m));
    ASSERT_EQ(r.kind, StreamResult::Kind::model) << r.message;
    EXPECT_TRUE(std::isnan(r.model.meshes[0].vertices[1].position[0]));
}

// One corruption of smallModel's stream: name becomes the test's name, edit changes the bytes in
// place, and message is a piece that the refusal's text must contain.
struct Hostile {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> edit;
    const char* message;
};

class ModelStreamHostile : public ::testing::TestWithParam<Hostile> {};

// A refusal must also leave the result's model with no meshes and no images, so nothing half read
// reaches the caller.
TEST_P(ModelStreamHostile, IsRefusedWithAReason) {
    std::vector<std::uint8_t> bytes = streamOf(smallModel());
    GetParam().edit(bytes);
    const StreamResult r = read(bytes);
    EXPECT_EQ(r.kind, StreamResult::Kind::malformed);
    EXPECT_NE(r.message.find(GetParam().message), std::string::npos) << r.message;
    EXPECT_TRUE(r.model.meshes.empty() && r.model.images.empty());
}

// meshAt(b) - 12 and meshAt(b) - 8 are the material's colour and height image words, just before
// the mesh count; 0xfffffffe read as signed is -2, below the -1 that means no image.
const Hostile hostileCases[] = {
    {"BadHeader", [](auto& b) { b[0] = 'X'; }, "no stream header"},
    {"UnknownKind", [](auto& b) { putWord(b, 4, 7); }, "unknown result kind"},
    {"HugeImageCount", [](auto& b) { putWord(b, imageCountAt, 0xffffffffu); }, "too many images"},
    {"HugeImageWidth", [](auto& b) { putWord(b, firstImageWidthAt, 1u << 30); }, "an image of"},
    {"ZeroImageHeight", [](auto& b) { putWord(b, firstImageWidthAt + 4, 0); }, "an image of"},
    {"TwoChannelImage", [](auto& b) { putWord(b, firstImageWidthAt + 8, 2); }, "2 channels"},
    // Announces 4 G vertices and sends 4: must fail at the end of the bytes, not at an allocation.
    {"HugeVertexCountShortData", [](auto& b) { putWord(b, meshAt(b) + 4, 0xfffffff0u); }, "too many vertices"},
    {"VertexCountBeyondData", [](auto& b) { putWord(b, meshAt(b) + 4, 1000); }, "ends inside"},
    {"HugeTriangleCount", [](auto& b) { putWord(b, meshAt(b) + trianglesAfterMesh, 0xffffffffu); }, "too many triangles"},
    {"IndexOutOfRange", [](auto& b) { putWord(b, meshAt(b) + trianglesAfterMesh + 8, 4); }, "names vertex 4 of 4"},
    {"UnknownUpAxis", [](auto& b) { putWord(b, upAxisAt, 6); }, "up axis 6"},
    {"ColourFlagNeitherZeroNorOne", [](auto& b) { putWord(b, meshAt(b) + colorFlagAfterMesh, 2); }, "vertex colour flag 2"},
    // Colours announced but not sent: the triangles are read as colours and the stream ends inside them.
    {"ColoursAnnouncedNotSent", [](auto& b) { putWord(b, meshAt(b) + colorFlagAfterMesh, 1); }, "ends inside"},
    {"MaterialOutOfRange", [](auto& b) { putWord(b, meshAt(b), 1); }, "names material 1 of 1"},
    {"ImageIndexOutOfRange", [](auto& b) { putWord(b, meshAt(b) - 12, 2); }, "names image 2 of 2"},
    {"ImageIndexBelowNone", [](auto& b) { putWord(b, meshAt(b) - 12, 0xfffffffeu); }, "names image -2"},
    {"HeightMapWithColourChannels", [](auto& b) { putWord(b, meshAt(b) - 8, 0); }, "wrong channel count"},
    {"TrailingBytes", [](auto& b) { b.push_back(0); }, "bytes after the end mark"},
    {"NoEndMark", [](auto& b) { b[b.size() - 1] = 'X'; }, "no end mark"},
    {"HugeText", [](auto& b) { putWord(b, imageCountAt + 4, 0x7fffffffu); }, "too many image name"},
};

// The generator names each instance after its case, so case names may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ModelStreamHostile, ::testing::ValuesIn(hostileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each mesh has two triangles and the image 2 x 1 x 3 = 6 bytes: a triangle limit of 3 passes
// either mesh alone and is exceeded only by their sum of 4, and an imageBytes limit of 5 is
// exceeded by that one image.
TEST(ModelStream, SummedLimitsHoldAcrossMeshes) {
    ImportedModel m = smallModel();
    m.meshes.push_back(m.meshes[0]);
    StreamLimits limits;
    limits.triangles = 3;
    EXPECT_EQ(read(streamOf(m), limits).message, "too many triangles");
    limits = {};
    limits.imageBytes = 5;
    EXPECT_EQ(read(streamOf(m), limits).message, "more image data than allowed");
}

} // namespace

} // namespace rv
