// Cameras rendered into textures through the texture's own framebuffer: 2D targets, cube faces in
// render order, and depth images.
// GLEW before anything that includes gl.h.
#include <GL/glew.h>

#include "core/camera.h"
#include "core/global.h"
#include "core/texture.h"
#include "support/engine_gl.h"
#include "support/gl_test.h"

#include <climits>
#include <gtest/gtest.h>
#include <vector>

using namespace lumo;
using lumo::test::RGBA;

namespace {

// Renders an empty scene into textures, so that the camera's clear colour, or the cleared depth,
// is the whole expected image. SetUp readies GL and the engine, clears the world and makes a
// camera. Tests then create a texture, pick a clear colour, call CameraToTex or DepthBufferToTex,
// and read the result back through Uniform or glGetTexImage. Several also check that framebuffer 0
// is bound again and that the window stayed untouched. TearDown clears the world and checks for GL
// errors before the base class takes its own set-up down.
class RenderToTexture : public lumo::test::GLTest {
  protected:
    // Replaced in SetUp for each test, after the world is cleared; no test frees it directly.
    Camera* cam = nullptr;

    void SetUp() override {
        GLTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be passed on here before any GL call is made.
        if (HasFatalFailure()) return;
        lumo::test::EngineGLReady();
        // GLEW holds this function as a pointer that is null until it is loaded, so the test must
        // come after EngineGLReady. Being static, the answer is taken once and reused by later
        // tests.
        static bool entry_points = glGenFramebuffers != nullptr;
        ASSERT_TRUE(entry_points);
        Global::ClearWorld(1, 1, 1);
        cam = Camera::CreateCamera(nullptr);
        // Matches the 16 by 16 textures most tests use, so the clear covers their whole image.
        cam->CameraViewport(0, 0, 16, 16);
    }
    void TearDown() override {
        Global::ClearWorld(1, 1, 1);
        // Reports an error left by the test body or by ClearWorld just above, so it must run
        // before the base class's TearDown.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        GLTest::TearDown();
    }

    // The one colour of a texture image, or alpha 0 when its pixels differ.
    static RGBA Uniform(GLenum bind_target, GLenum target, GLuint name) {
        // The two targets differ for cube maps: the texture is bound as GL_TEXTURE_CUBE_MAP, but
        // size and pixels are asked for one face. For a flat texture both are GL_TEXTURE_2D.
        glBindTexture(bind_target, name);
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &h);
        std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4);
        // A level without an image has size 0, and reading px[0] below would then be out of range.
        if (px.empty()) return {};
        glGetTexImage(target, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        // Compares each byte with the same channel of the first pixel: byte 6, the blue of pixel
        // 1, against byte 2. Alpha must be uniform too.
        for (std::size_t i = 4; i < px.size(); ++i)
            if (px[i] != px[i % 4]) return {};
        // The 255 only marks the image as uniform; the stored alpha is not returned.
        return {px[0], px[1], px[2], 255};
    }
};

