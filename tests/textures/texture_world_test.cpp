// Textures freed while entities and brushes still show them: nothing is left pointing at freed
// memory, and the GL names go with the last holder.
// GLEW before anything that includes gl.h.
#include <GL/glew.h>

#include "core/brush.h"
#include "core/global.h"
#include "core/pivot.h"
#include "core/texture.h"
#include "support/engine_gl.h"
#include "support/gl_test.h"

#include <gtest/gtest.h>
#include <vector>

using namespace lumo;

namespace {

class TextureWorld : public lumo::test::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        lumo::test::EngineGLReady();
        Global::ClearWorld(1, 1, 1);
    }
    void TearDown() override {
        Global::ClearWorld(1, 1, 1);
        GLTest::TearDown();
    }

    // A small created texture with an image, not listed.
    static Texture* Filled() {
        Texture* t = Texture::CreateTexture(2, 2, 0);
        std::vector<unsigned char> px(2 * 2 * 4, 200);
        t->BufferToTex(px.data(), 0);
        return t;
    }
};

TEST_F(TextureWorld, ClearWorldKeepsTexturesThatEntitiesStillShow) {
    Texture* tex = Texture::CreateTexture(2, 2, 0);
    std::vector<unsigned char> px(2 * 2 * 4, 90);
    tex->BufferToTex(px.data(), 0);
    Texture::tex_list.push_back(tex); // as a load would list it
    GLuint name = tex->texture;

    Pivot* ent = Pivot::CreatePivot(nullptr);
    ent->EntityTexture(tex, 0, 1, 0);
    Brush* brush = Brush::CreateBrush(255, 255, 255);
    brush->BrushTexture(tex, 0, 0);

    Global::ClearWorld(0, 0, 1);
    EXPECT_TRUE(Texture::tex_list.empty());
    ASSERT_EQ(ent->brush.tex[1], tex);
    EXPECT_EQ(ent->brush.tex[1]->width, 2) << "still a live texture";
    EXPECT_EQ(ent->brush.cache_frame[1], name);
    EXPECT_TRUE(glIsTexture(name));

    // A copy of the entity's brush is one more holder.
    Brush* copy = ent->GetEntityBrush();
    Global::ClearWorld(1, 0, 0);
    EXPECT_TRUE(glIsTexture(name));
    brush->FreeBrush();
    EXPECT_TRUE(glIsTexture(name));
    EXPECT_EQ(copy->tex[1]->RefCount(), 1);
    copy->FreeBrush();
    EXPECT_FALSE(glIsTexture(name)) << "the last holder took the GL name with it";
}

TEST_F(TextureWorld, ReplacingASlotLetsTheOldTextureGo) {
    Texture* a = Filled();
    Texture* b = Filled();
    GLuint a_name = a->texture;
    Pivot* ent = Pivot::CreatePivot(nullptr);
    ent->EntityTexture(a, 0, 0, 0);
    a->FreeTexture();
    EXPECT_TRUE(glIsTexture(a_name));
    ent->EntityTexture(b, 0, 0, 0);
    EXPECT_FALSE(glIsTexture(a_name));
    b->FreeTexture();
    EXPECT_EQ(ent->brush.tex[0], b);
    EXPECT_EQ(b->RefCount(), 1);
}

} // namespace
