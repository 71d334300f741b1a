#pragma once

namespace rv {

struct SpanShading;
struct FragmentBatch;
struct ShadedBatch;

// The "as OpenGL" shading of fragment i: what the OpenGL path's fixed-function
// state gives the same fragment. A textured polygon shows its texel as
// GL_DECAL does, unlit and without the bump map, filtered and wrapped as the
// OpenGL path sets its texture; any other shows the vertex colours the vertex
// stage lit (or took unlit) per vertex, interpolated perspective-correct: the
// batch holds colour / w, divided back here by the interpolated 1 / w. Where
// the span has its polygon's planes, texture coordinates and colours are
// taken at the pixel's centre from them, as OpenGL places a fragment, and the
// level of detail is the 2 x 2 quad's. Every fragment is drawn. The records hold s, t, the level of detail sampled (or
// the markers) and the interpolated normal, normalised.
// `lastQuad`, when given, carries the level of detail of the quad shaded last
// from fragment to fragment of one batch: a quad's pixels share it, and its
// three plane evaluations and logarithm were most of a fragment's cost.
struct LastQuad {
    bool known = false;
    int left = 0;
    int reference = 0;
    float lambda = 0;
};
void shadeFragmentAsOpenGL(const SpanShading& span, const FragmentBatch& batch, int i, ShadedBatch& out,
                           LastQuad* lastQuad = nullptr);

} // namespace rv
