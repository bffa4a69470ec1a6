// GL buffer objects of a surface: what is uploaded when, how much, and their deletion.
// GLEW before anything that includes gl.h.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include "core/surface.h"
#include "support/engine_gl.h"
#include "support/gl_test.h"

namespace lumo::test {
namespace {

class SurfaceVBO : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        if (HasFatalFailure()) return;
        EngineGLReady();
        static const bool entry_points = glGenBuffers != nullptr;
        ASSERT_TRUE(entry_points);
    }
    void TearDown() override {
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        GLTest::TearDown();
    }

    static GLint BufferSize(GLenum target, unsigned int buffer) {
        GLint size = -1;
        glBindBuffer(target, buffer);
        glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
        glBindBuffer(target, 0);
        return size;
    }

    // Sizes of the six buffers: positions, UV 0, UV 1, normals, colours, indices.
    static std::vector<GLint> Sizes(const Surface& s) {
        std::vector<GLint> out;
        for (int i = 0; i < 6; ++i)
            out.push_back(BufferSize(i == 5 ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER, s.vbo_id[i]));
        return out;
    }
};

Surface* Triangle() {
    Surface* s = new Surface();
    s->AddVertex(0, 0, 0);
    s->AddVertex(0, 1, 0);
    s->AddVertex(1, 1, 0);
    s->AddTriangle(0, 1, 2);
    return s;
}

TEST_F(SurfaceVBO, AFirstUploadFillsEveryBufferAndClearsTheBits) {
    Surface* s = Triangle();
    EXPECT_EQ(s->reset_vbo, -1);
    s->UpdateVBO();
    for (unsigned int id : s->vbo_id) EXPECT_NE(id, 0u);
    EXPECT_EQ(s->reset_vbo, 0);
    EXPECT_EQ(Sizes(*s), (std::vector<GLint>{36, 24, 24, 36, 48, 6}));

    float back[9] = {};
    glBindBuffer(GL_ARRAY_BUFFER, s->vbo_id[0]);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof back, back);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(back[4], 1.0f);
    Surface::Release(s);
}

TEST_F(SurfaceVBO, OnlyMarkedArraysAreUploadedAgain) {
    Surface* s = Triangle();
    s->UpdateVBO();
    s->AddVertex(2, 2, 2); // grows every vertex array, marks 1, 2, 4, 8
    s->reset_vbo = 8;      // but only colours are asked for
    s->UpdateVBO();
    EXPECT_EQ(Sizes(*s), (std::vector<GLint>{36, 24, 24, 36, 64, 6}));
    s->reset_vbo = 1 | 16;
    s->UpdateVBO();
    EXPECT_EQ(Sizes(*s), (std::vector<GLint>{48, 24, 24, 36, 64, 6}));
    Surface::Release(s);
}

// An animation surface holds positions only; no upload may read past an array.
TEST_F(SurfaceVBO, UploadsNeverReadPastTheArraysHeld) {
    Surface* a = new Surface();
    a->no_verts = 100;
    a->vert_coords.assign(30, 1.0f); // 10 vertices' worth
    a->no_tris = 50;                 // and no index array at all
    a->UpdateVBO();
    EXPECT_EQ(Sizes(*a), (std::vector<GLint>{120, 0, 0, 0, 0, 0}));
    Surface::Release(a);
}

TEST_F(SurfaceVBO, FreeVBODeletesTheBuffersOnce) {
    Surface* s = Triangle();
    s->UpdateVBO();
    const unsigned int first = s->vbo_id[0];
    s->FreeVBO();
    for (unsigned int id : s->vbo_id) EXPECT_EQ(id, 0u);
    EXPECT_FALSE(glIsBuffer(first));
    s->FreeVBO();
    s->reset_vbo = 2; // a later draw makes new buffers, filled as marked
    s->UpdateVBO();
    EXPECT_NE(s->vbo_id[0], 0u);
    EXPECT_EQ(BufferSize(GL_ARRAY_BUFFER, s->vbo_id[1]), 24);
    Surface::Release(s); // the destructor deletes them
}

} // namespace
} // namespace lumo::test
