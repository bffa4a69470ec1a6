// Lights: the eight-slot limit, copies and frees, which GL slot each light takes per render, the GL
// state read back after a render, and the colour a light gives a white cube.
#include <array>
#include <vector>

#include "render_fixture.h"

namespace lumo::test {
namespace {

using LightTest = RenderTest;

std::array<float, 4> LightValue(int slot, GLenum pname) {
    std::array<float, 4> v{-1, -1, -1, -1};
    glGetLightfv(GL_LIGHT0 + slot, pname, v.data());
    return v;
}

void ExpectVec(const std::array<float, 4>& got, const std::array<float, 4>& want, int n = 4) {
    for (int i = 0; i < n; ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << "component " << i;
}

TEST_F(LightTest, CreationSettingsAndTypes) {
    Light* light = Light::CreateLight(-2, nullptr);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->light_type, 2);
    EXPECT_FALSE(light->cast_shadow);
    EXPECT_EQ(light->class_name, "Light");
    EXPECT_EQ(Light::light_list, (std::vector<Light*>{light}));
    EXPECT_EQ(Light::no_lights, 1);

    light->LightRange(50);
    EXPECT_FLOAT_EQ(light->range, 0.02f);
    light->LightConeAngles(20, 60);
    EXPECT_FLOAT_EQ(light->inner_ang, 10);
    EXPECT_FLOAT_EQ(light->outer_ang, 30);
    light->LightColor(255, 51, 0);
    EXPECT_FLOAT_EQ(light->green, 0.2f);
    EXPECT_TRUE(Light::CreateLight(3, nullptr)->cast_shadow);
}

TEST_F(LightTest, NinthLightIsRefusedAndCopiesDoNotCount) {
    std::vector<Light*> lights;
    for (int i = 0; i < 8; ++i) lights.push_back(Light::CreateLight(1, nullptr));
    for (Light* l : lights) ASSERT_NE(l, nullptr);
    EXPECT_EQ(Light::CreateLight(1, nullptr), nullptr);
    EXPECT_EQ(Light::no_lights, 8);

    // A copy is listed but not counted, and its free gives no slot back.
    auto* copy = static_cast<Light*>(lights[2]->CopyEntity(nullptr));
    EXPECT_EQ(Light::light_list.size(), 9u);
    EXPECT_EQ(Light::no_lights, 8);
    copy->FreeEntity();
    EXPECT_EQ(Light::no_lights, 8);
    EXPECT_EQ(Light::CreateLight(1, nullptr), nullptr);

    lights[0]->FreeEntity();
    EXPECT_EQ(Light::no_lights, 7);
    EXPECT_NE(Light::CreateLight(1, nullptr), nullptr);
    EXPECT_EQ(Light::CreateLight(1, nullptr), nullptr);
}

TEST_F(LightTest, EveryFreedLightLeavesTheList) {
    // A copy sits past the counted positions; it still leaves the list when freed, and the
    // renders after the frees touch only live lights (sanitizer build).
    Light* a = Light::CreateLight(2, nullptr);
    Light* b = Light::CreateLight(2, nullptr);
    auto* c = static_cast<Light*>(a->CopyEntity(nullptr));
    auto* d = static_cast<Light*>(c->CopyEntity(nullptr));
    MakeCamera();
    Global::RenderWorld();
    a->FreeEntity();
    c->FreeEntity();
    EXPECT_EQ(Light::light_list, (std::vector<Light*>{b, d}));
    EXPECT_EQ(Light::no_lights, 1);
    Global::RenderWorld();
    d->FreeEntity();
    b->FreeEntity();
    EXPECT_TRUE(Light::light_list.empty());
    EXPECT_EQ(Light::no_lights, 0);
    Global::RenderWorld();
    for (int slot = 0; slot < 8; ++slot) EXPECT_FALSE(glIsEnabled(GL_LIGHT0 + slot)) << slot;
}

TEST_F(LightTest, GLStateFollowsTheLightAfterARender) {
    Light* point = Light::CreateLight(2, nullptr);
    point->PositionEntity(0, 0, 5);
    point->LightRange(50);
    point->LightColor(255, 128, 0);
    Light* spot = Light::CreateLight(3, nullptr);
    spot->LightConeAngles(20, 60);
    Light* sun = Light::CreateLight(1, nullptr);
    sun->TurnEntity(0, 90, 0);
    MakeCamera();
    Global::RenderWorld();

    // Eye space of a camera at the origin looking along +z: GL's -z.
    ExpectVec(LightValue(0, GL_POSITION), {0, 0, -5, 1});
    ExpectVec(LightValue(0, GL_DIFFUSE), {1, 128 / 255.0f, 0, 1});
    EXPECT_FLOAT_EQ(LightValue(0, GL_LINEAR_ATTENUATION)[0], 0.02f);
    EXPECT_FLOAT_EQ(LightValue(0, GL_CONSTANT_ATTENUATION)[0], 0);
    EXPECT_FLOAT_EQ(LightValue(0, GL_SPOT_CUTOFF)[0], 180);

    ExpectVec(LightValue(1, GL_POSITION), {0, 0, 0, 1});
    ExpectVec(LightValue(1, GL_SPOT_DIRECTION), {0, 0, -1}, 3);
    EXPECT_FLOAT_EQ(LightValue(1, GL_SPOT_CUTOFF)[0], 30);
    EXPECT_FLOAT_EQ(LightValue(1, GL_SPOT_EXPONENT)[0], 10);
    ExpectVec(LightValue(1, GL_SPECULAR), {1, 1, 1, 1});

    // A directional light shines along its own forward axis, here turned to the side.
    const Matrix& m = sun->mat;
    ExpectVec(LightValue(2, GL_POSITION), {m.grid[2][0], m.grid[2][1], m.grid[2][2], 0});
    EXPECT_NEAR(std::abs(m.grid[2][0]), 1, 1e-5);
}

// The diffuse colour of each GL slot after a render, as the light whose colour it carries.
std::vector<int> SlotOwners(const std::vector<Light*>& lights) {
    std::vector<int> owners;
    for (int slot = 0; slot < static_cast<int>(lights.size()); ++slot) {
        const auto d = LightValue(slot, GL_DIFFUSE);
        int owner = -1;
        for (size_t i = 0; i < lights.size(); ++i) {
            if (std::abs(d[0] - lights[i]->red) < 1e-4 && std::abs(d[1] - lights[i]->green) < 1e-4) {
                owner = static_cast<int>(i);
            }
        }
        owners.push_back(owner);
    }
    return owners;
}

TEST_F(LightTest, SlotsFollowListOrderAndWrapWhenALightIsAdded) {
    std::vector<Light*> lights;
    for (int i = 0; i < 3; ++i) {
        lights.push_back(Light::CreateLight(1, nullptr));
        lights.back()->LightColor(10.0f * (i + 1), 0, 0);
    }
    MakeCamera();
    MakeCamera();
    Global::RenderWorld();
    EXPECT_EQ(SlotOwners(lights), (std::vector<int>{0, 1, 2}));
    Global::RenderWorld();
    EXPECT_EQ(SlotOwners(lights), (std::vector<int>{0, 1, 2}));

    lights.push_back(Light::CreateLight(1, nullptr));
    lights.back()->LightColor(40, 0, 0);
    Global::RenderWorld();
    // The first light takes the slot after the last one used, then the numbering wraps.
    EXPECT_EQ(SlotOwners(lights), (std::vector<int>{1, 2, 3, 0}));

    // A hidden light switches its slot off; the next light still takes the next slot.
    Light::light_no = 0;
    lights[1]->HideEntity();
    Global::RenderWorld();
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
    EXPECT_EQ(SlotOwners(lights)[2], 2);
}

TEST_F(LightTest, ASlotTakesTheStateOfTheKindThatLandsOnIt) {
    // The spot light prepares slot 0 and the point light slot 1; after the spot is freed the
    // point light lands on slot 0, which must stop being a spot.
    Light* spot = Light::CreateLight(3, nullptr);
    spot->LightConeAngles(10, 20);
    Light* point = Light::CreateLight(2, nullptr);
    point->LightRange(10);
    Light* sun = Light::CreateLight(1, nullptr);
    MakeCamera();
    Global::RenderWorld();
    ASSERT_FLOAT_EQ(LightValue(0, GL_SPOT_CUTOFF)[0], 10);

    spot->FreeEntity();
    Light::light_no = 0;
    Global::RenderWorld();
    EXPECT_FLOAT_EQ(LightValue(0, GL_SPOT_CUTOFF)[0], 180);
    EXPECT_FLOAT_EQ(LightValue(0, GL_SPOT_EXPONENT)[0], 0);
    EXPECT_FLOAT_EQ(LightValue(0, GL_CONSTANT_ATTENUATION)[0], 0);
    EXPECT_FLOAT_EQ(LightValue(0, GL_LINEAR_ATTENUATION)[0], 0.1f);
    // The directional light moved from slot 2 to slot 1, where the point light had been.
    EXPECT_FLOAT_EQ(LightValue(1, GL_CONSTANT_ATTENUATION)[0], 1);
    EXPECT_FLOAT_EQ(LightValue(1, GL_LINEAR_ATTENUATION)[0], 0);
    ExpectVec(LightValue(1, GL_POSITION), {0, 0, 1, 0});
    (void)sun;
}

TEST_F(LightTest, LightColourOnAWhiteCube) {
    struct Case {
        int r, g, b;
        bool hidden;
        RGBA seen;
    } cases[] = {
        {255, 0, 0, false, kRed},
        {0, 255, 0, false, kGreen},
        {255, 255, 255, false, {255, 255, 255, 255}},
        {255, 255, 255, true, kBlack},
    };
    for (const Case& c : cases) {
        Global::ClearWorld(1, 0, 0);
        MakeCamera(0, 0, 0);
        Mesh::CreateCube(nullptr)->PositionEntity(0, 0, 5);
        // From behind the camera along +z, straight onto the face the camera sees.
        Light* light = Light::CreateLight(1, nullptr);
        light->LightColor(c.r, c.g, c.b);
        if (c.hidden) light->HideEntity();
        Global::RenderWorld();
        EXPECT_TRUE(Near(Centre(), c.seen, 2)) << c.r << " " << c.g << " " << c.b;
    }
}

TEST_F(LightTest, PointLightFadesWithRange) {
    MakeCamera(0, 0, 0);
    Mesh::CreateCube(nullptr)->PositionEntity(0, 0, 5);
    Light* light = Light::CreateLight(2, nullptr);
    // Lit per vertex: the front corners are 4.243 away and 0.943 off the normal.
    light->LightRange(2);
    Global::RenderWorld();
    EXPECT_TRUE(Near(Centre(), {113, 113, 113, 255}, 3)); // lit at the corners: 0.943 x 1 / (0.5 x 4.243)
    light->LightRange(100);
    Global::RenderWorld();
    EXPECT_TRUE(Near(Centre(), {255, 255, 255, 255}, 0));
}

} // namespace
} // namespace lumo::test
