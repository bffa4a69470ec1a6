// The side-by-side peer's random numbers, so that a rebuilt scene draws the same values:
// s = s * 1664525 + 1013904223 (mod 2^32), u = (s >> 8) / 2^24.
#pragma once

#include <cstdint>

namespace lumo::bench {

struct Lcg {
    std::uint32_t s;
    double Uniform() {
        s = s * 1664525u + 1013904223u;
        return double(s >> 8) / double(1u << 24);
    }
    double Range(double a, double b) { return a + (b - a) * Uniform(); }
};

} // namespace lumo::bench
