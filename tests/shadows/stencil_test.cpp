// Stencil masks read back from the frame: the counts each mode leaves, the compare modes, the fill
// (colour, opacity, far depth) and meshes that are freed while a mask holds them.
#include <algorithm>
#include <vector>

#include "shadow_fixture.h"

namespace lumo::test {
namespace {

constexpr int kCx = GLTest::kWidth / 2, kCy = GLTest::kHeight / 2;
constexpr int kOutX = 10, kOutY = 10; // far outside every mask mesh

class StencilTest : public ShadowTest {
  protected:
    void TearDown() override {
        for (Stencil* s : made) FreeStencil(s);
        made.clear();
        ShadowTest::TearDown();
    }

    Stencil* NewStencil() {
        made.push_back(Stencil::CreateStencil());
        return made.back();
    }

    // A red full-bright wall filling the view at z = 20 (front face at 19.9), seen by a camera at the
    // origin, drawn once.
    void WallScene(int wall_fx = 1) {
        cam = MakeCamera(0, 0, 255);
        wall = FlatCube(0, 0, 20, 255, 0, 0);
        wall->ScaleEntity(30, 30, 0.1f);
        wall->EntityFX(wall_fx);
        Global::RenderWorld();
    }

    // A cube of side 6 in front of the wall, covering about 136 pixels square at the centre.
    static Mesh* MaskCube() {
        Mesh* cube = Mesh::CreateCube(nullptr);
        cube->PositionEntity(0, 0, 10);
        cube->ScaleEntity(3, 3, 3);
        return cube;
    }

    // Draws the scene again over the mask, in blue, without clearing: true where it shows.
    void RedrawBlue() {
        wall->EntityColor(0, 0, 255);
        cam->CameraClsMode(0, 0);
        Global::RenderWorld();
    }
    bool BlueAt(int x, int y) const { return Near(ReadPixel(x, y), kBlue, 2); }

