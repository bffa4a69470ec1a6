// The engine's 4x4 transform (row vectors, translation in row 3, GL frame) and the free maths
// functions shared by the whole engine: degree trigonometry, quaternions, inverses, projection.
#pragma once

#include <cmath>

namespace lumo {

// Row-vector matrix: p' = p x M, rows 0-2 are the images of the axes, row 3 the translation.
// Stored row by row it is exactly GL's column-major order, so grid goes to glLoadMatrixf as is.
// Positions enter with z negated (engine frame is left-handed, the matrix holds GL's frame).
class Matrix {
  public:
    float grid[4][4];

    Matrix();

    void LoadIdentity();
    void Overwrite(const Matrix& other);
    // The only heap allocation of the maths unit; the caller owns the result.
    Matrix* Copy() const;

    void SetTranslate(float x, float y, float z);
    // Moves along the matrix's own axes.
    void Translate(float x, float y, float z);
    void Scale(float x, float y, float z);

    // this = other x this (other applied first).
    void Multiply(const Matrix& other);
    // this = this x other.
    void Multiply2(const Matrix& other);
    void Transpose();

    void RotatePitch(float ang);
    void RotateYaw(float ang);
    void RotateRoll(float ang);
    // Yaw, then pitch, then roll, on the 3x3 part only.
    void Rotate(float pitch, float yaw, float roll);

    float GetPitch() const;
    float GetYaw() const;
    float GetRoll() const;

    // Rigid inverse (transposed rotation); out may be this matrix.
    void GetInverse(Matrix& out) const;
    // General inverse of the 3x3 part only; out's row 3 and fourth column are left alone.
    void GetInverse2(Matrix& out) const;

    // Engine-frame point or direction through the matrix: z negated on the way in and out.
    void TransformVec(float& x, float& y, float& z, int addTranslation = 0) const;

    // Quaternions here are (x, y, z, w).
    void FromQuaternion(float x, float y, float z, float w);
    void ToQuat(float& x, float& y, float& z, float& w) const;

    // The rotation that turns unit direction f into unit direction t (f x grid = t).
    void FromToRotation(float fx, float fy, float fz, float tx, float ty, float tz);
};

constexpr double DegToRad(double d) { return d * 0.017453292519943295; }
constexpr double RadToDeg(double r) { return r * 57.29577951308232; }

// (x, y, z, w) order; the axis is used as given, not normalised.
void Quaternion_FromAngleAxis(float angle, float ax, float ay, float az, float& x, float& y, float& z,
                              float& w);
// Hamilton product q1 q2, (x, y, z, w) order.
void Quaternion_MultiplyQuat(float x1, float y1, float z1, float w1, float x2, float y2, float z2, float w2,
                             float& x, float& y, float& z, float& w);

// (w, x, y, z) order. Writes the nine rotation entries and out[3][3] only.
void QuatToMat(float w, float x, float y, float z, Matrix& out);
// (w, x, y, z) order; angles in degrees.
void QuatToEuler(float w, float x, float y, float z, float& pitch, float& yaw, float& roll);
// Treats its four components alike, whatever their order.
void Slerp(float a0, float a1, float a2, float a3, float b0, float b1, float b2, float b3, float& r0,
           float& r1, float& r2, float& r3, float t);
// result = the rotation of source scaled to alpha of its angle; result may be source itself.
void InterpolateMatrix(Matrix& result, const Matrix& source, float alpha);

// GL column-major 4x4 helpers for projection and picking.
// General inverse; false (dst untouched) for a singular matrix. src and dst may be the same array.
bool InvertMatrix(const float src[16], float dst[16]);
// false (outputs untouched) when the clip w is 0.
bool ProjectPoint(float x, float y, float z, const float modelview[16], const float projection[16],
                  const int viewport[4], float& wx, float& wy, float& wz);
// false when projection x modelview is singular or the resulting w is 0; outputs are then 0.
bool UnprojectPoint(float wx, float wy, float wz, const float modelview[16], const float projection[16],
                    const int viewport[4], float& x, float& y, float& z);
// UnprojectPoint with the inverse of projection x modelview already worked out (for many points
// of one view).
bool UnprojectWithInverse(float wx, float wy, float wz, const float inverse[16], const int viewport[4],
                          float& x, float& y, float& z);
void TransformPoint4(float out[4], const float m[16], const float in[4]);
void MultMatrices4(float out[16], const float p[16], const float q[16]);

inline float CosDeg(float deg) { return static_cast<float>(std::cos(DegToRad(deg))); }
inline float SinDeg(float deg) { return static_cast<float>(std::sin(DegToRad(deg))); }
inline float TanDeg(float deg) { return static_cast<float>(std::tan(DegToRad(deg))); }
inline float ACosDeg(float v) { return static_cast<float>(RadToDeg(std::acos(static_cast<double>(v)))); }
inline float ASinDeg(float v) { return static_cast<float>(RadToDeg(std::asin(static_cast<double>(v)))); }
inline float ATanDeg(float v) { return static_cast<float>(RadToDeg(std::atan(static_cast<double>(v)))); }
inline float ATan2Deg(float y, float x) {
    return static_cast<float>(RadToDeg(std::atan2(static_cast<double>(y), static_cast<double>(x))));
}
inline float Length3(float a, float b, float c) { return std::sqrt(a * a + b * b + c * c); }

// The hot operations stay in the header: world matrices of whole subtrees are rebuilt after
// every transform command.

inline Matrix::Matrix() { LoadIdentity(); }

inline void Matrix::LoadIdentity() {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) grid[r][c] = r == c ? 1.0f : 0.0f;
}

