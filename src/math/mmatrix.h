// MMatrix: the 3x3 matrix of the geometry types, by columns (column vectors, no z negation).
#pragma once

#include "math/vector.h"

namespace lumo {

// The 64 records that by-reference results of MMatrix and Transform are handed out from in turn.
// Constant-initialised, so callers during static initialisation of other units see valid records;
// the counter is unsigned so that it wraps instead of overflowing.
template <class T> class ResultRing {
  public:
    T& Next() { return records[counter++ & 63u]; }
    // Callers build the result in a local first: an operand may be the very record reused.
    T& Store(const T& value) {
        T& r = Next();
        r = value;
        return r;
    }

  private:
    T records[64];
    unsigned counter = 0;
};

// Results returned by reference live in a ring of 64 records: one stays valid until 64 more
// ring results have been taken.
class MMatrix {
  public:
    Vector i, j, k;

    constexpr MMatrix() : i(1, 0, 0), j(0, 1, 0), k(0, 0, 1) {}
    constexpr MMatrix(const Vector& i, const Vector& j, const Vector& k) : i(i), j(j), k(k) {}

    // The next ring record (the 65th call returns the first record again).
    static MMatrix& NextPooled();

    Vector operator*(const Vector& v) const { return i * v.x + j * v.y + k * v.z; }
    MMatrix& operator*(const MMatrix& other) const;
    MMatrix& Transposed() const;
    float Determinant() const;
    // Adjugate over the determinant; all zeros for a singular matrix.
    MMatrix& Inverse() const;
};

} // namespace lumo
