// Voxel sprites: the three slice stacks and their level lists, the stack and level one draw takes,
// the slice seen through the centre of the window, and the state the sprite leaves for the meshes
// drawn after it.
#include <climits>
#include <cmath>

#include "effects/voxel_sprite.h"
#include "shader_fixture.h"

namespace lumo::test {
namespace {

using VoxelSpriteTest = ShaderTest;

// The modelview the sprite is drawn with: its world matrix, then the camera's view.
std::array<float, 16> ModelView(const Camera* cam, const Entity* ent) {
    Matrix view;
    cam->mat.GetInverse(view);
    view.Multiply(ent->mat);
    std::array<float, 16> m{};
    std::copy(&view.grid[0][0], &view.grid[0][0] + 16, m.begin());
    return m;
}

TEST_F(VoxelSpriteTest, FourSlicesASideMakeNineQuadsPerStackAndThreeCoarserLevels) {
    VoxelSprite* v = VoxelSprite::CreateVoxelSprite(4, nullptr);
    EXPECT_EQ(v->class_name, "VoxelSprite");
    EXPECT_FLOAT_EQ(v->cull_radius, -std::sqrt(3.0f));
    ASSERT_EQ(v->surf_list.size(), 3u);
    for (int j = 0; j < 3; ++j) {
        const Surface* s = v->surf_list[size_t(j)];
        SCOPED_TRACE("stack " + std::to_string(j));
        EXPECT_EQ(s->no_tris, 9);
        EXPECT_EQ(s->no_verts, 36);
        EXPECT_EQ(s->vert_tex_coords1.size(), 36u * 3);
        EXPECT_TRUE(s->vert_tex_coords0.empty());
        EXPECT_EQ(std::vector<int>(v->lod_start[j], v->lod_start[j] + 5),
                  (std::vector<int>{0, 36, 56, 68, 0}));
        // Level 1 is the quads 0, 2, 4, 6, 8; level 3 the quads 0 and 8.
        std::vector<int> level1(s->tris.begin() + 36, s->tris.begin() + 56);
        std::vector<int> want;
        for (int q : {0, 2, 4, 6, 8})
            for (int c = 0; c < 4; ++c) want.push_back(4 * q + c);
        EXPECT_EQ(level1, want);
        EXPECT_EQ(std::vector<int>(s->tris.begin() + 68, s->tris.end()),
                  (std::vector<int>{0, 1, 2, 3, 32, 33, 34, 35}));
    }
    // The x stack: slices at x = -1, -0.75 ... 1 with u = 0, 0.125 ... 1, four corners each.
    const Surface* x = v->surf_list[0];
    for (int q = 0; q < 9; ++q) {
        for (int c = 0; c < 4; ++c) {
            const int vid = 4 * q + c;
            EXPECT_FLOAT_EQ(x->VertexX(vid), -1 + 0.25f * q);
            EXPECT_FLOAT_EQ(x->vert_tex_coords1[size_t(vid * 3)], 0.125f * q);
        }
    }
    // Corners of the z stack's first slice, as stored (z negated) and in 3D texture space.
    const Surface* z = v->surf_list[2];
    const float corners[4][6] = {
        {-1, -1, 1, 0, 0, 0}, {1, -1, 1, 1, 0, 0}, {1, 1, 1, 1, 1, 0}, {-1, 1, 1, 0, 1, 0}};
    for (int c = 0; c < 4; ++c) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(z->vert_coords[size_t(c * 3 + k)], corners[c][k]) << "corner " << c;
            EXPECT_FLOAT_EQ(z->vert_tex_coords1[size_t(c * 3 + k)], corners[c][3 + k]) << "corner " << c;
        }
    }
    v->GetBounds();
    EXPECT_EQ(v->MeshWidth(), 2.0f);
}

TEST_F(VoxelSpriteTest, TheStackDrawnIsTheOneFacingTheViewer) {
    struct Case {
        float pitch, yaw, roll;
        int stack;
    } cases[] = {{0, 0, 0, 2},  {0, 90, 0, 0}, {90, 0, 0, 1},  {0, 0, 90, 2},
                 {0, 30, 0, 2}, {0, 60, 0, 0}, {0, 180, 0, 2}, {45, 0, 0, 1}};
    Camera* cam = MakeCamera();
    VoxelSprite* v = VoxelSprite::CreateVoxelSprite(4, nullptr);
    v->PositionEntity(0, 0, 10);
    for (const Case& c : cases) {
        v->RotateEntity(c.pitch, c.yaw, c.roll);
        EXPECT_EQ(v->SliceRange(ModelView(cam, v).data(), 1000).stack, c.stack)
            << c.pitch << " " << c.yaw << " " << c.roll;
    }
}

TEST_F(VoxelSpriteTest, TheLevelGrowsWithDistanceAndStaysAmongTheLevelsBuilt) {
    struct Case {
        float z, range_far;
        int level, start, count;
    } cases[] = {
        {0, 1000, 0, 0, 36},      // at the eye
        {62.4f, 1000, 0, 0, 36},  // just inside the first sixteenth
        {62.5f, 1000, 1, 36, 18}, // a sixteenth of the far range
        {125, 1000, 2, 56, 9},    //
        {300, 1000, 3, 68, 4},    // deepest level built for four slices a side
        {1500, 1000, 3, 68, 4},   // beyond the far range
        {-10, 1000, 0, 0, 36},    // behind the camera
        {10, 0, 3, 68, 4},        // no far range
        {0, 0, 0, 0, 36},         //
    };
    Camera* cam = MakeCamera();
    VoxelSprite* v = VoxelSprite::CreateVoxelSprite(4, nullptr);
    for (const Case& c : cases) {
        v->PositionEntity(0, 0, c.z);
        const VoxelSprite::Slices r = v->SliceRange(ModelView(cam, v).data(), c.range_far);
        EXPECT_EQ((std::array<int, 3>{r.level, r.start, r.count}),
                  (std::array<int, 3>{c.level, c.start, c.count}))
            << "z " << c.z << ", far " << c.range_far;
    }
}

