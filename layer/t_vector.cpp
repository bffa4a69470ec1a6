// TVector: arithmetic in single precision, square roots in double.
#include "layer/t_vector.h"

#include <cmath>
#include <utility>

#include "math/matrix.h"

namespace lumo {

Ref<TVector> TVector::Create(float x, float y, float z) {
    Ref<TVector> v = MakeRef<TVector>();
    v->x = x;
    v->y = y;
    v->z = z;
    return v;
}

Ref<TVector> TVector::Copy() const { return Create(x, y, z); }

Ref<TVector> TVector::Add(const Ref<TVector>& vec) const {
    return Create(x + vec->x, y + vec->y, z + vec->z);
}

Ref<TVector> TVector::Subtract(const Ref<TVector>& vec) const {
    return Create(x - vec->x, y - vec->y, z - vec->z);
}

Ref<TVector> TVector::Multiply(float val) const { return Create(x * val, y * val, z * val); }

Ref<TVector> TVector::Divide(float val) const { return Create(x / val, y / val, z / val); }

float TVector::Dot(const Ref<TVector>& vec) const { return x * vec->x + y * vec->y + z * vec->z; }

Ref<TVector> TVector::Cross(const Ref<TVector>& vec) const {
    return Create(y * vec->z - z * vec->y, z * vec->x - x * vec->z, x * vec->y - y * vec->x);
}

int TVector::Normalize() {
    // The reciprocal length is computed once and shared by the three components: (3, 0, 4) gives d
    // = 0.2 and becomes (0.6, 0, 0.8).
    const float d = static_cast<float>(1.0 / std::sqrt(double(x * x + y * y + z * z)));
    x *= d;
    y *= d;
    z *= d;
    return 0;
}

float TVector::Length() const { return static_cast<float>(std::sqrt(double(x * x + y * y + z * z))); }

float TVector::SquaredLength() const { return x * x + y * y + z * z; }

float TVector::SetLength(float val) {
    // Normalizing first makes the old length drop out: (3, 0, 4) with val 10 becomes (6, 0, 8). A
    // negative val reverses the direction, and a zero vector stays non-finite whatever val is.
    Normalize();
    x *= val;
    y *= val;
    z *= val;
    return 0;
}

int TVector::Compare(const Ref<TVector>& with) const {
    const TVector& q = *with;
    // The first axis that differs by more than EPSILON decides: (1, 5, 0) against (1.00005, 2, 9)
    // passes over x, returns 1 on y and leaves z unread. A NaN component fails both tests and so
    // counts as equal.
    for (const auto& [a, b] : {std::pair{x, q.x}, std::pair{y, q.y}, std::pair{z, q.z}}) {
        if (a - b > EPSILON) return 1;
        if (b - a > EPSILON) return -1;
    }
    return 0;
}

float TVector::VectorYaw(float vx, float, float vz) { return ATan2Deg(-vx, vz); }

float TVector::VectorPitch(float vx, float vy, float vz) {
    // The horizontal length is never negative, so the angle runs from 0 (straight up) to 180
    // (straight down), and taking off 90 gives -90 to +90.
    const float level = static_cast<float>(std::sqrt(double(vx * vx + vz * vz)));
    float ang = ATan2Deg(level, vy) - 90.0f;
    if (ang >= -EPSILON && ang <= EPSILON) ang = 0;
    return ang;
}

} // namespace lumo
