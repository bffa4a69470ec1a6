// The stencil effects after a draw that turns the depth test off: an ordered mesh (drawn over
// everything, depth test off) or an ordered fluid drawn last must not take the depth test away from
// the shadow volumes that follow, nor the far-depth fill of a mask.
#include <functional>
#include <vector>

#include "effects/fluid.h"
#include "shadows/shadow_fixture.h"

namespace lumo::test {
namespace {

constexpr int kCx = GLTest::kWidth / 2, kCy = GLTest::kHeight / 2;
constexpr int kInShadow = kCx + 52; // the floor past the cube, inside its shadow (see the shadow tests)

struct OrderedDraw {
    const char* name;
    std::function<void()> make; // something drawn after the scene, leaving the depth test off
};

std::vector<OrderedDraw> OrderedDraws() {
    return {
        {"mesh of order -1",
         [] {
             Mesh* over = Mesh::CreateCube(nullptr);
             over->PositionEntity(-3, 3, 0);
             over->ScaleEntity(0.2f, 0.2f, 0.2f);
             over->EntityFX(1);
             over->EntityOrder(-1);
         }},
        {"fluid of order -1",
         [] {
             Fluid* f = Fluid::CreateFluid();
             f->EntityOrder(-1);
         }},
    };
}

class DepthAfterOrderedTest : public ShadowTest {};

TEST_F(DepthAfterOrderedTest, ShadowVolumesKeepTheDepthTest) {
    for (const OrderedDraw& d : OrderedDraws()) {
        SCOPED_TRACE(d.name);
        ResetEngine();
        TopCamera();
        Floor();
        ShadowObject::CreateShadow(FlatCube(0, 1, 0, 0, 255, 0), false);
        PointLight(0, 4, 0);
        d.make();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        Global::RenderWorld();
        EXPECT_NE(StencilAt(kInShadow, kCy), ShadowObject::midStencilVal) << "no shadow was counted";
        EXPECT_TRUE(Near(ReadPixel(kInShadow, kCy), {128, 128, 128, 255}, 3)) << ReadPixel(kInShadow, kCy);
        while (!ShadowObject::shadow_list.empty()) ShadowObject::shadow_list.front()->FreeShadow();
    }
}

TEST_F(DepthAfterOrderedTest, MaskFillWritesTheFarDepth) {
    for (const OrderedDraw& d : OrderedDraws()) {
        SCOPED_TRACE(d.name);
        ResetEngine();
        TopCamera();
        Floor();
        d.make();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        Global::RenderWorld();
        ASSERT_LT(DepthAt(kCx, kCy), 1.0f) << "the floor is drawn";
        Stencil* mask = Stencil::CreateStencil();
        mask->StencilMesh(FlatCube(0, 0, 20), 1); // out of view: the mask covers nothing
        mask->StencilMode(0, 1);                  // the fill covers where the count is 0: everywhere
        mask->UseStencil();
        glDisable(GL_STENCIL_TEST);
        EXPECT_EQ(DepthAt(kCx, kCy), 1.0f) << "the fill writes the far depth";
        FreeStencil(mask);
    }
}

} // namespace
} // namespace lumo::test
