#pragma once

#include <cstring>

namespace rv {

// Four floats in one vector register (SSE on x86-64, NEON on ARM), for the
// element-wise arithmetic of edges and vertices outside Highway's per-target
// code. Each lane's IEEE add, subtract, multiply or divide rounds exactly as
// the scalar operation, so code written with these gives the scalar bits;
// operations are never fused (-ffp-contract=off) nor reordered. Loads and
// stores need no alignment.
struct Lanes4 {
    using Native = float __attribute__((vector_size(16)));
    Native v;

    static Lanes4 load(const float* p) {
        Lanes4 r;
        std::memcpy(&r.v, p, sizeof r.v);
        return r;
    }
    // The first three from p, the fourth lane zero: for the last group of an
    // array that ends there, where a whole load would read past it.
    static Lanes4 loadThree(const float* p) { return {Native{p[0], p[1], p[2], 0}}; }
    static Lanes4 all(float f) { return {Native{f, f, f, f}}; }
    void store(float* p) const { std::memcpy(p, &v, sizeof v); }

    friend Lanes4 operator+(Lanes4 a, Lanes4 b) { return {a.v + b.v}; }
    friend Lanes4 operator-(Lanes4 a, Lanes4 b) { return {a.v - b.v}; }
    friend Lanes4 operator*(Lanes4 a, Lanes4 b) { return {a.v * b.v}; }
    friend Lanes4 operator/(Lanes4 a, Lanes4 b) { return {a.v / b.v}; }
};

// Adds four floats from `by` to four at `to`, each lane on its own.
inline void addLanes(float* to, const float* by) { (Lanes4::load(to) + Lanes4::load(by)).store(to); }

} // namespace rv
