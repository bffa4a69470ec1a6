// Particle batches drawn through a camera render, read back under Xvfb: the square a point sprite
// covers, the trail's colour step, drift and ageing, and what a batch leaves behind for the next
// draw and the next world.
#include <GL/glew.h>

#include <cstdlib>
#include <vector>

#include "core/camera.h"
#include "core/mesh.h"
#include "core/sprite.h"
#include "core/surface.h"
#include "core/texture.h"
#include "particle_fixture.h"
#include "support/engine_gl.h"
#include "support/gl_test.h"

namespace lumo::test {
namespace {

constexpr RGBA kBlue{0, 0, 255, 255};

class BatchRender : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        EngineGLReady();
        Texture::ClearTextureFilters();
        glEnable(GL_SCISSOR_TEST);
        Reset();
    }

    void TearDown() override {
        GLTest::TearDown();
        Reset();
    }

    static void Reset() {
        Global::ClearWorld(1, 0, 0);
        Global::width = kWidth;
        Global::height = kHeight;
        Global::alpha_enable = Global::blend_mode = Global::fx1 = Global::fx2 = -1;
    }

    static Camera* MakeCamera() {
        Camera* cam = Camera::CreateCamera(nullptr);
        cam->CameraClsColor(0, 0, 255);
        return cam;
    }

    static Sprite* Point(float x, float y, float z, Texture* tex = nullptr) {
        Sprite* s = Sprite::CreateSprite();
        s->SpriteRenderMode(3);
        if (tex) {
            s->EntityTexture(tex);
            tex->FreeTexture(); // the sprite's brush keeps it
        }
        s->PositionEntity(x, y, z);
        return s;
    }

    // A texture of one colour.
    static Texture* Plain(int size, RGBA c) {
        Texture* tex = Texture::CreateTexture(size, size, 1);
        std::vector<unsigned char> px;
        for (int i = 0; i < size * size; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
        tex->BufferToTex(px.data(), 0);
        return tex;
    }

    int Covered() const { return Width() * Height() - CountPixels(kBlue, 8); }
};

struct SizeCase {
    const char* name;
    int tex_size; // 0: no texture
    float dist;
    int side; // texture width x viewport height / 2 / distance
};

TEST_F(BatchRender, PointSpriteCoversTheExpectedSquare) {
    const SizeCase cases[] = {
        {"4 texels at 40", 4, 40, 12},
        {"8 texels at 40", 8, 40, 24},
        {"4 texels at 80", 4, 80, 6},
        {"untextured at 10", 0, 10, 12},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        MakeCamera();
        Sprite* s = Point(0, 0, c.dist, c.tex_size ? Plain(c.tex_size, {255, 255, 255, 255}) : nullptr);
        s->EntityColor(255, 255, 255);
        Global::RenderWorld();
        const int area = Covered();
        EXPECT_NEAR(area, c.side * c.side, c.side * 2 + 2);
        // The square sits on the centre of the view.
        const int half = c.side / 2;
        EXPECT_EQ(
            CountPixels(Width() / 2 - half - 1, Height() / 2 - half - 1, c.side + 2, c.side + 2, kBlue, 8) +
                area,
            (c.side + 2) * (c.side + 2));
        // Untextured points show their colour; textured ones the texture times the colour.
        const RGBA centre = ReadPixel(Width() / 2, Height() / 2);
        EXPECT_GT(centre.r, 64) << centre;
        EXPECT_EQ(centre.r, centre.g) << centre;
    }
}

// Twenty points a frame at x = 0 .. 19. The colour step (+0.1 red, -0.1 alpha), the drift of 0.5
// in x and the loss of the oldest tenth act on every point once per render.
TEST_F(BatchRender, TrailStepsColourDriftsAndDropsTheOldestTenth) {
    MakeCamera();
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 20; ++i) sprites.push_back(Point(float(i), 0, 100));
    ParticleBatch::ParticleColor(sprites[0], 255, 0, 0, -1);
    ParticleBatch::ParticleVector(sprites[0], 0.5f, 0, 0);
    ParticleBatch::ParticleTrail(sprites[0], 10);
    ASSERT_EQ(ParticleBatch::batch_list.size(), 1u);
    const Surface& s = *ParticleBatch::batch_list[0]->surf_list.front();

    Global::RenderWorld();
    ASSERT_EQ(s.no_verts, 18); // 20 less 2
    EXPECT_FLOAT_EQ(s.vert_coords[0], 2.5f);
    EXPECT_FLOAT_EQ(s.vert_col[0], 1.1f);
    EXPECT_FLOAT_EQ(s.vert_col[1], 1.0f);
    EXPECT_FLOAT_EQ(s.vert_col[3], 0.9f);

