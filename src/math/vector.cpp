// Vector: lengths, normalisation and the tolerant key order.
#include "math/vector.h"

#include <cassert>
#include <cmath>

namespace lumo {

float& Vector::operator[](int i) {
    assert(i >= 0 && i < 3);
    return i == 0 ? x : i == 1 ? y : z;
}

float Vector::operator[](int i) const {
    assert(i >= 0 && i < 3);
    return i == 0 ? x : i == 1 ? y : z;
}

float Vector::Length() const { return std::sqrt(x * x + y * y + z * z); }

float Vector::Distance(const Vector& v) const { return (*this - v).Length(); }

void Vector::Normalize() {
    const float len = Length();
    // The comparison is exact, so a tiny vector is still scaled up to unit length, while one whose
    // squares underflow to zero stays as it is.
    if (len == 0.0f) return;
    x /= len;
    y /= len;
    z /= len;
}

Vector Vector::Normalized() const {
    Vector v = *this;
    v.Normalize();
    return v;
}

bool Vector::operator<(const Vector& v) const {
    constexpr float eps = 1e-6f;
    // A difference beyond eps settles the order at once; x of 1.0 and 1.0000005 counts as equal
    // and leaves the choice to y.
    if (std::fabs(x - v.x) > eps) return x < v.x;
    if (std::fabs(y - v.y) > eps) return y < v.y;
    return std::fabs(z - v.z) > eps && z < v.z;
}

} // namespace lumo
