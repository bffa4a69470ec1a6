// Model loading: which reader each file name reaches, what LoadMesh makes of a loaded hierarchy,
// and a file that cannot be opened.
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "../../tools/b3d_writer.h"
#include "../../tools/md2_writer.h"
#include "../../tools/three_ds_writer.h"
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
    // Each tag makes a separate function with the plain reader signature, so the log can tell
    // which row of the table was used.
    calls.push_back(std::string(Tag) + " " + file);
    Mesh* top = Mesh::CreateCube(parent);
    top->PositionEntity(10, 0, 0);
    Mesh* kid = Mesh::CreateCube(top);
    // The offset is relative to the parent cube, which puts the child at x = 10, y = 5 in the
    // frame of the loaded model.
    kid->PositionEntity(0, 5, 0);
    return top;
}

// Named arrays are needed because a string literal cannot be a template argument.
constexpr char b3d[] = "b3d", tds[] = "3ds", md2[] = "md2", xr[] = "x";

// The engine's rows with stand-in readers.
ScopedModelReaders Fakes() {
    // Each row holds the ending, the reader for LoadMesh and the reader for LoadAnimMesh. By the
    // cases below, LoadMesh without a reader of its own goes the way of LoadAnimMesh, and an
    // animated load without one ends at the row with the empty ending.
    return ScopedModelReaders({{".3ds", FakeReader<tds>, FakeReader<tds>},
                               {".x", FakeReader<xr>, nullptr},
                               {".md2", nullptr, FakeReader<md2>},
                               {"", nullptr, FakeReader<b3d>}});
}

TEST_F(MeshLoad, ExtensionsAreMatchedExactlyOnTheEndOfTheName) {
    // The guard needs a name, because an unnamed temporary would end with this statement, before
    // the first load.
    const ScopedModelReaders fakes = Fakes();
    struct Case {
        std::string file, load_mesh, load_anim_mesh;
    };
    // Matching respects case and needs the dot: m.X and a plain x go to the default reader, while
    // .x alone is a full match. In a.x.b3d and dir.x/a the ending occurs, but not at the end.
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
        // Comparing the whole list also shows that every load calls exactly one reader, and with
        // the name unchanged.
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
    // Moving the parent away from the origin tells the world position of the merged mesh apart
    // from its own coordinates.
    parent->PositionEntity(0, 0, 100);
    // Counted after the parent was created, so that only what the load leaves behind makes a
    // difference.
    const size_t before = Entity::entity_list.size();

    Mesh* m = Mesh::LoadMesh("level.b3d", parent);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->class_name, "Mesh");
    EXPECT_EQ(m->GetParent(), parent);
    // The merged mesh sits at the origin of its parent. The offset of 10 of the loaded root is
    // found in the vertices instead, as min_x = 9 shows below.
    EXPECT_FLOAT_EQ(m->EntityZ(1), 100);
    EXPECT_EQ(m->CountChildren(), 0);
    // The loaded entities are gone; only the merged mesh was added.
    EXPECT_EQ(Entity::entity_list.size(), before + 1);
    EXPECT_EQ(Entity::entity_list.back(), m);
    // Both cubes in the loaded frame: one merged surface spanning x 9..11, y -1..6.
    ASSERT_EQ(m->CountSurfaces(), 1);
    // Two cubes of 24 vertices each; merging joins the surfaces but does not weld corners.
    EXPECT_EQ(m->GetSurface(1)->CountVertices(), 48);
    EXPECT_FLOAT_EQ(m->MeshWidth(), 2);
    // From the bottom of the lower cube at -1 to the top of the child at 6.
    EXPECT_FLOAT_EQ(m->MeshHeight(), 7);
    EXPECT_FLOAT_EQ(m->min_x, 9);
}

TEST_F(MeshLoad, ReadersThatAreMissingLoadNothing) {
    // An empty table lacks even the default row, so no file name finds a reader.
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
    // One name has an ending and the other has none; both must reach the same reader and report
    // the same way.
    for (const char* file : {"no_such_dir/missing.b3d", "no_such_dir/missing"}) {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(Mesh::LoadMesh(file), nullptr);
        // The whole output is compared, so a second message from trying another reader would fail
        // the test.
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "Error: Cannot Find Resource File: " + std::string(file) + "\n");
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(Mesh::LoadAnimMesh(file), nullptr);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "Error: Cannot Find Resource File: " + std::string(file) + "\n");
    }
    EXPECT_EQ(Entity::entity_list.size(), before);
    // This is a global, so it is emptied to keep a directory from these paths out of later tests.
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
    // Freeing the root must take its whole tree along, which the count on the next line confirms.
    anim->FreeEntity();
    EXPECT_EQ(Entity::entity_list.size(), before);

    Mesh* m = Mesh::LoadMesh(path);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Entity::entity_list.size(), before + 1);
    EXPECT_EQ(m->CountChildren(), 0);
    ASSERT_EQ(m->CountSurfaces(), 1);
    // Four nodes with one triangle each, all gathered in one surface.
    EXPECT_EQ(m->GetSurface(1)->CountTriangles(), 4);
    // Brings the min and max fields up to date before they are read.
    m->GetBounds();
    EXPECT_NEAR(m->min_x, 10, 1e-5);
    // Root at 10 plus a at 1 plus a triangle one unit wide gives 12. In the same way y reaches 2 +
    // 1 + 1 = 4 through b, and z reaches 5 through c.
    EXPECT_NEAR(m->max_x, 12, 1e-5);
    EXPECT_NEAR(m->max_y, 4, 1e-5);
    EXPECT_NEAR(m->min_z, 0, 1e-5);
    EXPECT_NEAR(m->max_z, 5, 1e-5);
    std::remove(path.c_str());
    resource_directory.clear();
}

