// Mesh drawing read back from the frame: the combined material, blend modes, effect flags, draw
// order, transparency sorting, texture layers, buffer objects, and the render-state cache.
#include <array>
#include <set>
#include <vector>

#include "core/mesh_render.h"
#include "core/seam.h"
#include "core/texture.h"
#include "render_fixture.h"

namespace lumo::test {
namespace {

using MeshRenderTest = RenderTest;

const RGBA kGrey{128, 128, 128, 255};

Surface* FirstSurface(Mesh* mesh) { return mesh->surf_list.front(); }

// A texture of w x h texels given row by row from the top, RGBA.
Texture* MakeTexture(int w, int h, const std::vector<RGBA>& texels, int flags = 0) {
    Texture* tex = Texture::CreateTexture(w, h, flags);
    std::vector<unsigned char> bytes;
    for (const RGBA& t : texels) bytes.insert(bytes.end(), {t.r, t.g, t.b, t.a});
    tex->BufferToTex(bytes.data(), 0);
    return tex;
}

std::array<float, 4> MaterialValue(GLenum pname) {
    std::array<float, 4> v{};
    glGetMaterialfv(GL_FRONT, pname, v.data());
    return v;
}

TEST_F(MeshRenderTest, MaterialCombinesEntityAndSurfaceBrushes) {
    struct Case {
        float e_shine, s_shine, specular;
    } cases[] = {{0, 0.5f, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0.5f, 0.25f}, {0, 0, 0}};
    for (const Case& c : cases) {
        Global::ClearWorld(1, 0, 0);
        MakeCamera(0, 0, 0);
        Mesh* cube = FlatCube(0, 0, 5, 255, 0, 0);
        cube->EntityShininess(c.e_shine);
        FirstSurface(cube)->brush->BrushColor(128, 128, 128);
        FirstSurface(cube)->brush->BrushShininess(c.s_shine);
        Global::RenderWorld();
        EXPECT_TRUE(Near(Centre(), {128, 0, 0, 255}, 1));
        EXPECT_NEAR(MaterialValue(GL_DIFFUSE)[0], 128 / 255.0f, 1e-4);
        EXPECT_NEAR(MaterialValue(GL_SPECULAR)[1], c.specular, 1e-6) << c.e_shine << " " << c.s_shine;
        EXPECT_NEAR(MaterialValue(GL_SHININESS)[0], 100, 1e-4);
    }
}

TEST_F(MeshRenderTest, BlendModesOverAGreyBackground) {
    // A full-bright cube of colour (255, 128, 0) and the given alpha over the grey clear colour.
    struct Case {
        int entity_blend, surface_blend;
        float alpha;
        RGBA seen;
    } cases[] = {
        {1, 0, 0.5f, {191, 128, 64, 255}},  // alpha: half and half
        {0, 1, 0.5f, {191, 128, 64, 255}},  // entity 0 lets the surface's mode through
        {2, 0, 1, {128, 64, 0, 255}},       // multiply
        {3, 2, 1, {255, 255, 128, 255}},    // add, the entity's mode wins
        {3, 0, 0.5f, {255, 192, 128, 255}}, // add weighs the source by its alpha
    };
    for (const Case& c : cases) {
        Global::ClearWorld(1, 0, 0);
        MakeCamera(128, 128, 128);
        Mesh* cube = FlatCube(0, 0, 5, 255, 128, 0);
        cube->EntityAlpha(c.alpha);
        FirstSurface(cube)->brush->BrushBlend(c.surface_blend);
        cube->brush.BrushBlend(c.entity_blend);
        Global::RenderWorld();
        EXPECT_TRUE(Near(Centre(), c.seen, 2)) << "blend " << c.entity_blend << "/" << c.surface_blend;
    }
}

TEST_F(MeshRenderTest, ModesFourAndFiveKeepTheFactorsOfTheDrawBefore) {
    MakeCamera(128, 128, 128);
    Mesh* add = FlatCube(-3, 0, 8, 0, 128, 0);
    add->EntityBlend(3);
    Mesh* keep = FlatCube(3, 0, 7, 0, 128, 0); // nearer, so drawn after the additive one
    keep->EntityBlend(4);
    keep->EntityFX(1 | 32); // drawn blended although opaque
    Global::RenderWorld();
    const RGBA expected{128, 255, 128, 255};
    EXPECT_TRUE(Near(ReadPixel(Width() / 2 - 60, Height() / 2), expected, 2));
    EXPECT_TRUE(Near(ReadPixel(Width() / 2 + 68, Height() / 2), expected, 2));
}

TEST_F(MeshRenderTest, EachCustomBlendPairIsApplied) {
    // Two surfaces in a row with blend mode 6 and different factor pairs: the second must not
    // keep the first pair.
    MakeCamera(128, 128, 128);
    Mesh* one = FlatCube(-3, 0, 8, 255, 0, 0);
    Mesh* other = FlatCube(3, 0, 8, 255, 0, 0);
    for (Mesh* m : {one, other}) {
        m->EntityFX(1 | 32);
        FirstSurface(m)->brush->blend = 6;
    }
    FirstSurface(one)->brush->gl_blend_src = GL_ONE;
    FirstSurface(one)->brush->gl_blend_dst = GL_ONE;
    FirstSurface(other)->brush->gl_blend_src = GL_ZERO;
    FirstSurface(other)->brush->gl_blend_dst = GL_ONE;
    Global::RenderWorld();
    EXPECT_TRUE(Near(ReadPixel(Width() / 2 - 64, Height() / 2), {255, 128, 128, 255}, 2));
    EXPECT_TRUE(Near(ReadPixel(Width() / 2 + 64, Height() / 2), kGrey, 2));
}

TEST_F(MeshRenderTest, EffectFlags) {
    struct Case {
        const char* what;
        int fx;
        RGBA seen;
    } cases[] = {
        {"lit by the ambient only", 0, {64, 0, 0, 255}},
        {"full bright", 1, kRed},
        {"vertex colours replace the material colour", 2, {0, 64, 0, 255}},
        {"full bright vertex colours", 3, kGreen},
    };
    for (const Case& c : cases) {
        Global::ClearWorld(1, 0, 0);
        Global::AmbientLight(64, 64, 64);
        MakeCamera(0, 0, 0);
        Mesh* cube = Mesh::CreateCube(nullptr);
        cube->PositionEntity(0, 0, 5);
        cube->EntityColor(255, 0, 0);
        cube->EntityFX(c.fx);
        FirstSurface(cube)->SurfaceColor(0, 255, 0, 1);
        Global::RenderWorld();
        EXPECT_TRUE(Near(Centre(), c.seen, 2)) << c.what;
    }
}

TEST_F(MeshRenderTest, FlatShadingNoFogAndBothSides) {
    Camera* cam = MakeCamera(0, 0, 0);
    cam->CameraFogMode(1);
    cam->CameraFogRange(0, 1);
    cam->CameraFogColor(0, 0, 255);
    // The fog-free cube draws first (the newer of two opaque meshes), the flat one last.
    Mesh* fogged = FlatCube(-3, 0, 8);
    fogged->EntityFX(1 | 4);
    Mesh* clear = FlatCube(3, 0, 8);
    clear->EntityFX(1 | 8);
    Global::RenderWorld();
    EXPECT_TRUE(Near(ReadPixel(Width() / 2 - 64, Height() / 2), kBlue, 2));
    EXPECT_TRUE(Near(ReadPixel(Width() / 2 + 64, Height() / 2), kRed, 2));
    EXPECT_TRUE(glIsEnabled(GL_FOG)); // switched back on after the fog-free surface
    GLint shade = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    EXPECT_EQ(shade, GL_FLAT);

    // From inside a cube only its back faces face the camera.
    Global::ClearWorld(1, 0, 0);
    MakeCamera(0, 0, 0);
    Mesh* room = FlatCube(0, 0, 0);
    room->ScaleEntity(10, 10, 10);
    Global::RenderWorld();
    EXPECT_TRUE(Near(Centre(), kBlack, 0));
    FirstSurface(room)->brush->BrushFX(16); // the two brushes' flags combine
    Global::RenderWorld();
    EXPECT_TRUE(Near(Centre(), kRed, 0));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE) == GL_FALSE);
}

