// Camera and light handles in a real window: the fog a camera re-applies after 2D drawing, the
// viewport and clear colour a render leaves, the light limit and the light-state round trip.
#include <GL/glew.h>

#include <array>

#include "core/global.h"
#include "flat/casts.h"
#include "flat/flat.h"
#include "handle_fixture.h"
#include "platform/display.h"

namespace lumo::test {
namespace {

class CameraLightTest : public HandleTest {
  protected:
    void SetUp() override {
        HandleTest::SetUp();
        Graphics3D(kWidth, kHeight, 0, 0, 60, -1, 0);
    }
    // Not square, so that a flipped and an unflipped y hit different places.
    static constexpr int kWidth = 200, kHeight = 120;
};

std::array<float, 4> FogColour() {
    std::array<float, 4> c{};
    glGetFloatv(GL_FOG_COLOR, c.data());
    return c;
}

float FogFloat(GLenum what) {
    float v = -1;
    glGetFloatv(what, &v);
    return v;
}

TEST_F(CameraLightTest, UpdateFogFollowsTheEngineSwitchWithTheCamerasOwnFog) {
    const Ref<TCamera> cam = TCamera::CreateCamera();
    flat::CameraFogColor(flat::CameraOf(cam->instance), 255, 51, 102);
    flat::CameraFogRange(flat::CameraOf(cam->instance), 3, 40);
    const struct {
        int fog_enabled, fog_mode;
        bool on;
    } cases[] = {{0, 0, false}, {0, 1, false}, {1, 0, true}, {1, 1, true}, {2, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fog_enabled " << c.fog_enabled << ", fog_mode " << c.fog_mode);
        *cam->fog_mode = c.fog_mode;
        *TGlobal::fog_enabled = c.fog_enabled;
        glFogf(GL_FOG_START, 0);
        glFogf(GL_FOG_END, 1);
        c.on ? glDisable(GL_FOG) : glEnable(GL_FOG);
        cam->UpdateFog();
        EXPECT_EQ(glIsEnabled(GL_FOG), c.on ? GL_TRUE : GL_FALSE);
        if (c.on) {
            EXPECT_EQ(FogFloat(GL_FOG_MODE), float(GL_LINEAR));
            EXPECT_EQ(FogFloat(GL_FOG_START), 3.0f);
            EXPECT_EQ(FogFloat(GL_FOG_END), 40.0f);
            EXPECT_EQ(FogColour(), (std::array<float, 4>{1.0f, 0.2f, 0.4f, 1.0f}));
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CameraLightTest, UpdateFogOnAFreedCameraLeavesTheFogAlone) {
    const Ref<TCamera> cam = TCamera::CreateCamera();
    cam->FreeEntity();
    ASSERT_EQ(TGlobal::camera_in_use.get(), cam.get());
    *TGlobal::fog_enabled = 1;
    glDisable(GL_FOG);
    TGlobal::camera_in_use->UpdateFog();
    EXPECT_EQ(glIsEnabled(GL_FOG), GL_FALSE);
    *TGlobal::fog_enabled = 0;
    glEnable(GL_FOG);
    cam->UpdateFog();
    EXPECT_EQ(glIsEnabled(GL_FOG), GL_TRUE);
    glDisable(GL_FOG);
}

} // namespace
} // namespace lumo::test
