#include "raster/opengl_vertex_colors.h"

#include "scene/scene.h"

namespace rv {

void OpenGLVertexColors::prepare(const Scene& scene) {
    lighting = scene.lightingEnabled;
    modelview = scene.modelview.current;
    inverse = scene.modelview.inverse;
    ambient = scene.ambient;
    eyeLights(scene, modelview, lights);
    objects.clear();
    Color current = scene.unlitColor;
    for (const SceneObject& object : scene.objects) {
        objects.push_back({{object.diffuse, object.specular, static_cast<float>(object.shininess)},
                           current,
                           object.vertexColors});
        // The OpenGL path sets black after an object drawn in its vertex colours, whatever the background.
        if (object.vertexColors) current = {0, 0, 0, 1};
    }
}

void OpenGLVertexColors::color(int object, std::span<ColoredVertex> vertices) const {
    const ObjectColors& o = objects[static_cast<size_t>(object)];
    const LightModel model{ambient, lights};
    for (ColoredVertex& v : vertices) {
        if (!lighting) {
            v.color = o.vertexColors ? clampColor(v.color) : o.current;
            continue;
        }
        VertexMaterial material = o.material;
        // GL_COLOR_MATERIAL: the vertex's colour is its ambient and diffuse material.
        if (o.vertexColors) material.ambientAndDiffuse = v.color;
        v.color = lightVertex(model, material, eyePosition(modelview, v.position), eyeNormal(inverse, v.normal));
    }
}

} // namespace rv
