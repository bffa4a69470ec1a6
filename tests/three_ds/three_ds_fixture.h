// Shared set-up of the 3DS tests: files made by the test writer in tools/, read from memory or saved
// in the test's own directory, and an empty scene after every test.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "../../tools/three_ds_writer.h"
#include "core/brush.h"
#include "core/entity.h"
#include "core/global.h"
#include "core/mesh.h"
#include "core/surface.h"
#include "core/texture.h"
#include "loaders/three_ds.h"
#include "support/engine_gl.h"
#include "support/gl_test.h"
#include "support/test_path.h"

namespace three_ds_test {

using namespace lumo;
namespace w = three_ds_writer;

inline Mesh* Read(const std::vector<unsigned char>& bytes, Entity* parent = nullptr) {
    return Read3DS(bytes.data(), bytes.size(), parent);
}
inline Mesh* Read(const w::Model& model) { return Read(w::Write(model)); }

inline std::string Path(const std::string& name) { return lumo::test::TestFilePath(name); }

// Every triangle index of every surface names one of its vertices.
inline void ExpectIndicesInRange(const Mesh* m) {
    for (const Surface* s : m->surf_list) {
        ASSERT_EQ(s->tris.size(), static_cast<std::size_t>(s->no_tris) * 3);
        for (uint16_t i : s->tris) ASSERT_LT(int(i), s->no_verts);
        ASSERT_EQ(s->vert_coords.size(), static_cast<std::size_t>(s->no_verts) * 3);
    }
}

class ThreeDSTest : public ::testing::Test {
  protected:
    void TearDown() override { Global::ClearWorld(1, 0, 1); }
};

class ThreeDSGLTest : public lumo::test::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        // Textures are loaded after Graphics3D, with the flags the file gives (no default filter).
        lumo::test::EngineGLReady();
        Texture::ClearTextureFilters();
    }
    void TearDown() override {
        Global::ClearWorld(1, 0, 1);
        GLTest::TearDown();
    }
};

} // namespace three_ds_test
