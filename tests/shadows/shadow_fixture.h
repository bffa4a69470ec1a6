// Shared set-up of the shadow and mask tests: the render fixture, plus every shadow freed and the
// shadow settings and stencil state put back after each test, and stencil and depth read-back.
#pragma once

#include <cstdint>

#include "effects/shadow_object.h"
#include "effects/stencil.h"
#include "render/render_fixture.h"

namespace lumo::test {

class ShadowTest : public RenderTest {
  protected:
    void TearDown() override {
        RenderTest::TearDown();
        while (!ShadowObject::shadow_list.empty()) ShadowObject::shadow_list.front()->FreeShadow();
        ShadowObject::top_caps = true;
        ShadowObject::parallel = 0;
        ShadowObject::SetShadowColor(0, 0, 0, 128);
        ShadowObject::ShadowAlpha = 0.5f;
        glDisable(GL_STENCIL_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }

    // The mask meshes first, while the stencil that lets go of them is still there.
    static void FreeStencil(Stencil* s) {
        while (!s->meshes.empty()) s->meshes.front()->FreeEntity();
        delete s;
    }

    // Window pixels from the top left, as ReadPixel.
    int StencilAt(int x, int y) const {
        std::uint8_t value = 0;
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, Height() - 1 - y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &value);
        return value;
    }
    float DepthAt(int x, int y) const {
        float value = -1.0f;
        glReadPixels(x, Height() - 1 - y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &value);
        return value;
    }

    // A full-bright white slab, 20 wide and deep, whose top lies at y = -0.9: the shadow receiver.
    static Mesh* Floor() {
        Mesh* floor = FlatCube(0, -1, 0, 255, 255, 255);
        floor->ScaleEntity(10, 0.1f, 10);
        return floor;
    }

    // A point light at (x, y, z) reaching range.
    static Light* PointLight(float x, float y, float z, float range = 100) {
        Light* light = Light::CreateLight(2, nullptr);
        light->PositionEntity(x, y, z);
        light->LightRange(range);
        return light;
    }

    // A camera at (0, height, 0) looking straight down, zoomed in on the middle of the floor.
    static Camera* TopCamera(float height = 20, float zoom = 4) {
        Camera* cam = MakeCamera(0, 0, 255);
        cam->PositionEntity(0, height, 0);
        cam->RotateEntity(-90, 0, 0);
        cam->CameraZoom(zoom);
        return cam;
    }
};

} // namespace lumo::test
