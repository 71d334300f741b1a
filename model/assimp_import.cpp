#include "model/assimp_import.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include <sys/stat.h>

#include <assimp/Importer.hpp>
#include <assimp/ProgressHandler.hpp>
#include <assimp/commonMetaData.h>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/version.h>

#include "model/image_decode.h"
#include "model/texture_path.h"

namespace rv {

namespace {

constexpr int colorChannels = 3;
constexpr int heightChannels = 1;

std::string oneLine(std::string text) {
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

ImportedImage decodeEmbedded(const aiTexture& texture, int channels) {
    // mHeight 0: a compressed file of mWidth bytes; otherwise raw texels.
    if (texture.mHeight == 0)
        return decodeImageMemory(reinterpret_cast<const std::uint8_t*>(texture.pcData), texture.mWidth, channels);
    return convertBgraImage(reinterpret_cast<const std::uint8_t*>(texture.pcData), static_cast<int>(texture.mWidth),
                            static_cast<int>(texture.mHeight), channels);
}

class ImageTable {
public:
    ImageTable(const std::string& modelPath, const aiScene& scene, const StreamLimits& limits, ImportedModel& model)
        : modelPath_(modelPath), scene_(scene), limits_(limits), model_(model) {}

    // The index of the image for this material slot, decoding it on first use; -1 without one.
    int find(const aiMaterial& material, aiTextureType type, int channels) {
        aiString written;
        aiTextureMapping mapping = aiTextureMapping_UV;
        if (material.GetTexture(type, 0, &written, &mapping) != AI_SUCCESS || written.length == 0) return -1;
        const std::string name = written.C_Str();
        // Only texture coordinates are drawn; a projection the file asks for instead would be drawn as garbage.
        const char* projection = projectionName(mapping);
        const auto key = std::make_pair(name, projection ? -channels : channels);
        if (auto it = known_.find(key); it != known_.end()) return it->second;
        if (model_.images.size() >= limits_.images) return -1;
        ImportedImage image;
        if (projection)
            image.problem = std::string("a ") + projection + " mapping, which is not drawn";
        else
            image = load(name, channels);
        image.name = name;
        refuseBeyondLimits(image);
        if (!image.problem.empty()) {
            image.bytes.clear();
            image.width = image.height = image.channels = 0;
        }
        model_.images.push_back(std::move(image));
        const int index = static_cast<int>(model_.images.size()) - 1;
        known_.emplace(key, index);
        return index;
    }

private:
    void refuseBeyondLimits(ImportedImage& image) {
        if (!image.problem.empty()) return;
        const std::uint64_t side = limits_.imageSide;
        if (static_cast<std::uint64_t>(image.width) > side || static_cast<std::uint64_t>(image.height) > side) {
            image.problem = std::to_string(image.width) + " x " + std::to_string(image.height) +
                            " texels, more than " + std::to_string(side) + " a side";
            return;
        }
        if (bytes_ + image.bytes.size() > limits_.imageBytes) {
            image.problem = "the model's images exceed " + std::to_string(limits_.imageBytes >> 20) + " MiB";
            return;
        }
        bytes_ += image.bytes.size();
    }

    static const char* projectionName(aiTextureMapping mapping) {
        switch (mapping) {
        case aiTextureMapping_SPHERE: return "spherical";
        case aiTextureMapping_CYLINDER: return "cylindrical";
        case aiTextureMapping_BOX: return "box";
        case aiTextureMapping_PLANE: return "planar";
        default: return nullptr;
        }
    }

    ImportedImage load(const std::string& name, int channels) {
        if (const aiTexture* embedded = scene_.GetEmbeddedTexture(name.c_str())) {
            ImportedImage image = decodeEmbedded(*embedded, channels);
            if (!image.problem.empty()) image.problem = imageProblem(image.problem);
            return image;
        }
        // The exact name first; then, as a person reading the folder would, the same name in other letter case:
        // files written on one system often name "IMAGE1.JPG" where the disc holds "IMAGE1.jpg".
        std::vector<std::string> candidates = textureCandidates(modelPath_, name);
        for (std::size_t k = 0, exact = candidates.size(); k < exact; ++k)
            if (std::optional<std::string> other = matchIgnoringCase(candidates[k])) candidates.push_back(*other);
        for (const std::string& candidate : candidates) {
            struct stat st {};
            if (::stat(candidate.c_str(), &st) != 0) continue;
            ImportedImage image;
            if (!S_ISREG(st.st_mode)) {
                image.problem = S_ISDIR(st.st_mode) ? "not an image but a folder" : "not an image but a special file";
                return image;
            }
            image = decodeImageFile(candidate, channels);
            if (!image.problem.empty()) image.problem = imageProblem(image.problem);
            return image;
        }
        ImportedImage image;
        image.problem = "not found beside the model";
        return image;
    }

    // stb_image's terse reasons, in words that say what is wrong with the file.
    static std::string imageProblem(const std::string& stbReason) {
        if (stbReason == "unknown image type") return "not a PNG, JPEG, TGA or BMP image";
        if (stbReason == "can't fopen") return "cannot be opened";
        if (stbReason.find("too large") != std::string::npos || stbReason == "outofmem") return stbReason;
        return "a damaged or truncated image (" + stbReason + ")";
    }

    const std::string& modelPath_;
    const aiScene& scene_;
    const StreamLimits& limits_;
    ImportedModel& model_;
    std::uint64_t bytes_ = 0;
    std::map<std::pair<std::string, int>, int> known_;
};

void copyColor(const aiMaterial& material, const char* key, unsigned type, unsigned index, float out[3]) {
    aiColor3D c;
    if (material.Get(key, type, index, c) != AI_SUCCESS) return;
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
}

ImportedMaterial convertMaterial(const aiMaterial& material, ImageTable& images) {
    ImportedMaterial m;
    copyColor(material, AI_MATKEY_COLOR_DIFFUSE, m.diffuse);
    copyColor(material, AI_MATKEY_COLOR_SPECULAR, m.specular);
    float shininess = 0;
    if (material.Get(AI_MATKEY_SHININESS, shininess) == AI_SUCCESS) m.shininess = shininess;
    m.colorImage = images.find(material, aiTextureType_DIFFUSE, colorChannels);
    if (m.colorImage < 0) m.colorImage = images.find(material, aiTextureType_BASE_COLOR, colorChannels);
    m.heightImage = images.find(material, aiTextureType_HEIGHT, heightChannels);
    return m;
}

ImportedMesh convertMesh(const aiMesh& mesh) {
    ImportedMesh out;
    out.material = static_cast<int>(mesh.mMaterialIndex);
    out.vertices.resize(mesh.mNumVertices);
    if (const aiColor4D* colors = mesh.mColors[0]) {
        out.colors.resize(mesh.mNumVertices);
        for (unsigned i = 0; i < mesh.mNumVertices; ++i) out.colors[i] = {{colors[i].r, colors[i].g, colors[i].b}};
    }
    const aiVector3D* uv = mesh.mTextureCoords[0];
    for (unsigned i = 0; i < mesh.mNumVertices; ++i) {
        ImportedVertex& v = out.vertices[i];
        const aiVector3D& p = mesh.mVertices[i];
        const aiVector3D n = mesh.mNormals ? mesh.mNormals[i] : aiVector3D(0, 0, 0);
        v = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uv ? uv[i].x : 0.0f, uv ? uv[i].y : 0.0f}};
    }
    out.indices.reserve(static_cast<std::size_t>(mesh.mNumFaces) * 3);
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices != 3) continue;
        out.indices.insert(out.indices.end(), face.mIndices, face.mIndices + 3);
    }
    return out;
}

