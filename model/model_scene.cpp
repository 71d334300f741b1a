#include "model/model_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "model/texture_resample.h"

namespace rv {

namespace {

bool finite3(const float v[3]) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

float unitValue(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

Color materialColor(const float c[3]) { return {unitValue(c[0]), unitValue(c[1]), unitValue(c[2]), 1}; }

// Both renderers accept 0..128; rounded to the nearest integer.
int materialShininess(float s) {
    if (!std::isfinite(s)) return 0;
    return static_cast<int>(std::clamp(s, 0.0f, 128.0f) + 0.5f);
}

// A specular colour with no exponent is a file that says "no highlight" (many formats write their default
// specular and leave the exponent 0). Taken literally, (N . H)^0 is 1 on every fragment: the software path
// adds the whole specular colour everywhere and OpenGL on the lit half, and a white model vanishes into a
// white background. Black keeps both renderers to the file's intent and to each other.
Color materialSpecular(const ImportedMaterial& m) {
    return materialShininess(m.shininess) > 0 ? materialColor(m.specular) : Color{0, 0, 0, 1};
}

// A unit vector, or false when v is not finite or has no length a float can normalise.
bool unit(double x, double y, double z, Vector3& out) {
    const double len = std::sqrt(x * x + y * y + z * z);
    if (!std::isfinite(len) || len < 1e-30) return false;
    out = {static_cast<float>(x / len), static_cast<float>(y / len), static_cast<float>(z / len)};
    return !(out.x == 0 && out.y == 0 && out.z == 0);
}

Vector3 faceNormal(const ImportedVertex* c[3]) {
    const double ax = double(c[1]->position[0]) - c[0]->position[0], ay = double(c[1]->position[1]) - c[0]->position[1],
                 az = double(c[1]->position[2]) - c[0]->position[2];
    const double bx = double(c[2]->position[0]) - c[0]->position[0], by = double(c[2]->position[1]) - c[0]->position[1],
                 bz = double(c[2]->position[2]) - c[0]->position[2];
    Vector3 n{0, 0, 1};
    if (!unit(ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx, n)) n = {0, 0, 1};
    return n;
}

struct Bounds {
    double lo[3] = {INFINITY, INFINITY, INFINITY};
    double hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    void add(const float p[3]) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], static_cast<double>(p[k]));
            hi[k] = std::max(hi[k], static_cast<double>(p[k]));
        }
    }
};

void place(MatrixStack& construction, const Bounds& b, UpAxis up) {
    double largest = 0;
    for (int k = 0; k < 3; ++k) largest = std::max(largest, b.hi[k] - b.lo[k]);
    // A model that is one point keeps its size.
    const float s = largest > 0 && std::isfinite(1 / largest) ? static_cast<float>(1 / largest) : 1.0f;
    construction.current *= upToZ(up);
    construction.current *= fromRows({s, 0, 0, 0}, {0, s, 0, 0}, {0, 0, s, 0}, {0, 0, 0, 1});
    construction.translate(static_cast<float>(-(b.lo[0] + b.hi[0]) / 2), static_cast<float>(-(b.lo[1] + b.hi[1]) / 2),
                           static_cast<float>(-(b.lo[2] + b.hi[2]) / 2));
}

// Models are made for textures that repeat (glTF's and OBJ's default), and both
// renderers clamp: a triangle mapped to [5, 6] would show one edge texel
// stretched. Moving each triangle's coordinates by whole periods, so that its
// smallest s and t fall in [0, 1), shows the same texels wherever the triangle
// spans at most one period. Non-finite coordinates become 0.
struct TexShift {
    float s = 0, t = 0;
};

float usable(float v) { return std::isfinite(v) ? v : 0.0f; }

TexShift periodShift(const ImportedVertex* const c[3]) {
    float s = INFINITY, t = INFINITY;
    for (int k = 0; k < 3; ++k) {
        s = std::min(s, usable(c[k]->texCoord[0]));
        t = std::min(t, usable(c[k]->texCoord[1]));
    }
    return {std::floor(s), std::floor(t)};
}

void addCorner(Scene& scene, const ImportedVertex& v, const Vector3& fallback, TexShift shift) {
    Vector3 n;
    if (!unit(v.normal[0], v.normal[1], v.normal[2], n)) n = fallback;
    scene.setNormal(n.x, n.y, n.z);
    scene.setTexCoord(usable(v.texCoord[0]) - shift.s, usable(v.texCoord[1]) - shift.t);
    scene.addVertex(v.position[0], v.position[1], v.position[2]);
}

constexpr std::uint32_t noCorner = UINT32_MAX;


} // namespace