TEST_F(RenderToTexture, CameraFillsA2DTextureAndKeepsItsFramebuffer) {
    Texture* t = Texture::CreateTexture(16, 16, 0);
    cam->CameraClsColor(255, 0, 0);
    t->CameraToTex(cam, 0);
    EXPECT_EQ(Global::camera_in_use, cam);
    ASSERT_NE(t->framebuffer, nullptr);
    EXPECT_EQ(Uniform(GL_TEXTURE_2D, GL_TEXTURE_2D, t->texture), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(ReadPixel(2, Height() - 3), (RGBA{0, 0, 0, 0})) << "the window was not drawn into";

    // Kept to show that a second render reuses the framebuffer. Both the address and the two
    // values are compared, since the array could be kept while its contents were replaced.
    unsigned int* pair = t->framebuffer.get();
    unsigned int fb = pair[0], rb = pair[1];
    cam->CameraClsColor(0, 255, 0);
    t->CameraToTex(cam, 3);
    EXPECT_EQ(t->framebuffer.get(), pair);
    EXPECT_EQ(t->framebuffer[0], fb);
    EXPECT_EQ(t->framebuffer[1], rb);
    EXPECT_EQ(Uniform(GL_TEXTURE_2D, GL_TEXTURE_2D, t->texture), (RGBA{0, 255, 0, 255}));
    // Starts at -1 so that a query that writes nothing cannot pass for framebuffer 0.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    t->FreeTexture();
}

TEST_F(RenderToTexture, CubeFaceFourIsNegativeY) {
    Texture* t = Texture::CreateTexture(16, 16, 128);
    struct Step {
        int face;
        RGBA colour;
    };
    // Faces 4, 5 and 0 must land on negative Y, positive Y and negative X. This is not GL's own
    // face order, where offset 4 from positive X is positive Z. Distinct colours reveal a swap,
    // and checking after all three renders shows that later faces leave earlier ones alone.
    const Step steps[] = {{4, {255, 0, 0, 255}}, {5, {0, 255, 0, 255}}, {0, {0, 0, 255, 255}}};
    for (const Step& s : steps) {
        // CameraToTex has no face argument, so the face must be set on the texture before the
        // call.
        t->cube_face = s.face;
        cam->CameraClsColor(s.colour.r, s.colour.g, s.colour.b);
        t->CameraToTex(cam, 0);
    }
    EXPECT_EQ(Uniform(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, t->texture),
              (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(Uniform(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP_POSITIVE_Y, t->texture),
              (RGBA{0, 255, 0, 255}));
    EXPECT_EQ(Uniform(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP_NEGATIVE_X, t->texture),
              (RGBA{0, 0, 255, 255}));
    t->FreeTexture();
}

TEST_F(RenderToTexture, DepthImageOfACamera) {
    Texture* t = Texture::CreateTexture(16, 16, 0);
    t->DepthBufferToTex(cam);
    ASSERT_NE(t->framebuffer, nullptr);
    EXPECT_EQ(Global::camera_in_use, cam);
    glBindTexture(GL_TEXTURE_2D, t->texture);
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(format, GL_DEPTH_COMPONENT24);
    // Filled with -1, so that a read that writes nothing cannot pass for depth 1. Entries 0 and
    // 255 are opposite corners of the image.
    std::vector<float> depth(16 * 16, -1.0f);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    EXPECT_NEAR(depth[0], 1.0f, 1e-4f) << "an empty scene clears to the far plane";
    EXPECT_NEAR(depth[255], 1.0f, 1e-4f);
    t->FreeTexture();
}

TEST_F(RenderToTexture, CreateRefusesSizesGLCannotHold) {
    GLint max_2d = 0, max_cube = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_2d);
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &max_cube);
    // A limit of 0 would turn the rows built from it below into nonsense.
    ASSERT_GT(max_2d, 0);
    struct Row {
        int w, h, flags;
        bool made;
    };
    // Rows sit exactly on each limit and one past it. With INT_MAX by 1 the pixel count still fits
    // an int but four bytes per pixel do not, so a size check made after multiplying could be
    // fooled.
    const Row rows[] = {
        {0, 16, 0, false},         {16, 0, 0, false},         {-1, 16, 0, false},
        {16, -8, 0, false},        {1, INT_MAX, 0, false},    {INT_MAX, INT_MAX, 0, false},
        {max_2d + 1, 1, 0, false}, {1, max_2d + 1, 0, false}, {max_cube + 1, max_cube + 1, 128, false},
        {1, 1, 0, true},           {max_2d, 1, 0, true},      {max_cube, max_cube, 128, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.w << " x " << r.h << " flags " << r.flags);
        Texture* t = Texture::CreateTexture(r.w, r.h, r.flags);
        EXPECT_EQ(t != nullptr, r.made);
        if (t) t->FreeTexture();
    }

    // The largest flat size takes a render.
    Texture* wide = Texture::CreateTexture(max_2d, 1, 0);
    ASSERT_NE(wide, nullptr);
    cam->CameraClsColor(0, 0, 255);
    wide->CameraToTex(cam, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    std::vector<unsigned char> px(static_cast<std::size_t>(max_2d) * 4);
    glBindTexture(GL_TEXTURE_2D, wide->texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // Only the first pixel is compared, as the camera's viewport is still 16 wide. Unlike Uniform,
    // this includes the stored alpha.
    EXPECT_EQ((RGBA{px[0], px[1], px[2], px[3]}), (RGBA{0, 0, 255, 255}));
    wide->FreeTexture();
}

TEST_F(RenderToTexture, NothingIsDrawnIntoAFramebufferThatIsNotComplete) {
    struct Row {
        const char* what;
        // A function rather than a texture, so each one is created in its own pass and freed at
        // the end of it.
        Texture* (*make)();
    };
    // The first texture has no image to attach, and GL requires cube faces to be square, so
    // neither can make a complete framebuffer. Both calls must still return a texture.
    const Row rows[] = {
        {"the empty texture of a missing image",
         [] { return Texture::LoadTexture("no_such_target.png", 0); }},
        {"a cube map with oblong faces", [] { return Texture::CreateTexture(16, 8, 128); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Texture* t = r.make();
        ASSERT_NE(t, nullptr);
        cam->CameraClsColor(255, 0, 0);
        t->CameraToTex(cam, 0);
        // Drawing or clearing with an incomplete framebuffer bound raises a GL error, so no error
        // means the drawing was skipped. Reading the error also resets it, which leaves the later
        // check to the depth call alone.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        if (!(t->flags & 128)) {
            t->DepthBufferToTex(cam);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
        GLint bound = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        EXPECT_EQ(bound, 0);
        // Red here would mean that the camera drew into the window when the texture's framebuffer
        // could not be used.
        EXPECT_EQ(ReadPixel(2, Height() - 3), (RGBA{0, 0, 0, 0})) << "the window was not drawn into";
        t->FreeTexture();
    }
}

} // namespace