TEST_F(MeshRenderTest, AlwaysBlendedDrawsVertexAlpha) {
    struct Case {
        int fx;
        RGBA seen;
    } cases[] = {{1 | 2, kGreen}, {1 | 2 | 32, {0, 128, 0, 255}}};
    for (const Case& c : cases) {
        Global::ClearWorld(1, 0, 0);
        MakeCamera(0, 0, 0);
        Mesh* cube = FlatCube(0, 0, 5);
        cube->EntityFX(c.fx);
        FirstSurface(cube)->SurfaceColor(0, 255, 0, 0.5f);
        Global::RenderWorld();
        EXPECT_TRUE(Near(Centre(), c.seen, 2)) << "fx " << c.fx;
    }
}

TEST_F(MeshRenderTest, OrderedMeshesDrawWithoutTheDepthTest) {
    // A positive order draws first and writes no depth, so even a farther mesh covers it; a
    // negative order draws last over nearer meshes.
    struct Case {
        int near_order, far_order;
        RGBA seen;
    } cases[] = {{0, 0, kRed}, {2, 0, kGreen}, {0, -1, kGreen}, {-1, 0, kRed}};
    for (const Case& c : cases) {
        Global::ClearWorld(1, 0, 0);
        MakeCamera(0, 0, 0);
        FlatCube(0, 0, 5, 255, 0, 0)->EntityOrder(c.near_order);
        FlatCube(0, 0, 20, 0, 255, 0)->ScaleEntity(4, 4, 4);
        Mesh::entity_list.back()->EntityOrder(c.far_order);
        Global::RenderWorld();
        EXPECT_TRUE(Near(Centre(), c.seen, 0)) << c.near_order << " " << c.far_order;
    }
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST) == GL_FALSE); // the last draw was ordered
}

