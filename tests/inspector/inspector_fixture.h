// The inspector tests' fixture: the layer started with a 640 x 480 display, a clean world and the
// inspector's selection at its start values before each test, keypad presses fed through the input
// script one frame at a time, and the frame read back as text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layer/lumo.h"
#include "support/screen_text.h"

namespace lumo::test {

class InspectorTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 640, kHeight = 480;

    void SetUp() override;
    void TearDown() override;
    // Frees the world through the layer and resets the engine.
    static void CleanWorld();
    // The inspector's selection, page and markers at their start values.
    static void ResetSelection();
    // A black back buffer, so that only what is drawn next shows.
    static void Blank();
    static ScreenText Frame();
    // Pixels of exactly white in the rows from y (from the top) to the bottom.
    static int WhitePixelsBelow(int y);
    // One DebugEntity for each entry of frames, with that entry's keys pressed just before (on every
    // other frame, so that the same key can be pressed again); the last selection.
    static Ref<TEntity> Walk(const Ref<TEntity>& ent, const Ref<TCamera>& cam,
                             const std::vector<std::vector<int>>& frames);
    // A mesh of n surfaces holding one triangle each.
    static Ref<TMesh> MeshOfSurfaces(int n, const Ref<TEntity>& parent = nullptr);
};

} // namespace lumo::test
