// Model loading: which reader each file name reaches, what LoadMesh makes of a loaded hierarchy,
// and a file that cannot be opened.
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "../../tools/b3d_writer.h"
#include "core/entity.h"
#include "core/file_stream.h"
#include "core/mesh.h"
#include "core/surface.h"
#include "loaders/model_readers.h"
#include "mesh_fixture.h"

namespace lumo::test {
namespace {

using MeshLoad = MeshTest;

std::vector<std::string> calls; // "<reader> <file>", in call order

// A stand-in reader: a cube at x = 10 with a child cube at y = 5, under the given parent.
template <const char* Tag> Mesh* FakeReader(const std::string& file, Entity* parent) {
    calls.push_back(std::string(Tag) + " " + file);
    Mesh* top = Mesh::CreateCube(parent);
    top->PositionEntity(10, 0, 0);
    Mesh* kid = Mesh::CreateCube(top);
    kid->PositionEntity(0, 5, 0);
    return top;
}

constexpr char b3d[] = "b3d", tds[] = "3ds", md2[] = "md2", xr[] = "x";

// The engine's rows with stand-in readers.
ScopedModelReaders Fakes() {
    return ScopedModelReaders({{".3ds", FakeReader<tds>, FakeReader<tds>},
                               {".x", FakeReader<xr>, nullptr},
                               {".md2", nullptr, FakeReader<md2>},
                               {"", nullptr, FakeReader<b3d>}});
}

TEST_F(MeshLoad, ExtensionsAreMatchedExactlyOnTheEndOfTheName) {
    const ScopedModelReaders fakes = Fakes();
    struct Case {
        std::string file, load_mesh, load_anim_mesh;
    };
    const Case cases[] = {
        {"a.3ds", "3ds", "3ds"},   {"a.x", "x", "b3d"},       {"a.md2", "md2", "md2"},
        {"a.b3d", "b3d", "b3d"},   {"m.X", "b3d", "b3d"},     {"a.3DS", "b3d", "b3d"},
        {"a.MD2", "b3d", "b3d"},   {"x", "b3d", "b3d"},       {".x", "x", "b3d"},
        {"a.x.b3d", "b3d", "b3d"}, {"dir.x/a", "b3d", "b3d"}, {"", "b3d", "b3d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.file + "'");
        calls.clear();
        Mesh::LoadMesh(c.file);
        Mesh::LoadAnimMesh(c.file);
        EXPECT_EQ(calls,
                  (std::vector<std::string>{c.load_mesh + " " + c.file, c.load_anim_mesh + " " + c.file}));
    }
}

TEST_F(MeshLoad, AnimMeshKeepsTheLoadedHierarchy) {
    const ScopedModelReaders fakes = Fakes();
    Entity* parent = Mesh::CreateMesh();
    Mesh* m = Mesh::LoadAnimMesh("walker.b3d", parent);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetParent(), parent);
    EXPECT_EQ(m->CountChildren(), 1);
}

TEST_F(MeshLoad, LoadMeshCollapsesTheHierarchyIntoOneListedMesh) {
    const ScopedModelReaders fakes = Fakes();
    Entity* parent = Mesh::CreateMesh();
    parent->PositionEntity(0, 0, 100);
    const size_t before = Entity::entity_list.size();

    Mesh* m = Mesh::LoadMesh("level.b3d", parent);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->class_name, "Mesh");
    EXPECT_EQ(m->GetParent(), parent);
    EXPECT_FLOAT_EQ(m->EntityZ(1), 100);
    EXPECT_EQ(m->CountChildren(), 0);
    // The loaded entities are gone; only the merged mesh was added.
    EXPECT_EQ(Entity::entity_list.size(), before + 1);
    EXPECT_EQ(Entity::entity_list.back(), m);
    // Both cubes in the loaded frame: one merged surface spanning x 9..11, y -1..6.
    ASSERT_EQ(m->CountSurfaces(), 1);
    EXPECT_EQ(m->GetSurface(1)->CountVertices(), 48);
    EXPECT_FLOAT_EQ(m->MeshWidth(), 2);
    EXPECT_FLOAT_EQ(m->MeshHeight(), 7);
    EXPECT_FLOAT_EQ(m->min_x, 9);
}

TEST_F(MeshLoad, ReadersThatAreMissingLoadNothing) {
    const ScopedModelReaders none({});
    const size_t before = Entity::entity_list.size();
    for (const char* file : {"a.b3d", "a.3ds", "a.md2", "a.x"}) {
        EXPECT_EQ(Mesh::LoadMesh(file), nullptr) << file;
        EXPECT_EQ(Mesh::LoadAnimMesh(file), nullptr) << file;
    }
    EXPECT_EQ(Entity::entity_list.size(), before);
}

TEST_F(MeshLoad, AMissingFileGivesNoMeshAndTheReadersOneLine) {
    const size_t before = Entity::entity_list.size();
    for (const char* file : {"no_such_dir/missing.b3d", "no_such_dir/missing"}) {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(Mesh::LoadMesh(file), nullptr);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "Error: Cannot Find Resource File: " + std::string(file) + "\n");
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(Mesh::LoadAnimMesh(file), nullptr);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "Error: Cannot Find Resource File: " + std::string(file) + "\n");
    }
    EXPECT_EQ(Entity::entity_list.size(), before);
    resource_directory.clear();
}

// A real B3D file: root at x 10 with children a (1, 2, 3) { b (0, 1, 0) } and c (0, 0, 5), one
// triangle (0,0,0) (0,1,0) (1,0,0) each.
TEST_F(MeshLoad, AB3DHierarchyLoadsWholeOrCollapsed) {
    const std::string path = std::string(LUMO_TEST_BINARY_DIR) + "/mesh_load_hierarchy.b3d";
    ASSERT_TRUE(b3dwriter::Save(path, b3dwriter::Write(b3dwriter::Hierarchy())));
    const size_t before = Entity::entity_list.size();

    Mesh* anim = Mesh::LoadAnimMesh(path);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->name, "root");
    EXPECT_EQ(anim->CountChildren(), 2);
    anim->FreeEntity();
    EXPECT_EQ(Entity::entity_list.size(), before);

    Mesh* m = Mesh::LoadMesh(path);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Entity::entity_list.size(), before + 1);
    EXPECT_EQ(m->CountChildren(), 0);
    ASSERT_EQ(m->CountSurfaces(), 1);
    EXPECT_EQ(m->GetSurface(1)->CountTriangles(), 4);
    m->GetBounds();
    EXPECT_NEAR(m->min_x, 10, 1e-5);
    EXPECT_NEAR(m->max_x, 12, 1e-5);
    EXPECT_NEAR(m->max_y, 4, 1e-5);
    EXPECT_NEAR(m->min_z, 0, 1e-5);
    EXPECT_NEAR(m->max_z, 5, 1e-5);
    std::remove(path.c_str());
    resource_directory.clear();
}

} // namespace
} // namespace lumo::test