    Camera* cam = nullptr;
    Mesh* wall = nullptr;
    std::vector<Stencil*> made;
};

TEST_F(StencilTest, ModeOneCountsTheMeshFillsItAndMasksLaterDrawing) {
    WallScene();
    Mesh* cube = MaskCube();
    Stencil* s = NewStencil();
    EXPECT_EQ(Stencil::stencil_mid, 5); // 8 stencil bits
    s->StencilMesh(cube, 1);
    s->StencilClsColor(0, 255, 0);
    EXPECT_EQ(std::count(Global::Root()->child_list.begin(), Global::Root()->child_list.end(), cube), 0);
    s->UseStencil();

    EXPECT_EQ(StencilAt(kCx, kCy), 6);
    EXPECT_EQ(StencilAt(kOutX, kOutY), 5);
    EXPECT_EQ(DepthAt(kCx, kCy), 1.0f);
    EXPECT_LT(DepthAt(kOutX, kOutY), 1.0f);
    EXPECT_TRUE(Near(Centre(), kGreen, 2));
    EXPECT_TRUE(Near(ReadPixel(kOutX, kOutY), kRed, 2));

    RedrawBlue();
    EXPECT_TRUE(BlueAt(kCx, kCy));
    EXPECT_TRUE(Near(ReadPixel(kOutX, kOutY), kRed, 2));
}

TEST_F(StencilTest, CompareModesChooseWhereLaterDrawingShows) {
    // Inside the mask cube the count is the mesh's (+1 or -1), outside it is 0.
    struct Case {
        int mesh_mode, stencil_mode, compare_mode;
        bool inside, outside;
    } cases[] = {
        {1, 1, 1, true, false},                           // equal to 1
        {1, 0, 0, true, false},                           // not equal to 0: wherever a mesh counted
        {1, 1, 0, false, true},                           // not equal to 1: away from the mesh
        {-1, -1, 1, true, false}, {1, 1, 2, true, false}, // 1 <= count
        {1, 0, 3, false, true},                           // 0 >= count
        {1, 1, 7, true, true},  // unknown compare: the counting function stays, which always passes
        {0, 1, 1, true, false}, // an unknown mesh mode counts up when it comes first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mesh " << c.mesh_mode << ", StencilMode(" << c.stencil_mode
                                          << ", " << c.compare_mode << ")");
        Global::ClearWorld(1, 0, 0);
        WallScene();
        Stencil* s = NewStencil();
        s->StencilMesh(MaskCube(), c.mesh_mode);
        s->StencilMode(c.stencil_mode, c.compare_mode);
        s->UseStencil();
        RedrawBlue();
        EXPECT_EQ(BlueAt(kCx, kCy), c.inside);
        EXPECT_EQ(BlueAt(kOutX, kOutY), c.outside);
        glDisable(GL_STENCIL_TEST);
    }
}

TEST_F(StencilTest, ModeTwoCountsOnlyWhereTheBackFacesAreHidden) {
    // A sphere of radius 3 half sunk into the wall: over its disc the front faces pass the depth
    // test and the back faces do not, a count of 1. Drawn right after a double-sided wall the mask
    // must still cull, or both passes count every face and cancel out.
    struct Case {
        const char* name;
        int wall_fx, mode, inside;
    } cases[] = {
        {"mode 2", 1, 2, 6},
        {"mode 2 after a double-sided mesh", 1 | 16, 2, 6},
        {"mode -2", 1, -2, 4},
        {"mode -2 after a double-sided mesh", 1 | 16, -2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Global::ClearWorld(1, 0, 0);
        WallScene(c.wall_fx);
        Mesh* sphere = Mesh::CreateSphere(16, nullptr);
        sphere->PositionEntity(0, 0, 20);
        sphere->ScaleEntity(3, 3, 3);
        Stencil* s = NewStencil();
        s->StencilMesh(sphere, c.mode);
        s->StencilMode(c.inside - Stencil::stencil_mid, 1);
        s->UseStencil();
        EXPECT_EQ(StencilAt(kCx, kCy), c.inside);
        EXPECT_EQ(StencilAt(kOutX, kOutY), 5);
        RedrawBlue();
        EXPECT_TRUE(BlueAt(kCx, kCy));
        EXPECT_FALSE(BlueAt(kOutX, kOutY));
        glDisable(GL_STENCIL_TEST);
    }
}

TEST_F(StencilTest, ModeTwoOnAFreeSphereCancelsOut) {
    // Nothing behind the sphere: front and back faces both pass, a count of 0 everywhere.
    cam = MakeCamera(0, 0, 255);
    Global::RenderWorld();
    Mesh* sphere = Mesh::CreateSphere(16, nullptr);
    sphere->PositionEntity(0, 0, 20);
    sphere->ScaleEntity(3, 3, 3);
    Stencil* s = NewStencil();
    s->StencilMesh(sphere, 2);
    s->UseStencil();
    EXPECT_EQ(StencilAt(kCx, kCy), 5);
}

TEST_F(StencilTest, FillColourOpacityAndDepth) {
    // A black fill over the red wall.
    struct Case {
        const char* name;
        int cls_color, cls_zbuffer;
        float alpha;
        RGBA inside;
        bool far_depth; // else the mask mesh's own depth, which its counting wrote
    } cases[] = {
        {"opaque", 1, 1, 1.0f, {0, 0, 0, 255}, true},        {"half", 1, 1, 0.5f, {128, 0, 0, 255}, true},
        {"a quarter", 1, 0, 0.25f, {191, 0, 0, 255}, false}, {"no colour", 0, 1, 1.0f, kRed, true},
        {"no colour, no depth", 0, 0, 1.0f, kRed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Global::ClearWorld(1, 0, 0);
        WallScene();
        const float wall_depth = DepthAt(kCx, kCy);
        Stencil* s = NewStencil();
        s->StencilMesh(MaskCube(), 1);
        s->StencilClsMode(c.cls_color, c.cls_zbuffer);
        s->StencilAlpha(c.alpha);
        s->UseStencil();
        EXPECT_TRUE(Near(Centre(), c.inside, 2));
        EXPECT_TRUE(Near(ReadPixel(kOutX, kOutY), kRed, 2));
        if (c.far_depth) {
            EXPECT_EQ(DepthAt(kCx, kCy), 1.0f);
        } else {
            EXPECT_LT(DepthAt(kCx, kCy), wall_depth);
        }
        // Colour writes are back on for what follows.
        GLboolean mask[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
        glDisable(GL_STENCIL_TEST);
    }
}

TEST_F(StencilTest, FreedMeshesLeaveTheMask) {
    WallScene();
    Mesh* holder = Mesh::CreateMesh(nullptr);
    Mesh* child = MaskCube();
    child->EntityParent(holder, 1);
    Mesh* other = MaskCube();
    other->PositionEntity(0, 0, 50); // behind the wall: counts nothing
    Stencil* a = NewStencil();
    Stencil* b = NewStencil();
    a->StencilMesh(child, 1);
    a->StencilMesh(other, 1);
    b->StencilMesh(other, -1);
    a->StencilMesh(nullptr, 1);
    EXPECT_EQ(a->meshes.size(), 2u);

    // The parent frees its children through its child list, which no longer holds the mask mesh.
    holder->FreeEntity();
    EXPECT_EQ(child->parent, nullptr);
    a->UseStencil();
    EXPECT_EQ(StencilAt(kCx, kCy), 6);

    other->FreeEntity();
    EXPECT_EQ(a->meshes, std::vector<Mesh*>{child});
    EXPECT_EQ(a->modes, std::vector<int>{1});
    EXPECT_TRUE(b->meshes.empty());
    EXPECT_TRUE(b->modes.empty());
    b->UseStencil();
    EXPECT_EQ(StencilAt(kCx, kCy), 5);

    child->FreeEntity();
    EXPECT_TRUE(a->meshes.empty());
    a->UseStencil();
    EXPECT_EQ(StencilAt(kCx, kCy), 5);
}

// Out of the scene graph, a mask mesh is still an entity of the world: ClearWorld frees it.
TEST_F(StencilTest, ClearWorldFreesMaskMeshesAndEmptiesTheMask) {
    WallScene();
    Mesh* holder = Mesh::CreateMesh(nullptr);
    Mesh* cube = MaskCube();
    cube->EntityParent(holder, 1);
    Stencil* s = NewStencil();
    s->StencilMesh(cube, 1);
    Global::ClearWorld(1, 0, 0);
    EXPECT_TRUE(s->meshes.empty());
    EXPECT_TRUE(s->modes.empty());
    s->UseStencil();
    EXPECT_EQ(StencilAt(kCx, kCy), 5);
}

} // namespace
} // namespace lumo::test
