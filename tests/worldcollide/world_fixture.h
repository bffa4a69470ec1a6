// Shared set-up of the world collision tests: an empty world with no rules around every test, and
// small builders for movers and obstacles.
#pragma once

#include <gtest/gtest.h>

#include "core/collision_pair.h"
#include "core/entity.h"
#include "core/global.h"
#include "core/mesh.h"
#include "core/pivot.h"
#include "math/vector.h"
#include "physics/collision_update.h"
#include "support/expect_vector.h"

namespace lumo::test {

class WorldCollideTest : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset() { Global::ClearWorld(1, 0, 0); }

    static Vector Position(const Entity* e) { return Vector(e->EntityX(1), e->EntityY(1), e->EntityZ(1)); }

    // What the render traversal records: the next sweep starts where the entity is now.
    static void Rendered(Entity* e) {
        e->old_x = e->EntityX(1), e->old_y = e->EntityY(1), e->old_z = e->EntityZ(1);
        e->old_mat = e->mat;
    }

    // A pivot of collision type type with radii rx, ry at p, its sweep starting there.
    static Pivot* Ball(int type, const Vector& p, float rx, float ry = 0) {
        Pivot* b = Pivot::CreatePivot();
        b->PositionEntity(p.x, p.y, p.z);
        b->EntityRadius(rx, ry);
        b->EntityType(type);
        Rendered(b);
        return b;
    }

    // The cube from -1 to 1 placed at p and scaled by s, of collision type type.
    static Mesh* Cube(int type, const Vector& p, float s = 1) {
        Mesh* c = Mesh::CreateCube();
        c->ScaleEntity(s, s, s);
        c->PositionEntity(p.x, p.y, p.z);
        c->EntityType(type);
        Rendered(c);
        return c;
    }

    // A pivot whose collision box runs from lo to hi, of collision type type.
    static Pivot* BoxAt(int type, const Vector& p, const Vector& lo, const Vector& hi) {
        Pivot* b = Pivot::CreatePivot();
        b->PositionEntity(p.x, p.y, p.z);
        b->EntityBox(lo.x, lo.y, lo.z, hi.x - lo.x, hi.y - lo.y, hi.z - lo.z);
        b->EntityType(type);
        Rendered(b);
        return b;
    }

    // Puts e at p (the end of its sweep) and runs one world update.
    static void MoveAndUpdate(Entity* e, const Vector& p) {
        e->PositionEntity(p.x, p.y, p.z, 1);
        Global::UpdateWorld();
    }
};

} // namespace lumo::test
