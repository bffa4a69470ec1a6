// Quat: single-axis turns, Euler angles and the product of the geometry quaternion.
#include "math/quat.h"

#include <cmath>

namespace lumo {

Quat operator*(const Quat& p, const Quat& q) {
    return Quat(p.w * q.w - p.v.Dot(q.v), p.v * q.w + q.v * p.w + q.v.Cross(p.v));
}

Quat Quat::FromYaw(float a) { return Quat(std::cos(a / 2), Vector(0, std::sin(a / 2), 0)); }
Quat Quat::FromPitch(float a) { return Quat(std::cos(-a / 2), Vector(std::sin(-a / 2), 0, 0)); }
Quat Quat::FromRoll(float a) { return Quat(std::cos(-a / 2), Vector(0, 0, std::sin(-a / 2))); }

Quat Quat::FromEuler(float pitch, float yaw, float roll) {
    return (FromYaw(yaw) * FromPitch(pitch)) * FromRoll(roll);
}

} // namespace lumo