TEST_F(VoxelSpriteTest, SliceCountsOutsideTheIndexRangeGiveASpriteThatDrawsNothing) {
    struct Case {
        int n, quads;
    } cases[] = {{0, 0},       {-3, 0},      {8192, 0}, {1 << 30, 0},
                 {INT_MIN, 0}, {INT_MAX, 0}, {1, 3},    {VoxelSprite::max_slice_count, 16383}};
    for (const Case& c : cases) {
        Global::ClearWorld(1, 0, 0);
        Camera* cam = MakeCamera(0, 0, 255);
        VoxelSprite* v = VoxelSprite::CreateVoxelSprite(c.n, nullptr);
        v->PositionEntity(0, 0, 4);
        ASSERT_EQ(v->surf_list.size(), 3u);
        for (const Surface* s : v->surf_list) {
            EXPECT_EQ(s->no_tris, c.quads) << c.n;
            for (uint16_t i : s->tris) ASSERT_LT(i, s->no_verts) << c.n;
        }
        EXPECT_EQ(v->SliceRange(ModelView(cam, v).data(), 1000).count, 4 * c.quads) << c.n;
        Global::RenderWorld();
        if (c.quads == 0) {
            EXPECT_TRUE(Near(Centre(), kBlue)) << c.n;
        }
    }
}

TEST_F(VoxelSpriteTest, NullAndNinthMaterialsAreRefused) {
    Texture::ClearTextureFilters();
    Material* m = Keep(Material::LoadMaterial(Convert("m.png", "-size 1x1 xc:red"), 0, 1, 1, 0, 1));
    ASSERT_NE(m, nullptr);
    VoxelSprite* v = VoxelSprite::CreateVoxelSprite(2, nullptr);
    v->VoxelSpriteMaterial(nullptr);
    EXPECT_EQ(v->no_materials, 0);
    for (int i = 0; i < 9; ++i) v->VoxelSpriteMaterial(m);
    EXPECT_EQ(v->no_materials, 8);
    EXPECT_EQ(m->RefCount(), 9);
    v->FreeEntity(); // the material stays for its owner
    EXPECT_EQ(m->RefCount(), 1);
    Texture::TextureFilter("", 9);
}

TEST_F(VoxelSpriteTest, TheCentrePixelShowsTheNearestOpaqueSlice) {
    // Four 1 x 1 frames: two clear, then red, then green. Slices at w = 0, 0.125 ... 1 sample
    // frames 0, 0, 1, 1, 2, 2, 3, 3 and (repeating) 0.
    Texture::ClearTextureFilters();
    Material* m = Keep(Material::LoadMaterial(
        Convert("slices.png", "-size 1x1 xc:none xc:none xc:red xc:lime +append"), 4, 1, 1, 0, 4));
    ASSERT_NE(m, nullptr);
    m->TextureBlend(0);
    struct Case {
        int vbo_enabled;
        float yaw;
        RGBA seen;
    } cases[] = {{1, 0, kRed}, {0, 0, kRed}, {1, 180, kGreen}, {0, 180, kGreen}};
    for (const Case& c : cases) {
        Global::ClearWorld(1, 0, 0);
        Global::vbo_enabled = c.vbo_enabled;
        MakeCamera(0, 0, 255);
        VoxelSprite* v = VoxelSprite::CreateVoxelSprite(4, nullptr);
        v->VoxelSpriteMaterial(m);
        v->PositionEntity(0, 0, 5);
        v->RotateEntity(0, c.yaw, 0);
        glEnable(GL_DEPTH_TEST); // the sprite draws with the depth state the draw before it left
        Global::RenderWorld();
        EXPECT_TRUE(Near(Centre(), c.seen)) << "buffers " << c.vbo_enabled << ", yaw " << c.yaw;
        EXPECT_TRUE(Near(ReadPixel(4, 4), kBlue)) << "outside the cube";
    }
    Global::vbo_enabled = 1;
    Texture::TextureFilter("", 9);
}

TEST_F(VoxelSpriteTest, AFullBrightMeshFromClientArraysAfterTheSpriteDrawsUnlit) {
    Texture::ClearTextureFilters();
    Material* m = Keep(Material::LoadMaterial(Convert("one.png", "-size 1x1 xc:white"), 0, 1, 1, 0, 1));
    Texture::TextureFilter("", 9);
    MakeCamera(0, 0, 0);
    // Created first so that it draws after the sprite.
    Mesh* quad = Mesh::CreateQuad(nullptr);
    quad->surf_list.front()->vbo_enabled = 0;
    quad->PositionEntity(-2, 0, 5);
    quad->EntityColor(255, 128, 0);
    quad->EntityFX(1);
    VoxelSprite* v = VoxelSprite::CreateVoxelSprite(3, nullptr);
    v->VoxelSpriteMaterial(m);
    v->PositionEntity(2, 0, 5);
    for (int frame = 0; frame < 3; ++frame) {
        Global::RenderWorld();
        EXPECT_TRUE(Near(ReadPixel(Width() / 4, Height() / 2), {255, 128, 0, 255}, 1)) << "frame " << frame;
        EXPECT_EQ(glIsEnabled(GL_NORMAL_ARRAY) == GL_TRUE, Global::fx1 == 0) << "frame " << frame;
        EXPECT_EQ(Global::fx1, 1);
    }
    GLint active = -1;
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
}

} // namespace
} // namespace lumo::test
