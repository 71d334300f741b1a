/*
 * Lets tests call the rasterizer's stages one at a time. The shading and bump helpers turn a
 * stage's empty optional into a thrown ZeroDivide. projectVertex chains the clip-space transform
 * straight into the screen mapping. The scan helpers build a fresh FrameSetup from the scene and
 * frame size on every call, then hand the stage a FrameView over the frame and the optional sink.
 */
#include "tests/support/stage_helpers.h"

#include <optional>

#include "raster/frame_setup.h"
#include "raster/frame_view.h"
#include "raster/scanline.h"
#include "raster/span.h"
#include "raster/shading.h"
#include "scene/scene.h"

namespace rv {

Color shadeFragment(const Scene& scene, const FrameBuffer& frame, const Color& surfaceColor, const Color& specular,
                    float shininess, const Vector3& eye, float x, float y, float z, Vector3 normal) {
    const std::optional<FragmentPlace> place = placeFragment(scene, frame.width(), frame.height(), eye, x, y, z);
    // Either stage's empty result becomes the same ZeroDivide, so a test cannot tell which stage
    // refused.
    if (!place) throw ZeroDivide{};
    const std::optional<Color> lit = lightFragment(scene, *place, surfaceColor, specular, shininess, normal);
    if (!lit) throw ZeroDivide{};
    return *lit;
}

Vector3 perturbNormal(const Vector3& texOverW, const Vector3& normal, const Texture& heightMap, float scale) {
    const std::optional<Vector3> bent = bumpNormal(texOverW, normal, heightMap, scale);
    if (!bent) throw ZeroDivide{};
    return *bent;
}

ScreenVertex projectVertex(const Scene& scene, const Vertex& vertex, int width, int height) {
    return fromClipSpace(toClipSpace(scene, vertex), ColoredVertex{vertex}, width, height);
}

Material plainMaterial(const Texture* colorTexture, const Texture* bumpMap) {
    Material m;
    m.colorTexture = colorTexture;
    m.bumpMap = bumpMap;
    return m;
}

void scanPolygon(std::vector<Edge>& edges, const Scene& scene, FrameBuffer& frame, PixelSink* sink,
                 const Material& material) {
    ScanScratch scratch;
    const FrameSetup setup(scene, frame.width(), frame.height());
    // The row range from 0 to the frame's height covers every row; the scratch lives only for this
    // call.
    scanPolygon(edges, setup, FrameView(frame, sink), shadedMaterial(setup, material), {0, frame.height()}, {}, scratch);
}

void fillSpan(const Scene& scene, FrameBuffer& frame, PixelSink* sink, int y, const Edge& left, const Edge& right,
              const Material& material) {
    const FrameSetup setup(scene, frame.width(), frame.height());
    const ShadedMaterial shaded = shadedMaterial(setup, material);
    // Value-initialised, so the span is filled without any plane gradients.
    const ScreenGradients noPlanes{};
    fillSpan(PolygonSpans(setup, FrameView(frame, sink), shaded, {}, noPlanes), {y, 0}, left, right);
}

} // namespace rv
