// Shared set-up of the flat interface tests: the GL window with the engine's GL defaults and an
// empty world around every test.
#pragma once

#include <GL/glew.h>

#include "core/global.h"
#include "physics/action.h"
#include "support/engine_gl.h"
#include "support/gl_test.h"

namespace lumo::test {

class FlatTest : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        EngineGLReady();
        Reset();
    }
    void TearDown() override {
        GLTest::TearDown();
        Reset();
    }
    // Actions of freed entities are ended at once but leave their list at the next update.
    static void Reset() {
        Global::ClearWorld(1, 1, 1);
        Action::UpdateActions();
    }
};

} // namespace lumo::test