TEST_F(MeshRenderTest, TransparentMeshesDrawFarthestFirst) {
    MakeCamera(0, 0, 0);
    Mesh* near = FlatCube(0, 0, 5, 0, 255, 0);
    Mesh* far = FlatCube(0, 0, 10, 255, 0, 0);
    far->ScaleEntity(3, 3, 1);
    near->EntityAlpha(0.5f);
    far->EntityAlpha(0.5f);
    Global::RenderWorld();
    EXPECT_EQ(Camera::render_list, (std::list<Mesh*>{far, near}));
    // Red at half over black, then green at half over that.
    EXPECT_TRUE(Near(Centre(), {64, 128, 0, 255}, 2));
}

TEST_F(MeshRenderTest, HiddenClearAndEmptyMeshesAreNotDrawnButRecorded) {
    MakeCamera(0, 0, 255);
    Mesh* hidden = FlatCube(0, 0, 5);
    hidden->HideEntity();
    Mesh* clear = FlatCube(0, 0, 6);
    clear->EntityAlpha(0);
    Mesh* parent = Mesh::CreateMesh(nullptr);
    parent->PositionEntity(0, 0, 7);
    Mesh* child = FlatCube(0, 0, 1);
    child->EntityParent(parent, 0);
    Global::RenderWorld();
    EXPECT_TRUE(Near(Centre(), kRed, 0)); // only the child of the empty mesh
    EXPECT_EQ(Camera::render_list, (std::list<Mesh*>{child}));
    EXPECT_FLOAT_EQ(hidden->old_z, 5);
    EXPECT_FLOAT_EQ(clear->old_z, 6);
    EXPECT_FLOAT_EQ(parent->old_z, 7);
    EXPECT_FLOAT_EQ(child->old_z, 8);
}

TEST_F(MeshRenderTest, AHiddenLevelOfAChainHidesEveryLevelBelowIt) {
    MakeCamera(0, 0, 255);
    constexpr int levels = 4;
    for (int hidden = 0; hidden <= levels; ++hidden) { // levels: none hidden
        SCOPED_TRACE(hidden);
        std::vector<Mesh*> chain;
        for (int i = 0; i < levels; ++i) {
            Mesh* cube = FlatCube(0, 0, 5);
            if (!chain.empty()) cube->EntityParent(chain.back(), 1);
            chain.push_back(cube);
        }
        if (hidden < levels) chain[static_cast<size_t>(hidden)]->HideEntity();
        Global::RenderWorld();
        const std::set<Mesh*> listed(Camera::render_list.begin(), Camera::render_list.end());
        EXPECT_EQ(listed, std::set<Mesh*>(chain.begin(), chain.begin() + hidden));
        chain.front()->FreeEntity();
    }
}

