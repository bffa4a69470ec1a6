// Particle batches without drawing: which batch a render-mode-3 sprite feeds, what the scene walk
// appends, the batch settings, and batches leaving the list when freed.
#include <vector>

#include "core/camera.h"
#include "core/sprite.h"
#include "core/surface.h"
#include "core/texture.h"
#include "particle_fixture.h"
#include "support/engine_gl.h"
#include "support/gl_test.h"

namespace lumo::test {
namespace {

class BatchTest : public ParticleTest {
  protected:
    void SetUp() override {
        // The sprites' textures are made as an application makes them: after Graphics3D.
        ASSERT_TRUE(GLTest::EnsureWindow());
        EngineGLReady();
        ParticleTest::SetUp();
    }
    void TearDown() override {
        ParticleTest::TearDown();
        for (Texture* tex : made) tex->FreeTexture();
        made.clear();
    }

    // A texture that the test's sprites hold; the test's own reference goes at the end.
    Texture* MakeTexture() { return made.emplace_back(Texture::CreateTexture(4, 4, 1)); }
    std::vector<Texture*> made;

    static Sprite* Particle(Texture* tex, int blend, int order, float x) {
        Sprite* s = Sprite::CreateSprite();
        s->SpriteRenderMode(3);
        if (tex) s->EntityTexture(tex);
        s->EntityBlend(blend);
        s->EntityOrder(order);
        s->PositionEntity(x, 0, 10);
        return s;
    }

