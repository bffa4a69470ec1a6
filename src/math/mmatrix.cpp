// MMatrix: products, transpose and inverse, returned from the ring of 64 records.
#include "math/mmatrix.h"

namespace lumo {

namespace {

constinit ResultRing<MMatrix> ring;

} // namespace

MMatrix& MMatrix::NextPooled() { return ring.Next(); }

MMatrix& MMatrix::operator*(const MMatrix& other) const {
    return ring.Store(MMatrix(*this * other.i, *this * other.j, *this * other.k));
}

MMatrix& MMatrix::Transposed() const {
    return ring.Store(MMatrix(Vector(i.x, j.x, k.x), Vector(i.y, j.y, k.y), Vector(i.z, j.z, k.z)));
}

float MMatrix::Determinant() const { return i.Dot(j.Cross(k)); }

MMatrix& MMatrix::Inverse() const {
    const float det = Determinant();
    if (det == 0.0f) return ring.Store(MMatrix(Vector(), Vector(), Vector()));
    // The rows of the inverse are the cross products of pairs of columns.
    const Vector r0 = j.Cross(k) / det, r1 = k.Cross(i) / det, r2 = i.Cross(j) / det;
    return ring.Store(MMatrix(Vector(r0.x, r1.x, r2.x), Vector(r0.y, r1.y, r2.y), Vector(r0.z, r1.z, r2.z)));
}

} // namespace lumo