TEST_F(MeshRenderTest, TextureEnvironmentModes) {
    // Material (128, 128, 128) full bright under a texture of (64, 128, 255).
    struct Case {
        int blend;
        RGBA seen;
    } cases[] = {
        {0, {64, 128, 255, 255}},  // replace
        {1, {64, 128, 255, 255}},  // decal of an opaque texel
        {2, {32, 64, 128, 255}},   // modulate
        {3, {192, 255, 255, 255}}, // add
        {5, {64, 128, 255, 255}},  // modulate, doubled
        {9, {32, 64, 128, 255}},   // unknown modes modulate
        {6, {64, 128, 255, 255}},  // the texture's own list: here one triple asking for replace
    };
    Texture* tex = MakeTexture(1, 1, {{64, 128, 255, 255}});
    tex->tex_env_target[0] = GL_TEXTURE_ENV;
    tex->tex_env_pname[0] = GL_TEXTURE_ENV_MODE;
    tex->tex_env_param[0] = GL_REPLACE;
    tex->tex_env_count = 1;
    for (const Case& c : cases) {
        Global::ClearWorld(1, 0, 0);
        MakeCamera(0, 0, 0);
        Mesh* cube = FlatCube(0, 0, 5, 128, 128, 128);
        tex->TextureBlend(c.blend);
        cube->EntityTexture(tex);
        Global::RenderWorld();
        EXPECT_TRUE(Near(Centre(), c.seen, 2)) << "texture blend " << c.blend;
    }
    tex->FreeTexture();
}

TEST_F(MeshRenderTest, EntityLayersReplaceSurfaceLayersSlotBySlot) {
    Texture* red = MakeTexture(1, 1, {kRed});
    Texture* green = MakeTexture(1, 1, {kGreen});
    Texture* half = MakeTexture(1, 1, {kGrey});
    MakeCamera(0, 0, 0);
    Mesh* cube = FlatCube(0, 0, 5, 255, 255, 255);
    FirstSurface(cube)->brush->BrushTexture(green, 0, 0);
    FirstSurface(cube)->brush->BrushTexture(half, 0, 1);
    cube->EntityTexture(red, 0, 0);
    Global::RenderWorld();
    // Red from the entity's slot 0, halved by the surface's layer 1.
    EXPECT_TRUE(Near(Centre(), {128, 0, 0, 255}, 2));

    // After drawing, no unit keeps a coordinate array or a texture switched on.
    for (int unit = 0; unit < 2; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glClientActiveTexture(GL_TEXTURE0 + unit);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << "unit " << unit;
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "unit " << unit;
    }
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
    for (Texture* t : {red, green, half}) t->FreeTexture();
}

TEST_F(MeshRenderTest, TexturePositionAndClamping) {
    // Left texel red, right texel green across the front face; sampled at a quarter and three
    // quarters of its width.
    struct Case {
        float u_pos;
        int clamp_flags;
        RGBA left, right;
    } cases[] = {
        {0, 0, kRed, kGreen},
        {0.5f, 0, kGreen, kRed}, // shifted by half: the repeat brings the other texel round
        {0.5f, 16, kRed, kRed},  // clamped in u: the left texel stretches
    };
    for (const Case& c : cases) {
        Global::ClearWorld(1, 0, 0);
        Texture* tex = MakeTexture(2, 1, {kRed, kGreen}, c.clamp_flags);
        tex->PositionTexture(c.u_pos, 0);
        MakeCamera(0, 0, 0);
        Mesh* cube = FlatCube(0, 0, 5, 255, 255, 255);
        cube->ScaleEntity(2, 2, 1);
        cube->EntityTexture(tex);
        Global::RenderWorld();
        // The front face spans half the window's width, centred.
        EXPECT_TRUE(Near(ReadPixel(Width() * 3 / 8, Height() / 2), c.left, 4))
            << c.u_pos << " " << c.clamp_flags;
        EXPECT_TRUE(Near(ReadPixel(Width() * 5 / 8, Height() / 2), c.right, 4))
            << c.u_pos << " " << c.clamp_flags;
        tex->FreeTexture();
    }
}

