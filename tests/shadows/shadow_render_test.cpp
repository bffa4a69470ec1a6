// The shadow pass read back from the frame: the stencil count and the darkening on a floor under a
// cube lit from above, and the GL and camera state the pass leaves for the next frame.
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "shadow_fixture.h"

namespace lumo::test {
namespace {

// Looking down from y = 20 with zoom 4 the view is 10.5 wide at the floor: about 30 pixels per unit
// at the floor's top (y = -0.9) and 29 at the cube's top (y = 2).
constexpr int kCx = GLTest::kWidth / 2, kCy = GLTest::kHeight / 2;
constexpr int kInShadow = kCx + 52; // floor at x = 1.7, past the cube (1) and inside the shadow (2.45)
constexpr int kLit = kCx + 110;     // floor at x = 3.6, outside the shadow

struct Scene {
    Camera* cam;
    Mesh* cube;
    Light* light;
};

class ShadowRenderTest : public ShadowTest {
  protected:
    // A floor with a green cube of side 2 standing on it (y 0 to 2), a light 2 above the cube and
    // a camera looking down from above the light.
    static Scene CubeOnFloor() {
        Scene s;
        s.cam = TopCamera();
        Floor();
        s.cube = FlatCube(0, 1, 0, 0, 255, 0);
        s.light = PointLight(0, 4, 0);
        return s;
    }

