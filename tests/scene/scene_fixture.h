// Shared set-up of the scene tests: a fresh engine around every test, and
// an independent rebuild of an entity's local transform to check world matrices against.
#pragma once

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "core/collision_pair.h"
#include "core/entity.h"
#include "core/global.h"
#include "core/pivot.h"
#include "math/matrix.h"
#include "world/world.h"

namespace lumo::test {

class SceneTest : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset() { ResetEngine(); }

    static Entity* Root() { return Global::root_ent; }

    template <class List> static bool Contains(const List& list, const Entity* e) {
        return std::count(list.begin(), list.end(), e) > 0;
    }

    // scale x rotmat x translate(px, py, -pz) x parent's mat, built from the matrix operations.
    static Matrix ExpectedWorld(const Entity* e) {
        Matrix m;
        m.Scale(e->sx, e->sy, e->sz);
        m.Multiply2(e->rotmat);
        Matrix t;
        t.SetTranslate(e->px, e->py, -e->pz);
        m.Multiply2(t);
        if (e->parent) m.Multiply2(e->parent->mat);
        return m;
    }

    static ::testing::AssertionResult MatNear(const Matrix& a, const Matrix& b, float tol) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                const float scale = 1 + std::max(std::fabs(a.grid[r][c]), std::fabs(b.grid[r][c]));
                if (std::fabs(a.grid[r][c] - b.grid[r][c]) > tol * scale)
                    return ::testing::AssertionFailure()
                           << "grid[" << r << "][" << c << "]: " << a.grid[r][c] << " vs " << b.grid[r][c];
            }
        return ::testing::AssertionSuccess();
    }

    // rotmat x transpose(rotmat) = identity: a pure rotation (or mirror), no scale or shear.
    static ::testing::AssertionResult PureRotation(const Matrix& r, float tol = 1e-4f) {
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                float d = 0;
                for (int k = 0; k < 3; ++k) d += r.grid[i][k] * r.grid[j][k];
                if (std::fabs(d - (i == j ? 1.0f : 0.0f)) > tol)
                    return ::testing::AssertionFailure() << "rows " << i << ", " << j << " dot " << d;
            }
        return ::testing::AssertionSuccess();
    }
};

} // namespace lumo::test