// A file a reader refuses or finds cut short keeps its result and its stdout lines and adds one line
// on standard error naming the file and the reason.
TEST_F(MeshLoad, RefusedFilesSayWhyOnStandardError) {
    using Bytes = std::vector<unsigned char>;
    const Bytes b3d = b3dwriter::Write(b3dwriter::Hierarchy());
    const std::size_t vrts =
        std::search(b3d.begin(), b3d.end(), std::begin("VRTS"), std::end("VRTS") - 1) - b3d.begin();
    // Writes a valid file and then overwrites only the version field, so that nothing but the
    // version can be the reason for the refusal.
    Bytes md2_v7 = md2_writer::Write(md2_writer::Quad(2));
    md2_writer::PutInt(md2_v7, md2_writer::kVersion, 7);
    const Bytes md2 = md2_writer::Write(md2_writer::Quad(2));
    const Bytes tds = three_ds_writer::Write({{}, {three_ds_writer::Square("a", 0, 0, 0)}});
    const std::string x_0303 = "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }";
    const std::string x_whole = "xof 0302txt 0032\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }";
    // Drops the last character, the closing brace of the Mesh block, and leaves all the data in
    // place.
    const std::string x_open = x_whole.substr(0, x_whole.size() - 1);
    // The reason and the outcome are independent: a file cut short or of another version can
    // report a reason and still load. In cut.b3d the first vertex record starts 20 bytes into the
    // chunk and the file ends 6 bytes later.
    const struct {
        const char* name;
        Bytes bytes;
        std::string reason; // "" for a file read whole
        bool loads;
    } cases[] = {
        // Cut inside the first vertex record: the nodes before it still load.
        {"cut.b3d", Bytes(b3d.begin(), b3d.begin() + vrts + 26),
         "the file ends inside chunk 'VRTS' at byte " + std::to_string(vrts + 20), true},
        {"whole.b3d", b3d, "", true},
        {"empty.b3d", {'B', 'B', '3', 'D', 4, 0, 0, 0, 1, 0, 0, 0}, "no 'NODE' chunk", false},
        {"text.b3d", {'h', 'e', 'l', 'l', 'o'}, "not a B3D file (no 'BB3D' header)", false},
        {"v7.md2", md2_v7, "MD2 version 7, not 8", false},
        {"cut.md2", Bytes(md2.begin(), md2.end() - 10), "the frames run past the end of the file", false},
        {"cut.3ds", Bytes(tds.begin(), tds.end() - 4), "chunk 0x4D4D at byte 0 runs past the end of the file",
         false},
        {"whole.md2", md2, "", true},
        {"whole.3ds", tds, "", true},
        {"whole.x", Bytes(x_whole.begin(), x_whole.end()), "", true},
        {"v0303.x", Bytes(x_0303.begin(), x_0303.end()),
         "not a text .X file of version 0302 (a cube stands in for it)", true},
        {"open.x", Bytes(x_open.begin(), x_open.end()), "a block is not closed before the end of the file",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string(LUMO_TEST_BINARY_DIR) + "/refused_" + c.name;
        // Binary mode keeps the bytes as given, where text mode could translate line ends on some
        // platforms and shift the offsets in the expected messages.
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        // Closing writes out the buffer, so the loader sees the complete file.
        std::fclose(f);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        Mesh* m = Mesh::LoadMesh(path);
        // Both captures have to be ended in every round, since only one of each kind may be open
        // when the next round starts its own.
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(m != nullptr, c.loads);
        // An empty reason stands for complete silence; otherwise exactly one line is expected,
        // starting with the path as it was passed in.
        EXPECT_EQ(err, c.reason.empty() ? "" : path + ": " + c.reason + "\n");
        std::remove(path.c_str());
    }
    resource_directory.clear();
}

} // namespace
} // namespace lumo::test
