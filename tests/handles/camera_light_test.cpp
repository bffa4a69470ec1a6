// Camera and light handles in a real window: the fog a camera re-applies after 2D drawing, the
// viewport and clear colour a render leaves, the light limit and the light-state round trip.
#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "core/global.h"
#include "flat/casts.h"
#include "flat/flat.h"
#include "handle_fixture.h"
#include "platform/display.h"
#include "support/gl_state.h"
#include "support/gl_test.h"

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

TEST_F(CameraLightTest, UpdateFogFollowsTheEngineSwitchWithTheCamerasOwnFog) {
    const Ref<TCamera> cam = TCamera::CreateCamera();
    cam->CameraFogColor(255, 51, 102);
    cam->CameraFogRange(3, 40);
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
            EXPECT_EQ(GetFloat(GL_FOG_MODE), float(GL_LINEAR));
            EXPECT_EQ(GetFloat(GL_FOG_START), 3.0f);
            EXPECT_EQ(GetFloat(GL_FOG_END), 40.0f);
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

RGBA Pixel(int x, int y) { // GL coordinates, from the bottom left
    RGBA c;
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &c);
    return c;
}

TEST_F(CameraLightTest, ARenderClearsOnlyTheViewportInTheClearColour) {
    const Ref<TCamera> cam = TCamera::CreateCamera();
    cam->CameraViewport(20, 10, 80, 60);
    cam->CameraClsColor(255, 128, 0);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST); // as the engine's defaults leave it
    TGlobal::RenderWorld();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((std::array<GLint, 4>{viewport[0], viewport[1], viewport[2], viewport[3]}),
              (std::array<GLint, 4>{20, 10, 80, 60}));
    const RGBA orange{255, 128, 0, 255}, black{0, 0, 0, 255};
    const struct {
        int x, y;
        RGBA colour;
    } probes[] = {{20, 10, orange}, {99, 69, orange}, {60, 40, orange}, {19, 40, black},
                  {100, 40, black}, {60, 9, black},   {60, 70, black},  {150, 100, black}};
    for (const auto& p : probes)
        EXPECT_TRUE(Pixel(p.x, p.y).Near(p.colour, 1, false)) << p.x << "," << p.y << ": " << Pixel(p.x, p.y);
}

TEST_F(CameraLightTest, CameraPickCountsYFromTheTopOfTheWindow) {
    const Ref<TCamera> cam = TCamera::CreateCamera();
    const Ref<TMesh> cube = TMesh::CreateCube();
    cube->PositionEntity(0, 1.2f, 5);
    cube->EntityPickMode(2);
    TGlobal::RenderWorld();
    cam->CameraProject(0, 1.2f, 4); // the middle of the cube's front face
    const float x = TCamera::ProjectedX(), y = TCamera::ProjectedY();
    ASSERT_LT(y, kHeight / 2.0f); // in the upper half: the unflipped y lands in the lower one

    EXPECT_EQ(cam->CameraPick(x, y).get(), cube.get());
    EXPECT_EQ(TPick::CameraPick(cam, x, y).get(), cube.get());
    const float picked_y = TPick::PickedY();
    EXPECT_NEAR(picked_y, 1.2f, 0.05f);

    EXPECT_EQ(flat::CameraPick(flat::CameraOf(cam->instance), x, y), nullptr);
    EXPECT_EQ(cam->CameraPick(x, kHeight - y), nullptr);
    // The top row is the engine's row kHeight: above the cube here, so no hit either way.
    EXPECT_EQ(cam->CameraPick(x, 0), nullptr);

    // A null or freed camera picks nothing and leaves the last results.
    EXPECT_EQ(cam->CameraPick(x, y).get(), cube.get());
    const float picked_x = TPick::PickedX(), picked_z = TPick::PickedZ();
    const Ref<TCamera> gone = TCamera::CreateCamera();
    gone->FreeEntity();
    for (const Ref<TCamera>& c : {Ref<TCamera>(), gone}) {
        EXPECT_EQ(TPick::CameraPick(c, x, y), nullptr);
        EXPECT_EQ(TPick::PickedEntity().get(), cube.get());
        EXPECT_EQ(TPick::PickedX(), picked_x);
        EXPECT_EQ(TPick::PickedZ(), picked_z);
    }
    EXPECT_EQ(gone->CameraPick(x, y), nullptr);
    EXPECT_EQ(TPick::PickedEntity().get(), cube.get());
}

