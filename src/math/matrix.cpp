// The colder half of the maths unit: general inverses, quaternion and Euler conversions,
// interpolation and the GL-order project and unproject helpers.
#include "math/matrix.h"

#include <cmath>
#include <utility>

namespace lumo {

Matrix* Matrix::Copy() const {
    Matrix* m = new Matrix;
    m->Overwrite(*this);
    return m;
}

void Matrix::Transpose() {
    // Starting c at r + 1 visits each pair above the diagonal once; a full sweep would swap every
    // pair twice and change nothing.
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c) std::swap(grid[r][c], grid[c][r]);
}

void Matrix::GetInverse2(Matrix& out) const {
    // c00, c01 and c02 are the cofactors of row 0, used for the determinant and again as column 0
    // of the result. Rows scaled by 2, 4 and 5 give c00 = 20 and det = 40, so entry [0][0] becomes
    // 0.5.
    const auto& g = grid;
    const float c00 = g[1][1] * g[2][2] - g[1][2] * g[2][1];
    const float c01 = g[1][2] * g[2][0] - g[1][0] * g[2][2];
    const float c02 = g[1][0] * g[2][1] - g[1][1] * g[2][0];
    const float det = g[0][0] * c00 + g[0][1] * c01 + g[0][2] * c02;
    // A singular 3x3 part has no inverse: out keeps what it held.
    if (det == 0.0f) return;
    const float f = 1.0f / det;
    // The whole result is built before out is touched, because out may be this matrix.
    const float t[3][3] = {
        {c00 * f, (g[0][2] * g[2][1] - g[0][1] * g[2][2]) * f, (g[0][1] * g[1][2] - g[0][2] * g[1][1]) * f},
        {c01 * f, (g[0][0] * g[2][2] - g[0][2] * g[2][0]) * f, (g[0][2] * g[1][0] - g[0][0] * g[1][2]) * f},
        {c02 * f, (g[0][1] * g[2][0] - g[0][0] * g[2][1]) * f, (g[0][0] * g[1][1] - g[0][1] * g[1][0]) * f},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out.grid[r][c] = t[r][c];
}

void Matrix::FromToRotation(float fx, float fy, float fz, float tx, float ty, float tz) {
    // Worked in double: near the opposite direction 1 + e cancels to a few float ulps.
    const double f[3] = {fx, fy, fz}, t[3] = {tx, ty, tz};
    // v = f x t lies along the turning axis with the sine of the angle as its length, and e is the
    // cosine. For f = (1,0,0) and t = (0,1,0), v = (0,0,1), e = 0 and h = 1, so row 0 becomes
    // (0,1,0), which is t.
    const double v[3] = {f[1] * t[2] - f[2] * t[1], f[2] * t[0] - f[0] * t[2], f[0] * t[1] - f[1] * t[0]};
    const double e = f[0] * t[0] + f[1] * t[1] + f[2] * t[2];
    double r[3][3];

    if (std::fabs(e) > 0.999999) {
        // Nearly parallel or opposite: two reflections through the axis least like f.
        const double ax = std::fabs(f[0]), ay = std::fabs(f[1]), az = std::fabs(f[2]);
        double a[3] = {0, 0, 0};
        // Picks the smallest component of f, z winning ties, so that a - f cannot shrink to
        // nothing. For f = (1,0,0) and t = (-1,0,0) the pick is z, u = (-1,0,1), w = (1,0,1), and
        // the result is a half turn about y.
        int pick = ax >= ay ? 1 : 0;
        if (az <= (pick == 1 ? ay : ax)) pick = 2;
        a[pick] = 1.0;
        double u[3], w[3];
        for (int i = 0; i < 3; ++i) {
            u[i] = a[i] - f[i];
            w[i] = a[i] - t[i];
        }
        const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
        const double ww = w[0] * w[0] + w[1] * w[1] + w[2] * w[2];
        const double uw = u[0] * w[0] + u[1] * w[1] + u[2] * w[2];
        const double c1 = uu == 0.0 ? 10000.0 : 2.0 / uu;
        const double c2 = ww == 0.0 ? 10000.0 : 2.0 / ww;
        const double c3 = c1 * c2 * uw;
        // Written as r[j][i] because the formula is for column vectors while grid multiplies row
        // vectors.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r[j][i] = -c1 * u[i] * u[j] - c2 * w[i] * w[j] + c3 * w[i] * u[j] + (i == j ? 1.0 : 0.0);
    } else {
        // 1 / (1 + e) written as (1 - e) / |v|^2, equal for unit vectors; unlike the first form it
        // keeps the result orthonormal when f and t are a rounding away from unit length.
        const double vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        // If f or t is zero, v and e are both 0: the second form avoids dividing by 0, and the 3x3
        // part comes out all zeros.
        const double h = vv != 0.0 ? (1.0 - e) / vv : 1.0 / (1.0 + e);
        const double hvxy = h * v[0] * v[1], hvxz = h * v[0] * v[2], hvyz = h * v[1] * v[2];
        r[0][0] = e + h * v[0] * v[0];
        r[0][1] = hvxy + v[2];
        r[0][2] = hvxz - v[1];
        r[1][0] = hvxy - v[2];
        r[1][1] = e + h * v[1] * v[1];
        r[1][2] = hvyz + v[0];
        r[2][0] = hvxz + v[1];
        r[2][1] = hvyz - v[0];
        r[2][2] = e + h * v[2] * v[2];
    }
    // The translation row is cleared too, so any position must be set after this call.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) grid[i][j] = static_cast<float>(r[i][j]);
        grid[i][3] = 0.0f;
        grid[3][i] = 0.0f;
    }
    grid[3][3] = 1.0f;
}

