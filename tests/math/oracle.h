// Bridges between the engine's maths types and GLM, the independent oracle of these tests.
#pragma once

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <gtest/gtest.h>

#include "math/matrix.h"
#include "math/mmatrix.h"
#include "math/vector.h"

namespace lumo::test {

// A Matrix's grid, row by row, is the column-major memory of the GL (column-vector) matrix.
inline glm::mat4 ToGlm(const Matrix& m) { return glm::make_mat4(&m.grid[0][0]); }

// The inverse of ToGlm: element 13 of GLM's memory, the y of the translation, goes to grid[3][1].
inline Matrix FromGlm(const glm::mat4& g) {
    Matrix m;
    const float* p = glm::value_ptr(g);
    for (int i = 0; i < 16; ++i) m.grid[i / 4][i % 4] = p[i];
    return m;
}

inline glm::vec3 ToGlm(const Vector& v) { return glm::vec3(v.x, v.y, v.z); }
// The vectors i, j and k become GLM's columns, matching how the rows of a Matrix grid are read.
inline glm::mat3 ToGlm(const MMatrix& m) { return glm::mat3(ToGlm(m.i), ToGlm(m.j), ToGlm(m.k)); }

inline ::testing::AssertionResult Near(const glm::mat4& a, const glm::mat4& b, float tol) {
    // The test is written as !(difference <= tol) because a NaN makes the comparison false and so
    // counts as a mismatch. A tol of 0 asks for equal values. The indices in the message are also
    // those of the engine's grid.
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!(std::fabs(a[c][r] - b[c][r]) <= tol))
                return ::testing::AssertionFailure()
                       << "element [" << c << "][" << r << "]: " << a[c][r] << " vs " << b[c][r];
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Near(const Matrix& a, const Matrix& b, float tol) {
    return Near(ToGlm(a), ToGlm(b), tol);
}

inline ::testing::AssertionResult Near(const Vector& a, const Vector& b, float tol) {
    if (std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

// The vectors are compared in the order i, j, k, and the first that differs supplies the message.
inline ::testing::AssertionResult Near(const MMatrix& a, const MMatrix& b, float tol) {
    for (auto [x, y] : {std::pair{a.i, b.i}, {a.j, b.j}, {a.k, b.k}})
        if (auto r = Near(x, y, tol); !r) return r;
    return ::testing::AssertionSuccess();
}

// Difference of two angles in degrees, folded into [0, 180].
inline float AngleGap(float a, float b) {
    // For 350 and -20 the difference 370 folds to 10; for 179 and -180 the difference 359 becomes
    // 1 in the next line.
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

// The 3x3 part is a proper rotation: orthonormal rows and determinant +1.
inline ::testing::AssertionResult IsRotation(const Matrix& m, float tol) {
    const glm::mat3 r = glm::mat3(ToGlm(m));
    // For a square matrix this product being the identity makes both rows and columns orthonormal.
    const glm::mat3 rrt = r * glm::transpose(r);
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k)
            if (std::fabs(rrt[c][k] - (c == k ? 1.0f : 0.0f)) > tol)
                return ::testing::AssertionFailure() << "not orthonormal at " << c << "," << k;
    // A reflection passes the orthonormal test as well but has determinant -1.
    if (std::fabs(glm::determinant(r) - 1.0f) > tol)
        return ::testing::AssertionFailure() << "determinant " << glm::determinant(r);
    return ::testing::AssertionSuccess();
}

} // namespace lumo::test