inline void Matrix::Overwrite(const Matrix& other) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) grid[r][c] = other.grid[r][c];
}

inline void Matrix::SetTranslate(float x, float y, float z) {
    grid[3][0] = x;
    grid[3][1] = y;
    grid[3][2] = z;
}

inline void Matrix::Translate(float x, float y, float z) {
    for (int c = 0; c < 4; ++c) grid[3][c] += x * grid[0][c] + y * grid[1][c] + z * grid[2][c];
}

inline void Matrix::Scale(float x, float y, float z) {
    for (int c = 0; c < 3; ++c) {
        grid[0][c] *= x;
        grid[1][c] *= y;
        grid[2][c] *= z;
    }
}

namespace detail {
// out = a x b; out may be a or b.
inline void MatrixProduct(float (&out)[4][4], const float (&a)[4][4], const float (&b)[4][4]) {
    float t[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c] + a[r][3] * b[3][c];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r][c] = t[r][c];
}

// Rows p and q of the 3x3 part become (c.p + s.q, -s.p + c.q).
inline void TurnRows(float (&g)[4][4], int p, int q, float c, float s) {
    for (int k = 0; k < 3; ++k) {
        float a = g[p][k], b = g[q][k];
        g[p][k] = c * a + s * b;
        g[q][k] = -s * a + c * b;
    }
}
} // namespace detail

inline void Matrix::Multiply(const Matrix& other) { detail::MatrixProduct(grid, other.grid, grid); }
inline void Matrix::Multiply2(const Matrix& other) { detail::MatrixProduct(grid, grid, other.grid); }

inline void Matrix::RotatePitch(float ang) { detail::TurnRows(grid, 1, 2, CosDeg(ang), SinDeg(ang)); }
inline void Matrix::RotateYaw(float ang) { detail::TurnRows(grid, 0, 2, CosDeg(ang), -SinDeg(ang)); }
inline void Matrix::RotateRoll(float ang) { detail::TurnRows(grid, 0, 1, CosDeg(ang), SinDeg(ang)); }

inline void Matrix::Rotate(float pitch, float yaw, float roll) {
    RotateYaw(yaw);
    RotatePitch(pitch);
    RotateRoll(roll);
}

inline float Matrix::GetPitch() const {
    return -ATan2Deg(grid[2][1], std::sqrt(grid[2][0] * grid[2][0] + grid[2][2] * grid[2][2]));
}
inline float Matrix::GetYaw() const { return ATan2Deg(grid[2][0], grid[2][2]); }
inline float Matrix::GetRoll() const { return ATan2Deg(grid[0][1], grid[1][1]); }