namespace {

// Rotation entries of QuatToMat; values this close to 0 are snapped so that axis-aligned
// turns give exact zeros.
void QuatRotation(float w, float x, float y, float z, float (&g)[4][4]) {
    // This layout is the transpose of what Matrix::FromQuaternion writes, so the same quaternion
    // turns the opposite way. With z = w = 0.7071, g[0][1] is -1 here and +1 there.
    g[0][0] = 1 - 2 * (y * y + z * z);
    g[0][1] = 2 * (x * y - w * z);
    g[0][2] = 2 * (x * z + w * y);
    g[1][0] = 2 * (x * y + w * z);
    g[1][1] = 1 - 2 * (z * z + x * x);
    g[1][2] = 2 * (y * z - w * x);
    g[2][0] = 2 * (x * z - w * y);
    g[2][1] = 2 * (y * z + w * x);
    g[2][2] = 1 - 2 * (y * y + x * x);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (g[r][c] > -0.0001f && g[r][c] < 0.0001f) g[r][c] = 0.0f;
}

} // namespace

void QuatToMat(float w, float x, float y, float z, Matrix& out) {
    QuatRotation(w, x, y, z, out.grid);
    out.grid[3][3] = 1.0f;
}

void QuatToEuler(float w, float x, float y, float z, float& pitch, float& yaw, float& roll) {
    Matrix m;
    QuatRotation(w, x, y, z, m.grid);
    const auto& g = m.grid;
    // Yaw and roll are read as GetYaw and GetRoll do, but pitch lacks GetPitch's minus sign. With
    // x = w = 0.7071, g[2][1] is 1 and the root is 0, giving pitch 90; the snapped zeros then make
    // yaw and roll 0.
    pitch = ATan2Deg(g[2][1], std::sqrt(g[2][0] * g[2][0] + g[2][2] * g[2][2]));
    yaw = ATan2Deg(g[2][0], g[2][2]);
    roll = ATan2Deg(g[0][1], g[1][1]);
}

