// The reader on files written by an independent tool: Assimp exports small models the test writes
// as .obj to .3ds, and its own reading of the result ("assimp info") must agree with ours on the
// face count, the corners in use and the extents.
#include <algorithm>
#include <fstream>
#include <set>
#include <tuple>

#include "support/assimp_tool.h"
#include "three_ds_fixture.h"

namespace three_ds_test {
namespace {

using lumo::test::AssimpInfoOf;
using lumo::test::HaveAssimp;

// Two objects with two materials: a square (two faces) and a slanted triangle.
const char* const obj_text = "mtllib two.mtl\n"
                             "o first\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                             "usemtl red\nf 1 2 3\nf 1 3 4\n"
                             "o second\nv 5 0 0\nv 6 0 0\nv 6 2 3\n"
                             "usemtl green\nf 5 6 7\n";
const char* const mtl_text = "newmtl red\nKd 1 0 0\nnewmtl green\nKd 0 1 0\n";

TEST_F(ThreeDSTest, AgreesWithAnIndependentReaderOnAnExportedFile) {
    if (!HaveAssimp()) GTEST_SKIP() << "assimp is not installed";
    const std::string obj = Path("two.obj");
    std::ofstream(obj) << obj_text;
    std::ofstream(Path("two.mtl")) << mtl_text;
    const std::string tds = Path("two.3ds");
    ASSERT_TRUE(lumo::test::AssimpExport(obj, tds));
    const lumo::test::AssimpInfo theirs = AssimpInfoOf(tds);

    Mesh* m = Load3DS(tds, nullptr);
    ASSERT_NE(m, nullptr);
    ExpectIndicesInRange(m);
    // Material surfaces copy every corner; count the distinct corners each surface uses.
    long faces = 0, corners = 0;
    bool red = false, green = false;
    for (const Surface* s : m->surf_list) {
        faces += s->no_tris;
        std::set<std::tuple<float, float, float>> used;
        for (int t = 0; t < s->no_tris; ++t)
            for (int k = 0; k < 3; ++k) {
                const int v = s->TriangleVertex(t, k);
                used.insert({s->VertexX(v), s->VertexY(v), s->VertexZ(v)});
            }
        corners += static_cast<long>(used.size());
        red = red || (s->no_tris == 2 && s->brush->red == 1 && s->brush->green == 0);
        green = green || (s->no_tris == 1 && s->brush->green == 1 && s->brush->red == 0);
    }
    EXPECT_EQ(faces, theirs.faces);
    EXPECT_EQ(corners, theirs.vertices);
    EXPECT_TRUE(red);
    EXPECT_TRUE(green);
    // The other reader turns the file's z-up axes into y-up ones: (x, y, z) there is (x, z, -y) here.
    EXPECT_NEAR(m->MeshWidth(), theirs.max[0] - theirs.min[0], 1e-4f);
    EXPECT_NEAR(m->MeshHeight(), theirs.max[2] - theirs.min[2], 1e-4f);
    EXPECT_NEAR(m->MeshDepth(), theirs.max[1] - theirs.min[1], 1e-4f);
    EXPECT_NEAR(m->min_x, theirs.min[0], 1e-4f);
    EXPECT_NEAR(m->min_y, -theirs.max[2], 1e-4f);
    EXPECT_NEAR(m->min_z, theirs.min[1], 1e-4f);
}

} // namespace
} // namespace three_ds_test
