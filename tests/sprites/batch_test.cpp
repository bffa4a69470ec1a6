// Sprite batches: which batched sprites share a surface, what the scene walk lists, the batch
// mesh, the batch size limit and freeing every batch exactly once.
#include <algorithm>
#include <vector>

#include "core/mesh.h"
#include "core/texture.h"
#include "effects/particle_batch.h"
#include "effects/shader.h"
#include "sprite_fixture.h"

namespace lumo::test {
namespace {

struct SpriteSpec {
    int tex; // 0 none, else one of two textures
    int blend, order, render_mode;
    bool hidden = false;
};

struct Batch {
    int tex, blend, order, verts, tris;
    bool operator==(const Batch&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Batch& b) {
    return out << "{tex " << b.tex << " blend " << b.blend << " order " << b.order << ": " << b.verts
               << " verts, " << b.tris << " tris}";
}

struct WalkCase {
    const char* name;
    std::vector<SpriteSpec> sprites;
    std::vector<Batch> batches; // in creation order
    int listed;                 // meshes the walk puts on the render list
};

// The render list without the particle batches, which are meshes of their own (tests/particles):
// what the walk listed for the sprites.
size_t SpriteMeshesListed() {
    return size_t(std::count_if(Camera::render_list.begin(), Camera::render_list.end(),
                                [](const Mesh* m) { return !dynamic_cast<const ParticleBatch*>(m); }));
}

TEST_F(SpriteTest, WalkGroupsBatchedSpritesByTextureBlendAndOrder) {
    const WalkCase cases[] = {
        {"two alike share", {{1, 0, 0, 2}, {1, 0, 0, 2}}, {{1, 0, 0, 8, 4}}, 0},
        {"another order", {{1, 0, 0, 2}, {1, 0, 0, 2}, {1, 0, 3, 2}}, {{1, 0, 0, 8, 4}, {1, 0, 3, 4, 2}}, 0},
        {"another blend", {{1, 3, 0, 2}, {1, 1, 0, 2}, {1, 3, 0, 2}}, {{1, 3, 0, 8, 4}, {1, 1, 0, 4, 2}}, 0},
        {"another texture", {{1, 0, 0, 2}, {2, 0, 0, 2}}, {{1, 0, 0, 4, 2}, {2, 0, 0, 4, 2}}, 0},
        {"untextured", {{0, 0, 0, 2}, {0, 0, 0, 2}, {1, 0, 0, 2}}, {{0, 0, 0, 8, 4}, {1, 0, 0, 4, 2}}, 0},
        {"drawn alone", {{1, 0, 0, 1}, {1, 0, 0, 2}}, {{1, 0, 0, 4, 2}}, 1},
        {"particle points", {{1, 0, 0, 3}}, {}, 0},
        {"hidden", {{1, 0, 0, 2, true}, {1, 0, 0, 2}}, {{1, 0, 0, 4, 2}}, 0},
    };
    Texture* texs[3] = {nullptr, new Texture(), new Texture()};
    Camera* cam = Camera::CreateCamera(nullptr);
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Sprite*> made;
        float x = -4;
        for (const SpriteSpec& spec : c.sprites) {
            Sprite* s = Sprite::CreateSprite();
            s->PositionEntity(x, 0, 10);
            x += 2;
            s->EntityTexture(texs[spec.tex]);
            s->EntityBlend(spec.blend);
            s->EntityOrder(spec.order);
            s->SpriteRenderMode(spec.render_mode);
            if (spec.hidden) s->HideEntity();
            made.push_back(s);
        }
        Walk(cam);
        std::vector<Batch> got;
        for (const SpriteBatch* b : SpriteBatch::batch_list) {
            const int t = int(std::find(texs, texs + 3, b->tex) - texs);
            got.push_back({t, b->blend, b->order, b->surf->CountVertices(), b->surf->CountTriangles()});
        }
        EXPECT_EQ(got, c.batches);
        EXPECT_EQ(int(SpriteMeshesListed()), c.listed);

        SpriteBatch::ListBatches(cam);
        EXPECT_EQ(SpriteMeshesListed(), size_t(c.listed) + c.batches.size());
        for (const SpriteBatch* b : SpriteBatch::batch_list) {
            ASSERT_NE(b->mesh, nullptr);
            EXPECT_NE(std::find(Camera::render_list.begin(), Camera::render_list.end(), b->mesh),
                      Camera::render_list.end());
        }
        SpriteBatch::ClearBatches();
        EXPECT_TRUE(SpriteBatch::batch_list.empty());
        Camera::render_list.clear();
        for (Sprite* s : made) s->FreeEntity();
    }
    texs[1]->FreeTexture();
    texs[2]->FreeTexture();
}

TEST_F(SpriteTest, BatchMeshDrawsTheBatchSurfaceWithItsMaterial) {
    Texture* tex = new Texture();
    tex->texture = 77;
    Surface* surf = SpriteBatch::GetSpriteBatch(tex, 3, -2);
    ASSERT_NE(surf, nullptr);
    EXPECT_EQ(surf->vbo_enabled, 0);
    EXPECT_EQ(surf->ShaderMat, Global::ambient_shader);
    EXPECT_EQ(SpriteBatch::GetSpriteBatch(tex, 3, -2), surf);

    SpriteBatch* batch = SpriteBatch::batch_list.front();
    Mesh* mesh = batch->CreateBatchMesh();
    EXPECT_EQ(batch->mesh, mesh);
    EXPECT_EQ(mesh->surf_list, SurfaceList{surf});
    EXPECT_EQ(mesh->CountSurfaces(), 1);
    EXPECT_EQ(mesh->brush.GetBrushTexture(0), tex);
    EXPECT_EQ(mesh->brush.cache_frame[0], 77u);
    EXPECT_EQ(mesh->brush.no_texs, 1);
    EXPECT_EQ(mesh->brush.blend, 3);
    EXPECT_EQ(mesh->brush.fx, 35);
    EXPECT_EQ(mesh->order, -2);
    EXPECT_EQ(mesh->reset_bounds, 1);
    EXPECT_EQ(mesh->GetParent(), nullptr);
    EXPECT_EQ(std::find(Entity::entity_list.begin(), Entity::entity_list.end(), mesh),
              Entity::entity_list.end());
    const auto& top = Global::root_ent->child_list;
    EXPECT_EQ(std::find(top.begin(), top.end(), mesh), top.end());
    const Matrix identity;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(mesh->mat.grid[r][c], identity.grid[r][c]);

    // A batch without a texture has no texture layer to draw.
    SpriteBatch::GetSpriteBatch(nullptr, 0, 0);
    Mesh* plain = SpriteBatch::batch_list.back()->CreateBatchMesh();
    EXPECT_EQ(plain->brush.GetBrushTexture(0), nullptr);
    EXPECT_EQ(plain->brush.no_texs, 0);

    SpriteBatch::ClearBatches();
    tex->FreeTexture();
}

// The batch holds one reference to its surface and the batch mesh another: after ClearBatches an
// outside reference must be the only one left, whether or not the mesh was made.
TEST_F(SpriteTest, ClearBatchesReleasesEachSurfaceExactlyOnce) {
    for (bool with_mesh : {false, true}) {
        SCOPED_TRACE(with_mesh ? "with mesh" : "without mesh");
        Surface* a = SpriteBatch::GetSpriteBatch(nullptr, 0, 0);
        Surface* b = SpriteBatch::GetSpriteBatch(nullptr, 0, 1);
        if (with_mesh) {
            for (SpriteBatch* batch : SpriteBatch::batch_list) batch->CreateBatchMesh();
            // Made twice in one render: the first mesh goes, its reference with it.
            SpriteBatch::batch_list.front()->CreateBatchMesh();
        }
        Surface::Retain(a);
        Surface::Retain(b);
        SpriteBatch::ClearBatches();
        EXPECT_TRUE(SpriteBatch::batch_list.empty());
        EXPECT_EQ(a->RefCount(), 1);
        EXPECT_EQ(b->RefCount(), 1);
        Surface::Release(a);
        Surface::Release(b);
    }
    SpriteBatch::ClearBatches(); // nothing left: no effect
}

// A batch quad holds what the batch draw reads, equal to the quad laid into a surface of its own;
// the zero normals and second UV set go only where a second UV set or a shader material reads them.
TEST_F(SpriteTest, BatchQuadsCarryWhatTheirDrawReads) {
    struct Case {
        const char* name;
        int uv_set; // of the sprite's texture
        bool shader;
        bool carried;
    };
    const Case cases[] = {
        {"texture on UV set 0", 0, false, false},
        {"texture on UV set 1", 1, false, true},
        {"shader material", 0, true, true},
    };
    Shader shader; // only its address is handed on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Global::ambient_shader = c.shader ? &shader : nullptr;
        Camera* cam = Camera::CreateCamera(nullptr);
        Texture* tex = new Texture();
        tex->coords = c.uv_set;
        for (int i = 0; i < 2; ++i) {
            Sprite* s = Sprite::CreateSprite();
            s->PositionEntity(float(i), 1, 10);
            s->EntityTexture(tex);
            s->EntityColorAlpha(200, 100, 50, 0.5f);
            s->SpriteTexCoords(8, 0, 8, 8, 32, 32, 0);
            s->SpriteRenderMode(2);
        }
        Walk(cam);
        ASSERT_EQ(SpriteBatch::batch_list.size(), 1u);
        const Surface& got = *SpriteBatch::batch_list[0]->surf;
        const SurfacePtr held(new Surface());
        Surface& want = *held;
        for (Entity* e : Global::root_ent->child_list)
            if (auto* s = dynamic_cast<Sprite*>(e)) AddTransformedSpriteToSurface(*s, want);
        ASSERT_EQ(got.CountVertices(), 8);
        EXPECT_EQ(got.CountTriangles(), want.CountTriangles());
        EXPECT_EQ(got.vert_coords, want.vert_coords);
        EXPECT_EQ(got.vert_col, want.vert_col);
        EXPECT_EQ(got.vert_tex_coords0, want.vert_tex_coords0);
        EXPECT_EQ(got.tris, want.tris);
        EXPECT_EQ(got.vert_norm.size(), c.carried ? want.vert_norm.size() : 0u);
        EXPECT_EQ(got.vert_tex_coords1.size(), c.carried ? want.vert_tex_coords1.size() : 0u);
        for (int v = 0; v < 8; ++v) {
            EXPECT_EQ(got.VertexNZ(v), 0.0f) << v;
            EXPECT_EQ(got.VertexU(v, 1), 0.0f) << v;
        }
        SpriteBatch::ClearBatches();
        tex->FreeTexture();
    }
}

// Triangle indices are 16-bit: once a surface holds 16,384 quads, the same key starts a second batch
// instead of dropping the triangles of later sprites.
TEST_F(SpriteTest, FullBatchStartsAnotherForTheSameKey) {
    Camera* cam = Camera::CreateCamera(nullptr);
    Sprite* s = Sprite::CreateSprite();
    s->PositionEntity(0, 0, 10);
    UpdateSprite(*cam, *s);
    constexpr int quads = SpriteBatch::max_verts / 4;
    Surface* first = SpriteBatch::GetSpriteBatch(nullptr, 0, 0);
    for (int i = 0; i < quads; ++i) {
        Surface* surf = SpriteBatch::GetSpriteBatch(nullptr, 0, 0);
        ASSERT_EQ(surf, first) << "quad " << i;
        AddTransformedSpriteToSurface(*s, *surf);
    }
    EXPECT_EQ(first->CountVertices(), SpriteBatch::max_verts);
    EXPECT_EQ(first->CountTriangles(), 2 * quads);
    Surface* second = SpriteBatch::GetSpriteBatch(nullptr, 0, 0);
    EXPECT_NE(second, first);
    AddTransformedSpriteToSurface(*s, *second);
    EXPECT_EQ(second->CountTriangles(), 2);
    EXPECT_EQ(SpriteBatch::batch_list.size(), 2u);
}

} // namespace
} // namespace lumo::test
