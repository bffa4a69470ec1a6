// The reader on files written by an independent tool: Assimp exports small models the test writes
// as .obj to .x (its version "0303" written as "0302", the one version read here), and its own
// reading of that file ("assimp info") must agree with ours on faces, corners in use and extents.
#include <fstream>
#include <iterator>
#include <set>
#include <tuple>

#include "support/assimp_tool.h"
#include "text_x_fixture.h"

namespace text_x_test {
namespace {

// Two objects with two materials: a square (two faces) and a slanted triangle.
const char* const obj_text = "mtllib two.mtl\n"
                             "o first\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                             "vt 0 0\nvt 1 0\nvt 1 1\nvt 0.25 0.75\n"
                             "usemtl red\nf 1/1 2/2 3/3\nf 1/1 3/3 4/4\n"
                             "o second\nv 5 0 0\nv 6 0 0\nv 6 2 3\n"
                             "usemtl green\nf 5 6 7\n";
const char* const mtl_text = "newmtl red\nKd 1 0 0\nnewmtl green\nKd 0 1 0\n";

TEST_F(TextXTest, AgreesWithAnIndependentReaderOnAnExportedFile) {
    if (!lumo::test::HaveAssimp()) GTEST_SKIP() << "assimp is not installed";
    const std::string obj = Path("two.obj");
    std::ofstream(obj) << obj_text;
    std::ofstream(Path("two.mtl")) << mtl_text;
    const std::string x = Path("two.x");
    ASSERT_TRUE(lumo::test::AssimpExport(obj, x));
    std::string text;
    {
        std::ifstream in(x, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_EQ(text.compare(0, 8, "xof 0303"), 0);
    text.replace(4, 4, "0302");
    std::ofstream(x, std::ios::binary) << text;
    const lumo::test::AssimpInfo theirs = lumo::test::AssimpInfoOf(x);

    Mesh* m = LoadX(x, nullptr);
    ASSERT_NE(m, nullptr);
    ExpectConsistent(m);
    // Each mesh sits under three nested frames and is read once.
    long faces = 0, corners = 0;
    for (const Surface* s : m->surf_list) {
        faces += s->no_tris;
        std::set<std::tuple<float, float, float>> used;
        for (int t = 0; t < s->no_tris; ++t)
            for (int k = 0; k < 3; ++k) {
                const int v = s->TriangleVertex(t, k);
                used.insert({s->VertexX(v), s->VertexY(v), s->VertexZ(v)});
            }
        corners += static_cast<long>(used.size());
    }
    EXPECT_EQ(m->CountSurfaces(), theirs.meshes);
    EXPECT_EQ(faces, theirs.faces);
    EXPECT_EQ(corners, theirs.vertices);
    // The writer flips z for the file and the other reader flips it back: compare extents.
    EXPECT_NEAR(m->MeshWidth(), theirs.max[0] - theirs.min[0], 1e-4f);
    EXPECT_NEAR(m->MeshHeight(), theirs.max[1] - theirs.min[1], 1e-4f);
    EXPECT_NEAR(m->MeshDepth(), theirs.max[2] - theirs.min[2], 1e-4f);
}

} // namespace
} // namespace text_x_test
