// Transform: composition and inverses, returned from the ring of 64 records.
#include "math/transform.h"

namespace lumo {

namespace {

constinit ResultRing<Transform> ring;

} // namespace

Transform& Transform::NextPooled() { return ring.Next(); }

Transform& Transform::operator*(const Transform& other) const {
    const MMatrix& basis = m * other.m;
    return ring.Store(Transform(basis, m * other.v + v));
}

Transform& Transform::Inverse() const {
    const MMatrix& basis = m.Inverse();
    return ring.Store(Transform(basis, basis * -v));
}

Transform& Transform::RigidInverse() const {
    const MMatrix& basis = m.Transposed();
    return ring.Store(Transform(basis, basis * -v));
}

} // namespace lumo