// Passes Assimp's progress on; never cancels.
class ProgressRelay : public Assimp::ProgressHandler {
public:
    explicit ProgressRelay(const std::function<void(float)>& report) : report_(report) {}
    bool Update(float fraction) override {
        if (report_ && std::isfinite(fraction)) report_(std::clamp(fraction, 0.0f, 1.0f));
        return true;
    }

private:
    const std::function<void(float)>& report_;
};

// Points and lines are dropped later; a file with nothing else has nothing to show. The scene is not validated
// yet: any mesh or face list may be missing. A face of three or more corners in a mesh that is otherwise
// broken counts here, and validation then says what is wrong.
bool hasTriangles(const aiScene& scene) {
    if (!scene.mMeshes) return false;
    for (unsigned k = 0; k < scene.mNumMeshes; ++k) {
        const aiMesh* mesh = scene.mMeshes[k];
        if (!mesh || !mesh->mFaces) continue;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f)
            if (mesh->mFaces[f].mNumIndices >= 3) return true;
    }
    return false;
}

std::string lowerExtension(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Assimp's reasons name the reader it tried, which for a format it has no reader for is some unrelated one
// (a VRML file gets a remark about Blender's magic bytes), and call a truncated file of a format it knows
// "no suitable reader". The extension says which case it is.
std::string failureReason(const Assimp::Importer& importer, const std::string& path, const std::string& why) {
    const std::string ext = lowerExtension(path);
    const bool noReader = why.find("No suitable reader found") != std::string::npos;
    if (ext.empty()) return noReader ? "unknown file format" : "cannot import: " + why;
    if (!importer.IsExtensionSupported(ext))
        return "unknown file format: " + ext + " files are not a format Assimp " + std::to_string(aiGetVersionMajor()) +
               "." + std::to_string(aiGetVersionMinor()) + " reads";
    if (noReader) return "a damaged or truncated " + ext + " file: its reader does not recognise it";
    return "a damaged or truncated " + ext + " file: " + (why.empty() ? std::string("malformed") : why);
}

// The file's up axis: as the file states it (Assimp passes FBX's on as metadata), else as its format always
// has it (Blender, trueSpace and Valve SMD files are Z-up and Assimp leaves them so), else +Y, the
// convention of most formats and of Assimp's own conversions (Collada, 3DS).
UpAxis fileUpAxis(const aiScene& scene) {
    if (const aiMetadata* meta = scene.mMetaData) {
        std::int32_t axis = -1, sign = 0;
        if (meta->Get("UpAxis", axis) && meta->Get("UpAxisSign", sign) && axis >= 0 && axis <= 2 &&
            (sign == 1 || sign == -1))
            return static_cast<UpAxis>(sign > 0 ? axis : axis + 3);
        aiString format;
        if (meta->Get(AI_METADATA_SOURCE_FORMAT, format)) {
            const std::string name = format.C_Str();
            for (const char* zUp : {"Blender", "TrueSpace", "Valve SMD"})
                if (name.find(zUp) != std::string::npos) return UpAxis::z;
        }
    }
    return UpAxis::y;
}

void checkSize(const aiScene& scene, const StreamLimits& limits) {
    std::uint64_t vertices = 0, triangles = 0;
    for (unsigned k = 0; k < scene.mNumMeshes; ++k) {
        vertices += scene.mMeshes[k]->mNumVertices;
        triangles += scene.mMeshes[k]->mNumFaces;
    }
    if (scene.mNumMeshes > limits.meshes || scene.mNumMaterials > limits.materials)
        throw ImportFailure(std::to_string(scene.mNumMeshes) + " meshes and " + std::to_string(scene.mNumMaterials) +
                            " materials, more than the " + std::to_string(limits.meshes) + " of each allowed");
    if (vertices > limits.vertices || triangles > limits.triangles)
        throw ImportFailure(std::to_string(triangles) + " triangles on " + std::to_string(vertices) +
                            " vertices, more than the " + std::to_string(limits.triangles) + " and " +
                            std::to_string(limits.vertices) + " allowed");
}

} // namespace