void Slerp(float a0, float a1, float a2, float a3, float b0, float b1, float b2, float b3, float& r0,
           float& r1, float& r2, float& r3, float t) {
    // Inputs this close return the first one unchanged, whatever t is.
    if (std::fabs(a0 - b0) < 0.001f && std::fabs(a1 - b1) < 0.001f && std::fabs(a2 - b2) < 0.001f &&
        std::fabs(a3 - b3) < 0.001f) {
        r0 = a0;
        r1 = a1;
        r2 = a2;
        r3 = a3;
        return;
    }
    float dot = a0 * b0 + a1 * b1 + a2 * b2 + a3 * b3;
    // q and -q are the same rotation, so negating b changes only the path taken.
    if (dot <= 0.0f) {
        // The shorter way round.
        b0 = -b0;
        b1 = -b1;
        b2 = -b2;
        b3 = -b3;
        dot = -dot;
    }
    float k0, k1;
    // Near dot = 1 the sine in the divisor goes to 0, and rounding above 1 would make ACosDeg
    // return NaN, so plain linear weights take over below about 0.8 degrees. At dot = 0.5 and t =
    // 0.5, theta is 60 and both weights are sin 30 / sin 60 = 0.577.
    if (dot < 0.9999f) {
        const float theta = ACosDeg(dot);
        const float s = SinDeg(theta);
        k0 = SinDeg(theta * (1 - t)) / s;
        k1 = SinDeg(theta * t) / s;
    } else {
        k0 = 1 - t;
        k1 = t;
    }
    r0 = k0 * a0 + k1 * b0;
    r1 = k0 * a1 + k1 * b1;
    r2 = k0 * a2 + k1 * b2;
    r3 = k0 * a3 + k1 * b3;
}

void InterpolateMatrix(Matrix& result, const Matrix& source, float alpha) {
    // Read source before result is reset, so that the two may be the same matrix.
    const Matrix src = source;
    result.LoadIdentity();
    float x, y, z, w;
    src.ToQuat(x, y, z, w);
    // An exact half turn has w = 0; source is then taken whole, translation included, for any
    // alpha. The other path ends in FromQuaternion, which zeroes the translation.
    if (w == 0.0f) {
        result.Overwrite(src);
        return;
    }
    // A w above 1 would make ACosDeg and the square root below return NaN. As n is at least w * w,
    // w / n ends below 1.
    if (w > 1.0f) {
        const float n = x * x + y * y + z * z + w * w;
        if (n != 0.0f) {
            x /= n;
            y /= n;
            z /= n;
            w /= n;
        }
    }
    const float angle = 2.0f * ACosDeg(w);
    const float s = std::sqrt(1.0f - w * w);
    // x, y and z hold the axis times the sine of half the angle, so dividing by s leaves a unit
    // axis. For almost no turn s nears 0 (exactly 0 for identity) and the division is skipped.
    if (s >= 0.001f) {
        x /= s;
        y /= s;
        z /= s;
    }
    float qx, qy, qz, qw;
    Quaternion_FromAngleAxis(angle * alpha, x, y, z, qx, qy, qz, qw);
    result.FromQuaternion(qx, qy, qz, qw);
}

bool InvertMatrix(const float src[16], float dst[16]) {
    // Working row r is column r of the stored grid, i.e. row r of the GL matrix.
    float wk[4][8];
    // Gauss-Jordan elimination on the matrix with the identity beside it. All of src is read here,
    // which lets dst be the same array.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            wk[r][c] = src[c * 4 + r];
            wk[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
    for (int col = 0; col < 4; ++col) {
        // Taking the largest remaining entry of the column as pivot limits rounding error and gets
        // past a zero on the diagonal. Only when all candidates are exactly 0 is the matrix
        // singular.
        int best = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(wk[r][col]) > std::fabs(wk[best][col])) best = r;
        if (wk[best][col] == 0.0f) return false;
        if (best != col)
            for (int c = 0; c < 8; ++c) std::swap(wk[best][c], wk[col][c]);
        const float inv = 1.0f / wk[col][col];
        for (int c = 0; c < 8; ++c) wk[col][c] *= inv;
        // Clears the column above the pivot as well as below, so no back substitution is needed
        // and the right half ends as the inverse.
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            const float f = wk[r][col];
            if (f == 0.0f) continue;
            for (int c = 0; c < 8; ++c) wk[r][c] -= f * wk[col][c];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) dst[c * 4 + r] = wk[r][c + 4];
    return true;
}