    static void Walk(Camera* cam) {
        Camera::render_list.clear();
        Global::Root()->ForEachVisibleChild(&Camera::UpdateEntityRender, cam);
    }
};

struct Spec {
    int tex, blend, order;
};

struct GroupCase {
    const char* name;
    std::vector<Spec> sprites;
    std::vector<int> points; // per batch, in creation order
};

TEST_F(BatchTest, WalkGroupsParticleSpritesByTextureBlendAndOrder) {
    const GroupCase cases[] = {
        {"alike share", {{1, 3, 0}, {1, 3, 0}, {1, 3, 0}}, {3}},
        {"another order", {{1, 3, 0}, {1, 3, 2}, {1, 3, 0}}, {2, 1}},
        {"another blend", {{1, 3, 0}, {1, 1, 0}}, {1, 1}},
        {"another texture", {{1, 3, 0}, {2, 3, 0}, {0, 3, 0}}, {1, 1, 1}},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Texture* texs[3] = {nullptr, MakeTexture(), MakeTexture()};
        Camera* cam = Camera::CreateCamera(nullptr);
        float x = 0;
        for (const Spec& s : c.sprites) Particle(texs[s.tex], s.blend, s.order, x++);
        Walk(cam);
        ASSERT_EQ(ParticleBatch::batch_list.size(), c.points.size());
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            ParticleBatch* b = ParticleBatch::batch_list[i];
            EXPECT_EQ(b->surf_list.front()->no_verts, c.points[i]) << "batch " << i;
            // The batches themselves are drawn from the render list; the sprites are not.
            EXPECT_EQ(std::count(Camera::render_list.begin(), Camera::render_list.end(), b), 1);
        }
        EXPECT_EQ(Camera::render_list.size(), c.points.size());
    }
}

TEST_F(BatchTest, WalkAppendsWorldPositionInGlSpaceAndBrushColour) {
    Camera* cam = Camera::CreateCamera(nullptr);
    Pivot* parent = Pivot::CreatePivot();
    parent->PositionEntity(1, 2, 3);
    Sprite* s = Particle(nullptr, 0, 0, 0);
    s->EntityParent(parent, 0);
    s->PositionEntity(0.5f, 0, 20);
    s->EntityColorAlpha(255, 51, 0, 0.5f);
    Walk(cam);
    ASSERT_EQ(ParticleBatch::batch_list.size(), 1u);
    const Surface& surf = *ParticleBatch::batch_list[0]->surf_list.front();
    EXPECT_EQ(surf.vert_coords, (std::vector<float>{1.5f, 2, -23}));
    EXPECT_EQ(surf.vert_col, (std::vector<float>{1, 0.2f, 0, 0.5f}));
}

TEST_F(BatchTest, HiddenAndCulledParticleSpritesAddNothing) {
    Camera* cam = Camera::CreateCamera(nullptr);
    Particle(nullptr, 0, 0, 0)->HideEntity();
    Particle(nullptr, 0, 0, 0)->PositionEntity(0, 0, -50); // behind the camera
    Walk(cam);
    EXPECT_TRUE(ParticleBatch::batch_list.empty());
}

TEST_F(BatchTest, SettingsGoToTheSpritesBatch) {
    Texture* tex = MakeTexture();
    Sprite* s = Particle(tex, 3, 1, 0);
    ParticleBatch::ParticleColor(s, 255, 0, 51, -1);
    ParticleBatch::ParticleVector(s, 1, 2, 3);
    ParticleBatch::ParticleTrail(s, 10);
    ASSERT_EQ(ParticleBatch::batch_list.size(), 1u);
    ParticleBatch* b = ParticleBatch::batch_list[0];
    EXPECT_EQ(b, ParticleBatch::FindOrCreate(tex, 3, 1));
    EXPECT_EQ(b->brush.tex[0], tex);
    EXPECT_EQ(b->brush.blend, 3);
    EXPECT_EQ(b->order, 1);
    EXPECT_FLOAT_EQ(b->brush.red, 3);
    EXPECT_FLOAT_EQ(b->brush.green, 2);
    EXPECT_FLOAT_EQ(b->brush.blue, 2.2f);
    EXPECT_FLOAT_EQ(b->brush.alpha, 1);
    EXPECT_EQ(b->px, 1);
    EXPECT_EQ(b->pz, 3);
    EXPECT_EQ(b->trail, 10);
    // A batch is a root entity that is never culled and has no parent.
    EXPECT_EQ(b->GetParent(), nullptr);
    EXPECT_EQ(Global::Root()->child_list.back(), b);
    EXPECT_EQ(Entity::entity_list.back(), b);
    EXPECT_EQ(b->surf_list.front()->vbo_enabled, 0);
    ParticleBatch::ParticleColor(nullptr, 0, 0, 0, 0); // no sprite: nothing happens
    EXPECT_EQ(ParticleBatch::batch_list.size(), 1u);
}

TEST_F(BatchTest, FreedBatchLeavesTheList) {
    ParticleBatch* a = ParticleBatch::FindOrCreate(nullptr, 0, 0);
    ParticleBatch* b = ParticleBatch::FindOrCreate(nullptr, 0, 1);
    a->FreeEntity();
    EXPECT_EQ(ParticleBatch::batch_list, (std::vector<ParticleBatch*>{b}));
    Global::ClearWorld(1, 0, 0);
    EXPECT_TRUE(ParticleBatch::batch_list.empty());
    ParticleBatch* c = ParticleBatch::FindOrCreate(nullptr, 0, 1);
    EXPECT_EQ(ParticleBatch::batch_list, (std::vector<ParticleBatch*>{c}));
}

// A batch stays on the render list wherever its points went: its bounds are not taken from the
// points of the first walk. The second camera looks the other way.
TEST_F(BatchTest, BatchIsListedWhereverItsPointsAre) {
    Camera* ahead = Camera::CreateCamera(nullptr);
    Pivot* turned = Pivot::CreatePivot();
    turned->TurnEntity(0, 180, 0);
    Camera* behind = Camera::CreateCamera(turned);
    Sprite* s = Particle(nullptr, 0, 0, 0);
    Walk(ahead);
    ASSERT_EQ(ParticleBatch::batch_list.size(), 1u);
    ParticleBatch* b = ParticleBatch::batch_list[0];
    s->PositionEntity(0, 0, -10);
    Walk(behind);
    EXPECT_EQ(b->surf_list.front()->no_verts, 2);
    EXPECT_EQ(std::count(Camera::render_list.begin(), Camera::render_list.end(), b), 1);
}

} // namespace
} // namespace lumo::test
