// The engine's 4x4 transform (row vectors, translation in row 3, GL frame) and the free maths
// functions shared by the whole engine: degree trigonometry, quaternions, inverses, projection.
#pragma once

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

float CosDeg(float deg);
float SinDeg(float deg);
float TanDeg(float deg);
float ACosDeg(float v);
float ASinDeg(float v);
float ATanDeg(float v);
float ATan2Deg(float y, float x);
float Length3(float a, float b, float c);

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
// result = the rotation of source scaled to alpha of its angle; result and source must differ.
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
void TransformPoint4(float out[4], const float m[16], const float in[4]);
void MultMatrices4(float out[16], const float p[16], const float q[16]);

} // namespace lumo
