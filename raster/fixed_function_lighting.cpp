#include "raster/fixed_function_lighting.h"

#include <cmath>

#include "math/clamp_unit.h"
#include "raster/whole_power.h"
#include "scene/scene.h"

namespace rv {

namespace {

// Normalises where the length is not zero and leaves a zero vector zero:
// OpenGL lights a degenerate normal as facing nowhere rather than failing.
Vector3 unitOrZero(Vector3 v) {
    if (!normalizeNonZero(v)) return {0, 0, 0};
    return v;
}

} // namespace

Color clampColor(const Color& c) { return {clampUnit(c.r), clampUnit(c.g), clampUnit(c.b), clampUnit(c.a)}; }

void eyeLights(const Scene& scene, const Matrix4& modelview, std::vector<EyeLight>& out) {
    out.clear();
    for (const Light& light : scene.lights) {
        const Vector4 direction = transform(modelview, {light.position.x, light.position.y, light.position.z, 0});
        out.push_back({unitOrZero({direction.x, direction.y, direction.z}), light.color});
    }
}

Vector3 eyePosition(const Matrix4& modelview, const Vector4& position) {
    const Vector4 p = transform(modelview, position);
    if (p.w == 1) return {p.x, p.y, p.z};
    return {p.x / p.w, p.y / p.w, p.z / p.w};
}

Vector3 eyeNormal(const Matrix4& inverse, const Vector3& n) {
    float out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<float>(static_cast<double>(inverse(0, i)) * n.x +
                                    static_cast<double>(inverse(1, i)) * n.y +
                                    static_cast<double>(inverse(2, i)) * n.z);
    return {out[0], out[1], out[2]};
}

Color lightVertex(const LightModel& model, const VertexMaterial& material, const Vector3& position,
                  const Vector3& normal) {
    const Vector3 n = unitOrZero(normal);
    const Vector3 toEye = unitOrZero(Vector3{0, 0, 0} - position);
    Color sum = modulate(model.ambient, material.ambientAndDiffuse);
    for (const EyeLight& light : model.lights) {
        const float nl = dot(n, light.toLight);
        // Facing away, or edge-on: neither diffuse nor specular, so no highlight
        // shows through from the back of a surface.
        if (!(nl > 0)) continue;
        sum += modulate(nl * material.ambientAndDiffuse, light.color);
        const Vector3 halfway = unitOrZero(light.toLight + toEye);
        const float nh = dot(n, halfway);
        const float highlight = powToFloat(nh > 0 ? static_cast<double>(nh) : 0.0, material.shininess);
        sum += modulate(highlight * material.specular, light.color);
    }
    Color lit = clampColor(sum);
    lit.a = clampUnit(material.ambientAndDiffuse.a);
    return lit;
}

} // namespace rv
