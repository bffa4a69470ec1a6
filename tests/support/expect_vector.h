// Comparing engine vectors in tests, axis by axis, with a note of what was compared.
#pragma once

#include <gtest/gtest.h>

#include "math/vector.h"

namespace lumo::test {

inline void ExpectNear(const Vector& got, const Vector& want, float tol, const char* what = "") {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

} // namespace lumo::test