inline void Matrix::GetInverse(Matrix& out) const {
    float t[4][4];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) t[r][c] = grid[c][r];
        t[r][3] = 0.0f;
    }
    for (int j = 0; j < 3; ++j)
        t[3][j] = -(grid[3][0] * grid[j][0] + grid[3][1] * grid[j][1] + grid[3][2] * grid[j][2]);
    t[3][3] = 1.0f;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.grid[r][c] = t[r][c];
}

inline void Matrix::TransformVec(float& x, float& y, float& z, int addTranslation) const {
    const float e = (addTranslation & 1) ? 1.0f : 0.0f;
    const float vx = x, vy = y, vz = -z;
    const float w = grid[0][3] + grid[1][3] + grid[2][3] + grid[3][3];
    // A fourth column summing to 0 would divide by zero; such a matrix is taken as affine.
    const float f = w != 0.0f ? 1.0f / w : 1.0f;
    x = f * (vx * grid[0][0] + vy * grid[1][0] + vz * grid[2][0] + e * grid[3][0]);
    y = f * (vx * grid[0][1] + vy * grid[1][1] + vz * grid[2][1] + e * grid[3][1]);
    z = -f * (vx * grid[0][2] + vy * grid[1][2] + vz * grid[2][2] + e * grid[3][2]);
}

inline void Matrix::FromQuaternion(float x, float y, float z, float w) {
    grid[0][0] = 1 - 2 * (y * y + z * z);
    grid[0][1] = 2 * x * y + 2 * z * w;
    grid[0][2] = 2 * x * z - 2 * y * w;
    grid[0][3] = 0;
    grid[1][0] = 2 * x * y - 2 * z * w;
    grid[1][1] = 1 - 2 * (x * x + z * z);
    grid[1][2] = 2 * y * z + 2 * x * w;
    grid[1][3] = 0;
    grid[2][0] = 2 * x * z + 2 * y * w;
    grid[2][1] = 2 * y * z - 2 * x * w;
    grid[2][2] = 1 - 2 * (x * x + y * y);
    grid[2][3] = 0;
    grid[3][0] = grid[3][1] = grid[3][2] = 0;
    grid[3][3] = 1;
}

inline void Matrix::ToQuat(float& x, float& y, float& z, float& w) const {
    const auto& m = grid;
    const float d = m[0][0] + m[1][1] + m[2][2] + 1.0f;
    if (d > 0.0001f) {
        const float s = 0.5f / std::sqrt(d);
        w = 0.25f / s;
        x = s * (m[1][2] - m[2][1]);
        y = s * (m[2][0] - m[0][2]);
        z = s * (m[0][1] - m[1][0]);
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const float s = 2.0f * std::sqrt(m[0][0] - m[1][1] - m[2][2] + 1.0f);
        w = (m[1][2] - m[2][1]) / s;
        x = s / 4;
        y = (m[1][0] + m[0][1]) / s;
        z = (m[2][0] + m[0][2]) / s;
    } else if (m[1][1] > m[2][2]) {
        const float s = 2.0f * std::sqrt(m[1][1] - m[0][0] - m[2][2] + 1.0f);
        w = (m[2][0] - m[0][2]) / s;
        x = (m[1][0] + m[0][1]) / s;
        y = s / 4;
        z = (m[2][1] + m[1][2]) / s;
    } else {
        const float s = 2.0f * std::sqrt(m[2][2] - m[0][0] - m[1][1] + 1.0f);
        w = (m[0][1] - m[1][0]) / s;
        x = (m[2][0] + m[0][2]) / s;
        y = (m[2][1] + m[1][2]) / s;
        z = s / 4;
    }
}

inline void Quaternion_FromAngleAxis(float angle, float ax, float ay, float az, float& x, float& y, float& z,
                                     float& w) {
    const float s = SinDeg(angle / 2);
    x = s * ax;
    y = s * ay;
    z = s * az;
    w = CosDeg(angle / 2);
}

inline void Quaternion_MultiplyQuat(float x1, float y1, float z1, float w1, float x2, float y2, float z2,
                                    float w2, float& x, float& y, float& z, float& w) {
    x = w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2;
    y = w1 * y2 - x1 * z2 + y1 * w2 + z1 * x2;
    z = w1 * z2 + x1 * y2 - y1 * x2 + z1 * w2;
    w = w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2;
}

} // namespace lumo
