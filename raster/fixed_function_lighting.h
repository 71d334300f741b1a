#pragma once

#include <span>
#include <vector>

#include "math/color.h"
#include "math/matrix4.h"
#include "math/vector3.h"
#include "math/vector4.h"

namespace rv {

class Scene;

// OpenGL 1.1's lighting of one vertex, as the OpenGL path's fixed-function
// state asks for it: in eye coordinates, directional lights only, a local
// viewer, normals normalised, no emission and no light ambient. The software
// path's "as OpenGL" shading lights each vertex with it and interpolates the
// result, so that the difference view shows rasterization, not two lighting
// models.

// A directional light as OpenGL holds it after glLightfv(GL_POSITION, w = 0):
// its direction transformed by the modelview current then, and normalised.
struct EyeLight {
    // Unit vector from any point towards the light; zero for a zero direction.
    Vector3 toLight;
    // Diffuse and specular colour alike.
    Color color;
};

// The light model of a frame.
struct LightModel {
    // GL_LIGHT_MODEL_AMBIENT.
    Color ambient{0, 0, 0, 1};
    std::span<const EyeLight> lights;
};

// What GL_AMBIENT_AND_DIFFUSE, GL_SPECULAR and GL_SHININESS hold for a vertex
// (with GL_COLOR_MATERIAL, its own colour as ambient and diffuse).
struct VertexMaterial {
    Color ambientAndDiffuse;
    Color specular;
    float shininess = 0;
};

// The scene's lights in eye coordinates through `modelview`, in the order they
// are enabled; `out` is reused from frame to frame.
void eyeLights(const Scene& scene, const Matrix4& modelview, std::vector<EyeLight>& out);

// The vertex's position and normal in eye coordinates: the position through
// the modelview (divided by w), the normal through the transpose of its
// inverse, each component summed in double and rounded once.
Vector3 eyePosition(const Matrix4& modelview, const Vector4& position);
Vector3 eyeNormal(const Matrix4& inverseModelview, const Vector3& normal);

// The lit colour: scene ambient x material ambient, then per light the
// diffuse term max(N.L, 0) and, only where N.L > 0, the specular term
// max(N.H, 0)^shininess with H the normalised sum of L and the unit vector to
// the eye. N is normalised here (a zero normal lights nothing but the ambient);
// each component is clamped to [0, 1] at the end, alpha is the diffuse alpha.
Color lightVertex(const LightModel& model, const VertexMaterial& material, const Vector3& eyePosition,
                  const Vector3& eyeNormal);

// Each component in [0, 1]; NaN becomes 0.
Color clampColor(const Color& c);

} // namespace rv
