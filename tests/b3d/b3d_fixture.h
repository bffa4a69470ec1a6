// Shared set-up of the B3D tests: models written by the test writer, read from memory or from a
// file in the test's own directory, and a clean scene after every test.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "../../tools/b3d_writer.h"
#include "core/bone.h"
#include "core/entity.h"
#include "core/global.h"
#include "core/mesh.h"
#include "core/surface.h"
#include "core/texture.h"
#include "loaders/b3d.h"
#include "support/engine_gl.h"
#include "support/gl_test.h"
#include "support/test_path.h"
#include "world/world.h"

namespace b3dtest {

using namespace lumo;

inline std::vector<Entity*> Read(const std::vector<unsigned char>& bytes, Entity* parent = nullptr) {
    return ReadB3D(bytes.data(), bytes.size(), parent);
}
inline std::vector<Entity*> Read(const b3dwriter::Model& model, Entity* parent = nullptr) {
    return Read(b3dwriter::Write(model), parent);
}
inline Mesh* ReadMesh(const b3dwriter::Model& model) {
    std::vector<Entity*> made = Read(model);
    return made.empty() ? nullptr : dynamic_cast<Mesh*>(made.front());
}
inline std::string Path(const std::string& name) { return lumo::test::TestFilePath(name); }
inline std::string Save(const b3dwriter::Model& model, const std::string& name) {
    const std::string path = Path(name);
    EXPECT_TRUE(b3dwriter::Save(path, b3dwriter::Write(model)));
    return path;
}

// Every test leaves an empty scene and no textures behind.
class B3DTest : public ::testing::Test {
  protected:
    void SetUp() override { lumo::ResetEngine(); }
    void TearDown() override { Global::ClearWorld(1, 0, 1); }
};

// Tests that load textures need a GL context.
class B3DGLTest : public lumo::test::GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        // Textures are loaded after Graphics3D, with the flags the file gives (no default filter).
        lumo::test::EngineGLReady();
        Texture::ClearTextureFilters();
        lumo::ResetEngine();
    }
    void TearDown() override {
        Global::ClearWorld(1, 0, 1);
        GLTest::TearDown();
    }
};

} // namespace b3dtest