TEST_F(MeshRenderTest, MaskedTexturesDropTransparentTexels) {
    struct Case {
        int flags;
        RGBA seen;
    } cases[] = {{0, kRed}, {4, kBlue}};
    for (const Case& c : cases) {
        Global::ClearWorld(1, 0, 0);
        Texture* tex = MakeTexture(1, 1, {{255, 0, 0, 0}}, c.flags);
        MakeCamera(0, 0, 255);
        FlatCube(0, 0, 5, 255, 255, 255)->EntityTexture(tex);
        Global::RenderWorld();
        EXPECT_TRUE(Near(Centre(), c.seen, 0)) << "flags " << c.flags;
        tex->FreeTexture();
    }
}

TEST_F(MeshRenderTest, CubeMapReflectionsStayFixedInTheWorld) {
    // One colour per cube face, in the order faces are addressed: -X, +Z, +X, -Z, -Y, +Y.
    const RGBA faces[6] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                           {255, 255, 0, 255}, {255, 0, 255, 255}, {0, 255, 255, 255}};
    Texture* tex = Texture::CreateTexture(1, 1, 128);
    for (int face = 0; face < 6; ++face) {
        tex->cube_face = face;
        const unsigned char texel[4] = {faces[face].r, faces[face].g, faces[face].b, 255};
        tex->BufferToTex(texel, 0);
    }
    // The face straight ahead reflects the camera's own back: -Z looking along +z; after a turn
    // of the camera to the left (-x), the reflection turns with it to the world's +X.
    struct Case {
        float yaw;
        float x, z;
        RGBA seen;
    } cases[] = {{0, 0, 5, faces[3]}, {90, -5, 0, faces[2]}};
    for (const Case& c : cases) {
        Global::ClearWorld(1, 0, 0);
        Camera* cam = MakeCamera(0, 0, 0);
        cam->TurnEntity(0, c.yaw, 0);
        Mesh* cube = FlatCube(c.x, 0, c.z, 255, 255, 255);
        cube->TurnEntity(0, c.yaw, 0);
        cube->EntityTexture(tex);
        Global::RenderWorld();
        EXPECT_TRUE(Near(Centre(), c.seen, 2)) << "yaw " << c.yaw;
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_R));
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    tex->FreeTexture();
}

TEST_F(MeshRenderTest, BufferObjectsFollowTheSurfaceSwitch) {
    MakeCamera(0, 0, 0);
    Mesh* cube = FlatCube(0, 0, 5);
    Surface* surf = FirstSurface(cube);
    Global::RenderWorld();
    EXPECT_NE(surf->vbo_id[0], 0u);
    EXPECT_EQ(surf->reset_vbo, 0);

    surf->vbo_enabled = 0;
    Global::RenderWorld();
    EXPECT_EQ(surf->vbo_id[0], 0u);
    EXPECT_TRUE(Near(Centre(), kRed, 0));

    surf->vbo_enabled = 1;
    surf->VertexColor(0, 0, 0, 0, 1); // changes after the buffers went are uploaded with them
    cube->EntityColor(0, 255, 0);
    Global::RenderWorld();
    EXPECT_NE(surf->vbo_id[0], 0u);
    EXPECT_TRUE(Near(Centre(), kGreen, 0));

    // Fewer triangles than the minimum: client arrays, and the buffers go.
    Global::vbo_min_tris = 13;
    Global::RenderWorld();
    EXPECT_EQ(surf->vbo_id[0], 0u);
    EXPECT_TRUE(Near(Centre(), kGreen, 0));
}

TEST_F(MeshRenderTest, TrianglesNamingClearedVerticesAreNotDrawn) {
    // The vertices go and the triangles stay: drawing must not read past the arrays.
    MakeCamera(0, 0, 255);
    Mesh* cube = FlatCube(0, 0, 5);
    Surface* surf = FirstSurface(cube);
    surf->ClearSurface(1, 0);
    surf->AddVertex(-1, -1, 0);
    surf->AddVertex(-1, 1, 0);
    surf->AddVertex(1, 1, 0);
    for (int vbo : {1, 0}) {
        surf->vbo_enabled = vbo;
        Global::RenderWorld();
        EXPECT_TRUE(Near(Centre(), kBlue, 0)) << "buffers " << vbo;
    }
}