void TransformPoint4(float out[4], const float m[16], const float in[4]) {
    // The local array lets out be the same as in, which ProjectPoint relies on.
    float t[4];
    for (int i = 0; i < 4; ++i) t[i] = m[i] * in[0] + m[4 + i] * in[1] + m[8 + i] * in[2] + m[12 + i] * in[3];
    for (int i = 0; i < 4; ++i) out[i] = t[i];
}

void MultMatrices4(float out[16], const float p[16], const float q[16]) {
    float t[16];
    // Column i of the result is p applied to column i of q, so q acts first on a point.
    for (int i = 0; i < 4; ++i)
        for (int r = 0; r < 4; ++r)
            t[i * 4 + r] = p[r] * q[i * 4] + p[4 + r] * q[i * 4 + 1] + p[8 + r] * q[i * 4 + 2] +
                           p[12 + r] * q[i * 4 + 3];
    for (int i = 0; i < 16; ++i) out[i] = t[i];
}

bool ProjectPoint(float x, float y, float z, const float modelview[16], const float projection[16],
                  const int viewport[4], float& wx, float& wy, float& wz) {
    // z is used as given, without the negation that Matrix::TransformVec applies.
    float v[4] = {x, y, z, 1.0f};
    TransformPoint4(v, modelview, v);
    TransformPoint4(v, projection, v);
    // Only w = 0 is refused; a negative w, as behind the eye in a perspective view, still yields
    // window coordinates and true.
    if (v[3] == 0.0f) return false;
    v[0] /= v[3];
    v[1] /= v[3];
    v[2] /= v[3];
    // Maps -1..1 onto the viewport: 0.5 in a viewport 800 wide starting at 0 gives 1.5 * 800 / 2 =
    // 600. Depth maps to 0..1.
    wx = viewport[0] + (v[0] + 1) * viewport[2] / 2;
    wy = viewport[1] + (v[1] + 1) * viewport[3] / 2;
    wz = (v[2] + 1) / 2;
    return true;
}

bool UnprojectWithInverse(float wx, float wy, float wz, const float inverse[16], const int viewport[4],
                          float& x, float& y, float& z) {
    x = y = z = 0.0f;
    // An empty viewport (none captured yet) maps no window point back.
    if (viewport[2] == 0 || viewport[3] == 0) return false;
    // Undoes ProjectPoint's viewport step: 600 in that 800-wide viewport gives 2 * 600 / 800 - 1 =
    // 0.5.
    const float n[4] = {2 * (wx - viewport[0]) / viewport[2] - 1, 2 * (wy - viewport[1]) / viewport[3] - 1,
                        2 * wz - 1, 1.0f};
    float v[4];
    TransformPoint4(v, inverse, n);
    // The inverse leaves the point scaled by some w, which must be divided out to get a position.
    if (v[3] == 0.0f) return false;
    x = v[0] / v[3];
    y = v[1] / v[3];
    z = v[2] / v[3];
    return true;
}

bool UnprojectPoint(float wx, float wy, float wz, const float modelview[16], const float projection[16],
                    const int viewport[4], float& x, float& y, float& z) {
    // Zeroed first so that the early returns, a singular product included, leave defined outputs.
    x = y = z = 0.0f;
    if (viewport[2] == 0 || viewport[3] == 0) return false;
    float f[16];
    MultMatrices4(f, projection, modelview);
    if (!InvertMatrix(f, f)) return false;
    return UnprojectWithInverse(wx, wy, wz, f, viewport, x, y, z);
}

} // namespace lumo
