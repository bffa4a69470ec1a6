// Shared set-up of the pick tests: a fresh engine (empty world, cleared pick results) around every
// test; a variant with the GL window for camera picks.
#pragma once

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "core/camera.h"
#include "core/entity.h"
#include "core/global.h"
#include "core/mesh.h"
#include "core/pivot.h"
#include "math/vector.h"
#include "physics/pick.h"
#include "support/engine_gl.h"
#include "support/expect_vector.h"
#include "support/gl_test.h"
#include "world/world.h"

namespace lumo::test {

inline Vector PickedPoint() { return Vector(Pick::PickedX(), Pick::PickedY(), Pick::PickedZ()); }
inline Vector PickedNormal() { return Vector(Pick::PickedNX(), Pick::PickedNY(), Pick::PickedNZ()); }

inline void ResetPicking() { ResetEngine(); }

// Builders shared by both fixtures.
struct PickScene {
    // A pickable pivot at p picked as a sphere of radius r.
    static Pivot* Sphere(const Vector& p, float r) {
        Pivot* s = Pivot::CreatePivot();
        s->PositionEntity(p.x, p.y, p.z);
        s->EntityRadius(r);
        s->EntityPickMode(1);
        return s;
    }
    // A pickable pivot at p picked by its box from -h to h.
    static Pivot* Box(const Vector& p, float h) {
        Pivot* b = Pivot::CreatePivot();
        b->PositionEntity(p.x, p.y, p.z);
        b->EntityBox(-h, -h, -h, 2 * h, 2 * h, 2 * h);
        b->EntityPickMode(3);
        return b;
    }
    // The cube from -1 to 1 at p, scaled by s, with the given pick mode.
    static Mesh* Cube(const Vector& p, int mode, float s = 1) {
        Mesh* c = Mesh::CreateCube();
        c->ScaleEntity(s, s, s);
        c->PositionEntity(p.x, p.y, p.z);
        c->EntityPickMode(mode);
        return c;
    }
};

class PickTest : public ::testing::Test, public PickScene {
  protected:
    void SetUp() override { ResetPicking(); }
    void TearDown() override { ResetPicking(); }
};

// The engine drawing into the shared window, for picks at pixels it drew.
class CameraPickTest : public GLTest, public PickScene {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        EngineGLReady();
        ResetScene();
    }
    // An empty world whose new cameras fill the window (clearing the world puts the engine's own
    // default size back).
    void ResetScene() {
        ResetPicking();
        Global::width = Width();
        Global::height = Height();
        Global::AmbientLight(0, 0, 0);
    }
    void TearDown() override {
        GLTest::TearDown();
        ResetPicking();
    }

    // Window coordinates (origin bottom left) of the centre of the pixel at column x, row y from the top.
    float WindowX(int x) const { return float(x) + 0.5f; }
    float WindowY(int y) const { return float(Height() - y) - 0.5f; }
};

} // namespace lumo::test
