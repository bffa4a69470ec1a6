// Shared set-up of the sprite tests: an empty world and no sprite batches around every test, and
// a reader for the corners a sprite leaves in a batch surface.
#pragma once

#include <array>
#include <gtest/gtest.h>

#include "core/camera.h"
#include "core/global.h"
#include "core/sprite.h"
#include "core/sprite_batch.h"
#include "core/surface.h"
#include "world/world.h"

namespace lumo::test {

using Point = std::array<float, 3>;

class SpriteTest : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset() { ResetEngine(); }

    // Vertex v of s in engine coordinates.
    static Point At(const Surface& s, int v) { return {s.VertexX(v), s.VertexY(v), s.VertexZ(v)}; }

    // The scene walk of one camera render, without drawing: batches fill, meshes are listed.
    static void Walk(Camera* cam) {
        Camera::render_list.clear();
        Global::root_ent->ForEachVisibleChild(&Camera::UpdateEntityRender, cam);
    }
};

inline void ExpectNear(const Point& got, const Point& want, float tol = 1e-4f) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[size_t(k)], want[size_t(k)], tol) << "axis " << k;
}

} // namespace lumo::test
