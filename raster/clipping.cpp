#include "raster/clipping.h"

#include <algorithm>

namespace rv {

namespace {

float towards(float inside, float outside, double t) {
    return static_cast<float>(inside + t * (static_cast<double>(outside) - inside));
}

Vector4 towards(const Vector4& i, const Vector4& o, double t) {
    return {towards(i.x, o.x, t), towards(i.y, o.y, t), towards(i.z, o.z, t), towards(i.w, o.w, t)};
}

bool inside(double distance) { return distance >= 0; }

void appendCut(const ClipVertex& in, double dIn, const ClipVertex& out, double dOut, int slots,
               std::vector<ClipVertex>& to) {
    const double t = dIn / (dIn - dOut);
    // At t = 0 the cut is the inside end itself, already in the loop: a duplicate
    // would make a zero-length side. A NaN t (an end at NaN or infinite distance)
    // has no position; a NaN vertex kept would leave an open outline, whose spans
    // pair the wrong edges.
    if (!(t > 0)) return;
    ClipVertex p = in;
    p.clip = towards(in.clip, out.clip, t);
    for (int c = 0; c < slots; ++c) p.value[c] = towards(in.value[c], out.value[c], t);
    to.push_back(p);
}

// One Sutherland-Hodgman pass: `from` is a closed loop in order, each point's
// predecessor the one before it.
void clipLoop(const std::vector<ClipVertex>& from, std::vector<ClipVertex>& to, ClipPlane plane, int slots) {
    to.clear();
    if (from.empty()) return;
    const ClipVertex* a = &from.back();
    double dA = planeDistance(a->clip, plane);
    for (const ClipVertex& b : from) {
        const double dB = planeDistance(b.clip, plane);
        // Always cut from the inside end towards the outside one: a side shared by two
        // polygons, walked one way by each, is then cut at the same bits from both,
        // and no crack or doubly drawn pixel opens along it.
        if (inside(dA) && !inside(dB)) appendCut(*a, dA, b, dB, slots, to);
        if (!inside(dA) && inside(dB)) appendCut(b, dB, *a, dA, slots, to);
        if (inside(dB)) to.push_back(b);
        a = &b;
        dA = dB;
    }
}

} // namespace

ClipVertex clipVertexOf(const Vector4& clip, const Vertex& vertex, const Color& color, int slots) {
    ClipVertex v;
    v.clip = clip;
    v.prev = vertex.prev;
    v.value[slot::depth] = clip.z;
    v.value[slot::sOverW] = vertex.s;
    v.value[slot::tOverW] = vertex.t;
    v.value[slot::oneOverW] = 1;
    v.value[slot::normalX] = vertex.normal.x;
    v.value[slot::normalY] = vertex.normal.y;
    v.value[slot::normalZ] = vertex.normal.z;
    if (slots > slot::plainCount) {
        v.value[slot::colorR] = color.r;
        v.value[slot::colorG] = color.g;
        v.value[slot::colorB] = color.b;
        v.value[slot::colorA] = color.a;
    }
    return v;
}

bool insideBothPlanes(std::span<const Vector4> clipSpace) {
    return std::all_of(clipSpace.begin(), clipSpace.end(), [](const Vector4& clip) { return insideBothPlanes(clip); });
}

void PolygonClipper::clip(std::span<const ClipVertex> polygon, int slots) {
    vertices.clear();
    // As it came, whatever the order of its loops: with nothing to cut, switching
    // clipping on must not change a pixel, a depth or a count.
    if (std::all_of(polygon.begin(), polygon.end(), [](const ClipVertex& v) { return insideBothPlanes(v.clip); })) {
        vertices.assign(polygon.begin(), polygon.end());
        return;
    }

    const int n = static_cast<int>(polygon.size());
    taken.assign(polygon.size(), 0);
    for (int first = 0; first < n; ++first) {
        if (taken[first]) continue;
        // Walk the prev links back round to the first vertex, then reverse, for the loop's order.
        chain.clear();
        bool closed = false;
        for (int v = first;;) {
            chain.push_back(v);
            taken[v] = 1;
            const int prev = polygon[v].prev;
            if (prev == first) {
                closed = true;
                break;
            }
            if (prev < 0 || prev >= n || taken[prev]) break;
            v = prev;
        }
        if (!closed) continue;
        std::reverse(chain.begin() + 1, chain.end());

        loop.clear();
        for (int v : chain) loop.push_back(polygon[v]);
        clipLoop(loop, cut, ClipPlane::near, slots);
        clipLoop(cut, loop, ClipPlane::far, slots);
        if (loop.size() < 3) continue;

        const int base = static_cast<int>(vertices.size());
        const int count = static_cast<int>(loop.size());
        for (int k = 0; k < count; ++k) {
            vertices.push_back(loop[k]);
            vertices.back().prev = base + (k == 0 ? count - 1 : k - 1);
        }
    }
}

} // namespace rv