ImportedModel importWithAssimp(const std::string& path, const StreamLimits& limits,
                               const std::function<void(float)>& progress) {
    Assimp::Importer importer;
    // The importer owns the handler and deletes it, on every way out.
    importer.SetProgressHandler(new ProgressRelay(progress));
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    // Read first, post-process after: a file of only points or lines fails validation ("Mesh contains no
    // faces") before the primitive sort could say what is really the matter.
    const aiScene* scene = importer.ReadFile(path, 0);
    if (scene && !hasTriangles(*scene)) throw ImportFailure("no triangles in the file");
    if (scene)
        scene = importer.ApplyPostProcessing(aiProcess_ValidateDataStructure | aiProcess_Triangulate |
                                             aiProcess_PreTransformVertices | aiProcess_GenSmoothNormals |
                                             aiProcess_SortByPType);
    if (!scene) {
        const std::string why = oneLine(importer.GetErrorString());
        if (why.find("bad_alloc") != std::string::npos) throw std::bad_alloc();
        // What is left when sorting by primitive type has removed every point and line.
        if (why.find("No meshes remaining") != std::string::npos) throw ImportFailure("no triangles in the file");
        throw ImportFailure(failureReason(importer, path, why));
    }
    checkSize(*scene, limits);
    ImportedModel model;
    model.up = fileUpAxis(*scene);
    ImageTable images(path, *scene, limits, model);
    for (unsigned k = 0; k < scene->mNumMaterials; ++k)
        model.materials.push_back(convertMaterial(*scene->mMaterials[k], images));
    for (unsigned k = 0; k < scene->mNumMeshes; ++k) {
        const aiMesh& mesh = *scene->mMeshes[k];
        if (!(mesh.mPrimitiveTypes & aiPrimitiveType_TRIANGLE)) continue;
        ImportedMesh converted = convertMesh(mesh);
        if (!converted.indices.empty()) model.meshes.push_back(std::move(converted));
    }
    if (model.meshes.empty()) throw ImportFailure("no triangles in the file");
    return model;
}

} // namespace rv
