// Transform: composition and inverses, returned from the ring of 64 records.
#include "core/transform.h"

namespace lumo {

namespace {

// Identity basis and zero origin at start-up without a run-time initialiser; unsigned counter
// so that it wraps instead of overflowing.
constinit Transform ring[64];
constinit unsigned ring_counter = 0;

// Built in a local and stored last: an operand may be the very record reused.
Transform& Store(const Transform& value) {
    Transform& r = Transform::NextPooled();
    r = value;
    return r;
}

} // namespace

Transform& Transform::NextPooled() { return ring[ring_counter++ & 63u]; }

Transform& Transform::operator*(const Transform& other) const {
    const MMatrix& basis = m * other.m;
    return Store(Transform(basis, m * other.v + v));
}

Transform& Transform::Inverse() const {
    const MMatrix& basis = m.Inverse();
    return Store(Transform(basis, basis * -v));
}

Transform& Transform::RigidInverse() const {
    const MMatrix& basis = m.Transposed();
    return Store(Transform(basis, basis * -v));
}

} // namespace lumo
