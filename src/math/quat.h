// Quat: the quaternion record of the geometry code, w and a vector part.
#pragma once

#include "math/vector.h"

namespace lumo {

class Quat {
  public:
    float w;
    Vector v;

    constexpr Quat(float w, const Vector& v) : w(w), v(v) {}

    // Angles in radians.
    static Quat FromYaw(float a);
    static Quat FromPitch(float a);
    static Quat FromRoll(float a);
    // (FromYaw(yaw) * FromPitch(pitch)) * FromRoll(roll).
    static Quat FromEuler(float pitch, float yaw, float roll);
};

// (p.w q.w - p.v.q.v, p.v q.w + q.v p.w + q.v x p.v).
Quat operator*(const Quat& p, const Quat& q);

} // namespace lumo