    Global::RenderWorld();
    ASSERT_EQ(s.no_verts, 35); // 18 + 20 less 3
    ASSERT_EQ(s.vert_coords.size(), 35u * 3);
    ASSERT_EQ(s.vert_col.size(), 35u * 4);
    const struct {
        int point;
        float x, red, alpha;
    } want[] = {
        {0, 6.0f, 1.2f, 0.8f}, {14, 20.0f, 1.2f, 0.8f}, {15, 0.5f, 1.1f, 0.9f}, {34, 19.5f, 1.1f, 0.9f}};
    for (const auto& w : want) {
        EXPECT_FLOAT_EQ(s.vert_coords[std::size_t(w.point) * 3], w.x) << "point " << w.point;
        EXPECT_FLOAT_EQ(s.vert_coords[std::size_t(w.point) * 3 + 2], -100.0f) << "point " << w.point;
        EXPECT_NEAR(s.vert_col[std::size_t(w.point) * 4], w.red, 1e-6f) << "point " << w.point;
        EXPECT_NEAR(s.vert_col[std::size_t(w.point) * 4 + 3], w.alpha, 1e-6f) << "point " << w.point;
    }
}

TEST_F(BatchRender, TrailBelowTwoKeepsOneFrame) {
    for (int trail : {1, 0, -3}) {
        SCOPED_TRACE(testing::Message() << "trail " << trail);
        Reset();
        MakeCamera();
        Sprite* s = Point(0, 0, 10);
        Point(1, 0, 10);
        ParticleBatch::ParticleTrail(s, trail);
        for (int frame = 0; frame < 3; ++frame) {
            Global::RenderWorld();
            EXPECT_EQ(ParticleBatch::batch_list.at(0)->surf_list.front()->no_verts, 0);
            EXPECT_TRUE(ParticleBatch::batch_list.at(0)->surf_list.front()->vert_coords.empty());
        }
        EXPECT_GT(Covered(), 0);
    }
}

TEST_F(BatchRender, ParticleSpriteAfterClearWorld) {
    MakeCamera();
    Point(0, 0, 10);
    Global::RenderWorld();
    ASSERT_EQ(ParticleBatch::batch_list.size(), 1u);
    Global::ClearWorld(1, 0, 0);
    MakeCamera();
    Point(0, 0, 10);
    Global::RenderWorld();
    EXPECT_EQ(ParticleBatch::batch_list.size(), 1u);
    EXPECT_GT(Covered(), 0);
}

// A mesh drawn after a textured batch, with no texture of its own, keeps its own colour.
TEST_F(BatchRender, NextMeshIsNotTexturedByTheBatch) {
    MakeCamera();
    Point(5, 0, 10, Plain(4, {255, 0, 0, 255}));
    Mesh* cube = Mesh::CreateCube();
    cube->PositionEntity(0, 0, 10);
    cube->EntityColor(0, 255, 0);
    cube->EntityFX(1);
    cube->EntityOrder(-1); // drawn after the batch
    Global::RenderWorld();
    EXPECT_TRUE(ReadPixel(Width() / 2, Height() / 2).Near({0, 255, 0, 255}, 8, false))
        << ReadPixel(Width() / 2, Height() / 2);
}

// Batched quads of emitted particles from a fixed seed: the frame drawn into fresh batch storage
// and the one drawn into storage that a larger frame of other sprites filled before are the same.
TEST_F(BatchRender, EmittedQuadsDrawTheSameFrameFromKeptStorage) {
    const auto emitted_frame = [this] {
        Reset();
        std::srand(7);
        MakeCamera();
        Sprite* tmpl = Sprite::CreateSprite();
        tmpl->SpriteRenderMode(2);
        tmpl->EntityBlend(3);
        tmpl->EntityColor(255, 160, 60);
        tmpl->EntityAlpha(0.5f);
        tmpl->ScaleSprite(0.2f, 0.2f);
        tmpl->HideEntity();
        for (int i = 0; i < 3; ++i) {
            ParticleEmitter* e = ParticleEmitter::CreateParticleEmitter(tmpl, nullptr);
            e->PositionEntity(float(i) * 2 - 2, -2, 10);
            e->rate = 0;
            e->EmitterParticleLife(25);
            e->EmitterParticleSpeed(0.05f);
            e->EmitterVariance(0.15f);
            e->EmitterVector(0, 0.01f, 0);
        }
        for (int i = 0; i < 40; ++i) Global::UpdateWorld();
        Global::RenderWorld();
        std::vector<unsigned char> px(std::size_t(Width()) * Height() * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, Width(), Height(), GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    };

    const std::vector<unsigned char> fresh = emitted_frame();
    ASSERT_GT(Covered(), 100) << "the particles show";

    // Two batches of many more quads, in other colours, leave their storage behind.
    Reset();
    MakeCamera();
    for (int i = 0; i < 3000; ++i) {
        Sprite* q = Sprite::CreateSprite();
        q->SpriteRenderMode(2);
        q->EntityBlend(i % 2 ? 3 : 1);
        q->EntityColor(float(i % 255), 255, 0);
        q->PositionEntity(float(i % 60) * 0.3f - 9, float(i / 60) * 0.3f - 7, 12);
    }
    Global::RenderWorld();

    EXPECT_TRUE(emitted_frame() == fresh);
}

} // namespace
} // namespace lumo::test
