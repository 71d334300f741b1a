/*
 * Builds objects in the manner of an immediate-mode API: beginObject copies the scene's current
 * material and textures into a new object, beginPolygon opens an empty range at the end of that
 * object's one vertex array, and addVertex transforms a point and the current normal by the
 * construction matrix and appends it to the newest polygon, keeping the loop's prev links closed.
 * Calls must come in that order, or the builders throw std::logic_error. checkRoom keeps every
 * polygon's 32-bit indices valid.
 */
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "scene/scene.h"

namespace rv {

namespace {

// Polygons address an object's vertices in 32 bits and link them with ints: past
// this an index would wrap and a polygon read another's vertices.
constexpr std::size_t maxObjectVertices = std::numeric_limits<std::int32_t>::max();

void checkRoom(const SceneObject& object, std::size_t more) {
    // Compares with the room left rather than size + more, so a huge `more` cannot wrap the sum:
    // with 2^31 - 2 vertices, 1 more passes and 2 throw.
    if (more > maxObjectVertices - object.vertices.size())
        throw std::length_error("an object holds at most 2^31 - 1 vertices");
}

} // namespace

void SceneObject::addPolygon(std::span<const Vertex> loop) {
    checkRoom(*this, loop.size());
    // `first` is the array's current end, so the polygon covers exactly the vertices inserted
    // next.
    polygons.push_back({static_cast<std::uint32_t>(vertices.size()), static_cast<std::uint32_t>(loop.size())});
    vertices.insert(vertices.end(), loop.begin(), loop.end());
}

void Scene::beginObject() {
    SceneObject& object = objects.emplace_back();
    object.diffuse = diffuse;
    object.specular = specular;
    object.shininess = shininess;
    object.colorTexture = colorTexture;
    object.bumpMap = bumpMap;
    object.environmentMap = environmentMap;
    loopStart = 0;
}

void Scene::beginPolygon() {
    if (objects.empty()) throw std::logic_error("beginPolygon: no object has been begun");
    SceneObject& object = objects.back();
    // Starts empty at the array's end, which addVertex relies on to append into this polygon.
    object.polygons.push_back({static_cast<std::uint32_t>(object.vertices.size()), 0});
    loopStart = 0;
}

void Scene::addVertex(float x, float y, float z) {
    if (objects.empty() || objects.back().polygons.empty())
        throw std::logic_error("addVertex: no polygon has been begun");
    const Matrix4& m = construction.current;
    const Vector4 p = transform(m, {x, y, z, 1});
    // w = 0 keeps the matrix's translation off the normal.
    const Vector4 n = transform(m, {normal.x, normal.y, normal.z, 0});
    SceneObject& object = objects.back();
    checkRoom(object, 1);
    // The newest polygon's vertices end the object's array.
    Polygon& polygon = object.polygons.back();
    const int g = static_cast<int>(polygon.count);
    // For a triangle the links become v0.prev = 2, v1.prev = 0 and v2.prev = 1; the first vertex's
    // -1 is replaced at once.
    object.vertices.push_back({p, {n.x, n.y, n.z}, s, t, g - 1});
    ++polygon.count;
    // Close the loop: its first vertex now follows back to the newest one.
    object.vertices[polygon.first + static_cast<std::uint32_t>(loopStart)].prev = g;
}

void buildSquare(Scene& scene, double width, double height) {
    const float halfW = static_cast<float>(width * 0.5);
    const float halfH = static_cast<float>(height * 0.5);
    scene.beginObject();
    scene.beginPolygon();
    // The normal and texture coordinate must be set before each addVertex, which copies the
    // current ones.
    scene.setNormal(0, 0, 1);
    scene.setTexCoord(0, 0);
    scene.addVertex(-halfW, -halfH, 0);
    scene.setTexCoord(1, 0);
    scene.addVertex(halfW, -halfH, 0);
    scene.setTexCoord(1, 1);
    scene.addVertex(halfW, halfH, 0);
    scene.setTexCoord(0, 1);
    scene.addVertex(-halfW, halfH, 0);
}

} // namespace rv
