// Shared fixture of the action and constraint tests: a clean world before and after each test, and
// a record of the actions the engine deletes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/entity.h"
#include "core/global.h"
#include "core/pivot.h"
#include "physics/action.h"
#include "physics/constraint.h"
#include "physics/rigid_body.h"
#include "world/world.h"

namespace lumo::test {

class WorldTest : public ::testing::Test {
  protected:
    inline static std::vector<Action*> deleted; // addresses recorded while still valid

    void SetUp() override {
        ResetEngine();
        deleted.clear();
        Action::on_deleted = [](Action* a) { deleted.push_back(a); };
    }

    void TearDown() override {
        // Freeing every entity ends every action and frees every constraint and rigid body; one
        // walk then deletes the ended actions, follow-ups included.
        Global::ClearWorld(1, 0, 0);
        Action::UpdateActions();
        EXPECT_TRUE(Action::action_list.empty());
        EXPECT_TRUE(Constraint::constraint_list.empty());
        EXPECT_TRUE(RigidBody::rigid_list.empty());
        Action::on_deleted = nullptr;
    }

    static int TimesDeleted(const Action* a) {
        return static_cast<int>(std::count(deleted.begin(), deleted.end(), a));
    }

    static Pivot* At(float x, float y, float z) {
        Pivot* p = Pivot::CreatePivot();
        p->PositionEntity(x, y, z);
        return p;
    }
};

struct V3 {
    float x, y, z;
};

inline ::testing::AssertionResult Near(V3 got, V3 want, float tol = 1e-4f) {
    if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol &&
        std::fabs(got.z - want.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << ", " << got.z << "), want ("
                                         << want.x << ", " << want.y << ", " << want.z << ")";
}

inline V3 WorldPos(const Entity* e) { return {e->EntityX(1), e->EntityY(1), e->EntityZ(1)}; }
// The translation row of the world matrix, as stored (z mirrored).
inline V3 MatPos(const Entity* e) { return {e->mat.grid[3][0], e->mat.grid[3][1], e->mat.grid[3][2]}; }

} // namespace lumo::test