    // What turns blending on for its shade between two frames: a shadow pass (of a caster behind
    // the camera, so that no mesh drawn sets the blend factors again, run by the next RenderWorld)
    // or a half-transparent mask.
    struct Shade {
        const char* name;
        void (*draw)();
    };
    static std::vector<Shade> Shades() {
        return {
            {"shadow pass",
             [] {
                 ShadowObject::CreateShadow(FlatCube(0, 0, -20), false);
                 PointLight(0, 0, -15)->LightColor(0, 0, 0); // lights nothing, casts all the same
             }},
            {"mask of alpha 0.5",
             [] {
                 Stencil* mask = Stencil::CreateStencil();
                 mask->StencilMesh(FlatCube(0, 0, 20), 1);
                 mask->StencilAlpha(0.5f);
                 mask->UseStencil();
                 glDisable(GL_STENCIL_TEST);
                 FreeStencil(mask);
             }},
        };
    }
};

TEST_F(ShadowRenderTest, CubeLitFromAboveShadowsTheFloorAroundIt) {
    Scene s = CubeOnFloor();
    Global::RenderWorld();
    const RGBA floor = ReadPixel(kInShadow, kCy);
    ASSERT_TRUE(Near(floor, {255, 255, 255, 255}, 2)) << "without a shadow the floor is white";

    ShadowObject* so = ShadowObject::CreateShadow(s.cube, false);
    Global::RenderWorld();
    const int mid = ShadowObject::midStencilVal;
    EXPECT_NE(StencilAt(kInShadow, kCy), mid);
    EXPECT_NE(StencilAt(kCx, kCy + 52), mid); // the other side, along z
    EXPECT_EQ(StencilAt(kLit, kCy), mid);
    EXPECT_EQ(StencilAt(kCx, kCy), mid); // the cube's lit top
    EXPECT_EQ(StencilAt(5, 5), mid);

    // Half-transparent black over white.
    EXPECT_TRUE(Near(ReadPixel(kInShadow, kCy), {128, 128, 128, 255}, 3));
    EXPECT_TRUE(Near(ReadPixel(kLit, kCy), {255, 255, 255, 255}, 2));
    EXPECT_TRUE(Near(Centre(), {0, 255, 0, 255}, 2));

    // The shadow colour and opacity.
    ShadowObject::SetShadowColor(255, 0, 0, 255);
    Global::RenderWorld();
    EXPECT_TRUE(Near(ReadPixel(kInShadow, kCy), {255, 0, 0, 255}, 3))
        << "lit by the light model's ambient alone, which the full-bright meshes left white";

    so->FreeShadow();
    EXPECT_EQ(Global::Shadows_enabled, 0);
    Global::RenderWorld();
    EXPECT_TRUE(Near(ReadPixel(kInShadow, kCy), {255, 255, 255, 255}, 2));
}

TEST_F(ShadowRenderTest, ShadowFollowsAMovingCasterButNotAStaticOne) {
    for (bool is_static : {false, true}) {
        SCOPED_TRACE(is_static ? "static" : "moving");
        Global::ClearWorld(1, 0, 0);
        Scene s = CubeOnFloor();
        ShadowObject* so = ShadowObject::CreateShadow(s.cube, is_static);
        Global::RenderWorld();
        s.cube->MoveEntity(-6, 0, 0); // out of the view
        Global::RenderWorld();
        EXPECT_EQ(StencilAt(kInShadow, kCy) != ShadowObject::midStencilVal, is_static);
        so->FreeShadow();
    }
}

TEST_F(ShadowRenderTest, FreedCasterCastsNothingAndThePassStillRuns) {
    Scene s = CubeOnFloor();
    ShadowObject* so = ShadowObject::CreateShadow(s.cube, false);
    Global::RenderWorld();
    ASSERT_NE(StencilAt(kInShadow, kCy), ShadowObject::midStencilVal);
    s.cube->FreeEntity();
    Global::RenderWorld();
    EXPECT_EQ(StencilAt(kInShadow, kCy), ShadowObject::midStencilVal);
    EXPECT_TRUE(Near(ReadPixel(kInShadow, kCy), {255, 255, 255, 255}, 2));
    so->FreeShadow();
}

TEST_F(ShadowRenderTest, CameraKeepsItsClearFlags) {
    struct Case {
        int color, zbuffer;
    } cases[] = {{0, 1}, {1, 0}, {1, 1}, {0, 0}};
    for (const Case& c : cases) {
        Global::ClearWorld(1, 0, 0);
        Scene s = CubeOnFloor();
        ShadowObject* so = ShadowObject::CreateShadow(s.cube, false);
        s.cam->CameraClsMode(c.color, c.zbuffer);
        Global::RenderWorld();
        EXPECT_EQ(s.cam->cls_color, c.color != 0) << c.color << ", " << c.zbuffer;
        EXPECT_EQ(s.cam->cls_zbuffer, c.zbuffer != 0) << c.color << ", " << c.zbuffer;
        so->FreeShadow();
    }
}

// A full-bright mesh in front of the camera whose vertex colours are red with alpha 0.5: opaque by
// its brushes, so drawn with blending off, though its fragments carry alpha 0.5.
Mesh* HalfAlphaVertexColours() {
    Mesh* quad = Mesh::CreateCube(nullptr);
    quad->PositionEntity(0, 0, 5);
    quad->EntityFX(1 | 2);
    Surface* s = quad->surf_list.front();
    for (int v = 0; v < s->no_verts; ++v) s->VertexColor(v, 255, 0, 0, 0.5f);
    return quad;
}

TEST_F(ShadowRenderTest, BlendingTurnedOnForTheShadeIsTurnedOffForTheNextOpaqueMesh) {
    for (const Shade& shade : Shades()) {
        SCOPED_TRACE(shade.name);
        Global::ClearWorld(1, 0, 0);
        MakeCamera(0, 0, 255);
        HalfAlphaVertexColours();
        Global::RenderWorld();
        ASSERT_TRUE(Near(Centre(), kRed, 2)) << "the mesh is drawn without blending";
        shade.draw();
        Global::RenderWorld();
        Global::RenderWorld();
        EXPECT_TRUE(Near(Centre(), kRed, 2));
        while (!ShadowObject::shadow_list.empty()) ShadowObject::shadow_list.front()->FreeShadow();
    }
}

TEST_F(ShadowRenderTest, AddBlendedMeshStillAddsAfterTheShade) {
    // An add-blended cube over a grey background; the shade leaves the alpha-blend factors in GL.
    for (const Shade& shade : Shades()) {
        SCOPED_TRACE(shade.name);
        Global::ClearWorld(1, 0, 0);
        MakeCamera(128, 128, 128);
        Mesh* add = FlatCube(0, 0, 5, 0, 128, 0);
        add->EntityBlend(3);
        add->EntityAlpha(0.5f);
        Global::RenderWorld();
        const RGBA added{128, 192, 128, 255};
        ASSERT_TRUE(Near(Centre(), added, 2));
        shade.draw();
        Global::RenderWorld();
        Global::RenderWorld();
        EXPECT_TRUE(Near(Centre(), added, 2));
        while (!ShadowObject::shadow_list.empty()) ShadowObject::shadow_list.front()->FreeShadow();
    }
}

// One frame of lit spheres over the floor, seen obliquely so that volumes overlap one another and
// reach past the floor: static volumes drawn from buffers, and the two culled stencil passes used
// without two-sided stencil, leave the colour and stencil buffers of volumes rebuilt every frame.
TEST_F(ShadowRenderTest, EveryWayOfDrawingTheVolumesLeavesTheSameFrame) {
    struct Frame {
        std::vector<std::uint8_t> colour, stencil;
    };
    const auto read = [this] {
        Frame f{std::vector<std::uint8_t>(std::size_t(Width()) * Height() * 4),
                std::vector<std::uint8_t>(std::size_t(Width()) * Height())};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, Width(), Height(), GL_RGBA, GL_UNSIGNED_BYTE, f.colour.data());
        glReadPixels(0, 0, Width(), Height(), GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, f.stencil.data());
        return f;
    };
    const auto draw = [&](bool is_static) {
        Global::ClearWorld(1, 0, 0);
        Camera* cam = MakeCamera(0, 0, 255);
        cam->PositionEntity(0, 9, -9);
        cam->RotateEntity(-45, 0, 0);
        Floor();
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> at(-2.5f, 2.5f);
        for (int i = 0; i < 4; ++i) {
            Mesh* ball = Mesh::CreateSphere(8);
            ball->PositionEntity(at(rng), 1.2f + 0.2f * i, at(rng));
            ball->EntityColor(0, 200, 0);
            ShadowObject::CreateShadow(ball, is_static);
        }
        PointLight(1, 6, -1);
        Global::RenderWorld();
        Global::RenderWorld(); // static volumes now come from their buffers
        Frame f = read();
        while (!ShadowObject::shadow_list.empty()) ShadowObject::shadow_list.front()->FreeShadow();
        return f;
    };

    const Frame rebuilt = draw(false);
    const int mid = ShadowObject::midStencilVal;
    ASSERT_NE(
        std::count_if(rebuilt.stencil.begin(), rebuilt.stencil.end(), [mid](int v) { return v != mid; }), 0)
        << "the scene shows no shadow";

    struct Case {
        const char* name;
        bool is_static, one_sided;
    };
    for (const Case c : {Case{"static volumes", true, false}, Case{"two culled passes", false, true},
                         Case{"static volumes, two culled passes", true, true}}) {
        SCOPED_TRACE(c.name);
        const auto two_sided = glStencilOpSeparate;
        if (c.one_sided) glStencilOpSeparate = nullptr;
        const Frame f = draw(c.is_static);
        glStencilOpSeparate = two_sided;
        EXPECT_TRUE(f.colour == rebuilt.colour);
        EXPECT_TRUE(f.stencil == rebuilt.stencil);
    }
}

} // namespace
} // namespace lumo::test