TEST_F(MeshRenderTest, ShadowGeometryDrawsFromClientArraysWithoutMaterial) {
    Camera* cam = MakeCamera(0, 0, 255);
    Mesh* cube = FlatCube(0, 0, 5);
    Global::RenderWorld(); // gives the surface its buffers
    ASSERT_NE(FirstSurface(cube)->vbo_id[0], 0u);
    Mesh* cleared = FlatCube(0, 0, 3);
    FirstSurface(cleared)->ClearSurface(1, 0);

    // The caller's state: unlit, vertex colours off, one flat colour.
    cam->Update();
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glColor4f(0, 1, 0, 1);
    UpdateMeshShadow(*cube);
    UpdateMeshShadow(*cleared); // triangles without vertices draw nothing
    EXPECT_TRUE(Near(Centre(), kGreen, 0));
    GLint bound = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    glEnable(GL_LIGHTING);
    Global::alpha_enable = Global::fx1 = Global::fx2 = -1;
}

// A render-list entry of another kind: its Render sets a blue material and draws nothing.
class MaterialChanger : public Mesh {
  public:
    void Render() override {
        const float blue[4] = {0, 0, 1, 1};
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, blue);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, blue);
    }
};

Mesh* MakeMaterialChanger(float x, float z) {
    auto* mesh = new MaterialChanger;
    mesh->AddParent(nullptr);
    Entity::entity_list.push_back(mesh);
    Mesh* shape = Mesh::CreateCube(nullptr);
    shape->AddMesh(mesh); // the cube's surface into the mesh
    shape->FreeEntity();
    mesh->PositionEntity(x, 0, z);
    return mesh;
}

TEST_F(MeshRenderTest, EveryMeshDrawsWithItsOwnMaterial) {
    // Lit by the ambient only, so each cube shows its material at half. The last mesh drawn has
    // the material of the first, with something between them that changed GL's material.
    struct Case {
        const char* what;
        int between; // 0 nothing, 1 vertex colours (colour tracking), 2 another kind's Render
    } cases[] = {{"next to each other", 0}, {"after vertex colours", 1}, {"after another kind", 2}};
    for (const Case& c : cases) {
        Global::ClearWorld(1, 0, 0);
        Global::AmbientLight(128, 128, 128);
        MakeCamera(0, 0, 0);
        // Opaque meshes draw newest first: right, middle, left.
        Mesh* left = Mesh::CreateCube(nullptr);
        left->PositionEntity(-4, 0, 10);
        left->EntityColor(255, 0, 0);
        if (c.between == 1) {
            Mesh* middle = Mesh::CreateCube(nullptr);
            middle->PositionEntity(0, 0, 10);
            middle->EntityColor(255, 0, 0);
            middle->EntityFX(2);
            FirstSurface(middle)->SurfaceColor(0, 255, 0, 1);
        } else if (c.between == 2) {
            MakeMaterialChanger(0, 10);
        }
        Mesh* right = Mesh::CreateCube(nullptr);
        right->PositionEntity(4, 0, 10);
        right->EntityColor(255, 0, 0);
        Global::RenderWorld();
        const RGBA half_red{128, 0, 0, 255};
        EXPECT_TRUE(Near(ReadPixel(Width() / 2 + 51, Height() / 2), half_red, 2)) << c.what;
        EXPECT_TRUE(Near(ReadPixel(Width() / 2 - 51, Height() / 2), half_red, 2)) << c.what;
    }

    // A material set between frames is replaced by the next frame's.
    const float white[4] = {1, 1, 1, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 5);
    Global::RenderWorld();
    EXPECT_TRUE(Near(ReadPixel(Width() / 2 - 51, Height() / 2), {128, 0, 0, 255}, 2));
    EXPECT_NEAR(MaterialValue(GL_AMBIENT)[0], 1, 1e-6);
    EXPECT_NEAR(MaterialValue(GL_AMBIENT)[1], 0, 1e-6);
    EXPECT_NEAR(MaterialValue(GL_SPECULAR)[0], 0, 1e-6);
    EXPECT_NEAR(MaterialValue(GL_SHININESS)[0], 100, 1e-4);

    // Drawn on its own, outside a camera's render, a mesh sets its whole material.
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, white);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 5);
    Camera::render_list.back()->Render();
    EXPECT_NEAR(MaterialValue(GL_AMBIENT)[1], 0, 1e-6);
    EXPECT_NEAR(MaterialValue(GL_SHININESS)[0], 100, 1e-4);
}

