// Transform: a basis and an origin, p -> m.p + v (column vectors, no z negation).
#pragma once

#include "math/mmatrix.h"
#include "math/vector.h"

namespace lumo {

// Results returned by reference live in a ring of 64 records, like MMatrix's.
class Transform {
  public:
    MMatrix m;
    Vector v;

    constexpr Transform() {}
    constexpr Transform(const MMatrix& m, const Vector& v) : m(m), v(v) {}

    // The next ring record (the 65th call returns the first record again).
    static Transform& NextPooled();

    Vector operator*(const Vector& p) const { return m * p + v; }
    Transform& operator*(const Transform& other) const;
    Transform& Inverse() const;
    // Exact for rotations only: the basis is transposed rather than inverted.
    Transform& RigidInverse() const;
};

} // namespace lumo
