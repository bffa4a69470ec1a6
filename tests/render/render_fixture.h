// Shared set-up of the render tests: the GL window with GLEW and the engine's GL defaults, an empty
// world before every test, and small scene builders.
#pragma once

#include <GL/glew.h>

#include "core/brush.h"
#include "core/camera.h"
#include "core/global.h"
#include "core/light.h"
#include "core/mesh.h"
#include "core/surface.h"
#include "support/engine_gl.h"
#include "support/gl_test.h"
#include "world/world.h"

namespace lumo::test {

class RenderTest : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        EngineGLReady();
        ASSERT_NE(glBindBuffer, nullptr);
        // The fixture's clear switched scissoring off; the engine keeps it on.
        glEnable(GL_SCISSOR_TEST);
        while (glGetError() != GL_NO_ERROR) {
        }
        ResetEngine();
    }

    void TearDown() override {
        GLTest::TearDown();
        ResetEngine();
    }

    static void ResetEngine() {
        lumo::ResetEngine();
        Global::width = kWidth;
        Global::height = kHeight;
        Global::AmbientLight(0, 0, 0);
    }

    // A camera at the origin looking along +z over the whole window, clearing to the given colour.
    static Camera* MakeCamera(int r = 0, int g = 0, int b = 255) {
        Camera* cam = Camera::CreateCamera(nullptr);
        cam->CameraClsColor(r, g, b);
        return cam;
    }

    // A cube of side 2 at (x, y, z) drawn in one flat colour, whatever the lights.
    static Mesh* FlatCube(float x, float y, float z, int r = 255, int g = 0, int b = 0) {
        Mesh* cube = Mesh::CreateCube(nullptr);
        cube->PositionEntity(x, y, z);
        cube->EntityColor(r, g, b);
        cube->EntityFX(1);
        return cube;
    }

    RGBA Centre() const { return ReadPixel(Width() / 2, Height() / 2); }

    // Width in pixels of the run of pixels near colour on row y.
    int RunOnRow(int y, RGBA colour, int tolerance = 8) const {
        return CountPixels(0, y, Width(), 1, colour, tolerance);
    }
};

// Colour within tolerance per channel (alpha ignored), with both colours in the message.
inline ::testing::AssertionResult Near(RGBA got, RGBA want, int tolerance = 3) {
    if (got.Near(want, tolerance, false)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " is not within " << tolerance << " of " << want;
}

inline constexpr RGBA kRed{255, 0, 0, 255};
inline constexpr RGBA kGreen{0, 255, 0, 255};
inline constexpr RGBA kBlue{0, 0, 255, 255};
inline constexpr RGBA kBlack{0, 0, 0, 255};

} // namespace lumo::test