// Shader entries that record their calls; the "shader" is only an address here.
struct ShaderCalls {
    int on = 0, off = 0;
    const Surface* surf = nullptr;
    Matrix mat;
} shader_calls;

TEST_F(MeshRenderTest, ShaderMaterialSurfacesDrawNoTextureLayers) {
    SeamEntries seam = Seam();
    seam.shader_on = [](Shader*, const Matrix& mat, Surface* surf) {
        ++shader_calls.on;
        shader_calls.surf = surf;
        shader_calls.mat = mat;
    };
    seam.shader_off = [](Shader*) {
        ++shader_calls.off;
        const float blue[4] = {0, 0, 1, 1}; // a shader may leave any fixed-function state behind
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, blue);
    };
    const ScopedSeam shaders(seam);
    shader_calls = {};
    Global::AmbientLight(255, 255, 255);
    Texture* green = MakeTexture(1, 1, {kGreen});
    MakeCamera(0, 0, 0);
    Mesh* plain = Mesh::CreateCube(nullptr); // drawn last, with the shaded mesh's material
    plain->PositionEntity(-4, 0, 10);
    plain->EntityColor(255, 0, 0);
    Mesh* shaded = Mesh::CreateCube(nullptr);
    shaded->PositionEntity(4, 0, 10);
    shaded->EntityColor(255, 0, 0);
    shaded->EntityTexture(green);
    int fake_shader = 0;
    FirstSurface(shaded)->ShaderMat = reinterpret_cast<Shader*>(&fake_shader);
    Global::RenderWorld();

    EXPECT_EQ(shader_calls.on, 1);
    EXPECT_EQ(shader_calls.off, 1);
    EXPECT_EQ(shader_calls.surf, FirstSurface(shaded));
    EXPECT_FLOAT_EQ(shader_calls.mat.grid[3][0], 4);
    // No texture layer: the material's red, not the texture's green.
    EXPECT_TRUE(Near(ReadPixel(Width() / 2 + 51, Height() / 2), kRed, 2));
    EXPECT_TRUE(Near(ReadPixel(Width() / 2 - 51, Height() / 2), kRed, 2));
    FirstSurface(shaded)->ShaderMat = nullptr;
    green->FreeTexture();
}

TEST_F(MeshRenderTest, RenderStateCacheAgreesWithGL) {
    MakeCamera(0, 0, 0);
    Mesh* plain = FlatCube(-4, 0, 10);
    plain->EntityFX(0);
    Mesh* blended = FlatCube(0, 0, 10);
    blended->EntityBlend(3);
    blended->EntityFX(1 | 2);
    Mesh* last = FlatCube(4, 0, 8); // the nearest transparent one draws last
    last->EntityAlpha(0.5f);
    last->EntityFX(1 | 16);
    Global::RenderWorld();
    ASSERT_EQ(Camera::render_list.back(), last);

    auto blend_factors = [] {
        GLint src = 0, dst = 0;
        glGetIntegerv(GL_BLEND_SRC, &src);
        glGetIntegerv(GL_BLEND_DST, &dst);
        return std::array<GLint, 2>{src, dst};
    };
    EXPECT_EQ(Global::alpha_enable, glIsEnabled(GL_BLEND) ? 1 : 0);
    EXPECT_EQ(Global::alpha_enable, 1);
    EXPECT_EQ(Global::blend_mode, 0);
    EXPECT_EQ(blend_factors(), (std::array<GLint, 2>{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_EQ(Global::fx1, glIsEnabled(GL_NORMAL_ARRAY) ? 0 : 1);
    EXPECT_EQ(Global::fx1, 1);
    EXPECT_EQ(Global::fx2, glIsEnabled(GL_COLOR_ARRAY) ? 1 : 0);
    EXPECT_EQ(Global::fx2, glIsEnabled(GL_COLOR_MATERIAL) ? 1 : 0);
    EXPECT_EQ(Global::fx2, 0);
    GLboolean depth_mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depth_mask);
    EXPECT_EQ(depth_mask, GL_TRUE);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // The same scene again starts from the cached state and ends the same way.
    Global::RenderWorld();
    EXPECT_EQ(blend_factors(), (std::array<GLint, 2>{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_EQ(Global::fx1, glIsEnabled(GL_NORMAL_ARRAY) ? 0 : 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
} // namespace lumo::test
