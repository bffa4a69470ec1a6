// TQuaternion: the rotation matrix of a quaternion, Euler angles from it, and spherical blends.
#include "layer/t_quaternion.h"

#include <cmath>

#include "flat/entry_points.h"
#include "layer/t_matrix.h"
#include "math/matrix.h"

namespace lumo {

namespace {

// Works on plain floats and keeps nothing between calls. QuatToMat fills a 3x3 array through
// Rotation and copies it into the matrix grid, Slerp weighs two quaternions by the angle between
// them, and the functions in maths hand their arguments to the engine. Mind the argument order: w
// comes first in QuatToMat and QuatToEuler but last in Slerp and maths.
constexpr float kSnap = 0.0001f;

float Snap(float v) { return v > -kSnap && v < kSnap ? 0.0f : v; }

// The 3x3 rotation of (w, x, y, z), row-major, unsnapped.
void Rotation(float w, float x, float y, float z, float r[3][3]) {
    // The formula holds for unit length: (0.7071, 0, 0, 0.7071) gives r[0][0] = 1 - 2 * 0.5 = 0
    // and r[1][0] = 2 * 0.5 = 1, a quarter turn about z.
    const float xx = x * x, yy = y * y, zz = z * z;
    const float xy = x * y, xz = x * z, yz = y * z;
    const float wx = w * x, wy = w * y, wz = w * z;
    r[0][0] = 1 - 2 * (yy + zz);
    r[0][1] = 2 * (xy - wz);
    r[0][2] = 2 * (xz + wy);
    r[1][0] = 2 * (xy + wz);
    r[1][1] = 1 - 2 * (xx + zz);
    r[1][2] = 2 * (yz - wx);
    r[2][0] = 2 * (xz - wy);
    r[2][1] = 2 * (yz + wx);
    r[2][2] = 1 - 2 * (xx + yy);
}

} // namespace

int TQuaternion::QuatToMat(float w, float x, float y, float z, const Ref<TMatrix>& mat) {
    if (!TMatrix::GetInstance(mat)) return 0;
    float r[3][3];
    Rotation(w, x, y, z, r);
    float* g = mat->grid;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) g[i * 4 + j] = r[i][j];
    g[15] = 1.0f;
    // The snap covers all 16 entries, so a kept translation of 0.00005 becomes 0 too.
    for (int i = 0; i < 16; ++i) g[i] = Snap(g[i]);
    return 0;
}

int TQuaternion::QuatToEuler(float w, float x, float y, float z, float& pitch, float& yaw, float& roll) {
    ::lumo::QuatToEuler(w, x, y, z, pitch, yaw, roll);
    return 0;
}

int TQuaternion::Slerp(float Ax, float Ay, float Az, float Aw, float Bx, float By, float Bz, float Bw,
                       float& Cx, float& Cy, float& Cz, float& Cw, float t) {
    if (std::fabs(Ax - Bx) < 0.001f && std::fabs(Ay - By) < 0.001f && std::fabs(Az - Bz) < 0.001f &&
        std::fabs(Aw - Bw) < 0.001f) {
        Cx = Ax;
        Cy = Ay;
        Cz = Az;
        Cw = Aw;
        return 1;
    }
    float cosineom = Ax * Bx + Ay * By + Az * Bz + Aw * Bw;
    float sx = Bx, sy = By, sz = Bz, sw = Bw;
    // B and -B are the same rotation; negating B when the dot product is, say, -0.8 makes it 0.8
    // and takes the shorter arc.
    if (cosineom <= 0) {
        cosineom = -cosineom;
        sx = -Bx;
        sy = -By;
        sz = -Bz;
        sw = -Bw;
    }
    float scale0 = 1 - t, scale1 = t;
    // For nearly parallel inputs sineom would be a divisor close to 0, so the linear weights stay.
    // This also keeps a cosine rounded above 1 away from acos.
    if (1 - cosineom > 0.0001f) {
        const float omega = static_cast<float>(std::acos(double(cosineom)));
        const float sineom = std::sin(omega);
        // At a right angle (cosineom 0) and t = 0.5 both weights are 0.7071.
        scale0 = std::sin((1 - t) * omega) / sineom;
        scale1 = std::sin(t * omega) / sineom;
    }
    // A and B came in by value, so C may name the same variables as either.
    Cw = scale0 * Aw + scale1 * sw;
    Cx = scale0 * Ax + scale1 * sx;
    Cy = scale0 * Ay + scale1 * sy;
    Cz = scale0 * Az + scale1 * sz;
    return 0;
}

namespace maths {

void Quaternion_FromAngleAxis(float angle, float ax, float ay, float az, float& rx, float& ry, float& rz,
                              float& rw) {
    flat::Quaternion_FromAngleAxis_(angle, ax, ay, az, &rx, &ry, &rz, &rw);
}

void Quaternion_MultiplyQuat(float x1, float y1, float z1, float w1, float x2, float y2, float z2, float w2,
                             float& rx, float& ry, float& rz, float& rw) {
    flat::Quaternion_MultiplyQuat_(x1, y1, z1, w1, x2, y2, z2, w2, &rx, &ry, &rz, &rw);
}

void InterpolateMatrix(const Ref<TMatrix>& m, const Ref<TMatrix>& a, float alpha) {
    flat::InterpolateMatrix_(TMatrix::GetInstance(m), TMatrix::GetInstance(a), alpha);
}

} // namespace maths

} // namespace lumo
