// The text .X reader on broken and hostile text: truncation at every byte, counts far beyond the
// values given, indices past the vertices, lists longer than the vertex list, failed searches
// (no ";;", no letter, no closing quote or brace) and very many or very deep blocks.
#include <string>

#include "text_x_fixture.h"

namespace text_x_test {
namespace {

// Feeds damaged text to the reader through Read, which puts a valid header in front, or ReadText,
// which passes the bytes with their exact length. The reader is expected to return a mesh whatever
// the damage, and ExpectConsistent then checks that indices and array sizes agree before surfaces
// are examined in detail. Tables of cases clear the world after each pass, so no mesh carries over
// into the next one, and TearDown clears what the last read left. The string below is a complete
// body with nested blocks, a quad beside a triangle and both global and local materials, so
// cutting it stops the reader in many different states.
const std::string sample = "Material Red { 1.0;0.0;0.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n"
                           "Frame Root {\n FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 1,2,3,1;; }\n"
                           " Mesh m {\n  4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;\n  2; 3;0,1,2;, 4;0,1,2,3;;\n"
                           "  MeshNormals { 4; 0;0;1;, 0;0;1;, 0;0;1;, 0;0;1;; 2; 3;0,1,2;, 4;0,1,2,3;; }\n"
                           "  MeshTextureCoords { 4; 0;0;, 1;0;, 1;1;, 0;1;; }\n"
                           "  MeshMaterialList { 2; 2; 0, 1;;\n"
                           "   Material { 0;1;0;1;; 0; 0;0;0;; 0;0;0;; }\n"
                           "   Material { 0;0;1;1;; 0; 0;0;0;; 0;0;0;; }\n  }\n }\n}\n";

TEST_F(TextXTest, EveryTruncationEndsTheReadCleanly) {
    const std::string whole = header + sample;
    // The bound is inclusive: n = 0 gives empty text and n = whole.size() gives the undamaged
    // file, so both ends are covered as well as every cut between them.
    for (std::size_t n = 0; n <= whole.size(); ++n) {
        Mesh* m = ReadText(whole.substr(0, n));
        ASSERT_NE(m, nullptr) << n; // a cube while the header is incomplete
        ExpectConsistent(m);
        // TearDown runs only once, after the loop, so without this call the meshes of all prefixes
        // would pile up in the world.
        Global::ClearWorld(1, 0, 1);
    }
}

TEST_F(TextXTest, CountsAreCappedAtTheValuesGivenAndMissingValuesReadAsZero) {
    // Worked row, "a vertex cut short": three vertices are announced, but the third has only its x
    // before ";;", so it reads as (7, 0, 0) and last_x is 7. In "faces past the vertices" the
    // valid indices are 0 to 2, so the faces with 3 and with -1 are dropped and one triangle
    // remains.
    const struct {
        const char* name;
        std::string body;
        int verts, tris;
        float last_x; // x of the last vertex
    } cases[] = {
        {"huge vertex count", "Mesh { 2000000000; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }", 3, 1, 0},
        {"huge face count", "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 2000000000; 3;0,1,2;; }", 3, 1, 0},
        {"a vertex cut short", "Mesh { 3; 0;0;0;, 1;0;0;, 7;; 1; 3;0,1,2;; }", 3, 1, 7},
        {"negative counts", "Mesh { -3; 0;0;0;, 1;0;0;, 0;1;0;; -1; 3;0,1,2;; }", 0, 0, 0},
        {"faces past the vertices", "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 3; 3;0,1,3;, 3;0,-1,2;, 3;2,1,0;; }",
         3, 1, 0},
        {"faces of two and five corners", "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 2; 2;0,1;, 5;0,1,2,0,1;; }", 3,
         0, 0},
        {"no double semicolon anywhere", "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0; }", 3, 0, 0},
        {"nothing but a count", "Mesh { 3 }", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh* m = Read(c.body);
        ASSERT_NE(m, nullptr);
        ExpectConsistent(m);
        // A mesh without triangles leaves no surface; its vertices are still counted here.
        int verts = 0, tris = 0;
        // Stays 0 when no surface is left, which is the value the rows without triangles expect.
        float last_x = 0;
        for (const Surface* s : m->surf_list) {
            verts += s->no_verts, tris += s->no_tris;
            // The guard keeps the index from becoming -1 on a surface without vertices.
            if (s->no_verts) last_x = s->VertexX(s->no_verts - 1);
        }
        // Rows that expect no triangles may still name 3 vertices, the number in the text. With
        // the surface gone the sum would be 0, so the vertex count is compared only when triangles
        // exist.
        if (tris) {
            EXPECT_EQ(verts, c.verts);
        }
        EXPECT_EQ(tris, c.tris);
        EXPECT_FLOAT_EQ(last_x, c.last_x);
        Global::ClearWorld(1, 0, 1);
    }
}

TEST_F(TextXTest, ListsLongerThanTheVerticesWriteOnlyThoseThatExist) {
    // Three vertices meet nine announced normals, of which five are given, and two billion
    // announced texture coordinates, of which six are given. Both the announced and the given
    // numbers exceed the vertex list, so neither may decide how much is written.
    Mesh* m = Read("Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
                   " MeshNormals { 9; 0;1;0;, 0;1;0;, 0;1;0;, 0;1;0;, 0;1;0;;  0;; }\n"
                   " MeshTextureCoords { 2000000000; 0.5;0.5;, 1;1;, 1;1;, 1;1;, 1;1;, 1;1;; }\n}");
    ASSERT_NE(m, nullptr);
    ExpectConsistent(m);
    const Surface* s = m->GetSurface(1);
    // Vertex 2 is the last one, so this shows that the list is applied right up to the end of the
    // vertices and not dropped for being too long.
    EXPECT_FLOAT_EQ(s->VertexNY(2), 1.0f);
    EXPECT_FLOAT_EQ(s->VertexU(0, 0), 0.5f);
}

TEST_F(TextXTest, MaterialListsOutOfRangeMoveNothingAndMakeFewSurfaces) {
    // Left without its closing brace, so that each case can add its material list inside the mesh
    // block and close it afterwards. The two faces use the same corners in opposite order.
    const std::string mesh = "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 2; 3;0,1,2;, 3;2,1,0;;\n";
    const struct {
        const char* name;
        std::string list;
        // In the first row face 0 goes to the single material, while face 1 names material 1,
        // which is not there, and stays in the mesh's own surface: 2 surfaces, 1 moved. With five
        // entries of 0 both faces move and the emptied surface disappears: 1 surface, 2 moved.
        int surfaces, moved; // surfaces in all, triangles in material surfaces
    } cases[] = {
        {"material count far beyond the materials",
         "MeshMaterialList { 2000000000; 2; 0, 1;; Material { 1;0;0;1;; } }", 2, 1},
        {"face material past the materials", "MeshMaterialList { 1; 2; 7, 0;; Material { 1;0;0;1;; } }", 2,
         1},
        {"more material entries than faces", "MeshMaterialList { 1; 5; 0,0,0,0,0;; Material { 1;0;0;1;; } }",
         1, 2},
        {"a quote that never closes", "MeshMaterialList { 1; 2; 0, 0;; Material { 1;0;0;1;; \"open; } }", 1,
         2},
        {"no materials given", "MeshMaterialList { 3; 2; 0, 1;; }", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh* m = Read(mesh + c.list + "}");
        ASSERT_NE(m, nullptr);
        ExpectConsistent(m);
        EXPECT_EQ(m->CountSurfaces(), c.surfaces);
        int moved = 0;
        // The materials in the table have green 0, which tells their surfaces from the mesh's own,
        // whose brush is expected to have some green.
        for (const Surface* s : m->surf_list)
            if (s->brush->green == 0) moved += s->no_tris;
        EXPECT_EQ(moved, c.moved);
        Global::ClearWorld(1, 0, 1);
    }
}

TEST_F(TextXTest, UnmatchedBracesAndMissingLettersEndTheirBlock) {
    // The bodies cover blocks never closed, more closing braces than opening ones, braces with no
    // name before them, and a block name with no brace at all.
    for (const char* body : {"Frame F { Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;",
                             "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }}}}", "Mesh {{{{ 3; }",
                             "{ } } { { {", "Mesh", "}"}) {
        SCOPED_TRACE(body);
        Mesh* m = Read(body);
        ASSERT_NE(m, nullptr);
        ExpectConsistent(m);
        Global::ClearWorld(1, 0, 1);
    }
    // The truncated frame still gives its mesh.
    Mesh* m = Read("Frame F { Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;");
    // Fatal on a mismatch, because the next line uses the surface without checking that it exists.
    ASSERT_EQ(m->CountSurfaces(), 1);
    EXPECT_EQ(m->GetSurface(1)->no_tris, 1);
}

TEST_F(TextXTest, ManySiblingAndDeeplyNestedBlocksDoNotExhaustTheStack) {
    // Large enough that a reader calling itself once per block, whether for the next sibling or
    // for the next level down, would need 200000 stack frames.
    const int n = 200000;
    std::string siblings;
    for (int i = 0; i < n; ++i) siblings += "Header{1;0;1;}";
    siblings += "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }";
    Mesh* m = Read(siblings);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->CountSurfaces(), 1); // found at the end of the chain
    Global::ClearWorld(1, 0, 1);

    // Nested mesh blocks are each read (and, holding no triangles, leave no surface).
    std::string deep;
    // Only the innermost block holds a triangle, so the single surface expected below also shows
    // that the reader got to the full depth.
    for (int i = 0; i < n; ++i) deep += "Mesh{";
    deep += "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }";
    for (int i = 0; i < n; ++i) deep += "}";
    m = Read(deep);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->CountSurfaces(), 1);
}

} // namespace
} // namespace text_x_test
