#pragma once

#include <span>
#include <vector>

#include "math/color.h"
#include "math/matrix4.h"
#include "raster/fixed_function_lighting.h"
#include "scene/mesh.h"

namespace rv {

class Scene;

// The colour each vertex has in the OpenGL path, for the software path's "as
// OpenGL" shading: lit per vertex where the OpenGL path lights, else the
// current colour as the OpenGL path leaves it. Computed before clipping, as
// OpenGL does, so that clipping interpolates lit colours.
class OpenGLVertexColors {
public:
    // Once per frame, after the camera is set: the lights through the modelview
    // and every object's material and current colour. Keeps its storage.
    void prepare(const Scene& scene);

    // Replaces each vertex's colour (its own, or white) by its OpenGL colour.
    void color(int object, std::span<ColoredVertex> vertices) const;

private:
    struct ObjectColors {
        VertexMaterial material;
        // The current colour unlit: the one the caption was drawn in, until an
        // object with vertex colours leaves it black.
        Color current;
        bool vertexColors = false;
    };
    bool lighting = false;
    Matrix4 modelview;
    Matrix4 inverse;
    Color ambient;
    std::vector<EyeLight> lights;
    std::vector<ObjectColors> objects;
};

} // namespace rv
