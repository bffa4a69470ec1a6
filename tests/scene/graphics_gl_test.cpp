// The engine's fixed GL state after Graphics3D, read back from a real context, and a brush loaded
// from an image file.
#include <GL/glew.h>

#include <cstdio>
#include <fstream>

#include "core/brush.h"
#include "core/global.h"
#include "core/texture.h"
#include "core/texture_filter.h"
#include "support/engine_gl.h"
#include "support/gl_test.h"

namespace lumo::test {
namespace {

class Graphics3D : public GLTest {
  protected:
    // The filter list, clear colour and VBO flag are global and would carry over into later tests,
    // so they are put back before the base class tears down.
    void TearDown() override {
        TextureFilter::filter_list.clear();
        Global::ClearWorld(0, 0, 1);
        Global::vbo_enabled = 1;
        GLTest::TearDown();
    }
};

TEST_F(Graphics3D, SetsTheFixedState) {
    EXPECT_FALSE(Global::Graphics3D()); // the context here is well above 1.5
    EXPECT_EQ(Global::vbo_enabled, 1);

    for (GLenum cap : {GL_LIGHTING, GL_DEPTH_TEST, GL_FOG, GL_CULL_FACE, GL_SCISSOR_TEST, GL_NORMALIZE,
                       GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY})
        EXPECT_TRUE(glIsEnabled(cap)) << std::hex << cap;

    GLint value = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LEQUAL);
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &value);
    EXPECT_EQ(value, GL_GEQUAL);
    GLfloat ref = 0;
    glGetFloatv(GL_ALPHA_TEST_REF, &ref);
    EXPECT_FLOAT_EQ(ref, 0.5f);
    GLboolean mask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_TRUE);
    glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &value);
    EXPECT_EQ(value, GL_NICEST);

    GLfloat ambient[4] = {};
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(ambient[i], 0.5f);
    EXPECT_FLOAT_EQ(ambient[3], 1);
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &value);
    EXPECT_EQ(value, 0);

    // The size is asserted first because indexing an empty list is undefined. A count of 1 needs a
    // list that was empty before Graphics3D, which is why TearDown clears it.
    ASSERT_EQ(TextureFilter::filter_list.size(), 1u);
    EXPECT_EQ(TextureFilter::filter_list[0].text, "");
    EXPECT_EQ(TextureFilter::filter_list[0].flags, 9);
    // GL keeps an error until it is read, so this one check covers the set-up and all the queries
    // above.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Graphics3D, LoadBrushPutsTheTextureInSlotZeroWithItsScaleAsGiven) {
    EngineGLReady();
    const char* path = "load_brush_fixture.ppm";
    {
        // The inner block closes the stream, so the whole file is on disk before LoadBrush opens
        // it. Binary mode keeps the bytes unchanged; 2 x 2 pixels of 3 bytes make the 12 written.
        std::ofstream out(path, std::ios::binary);
        out << "P6\n2 2\n255\n";
        const unsigned char pixels[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
        out.write(reinterpret_cast<const char*>(pixels), sizeof pixels);
    }
    Brush* b = Brush::LoadBrush(path, 1, 2, 4);
    // The file is removed before the first ASSERT, which would leave the test on failure and the
    // file behind.
    std::remove(path);
    ASSERT_NE(b->tex[0], nullptr);
    EXPECT_EQ(b->no_texs, 1);
    EXPECT_NE(b->cache_frame[0], 0u);
    // With a single frame the cached name is the texture's own.
    EXPECT_EQ(b->cache_frame[0], b->tex[0]->texture);
    // The scales are stored as passed, 2 and 4, not as 1/2 and 1/4.
    EXPECT_FLOAT_EQ(b->tex[0]->u_scale, 2);
    EXPECT_FLOAT_EQ(b->tex[0]->v_scale, 4);
    b->FreeBrush();
}

} // namespace
} // namespace lumo::test