TEST_F(CameraLightTest, ANinthLightIsRefusedAndNotMirrored) {
    std::vector<Ref<TLight>> lights;
    for (int i = 0; i < 8; ++i) {
        lights.push_back(TLight::CreateLight(1 + i % 3));
        ASSERT_TRUE(lights.back()) << i;
    }
    EXPECT_EQ(TLight::CreateLight(1), nullptr);
    EXPECT_EQ(Layer().light_list.Count(), 8);
    EXPECT_EQ(*TLight::no_lights, 8);
    EXPECT_TRUE(MirrorsMatchEngine());
    // A copy is not counted, so the limit stays where it is.
    EXPECT_TRUE(lights[0]->CopyEntity());
    EXPECT_EQ(Layer().light_list.Count(), 9);
    EXPECT_EQ(TLight::CreateLight(1), nullptr);
    EXPECT_TRUE(MirrorsMatchEngine());
}

struct GLLights {
    float values[8][10][4] = {};
    bool operator==(const GLLights& o) const { return std::memcmp(values, o.values, sizeof values) == 0; }
};

constexpr GLenum kLightParameters[10] = {GL_AMBIENT,
                                         GL_DIFFUSE,
                                         GL_SPECULAR,
                                         GL_POSITION,
                                         GL_SPOT_DIRECTION,
                                         GL_SPOT_EXPONENT,
                                         GL_SPOT_CUTOFF,
                                         GL_CONSTANT_ATTENUATION,
                                         GL_LINEAR_ATTENUATION,
                                         GL_QUADRATIC_ATTENUATION};

GLLights ReadLights() {
    GLLights l;
    for (int i = 0; i < 8; ++i)
        for (int p = 0; p < 10; ++p) glGetLightfv(GLenum(GL_LIGHT0 + i), kLightParameters[p], l.values[i][p]);
    return l;
}

TEST_F(CameraLightTest, LightValuesFillTheRowsOfTheEnginesLightsAndGoBackUnchanged) {
    const Ref<TCamera> cam = TCamera::CreateCamera();
    const Ref<TLight> point = TLight::CreateLight(2);
    const Ref<TLight> spot = TLight::CreateLight(3);
    point->PositionEntity(1, 2, 3);
    point->LightColor(255, 0, 128);
    point->LightRange(20);
    spot->LightConeAngles(10, 30);
    spot->TurnEntity(20, 40, 0);
    TGlobal::RenderWorld();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    LayerState& L = Layer();
    float* arrays[] = {&L.light_ambient[0][0],
                       &L.light_diffuse[0][0],
                       &L.light_specular[0][0],
                       &L.light_position[0][0],
                       &L.light_spot_direction[0][0],
                       &L.light_spot_exponent[0][0],
                       &L.light_spot_cutoff[0][0],
                       &L.light_constant_attenuation[0][0],
                       &L.light_linear_attenuation[0][0],
                       &L.light_quadratic_attenuation[0][0]};
    const int widths[] = {4, 4, 4, 4, 3, 1, 1, 1, 1, 1};
    for (int a = 0; a < 10; ++a) std::fill(arrays[a], arrays[a] + 8 * widths[a], -7.0f);

    const GLLights before = ReadLights();
    TLight::GetLightValues();
    for (int a = 0; a < 10; ++a)
        for (int row = 0; row < 8; ++row)
            for (int k = 0; k < widths[a]; ++k) {
                const float expected = row < 2 ? before.values[row][a][k] : -7.0f;
                EXPECT_EQ(arrays[a][row * widths[a] + k], expected) << "array " << a << " row " << row;
            }
    EXPECT_FLOAT_EQ(L.light_diffuse[0][2], 128 / 255.0f);
    EXPECT_FLOAT_EQ(L.light_spot_cutoff[1][0], 15.0f);

    TLight::SetLightValues();
    EXPECT_TRUE(ReadLights() == before);
    glPopMatrix();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
} // namespace lumo::test
