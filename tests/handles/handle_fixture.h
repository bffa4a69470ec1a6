// Fixture of the handle tests: the layer started, the engine statics bound (the root has its
// handle), a clean world before and after each test, and the mirror checker:
//
//   EXPECT_TRUE(MirrorsMatchEngine());
//
// checks every mirror of the layer against the engine list it mirrors (the engine's elements that
// have handles, in order, no duplicates, the cursor at the engine list's length), that every
// registered handle is live and stands for a live engine object under its own key, and that child
// mirrors and pending_child_list hold live handles once each.
#pragma once

#include <gtest/gtest.h>

#include "layer/lumo.h"

namespace lumo::test {

::testing::AssertionResult MirrorsMatchEngine();

// Handles per registry, in the order entity, surface, texture, brush, keys, matrix, shader,
// shadow, action.
std::vector<int> RegistrySizes();

// Whether h is in list, by the handle's own record of its lists.
inline bool InList(const TListBase& list, const THandle& h) { return h.SlotIn(&list) >= 0; }

class HandleTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Frees the world (entities, brushes, textures) through the layer and resets the engine.
    static void CleanWorld();
};

} // namespace lumo::test