ModelLoad buildModelScene(Scene& scene, const ImportedModel& model, UpAxis up) {
    ModelLoad out;
    // Which triangles survive, and the box around them, before the scene is touched.
    std::vector<std::vector<std::uint32_t>> kept(model.meshes.size());
    Bounds bounds;
    long dropped = 0;
    for (std::size_t m = 0; m < model.meshes.size(); ++m) {
        const ImportedMesh& mesh = model.meshes[m];
        for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const ImportedVertex* c[3] = {&mesh.vertices[mesh.indices[t]], &mesh.vertices[mesh.indices[t + 1]],
                                          &mesh.vertices[mesh.indices[t + 2]]};
            if (!finite3(c[0]->position) || !finite3(c[1]->position) || !finite3(c[2]->position)) {
                ++dropped;
                continue;
            }
            for (const ImportedVertex* v : c) bounds.add(v->position);
            kept[m].push_back(static_cast<std::uint32_t>(t));
            ++out.triangles;
        }
    }
    if (out.triangles == 0) {
        out.error = dropped ? "no triangle with finite corners" : "no triangles in the file";
        return out;
    }
    if (dropped)
        out.warnings.push_back(std::to_string(dropped) + (dropped == 1 ? " triangle" : " triangles") +
                               " with a non-finite corner dropped");

    std::vector<std::unique_ptr<Texture>> textures(model.images.size());
    for (std::size_t k = 0; k < model.images.size(); ++k) {
        const ImportedImage& image = model.images[k];
        if (!image.problem.empty()) {
            out.warnings.push_back("texture \"" + image.name + "\" cannot be used: " + image.problem +
                                   "; drawn untextured");
            ++out.texturesMissing;
            continue;
        }
        textures[k] = std::make_unique<Texture>();
        resampleImage(image, *textures[k]);
        ++out.texturesLoaded;
    }

    scene.reset();
    addDefaultLight(scene);
    scene.lightingEnabled = true;
    std::vector<Texture*> owned(textures.size(), nullptr);
    for (std::size_t k = 0; k < textures.size(); ++k)
        if (textures[k]) owned[k] = scene.textures.emplace_back(std::move(textures[k])).get();
    const auto image = [&](int k) { return k >= 0 ? owned[static_cast<std::size_t>(k)] : nullptr; };

    scene.construction.push();
    place(scene.construction, bounds, up);
    for (std::size_t m = 0; m < model.meshes.size(); ++m) {
        if (kept[m].empty()) continue;
        const ImportedMesh& mesh = model.meshes[m];
        const ImportedMaterial& material = model.materials[static_cast<std::size_t>(mesh.material)];
        scene.setMaterial(materialColor(material.diffuse), materialSpecular(material),
                          materialShininess(material.shininess));
        scene.setTextures(image(material.colorImage), image(material.heightImage), nullptr);
        scene.beginObject();
        // Colours that do not match the vertices one to one were never the file's: the stream reader
        // allows only these two cases.
        const bool colored = !mesh.colors.empty() && mesh.colors.size() == mesh.vertices.size();
        scene.objects.back().vertexColors = colored;
        // Exactly: arrays that double as they grow would hold up to twice the scene at its peak.
        scene.objects.back().polygons.reserve(kept[m].size());
        scene.objects.back().vertices.reserve(kept[m].size() * 3);
        if (colored) scene.objects.back().colors.reserve(kept[m].size() * 3);
        std::vector<std::uint32_t> sameAs;
        sameAs.reserve(kept[m].size() * 3);
        // The first corner made of each of the mesh's vertices, to share with the corners after it. Two corners
        // of one index can still differ (a texture moved by whole periods for one triangle, a face normal in
        // place of an unusable one): they are compared, and shared only when every bit agrees.
        // A mesh with a vertex for every corner has no index to share: matched by the bits instead, below.
        const bool byIndex = mesh.vertices.size() < kept[m].size() * 3;
        std::vector<std::uint32_t> firstCorner(byIndex ? mesh.vertices.size() : 0, noCorner);
        std::size_t sharedByIndex = 0;
        for (std::uint32_t t : kept[m]) {
            const ImportedVertex* c[3] = {&mesh.vertices[mesh.indices[t]], &mesh.vertices[mesh.indices[t + 1]],
                                          &mesh.vertices[mesh.indices[t + 2]]};
            const Vector3 face = faceNormal(c);
            const TexShift shift = periodShift(c);
            scene.beginPolygon();
            SceneObject& object = scene.objects.back();
            for (int k = 0; k < 3; ++k) {
                addCorner(scene, *c[k], face, shift);
                if (colored) object.colors.push_back(materialColor(mesh.colors[mesh.indices[t + k]].rgb));
                const auto corner = static_cast<std::uint32_t>(object.vertices.size() - 1);
                if (!byIndex) continue;
                std::uint32_t& first = firstCorner[mesh.indices[t + k]];
                if (first == noCorner) first = corner;
                sameAs.push_back(object.sameCorner(first, corner) ? first : corner);
                sharedByIndex += sameAs.back() != corner;
            }
        }
        firstCorner = {};
        // A format without indices gives every triangle corners of its own: the corners are then matched by
        // their bits, or a mesh of a million triangles would be transformed corner by corner.
        if (sharedByIndex == 0) {
            sameAs = {};
            scene.objects.back().shareIdenticalCorners();
        } else {
            scene.objects.back().sameAs = std::move(sameAs);
        }
    }
    scene.construction.pop();
    scene.setTextures(nullptr, nullptr, nullptr);
    return out;
}

} // namespace rv
