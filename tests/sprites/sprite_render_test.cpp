// Sprites drawn through a camera render, read back under Xvfb: coverage of the quad by handle,
// scale and roll, the same coverage from turned cameras, textures and cells in both render modes,
// the blend a loaded sprite gets, and batches gone after every render.
#include <GL/glew.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/texture.h"
#include "sprite_fixture.h"
#include "support/engine_gl.h"
#include "support/gl_test.h"

namespace lumo::test {
namespace {

namespace fs = std::filesystem;

constexpr RGBA kRed{255, 0, 0, 255};
constexpr RGBA kGreen{0, 255, 0, 255};
constexpr RGBA kBlue{0, 0, 255, 255};
constexpr RGBA kMagenta{255, 0, 255, 255};

// A camera at the origin looking along +z over the 320 x 240 window sees 16 pixels per unit at
// distance 10, both ways: a plain sprite there covers 32 x 32 pixels.
constexpr float kDist = 10;
constexpr int kUnit = 16;

class SpriteRender : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        EngineGLReady();
        // Textures keep the flags they are made with (no mipmaps: nearest filtering).
        Texture::ClearTextureFilters();
        glEnable(GL_SCISSOR_TEST);
        Reset();
    }

    void TearDown() override {
        GLTest::TearDown();
        Reset();
        while (!Texture::tex_list.empty()) Texture::tex_list.front()->FreeTexture();
    }

    static void Reset() {
        SpriteBatch::ClearBatches();
        Global::ClearWorld(1, 0, 0);
        Global::width = kWidth;
        Global::height = kHeight;
        Global::AmbientLight(0, 0, 0);
        Global::alpha_enable = Global::blend_mode = Global::fx1 = Global::fx2 = -1;
    }

    static Camera* MakeCamera() {
        Camera* cam = Camera::CreateCamera(nullptr);
        cam->CameraClsColor(0, 0, 255);
        return cam;
    }

    static Sprite* RedSprite(int render_mode) {
        Sprite* s = Sprite::CreateSprite();
        s->EntityColor(255, 0, 0);
        s->SpriteRenderMode(render_mode);
        return s;
    }

    // The whole frame, then the batches must be gone.
    static void Render() {
        Global::RenderWorld();
        EXPECT_TRUE(SpriteBatch::batch_list.empty());
    }

    int Count(RGBA c) const { return CountPixels(c, 8); }
    // Pixels of colour c inside the rectangle given from the window centre, in pixels.
    int CountAround(int dx, int dy, int w, int h, RGBA c) const {
        return CountPixels(Width() / 2 + dx, Height() / 2 + dy, w, h, c, 8);
    }
};

// Edges fall on pixel boundaries; a small margin absorbs the fill rule.
void ExpectArea(int got, int want, const char* what) { EXPECT_NEAR(got, want, want / 50 + 2) << what; }

struct CoverageCase {
    const char* name;
    float angle, scale_x, scale_y, handle_x, handle_y;
    int area;           // red pixels in the window
    int rx, ry, rw, rh; // the rectangle (from the window centre, y down) that holds them all
};

TEST_F(SpriteRender, HandleScaleAndRollByCoverage) {
    const int u = kUnit;
    const CoverageCase cases[] = {
        {"plain", 0, 1, 1, 0, 0, 4 * u * u, -u, -u, 2 * u, 2 * u},
        // The top-right corner on the position: the quad hangs left and down of the centre.
        {"handle 1,1", 0, 1, 1, 1, 1, 4 * u * u, -2 * u, 0, 2 * u, 2 * u},
        {"handle -1,0", 0, 1, 1, -1, 0, 4 * u * u, 0, -u, 2 * u, 2 * u},
        {"scale 2,1", 0, 2, 1, 0, 0, 8 * u * u, -2 * u, -u, 4 * u, 2 * u},
        {"scale 1,0.5 handle 0,-1", 0, 1, 0.5f, 0, -1, 2 * u * u, -u, -u, 2 * u, u},
        {"roll 45", 45, 1, 1, 0, 0, 4 * u * u, -23, -23, 46, 46},
    };
    for (int mode : {1, 2}) {
        for (const CoverageCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", render mode " << mode);
            Reset();
            MakeCamera();
            Sprite* s = RedSprite(mode);
            s->PositionEntity(0, 0, kDist);
            s->RotateSprite(c.angle);
            s->ScaleSprite(c.scale_x, c.scale_y);
            s->HandleSprite(c.handle_x, c.handle_y);
            Render();
            ExpectArea(Count(kRed), c.area, "in the window");
            ExpectArea(CountAround(c.rx, c.ry, c.rw, c.rh, kRed), c.area, "in its rectangle");
        }
    }
}

struct TurnCase {
    float pitch, yaw;
    int view_mode, render_mode;
};

