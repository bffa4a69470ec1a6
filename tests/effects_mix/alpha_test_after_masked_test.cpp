// The stencil effects' shade after a mesh with a masked texture: the mesh drawing leaves the alpha
// test on behind such a mesh, and a shade of alpha below the test's reference must still be drawn.
#include <functional>
#include <vector>

#include "core/texture.h"
#include "shadows/shadow_fixture.h"

namespace lumo::test {
namespace {

constexpr int kCx = GLTest::kWidth / 2, kCy = GLTest::kHeight / 2;
constexpr int kInShadow = kCx + 52; // the floor past the cube, inside its shadow (see the shadow tests)

// A small cube with a one-texel white masked texture, made before the rest of the scene so that it
// is the last opaque mesh drawn.
Texture* MaskedCube() {
    Texture* tex = Texture::CreateTexture(1, 1, 4);
    const unsigned char white[4] = {255, 255, 255, 255};
    tex->BufferToTex(white, 0);
    Mesh* cube = Mesh::CreateCube(nullptr);
    cube->PositionEntity(-3, 3, 0);
    cube->ScaleEntity(0.2f, 0.2f, 0.2f);
    cube->EntityFX(1);
    cube->EntityTexture(tex);
    return tex;
}

class AlphaTestAfterMaskedTest : public ShadowTest {};

TEST_F(AlphaTestAfterMaskedTest, FaintShadeIsDrawn) {
    struct Case {
        const char* name;
        std::function<void()> shade; // after RenderWorld, if anything
        std::function<void()> scene; // before it
        int x;
    };
    const Case cases[] = {
        {"shadow of alpha 0.3", nullptr,
         [] {
             ShadowObject::SetShadowColor(0, 0, 0, 77);
             ShadowObject::CreateShadow(FlatCube(0, 1, 0, 0, 255, 0), false);
             PointLight(0, 4, 0);
         },
         kInShadow},
        {"mask of alpha 0.3",
         [] {
             Stencil* mask = Stencil::CreateStencil();
             mask->StencilMesh(FlatCube(0, 0, 20), 1); // out of view: the count is 0 everywhere
             mask->StencilMode(0, 1);
             mask->StencilAlpha(0.3f);
             mask->UseStencil();
             glDisable(GL_STENCIL_TEST);
             FreeStencil(mask);
         },
         nullptr, kInShadow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetEngine();
        Texture* tex = MaskedCube();
        TopCamera();
        Floor();
        if (c.scene) c.scene();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        Global::RenderWorld();
        if (c.shade) c.shade();
        // A third of the way to black over the white floor.
        EXPECT_TRUE(Near(ReadPixel(c.x, kCy), {178, 178, 178, 255}, 4)) << ReadPixel(c.x, kCy);
        while (!ShadowObject::shadow_list.empty()) ShadowObject::shadow_list.front()->FreeShadow();
        ShadowObject::SetShadowColor(0, 0, 0, 128);
        ResetEngine();
        tex->FreeTexture();
    }
}

} // namespace
} // namespace lumo::test
