// End2D gives the fog back to the camera in use: its range and colour when the engine's fog is on,
// none when it is off, and what the 2D drawing left when that camera is gone.
#include "flat/casts.h"
#include "flat/flat.h"
#include "overlay_fixture.h"

namespace lumo::test {
namespace {

using FogTest = OverlayTest;

struct Fog {
    bool on;
    float start, end, red;
};

Fog CurrentFog() {
    Fog f{glIsEnabled(GL_FOG) == GL_TRUE, 0, 0, 0};
    float colour[4] = {};
    glGetFloatv(GL_FOG_START, &f.start);
    glGetFloatv(GL_FOG_END, &f.end);
    glGetFloatv(GL_FOG_COLOR, colour);
    f.red = colour[0];
    return f;
}

TEST_F(FogTest, End2DReappliesTheFogOfTheCameraInUse) {
    Open3D();
    enum Camera { kFogged, kUnfogged, kFreed };
    const struct {
        const char* what;
        Camera camera;
        Fog after;
    } cases[] = {
        {"fogged", kFogged, {true, 2, 50, 1}},
        {"unfogged", kUnfogged, {false, 2, 50, 1}},
        // EnableStates switches fog on; the range and colour stay the 2D drawing's.
        {"freed", kFreed, {true, 7, 9, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Listed first but not in use: its fog must not be the one applied.
        const Ref<TCamera> other = TCamera::CreateCamera();
        flat::CameraFogRange(flat::CameraOf(TEntity::GetInstance(other)), 3, 4);
        const Ref<TCamera> cam = TCamera::CreateCamera();
        ASSERT_EQ(TGlobal::camera_in_use, cam);
        lumo::Camera* engine = flat::CameraOf(TEntity::GetInstance(cam));
        flat::CameraFogMode(engine, c.camera == kUnfogged ? 0 : 1);
        flat::CameraFogRange(engine, 2, 50);
        flat::CameraFogColor(engine, 255, 0, 0);
        // What the last render leaves in the engine's fog switch.
        *TGlobal::fog_enabled = c.camera == kUnfogged ? 0 : 1;
        if (c.camera == kFreed) cam->FreeEntity();

        Begin2D();
        glDisable(GL_FOG);
        glFogf(GL_FOG_START, 7);
        glFogf(GL_FOG_END, 9);
        const float black[4] = {0, 0, 0, 1};
        glFogfv(GL_FOG_COLOR, black);
        End2D();
        const Fog f = CurrentFog();
        EXPECT_EQ(f.on, c.after.on);
        if (c.after.on) {
            EXPECT_FLOAT_EQ(f.start, c.after.start);
            EXPECT_FLOAT_EQ(f.end, c.after.end);
            EXPECT_FLOAT_EQ(f.red, c.after.red);
        }
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        TGlobal::ClearWorld(1, 0, 0);
    }
}

} // namespace
} // namespace lumo::test
