/*
 * Copies a scene object's surface properties and textures into the Material that span filling is
 * handed per polygon.
 */
#include "raster/material.h"

#include "scene/scene.h"

namespace rv {

Material materialOf(const SceneObject& object) {
    return {object.diffuse, object.specular, static_cast<float>(object.shininess), object.colorTexture,
            object.bumpMap, object.vertexColors};
}

} // namespace rv
