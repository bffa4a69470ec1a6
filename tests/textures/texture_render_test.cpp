// Textures in drawn scenes: a texture freed while a mesh still shows it keeps drawing, and cameras
// rendered into colour and depth textures see the scene.
#include "render/render_fixture.h"

#include "core/texture.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace lumo;
using lumo::test::RGBA;

namespace {

class TextureRender : public lumo::test::RenderTest {
  protected:
    void TearDown() override {
        RenderTest::TearDown();
        Global::ClearWorld(1, 0, 1);
    }
    // Pixel (x, y) of a 2D texture's level 0, rows from the first uploaded or rendered one.
    static RGBA TexPixel(GLuint name, int x, int y, int width) {
        glBindTexture(GL_TEXTURE_2D, name);
        GLint h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        std::vector<unsigned char> px(static_cast<std::size_t>(width) * h * 4);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        const unsigned char* p = &px[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

TEST_F(TextureRender, AFreedTextureKeepsDrawingForTheMeshThatShowsIt) {
    fs::path png = fs::temp_directory_path() / ("lumo_texture_render_" + std::to_string(::getpid()) + ".png");
    std::string cmd = "convert -size 16x16 xc:'#20e040' PNG32:'" + png.string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    Texture* tex = Texture::LoadTexture(png.string(), 0);
    fs::remove(png);
    ASSERT_EQ(tex->width, 16);
    GLuint name = tex->texture;

    MakeCamera(0, 0, 255);
    Mesh* cube = FlatCube(0, 0, 5, 255, 255, 255);
    cube->EntityTexture(tex, 0, 0, 0);
    Global::RenderWorld();
    EXPECT_TRUE(Near(Centre(), {0x20, 0xe0, 0x40, 255}, 8));

    Global::ClearWorld(0, 0, 1);
    EXPECT_TRUE(Texture::tex_list.empty());
    glClear(GL_COLOR_BUFFER_BIT);
    Global::RenderWorld();
    EXPECT_TRUE(Near(Centre(), {0x20, 0xe0, 0x40, 255}, 8)) << "drawn from the texture the mesh still holds";
    EXPECT_TRUE(glIsTexture(name));

    cube->FreeEntity();
    EXPECT_FALSE(glIsTexture(name)) << "gone with the last mesh that showed it";
}

TEST_F(TextureRender, CameraToTexSeesTheScene) {
    Camera* cam = MakeCamera(0, 0, 255);
    cam->CameraViewport(0, 0, 16, 16);
    FlatCube(0, 0, 5, 255, 0, 0);
    Texture* t = Texture::CreateTexture(16, 16, 0);
    t->CameraToTex(cam, 0);
    EXPECT_TRUE(Near(TexPixel(t->texture, 8, 8, 16), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(TexPixel(t->texture, 0, 0, 16), {0, 0, 255, 255}));
    t->FreeTexture();
}

TEST_F(TextureRender, DepthBufferToTexOfADrawnCube) {
    Camera* cam = MakeCamera();
    cam->CameraViewport(0, 0, 16, 16);
    cam->CameraRange(1, 10);
    FlatCube(0, 0, 5); // front face at z = 4
    Texture* t = Texture::CreateTexture(16, 16, 0);
    t->DepthBufferToTex(cam);
    glBindTexture(GL_TEXTURE_2D, t->texture);
    std::vector<float> depth(16 * 16, -1.0f);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    // Window depth of z under a frustum from n to f: f / (f - n) * (1 - n / z).
    EXPECT_NEAR(depth[8 * 16 + 8], 10.0f / 9.0f * (1.0f - 1.0f / 4.0f), 1e-3f) << "the cube's front face";
    EXPECT_NEAR(depth[0], 1.0f, 1e-4f) << "nothing drawn in the corner";
    t->FreeTexture();
}

} // namespace