// The sprite stands ten units in front of the turned camera: it faces it and covers the same square.
TEST_F(SpriteRender, SameCoverageFromTurnedCameras) {
    const TurnCase cases[] = {
        {0, 0, 1, 1},  {0, 40, 1, 1},  {0, 40, 1, 2},  {0, -75, 1, 2},   {0, 40, 3, 1},
        {0, 40, 4, 2}, {25, 40, 1, 2}, {25, 40, 3, 1}, {-30, 130, 3, 2},
    };
    const int area = 4 * kUnit * kUnit;
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " yaw " << c.yaw << " view mode "
                                        << c.view_mode << " render mode " << c.render_mode);
        Reset();
        Camera* cam = MakeCamera();
        cam->RotateEntity(c.pitch, c.yaw, 0);
        Sprite* s = RedSprite(c.render_mode);
        s->SpriteViewMode(c.view_mode);
        Entity::TFormPoint(0, 0, kDist, cam, nullptr);
        s->PositionEntity(Entity::TFormedX(), Entity::TFormedY(), Entity::TFormedZ());
        Render();
        ExpectArea(Count(kRed), area, "in the window");
        ExpectArea(CountAround(-kUnit, -kUnit, 2 * kUnit, 2 * kUnit, kRed), area, "around the centre");
    }
}

// A 4 x 1 texture, red on the left half and green on the right.
Texture* HalfAndHalf() {
    Texture* tex = Texture::CreateTexture(4, 1, 1);
    const unsigned char px[16] = {255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255};
    tex->BufferToTex(px, 0);
    return tex;
}

struct TextureCase {
    const char* name;
    bool textured, right_cell;
    RGBA left, right; // the colour a quarter of the way in from each side
};

TEST_F(SpriteRender, TexturesAndCellsInBothRenderModes) {
    const TextureCase cases[] = {
        {"whole texture", true, false, kRed, kGreen},
        {"right cell", true, true, kGreen, kGreen},
        // No texture: the brush colour, and no crash in the batch.
        {"untextured", false, false, RGBA{255, 255, 0, 255}, RGBA{255, 255, 0, 255}},
    };
    for (int mode : {1, 2}) {
        for (const TextureCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", render mode " << mode);
            Reset();
            MakeCamera();
            Sprite* s = Sprite::CreateSprite();
            s->SpriteRenderMode(mode);
            s->PositionEntity(0, 0, kDist);
            if (c.textured) {
                Texture* tex = HalfAndHalf();
                s->EntityTexture(tex);
                tex->FreeTexture(); // the sprite's brush keeps it alive
            } else {
                s->EntityColor(255, 255, 0);
            }
            if (c.right_cell) s->SpriteTexCoords(2, 0, 2, 1, 4, 1, 0);
            Render();
            EXPECT_TRUE(ReadPixel(Width() / 2 - kUnit / 2, Height() / 2).Near(c.left, 8, false))
                << ReadPixel(Width() / 2 - kUnit / 2, Height() / 2);
            EXPECT_TRUE(ReadPixel(Width() / 2 + kUnit / 2, Height() / 2).Near(c.right, 8, false))
                << ReadPixel(Width() / 2 + kUnit / 2, Height() / 2);
        }
    }
}

// A loaded sprite adds itself to what lies behind unless its texture asks for alpha or masking.
TEST_F(SpriteRender, LoadedSpriteBlendsByItsFlags) {
    const fs::path dir = fs::temp_directory_path() / ("lumo_sprites_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "red.ppm").string();
    {
        std::ofstream out(file, std::ios::binary);
        out << "P6\n2 2\n255\n";
        for (int i = 0; i < 4; ++i) out.put(char(255)).put(0).put(0);
    }
    struct Case {
        int flags, blend;
        RGBA centre;
    };
    const Case cases[] = {{1, 3, kMagenta}, {2, 0, kRed}, {4, 0, kRed}};
    for (int mode : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "flags " << c.flags << ", render mode " << mode);
            Reset();
            MakeCamera();
            Sprite* s = Sprite::LoadSprite(file, c.flags);
            ASSERT_NE(s->brush.GetBrushTexture(0), nullptr);
            EXPECT_EQ(s->brush.blend, c.blend);
            EXPECT_EQ(s->GetSurface(1)->brush->blend, c.blend);
            s->SpriteRenderMode(mode);
            s->PositionEntity(0, 0, kDist);
            Render();
            EXPECT_TRUE(ReadPixel(Width() / 2, Height() / 2).Near(c.centre, 8, false))
                << ReadPixel(Width() / 2, Height() / 2);
            EXPECT_TRUE(ReadPixel(4, 4).Near(kBlue, 8, false));
        }
    }
    fs::remove_all(dir);
}

// Batches are rebuilt by every render: a second frame draws the same, and sprites made batched
// after a frame join the next one.
TEST_F(SpriteRender, EveryRenderRebuildsItsBatches) {
    MakeCamera();
    Sprite* a = RedSprite(2);
    a->PositionEntity(-3, 0, kDist);
    Sprite* b = RedSprite(2);
    b->PositionEntity(3, 0, kDist);
    const int area = 4 * kUnit * kUnit;
    Render();
    ExpectArea(Count(kRed), 2 * area, "first frame");
    Render();
    ExpectArea(Count(kRed), 2 * area, "second frame");
    auto* c = static_cast<Sprite*>(a->CopyEntity(nullptr));
    c->PositionEntity(0, 4, kDist);
    c->EntityOrder(1); // a batch of its own
    Render();
    ExpectArea(Count(kRed), 3 * area, "with a copy");
    b->FreeEntity();
    Render();
    ExpectArea(Count(kRed), 2 * area, "after a free");
}

} // namespace
} // namespace lumo::test
