/*
 * Steps through the inspection views by order and by name, and maps each pixel's depth and
 * fragment record to a false colour for one view. inspectionColours first scans the depth buffer
 * for the nearest and farthest finite depths, then colours each pixel by the chosen view. It uses
 * lodColour to blend the mip-level palette and fraction to wrap texture coordinates. A pixel whose
 * depth is not finite takes the background, and its record is never read.
 */
#include "inspection/inspection_views.h"

#include <algorithm>
#include <cmath>

namespace rv {

namespace {

struct Rgb {
    float r, g, b;
};

// Linear blend: f 0 gives a, f 1 gives b; f is not clamped.
constexpr Rgb mix(const Rgb& a, const Rgb& b, float f) {
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}

// Levels 0 to 8 of a 256 x 256 texture, cold to warm, so that "finer" reads as "bluer".
constexpr Rgb levelColours[] = {{0.15f, 0.25f, 0.95f}, {0.0f, 0.7f, 0.9f},  {0.1f, 0.75f, 0.3f},
                                {0.6f, 0.85f, 0.1f},   {0.95f, 0.85f, 0.1f}, {1.0f, 0.55f, 0.05f},
                                {0.9f, 0.15f, 0.1f},   {0.8f, 0.1f, 0.6f},  {0.45f, 0.1f, 0.55f}};
constexpr int levelColourCount = sizeof levelColours / sizeof levelColours[0];
constexpr Rgb mipmappingOffColour{0.55f, 0.55f, 0.55f};
constexpr Rgb untexturedColour{0.1f, 0.1f, 0.1f};

constexpr Rgb spanColours[] = {{0.95f, 0.45f, 0.2f}, {0.75f, 0.3f, 0.1f}, {0.2f, 0.55f, 0.95f}, {0.1f, 0.35f, 0.7f},
                               {0.3f, 0.8f, 0.35f},  {0.15f, 0.55f, 0.2f}, {0.85f, 0.3f, 0.8f}, {0.6f, 0.15f, 0.55f}};

// The mip-mapping-off marker is matched exactly first; any other lod that is negative or NaN is
// shown in the untextured colour.
Rgb lodColour(float lod) {
    if (lod == lodMipmappingOff) return mipmappingOffColour;
    if (!(lod >= 0)) return untexturedColour;
    // Levels at or beyond the last colour are clamped to it, so lod 11.3 gives level 8's colour
    // unblended; lod 2.25 mixes level 2's colour a quarter of the way towards level 3's.
    const float level = std::min(std::floor(lod), static_cast<float>(levelColourCount - 1));
    const int k = static_cast<int>(level);
    if (k + 1 >= levelColourCount) return levelColours[k];
    return mix(levelColours[k], levelColours[k + 1], lod - level);
}

// Wraps a texture coordinate into [0, 1), so -0.25 gives 0.75 and 3.5 gives 0.5; infinity and NaN
// give 0.
float fraction(float v) {
    if (!std::isfinite(v)) return 0;
    return v - std::floor(v);
}

} // namespace

// The return after the switch gives picture for a value outside the enumeration; viewName falls
// back the same way.
InspectionView nextView(InspectionView view) {
    switch (view) {
    case InspectionView::picture: return InspectionView::depth;
    case InspectionView::depth: return InspectionView::lod;
    case InspectionView::lod: return InspectionView::normal;
    case InspectionView::normal: return InspectionView::texcoord;
    case InspectionView::texcoord: return InspectionView::spans;
    case InspectionView::spans: return InspectionView::picture;
    }
    return InspectionView::picture;
}

std::string_view viewName(InspectionView view) {
    switch (view) {
    case InspectionView::picture: return "picture";
    case InspectionView::depth: return "depth";
    case InspectionView::lod: return "lod";
    case InspectionView::normal: return "normal";
    case InspectionView::texcoord: return "texcoord";
    case InspectionView::spans: return "spans";
    }
    return "picture";
}

// Searches only inspectionViews, which leaves out picture, so the name "picture" finds nothing and
// gives nullopt.
std::optional<InspectionView> viewNamed(std::string_view name) {
    for (const InspectionView view : inspectionViews)
        if (viewName(view) == name) return view;
    return std::nullopt;
}

std::vector<float> inspectionColours(InspectionView view, const FrameValues& f, const float background[3]) {
    // The product is formed in size_t so that width times height cannot overflow int.
    const size_t count = static_cast<size_t>(f.width) * static_cast<size_t>(f.height);
    std::vector<float> out(count * 3);
    // Only finite depths count towards the range; if none is finite, every pixel takes the
    // background and the range is never used.
    float nearest = INFINITY, farthest = -INFINITY;
    for (size_t i = 0; i < count; ++i)
        if (std::isfinite(f.depth[i])) {
            nearest = std::min(nearest, f.depth[i]);
            farthest = std::max(farthest, f.depth[i]);
        }
    const float range = farthest - nearest;
    for (size_t i = 0; i < count; ++i) {
        float* p = &out[i * 3];
        if (!std::isfinite(f.depth[i])) {
            std::copy_n(background, 3, p);
            continue;
        }
        const InspectionRecord& r = f.records[i];
        Rgb c{0, 0, 0};
        switch (view) {
        // The picture view falls through and is coloured exactly as depth.
        case InspectionView::picture:
        case InspectionView::depth: {
            // Dark to light but never white, so the farthest fragment still stands out from the background.
            const float k = range > 0 ? (f.depth[i] - nearest) / range : 0;
            // With depths from 0.2 to 0.6, a pixel at 0.4 has k 0.5 and grey 0.475; in a frame of
            // a single depth the range is 0, so every pixel gets k 0 and grey 0.1.
            const float grey = 0.1f + 0.75f * k;
            c = {grey, grey, grey};
            break;
        }
        case InspectionView::lod: c = lodColour(r.lod); break;
        case InspectionView::normal:
            // Maps each component from [-1, 1] to [0, 1]; a zero normal gives mid-grey.
            c = {r.normal.x * 0.5f + 0.5f, r.normal.y * 0.5f + 0.5f, r.normal.z * 0.5f + 0.5f};
            break;
        case InspectionView::texcoord: c = {fraction(r.s), fraction(r.t), 0}; break;
        // The span is cast to unsigned before taking it modulo 8, so a negative value still
        // indexes inside the eight colours.
        case InspectionView::spans: c = spanColours[static_cast<unsigned>(r.span) % 8]; break;
        }
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    return out;
}

} // namespace rv
