// The text .X reader on well-formed files: vertices under their frame's matrix, quads split in two,
// normals and texture coordinates, material lists by index and by name, World frames, and the
// cube returned for a wrong header.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "text_x_fixture.h"

namespace text_x_test {
namespace {

// Two quads of one mesh (vertices 0-3 at z 0, 4-7 at z 1) and the materials of their faces.
std::string TwoQuads(const std::string& material_list) {
    return "Frame F {\n"
           " Mesh m {\n"
           "  8;\n"
           "  0.0;0.0;0.0;, 1.0;0.0;0.0;, 1.0;1.0;0.0;, 0.0;1.0;0.0;,\n"
           "  0.0;0.0;1.0;, 1.0;0.0;1.0;, 1.0;1.0;1.0;, 0.0;1.0;1.0;;\n"
           "  2;\n"
           "  4;0,1,2,3;,\n"
           "  4;4,5,6,7;;\n" +
           material_list +
           " }\n"
           "}\n";
}

const std::string red_green = "  MeshMaterialList {\n   2;\n   2;\n   1,\n   0;;\n"
                              "   Material { 1.0;0.0;0.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n"
                              "   Material { 0.0;1.0;0.0;0.5;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n"
                              "  }\n";

TEST_F(TextXTest, QuadsWithAMaterialListPutEachFaceInItsMaterial) {
    const std::string by_name = "Material Red { 1.0;0.0;0.0;1.0;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n"
                                "Material Green { 0.0;1.0;0.0;0.5;; 0.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; }\n";
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"local materials", TwoQuads(red_green)},
        {"global materials by name",
         by_name + TwoQuads("  MeshMaterialList { 2; 2; 1, 0;; { Green } { Red } }\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh* m = Read(c.body);
        ASSERT_NE(m, nullptr);
        ExpectConsistent(m);
        // The mesh's own surface lost every face and is gone: one surface per material remains.
        ASSERT_EQ(m->CountSurfaces(), 2);
        const Surface* first = m->GetSurface(1);
        const Surface* second = m->GetSurface(2);
        EXPECT_EQ(first->no_tris, 2);
        EXPECT_EQ(second->no_tris, 2);
        // Material 0 took the second quad (z 1), material 1 the first (z 0).
        EXPECT_FLOAT_EQ(first->VertexZ(0), 1.0f);
        EXPECT_FLOAT_EQ(second->VertexZ(0), 0.0f);
        const bool local = std::string(c.name) == "local materials";
        EXPECT_FLOAT_EQ(first->brush->red, local ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(first->brush->green, local ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ(second->brush->alpha, local ? 0.5f : 1.0f);
        Global::ClearWorld(1, 0, 1);
    }
}

TEST_F(TextXTest, MaterialsFindFacesAfterSplitQuadsAndSkippedFaces) {
    // Faces: a quad (two triangles), a face naming a vertex that does not exist, a triangle.
    const std::string body = "Mesh m {\n 5;\n 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;, 5;5;5;;\n 3;\n"
                             " 4;0,1,2,3;, 3;0,1,9;, 3;0,1,4;;\n"
                             " MeshMaterialList { 2; 3; 0, 0, 1;;\n"
                             "  Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }\n"
                             "  Material { 0;0;1;1;; 0; 0;0;0;; 0;0;0;; }\n }\n}\n";
    Mesh* m = Read(body);
    ASSERT_NE(m, nullptr);
    ExpectConsistent(m);
    ASSERT_EQ(m->CountSurfaces(), 2);
    const Surface* white = m->GetSurface(1);
    const Surface* blue = m->GetSurface(2);
    ASSERT_EQ(white->no_tris, 2); // both halves of the quad
    ASSERT_EQ(blue->no_tris, 1);
    EXPECT_FLOAT_EQ(blue->brush->red, 0.0f);
    EXPECT_FLOAT_EQ(blue->VertexX(blue->TriangleVertex(0, 2)), 5.0f); // the triangle's third corner
    // The quad (0, 1, 2, 3) is the triangles (0, 1, 2) and (2, 3, 0), corners copied in order.
    const float second_corners[3][2] = {{1, 1}, {0, 1}, {0, 0}};
    for (int k = 0; k < 3; ++k) {
        const int v = white->TriangleVertex(1, k);
        EXPECT_FLOAT_EQ(white->VertexX(v), second_corners[k][0]) << k;
        EXPECT_FLOAT_EQ(white->VertexY(v), second_corners[k][1]) << k;
    }
}

TEST_F(TextXTest, FrameMatricesPlaceTheirMeshes) {
    const std::string mesh = "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }";
    const std::string move = "FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,20,30,1;; }";
    const std::string scale = "FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,1;; }";
    const struct {
        const char* name;
        std::string body;
        int surfaces;
        float x1, y1, z1; // vertex 1 of the first surface
    } cases[] = {
        {"translated", "Frame F {" + move + mesh + "}", 1, 11, 20, 30},
        {"no frame at all", mesh, 1, 1, 0, 0},
        {"a World frame is skipped", "Frame World {" + move + mesh + "}", 0, 0, 0, 0},
        {"world in any case", "Frame wOrLd {" + mesh + "}", 0, 0, 0, 0},
        {"nested: read once, with the inner frame's own matrix",
         "Frame Outer {" + move + "Frame Inner {" + scale + mesh + "}}", 1, 2, 0, 0},
        // Control characters are removed, not turned into spaces: "FrameF" is no frame, and the
        // content of a block of another type is not searched.
        {"a tab joins the header into one word", "Frame\tF {" + mesh + "}", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh* m = Read(c.body);
        ASSERT_NE(m, nullptr);
        ExpectConsistent(m);
        ASSERT_EQ(m->CountSurfaces(), c.surfaces);
        if (c.surfaces) {
            const Surface* s = m->GetSurface(1);
            EXPECT_EQ(s->no_verts, 3);
            EXPECT_FLOAT_EQ(s->VertexX(1), c.x1);
            EXPECT_FLOAT_EQ(s->VertexY(1), c.y1);
            EXPECT_FLOAT_EQ(s->VertexZ(1), c.z1);
        }
        Global::ClearWorld(1, 0, 1);
    }
}

TEST_F(TextXTest, NormalsAndTextureCoordinates) {
    const std::string given = "Mesh { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;; 1; 4;0,1,2,3;;\n"
                              " MeshNormals { 4; 0;1;0;, 0;1;0;, 0;1;0;, 1;0;0;; 1; 4;0,1,2,3;; }\n"
                              " MeshTextureCoords { 4; 0.25;0.75;, 1;0;, 1;1;, 0;1;; }\n}";
    Mesh* m = Read(given);
    ASSERT_NE(m, nullptr);
    const Surface* s = m->GetSurface(1);
    EXPECT_FLOAT_EQ(s->VertexNY(0), 1.0f);
    EXPECT_FLOAT_EQ(s->VertexNX(3), 1.0f); // as given, not smoothed
    EXPECT_FLOAT_EQ(s->VertexU(0, 0), 0.25f);
    EXPECT_FLOAT_EQ(s->VertexV(0, 0), 0.75f);
    EXPECT_EQ(s->no_tris, 2);
    EXPECT_EQ(s->TriangleVertex(1, 0), 2);
    EXPECT_EQ(s->TriangleVertex(1, 1), 3);
    EXPECT_EQ(s->TriangleVertex(1, 2), 0);
    Global::ClearWorld(1, 0, 1);

    // Without a normals block the normals are smoothed: a flat square faces along z.
    m = Read("Mesh { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;; 1; 4;0,1,2,3;; }");
    ASSERT_NE(m, nullptr);
    EXPECT_NEAR(std::fabs(m->GetSurface(1)->VertexNZ(2)), 1.0f, 1e-5f);
}

TEST_F(TextXTest, HeadersAndFiles) {
    const std::size_t listed = Entity::entity_list.size();
    for (const char* head : {"xof 0303txt 0032", "xof 0302bin 0032", "xyz", ""}) {
        SCOPED_TRACE(head);
        Mesh* cube = ReadText(std::string(head) + "\nMesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }");
        ASSERT_NE(cube, nullptr);
        EXPECT_EQ(cube->parent, nullptr);
        ASSERT_EQ(cube->CountSurfaces(), 1);
        EXPECT_EQ(cube->GetSurface(1)->no_verts, 24);
        EXPECT_EQ(Entity::entity_list.size(), listed + 1);
        cube->FreeEntity();
    }
    // Comment lines and blank space before the body.
    const std::string path = Path("tri.x");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs(
        (header +
         "// a comment { with a brace\r\n# another\n\n  Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }")
            .c_str(),
        f);
    std::fclose(f);
    Mesh* parent = Mesh::CreateMesh();
    Mesh* m = LoadX(path, parent);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->parent, parent);
    ASSERT_EQ(m->CountSurfaces(), 1);
    EXPECT_EQ(m->GetSurface(1)->no_tris, 1);
    EXPECT_EQ(LoadX(Path("missing.x"), nullptr), nullptr);
}

TEST_F(TextXTest, OneMaterialOfManyFacesSplitsBeforeSixteenBitIndicesOverflow) {
    const int faces = 22000;
    std::string body = "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;;\n" + std::to_string(faces) + ";\n";
    for (int i = 0; i < faces; ++i) body += i + 1 < faces ? "3;0,1,2;,\n" : "3;0,1,2;;\n";
    body += "MeshMaterialList { 1; " + std::to_string(faces) + "; ";
    for (int i = 0; i < faces; ++i) body += i + 1 < faces ? "0," : "0;;";
    body += " Material { 0;0;1;1;; 0; 0;0;0;; 0;0;0;; } } }";
    Mesh* m = Read(body);
    ASSERT_NE(m, nullptr);
    ExpectConsistent(m);
    ASSERT_EQ(m->CountSurfaces(), 2);
    int tris = 0;
    for (const Surface* s : m->surf_list) {
        EXPECT_LE(s->no_verts, 65536);
        EXPECT_FLOAT_EQ(s->brush->blue, 1.0f);
        tris += s->no_tris;
    }
    EXPECT_EQ(tris, faces);
}

} // namespace
} // namespace text_x_test

namespace text_x_test {
namespace {

TEST_F(TextXTest, LoadMeshReachesTheReaderByTheExactExtension) {
    const std::string text = header + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }";
    const std::string lower = Path("model.x"), upper = Path("model.X");
    for (const std::string* path : {&lower, &upper}) {
        std::FILE* f = std::fopen(path->c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    Mesh* m = Mesh::LoadMesh(lower);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->CountSurfaces(), 1);
    // .x files are static meshes only; upper case and LoadAnimMesh go to the B3D reader.
    EXPECT_EQ(Mesh::LoadMesh(upper), nullptr);
    EXPECT_EQ(Mesh::LoadAnimMesh(lower), nullptr);
}

} // namespace
} // namespace text_x_test

namespace text_x_test {
namespace {

// Blocks that follow a frame or a mesh at the same level (animation sets, templates, tick rates,
// another frame) leave the nodes read before them as they are.
TEST_F(TextXTest, BlocksAfterAFrameLeaveItsMeshesInPlace) {
    const std::string quad = "Mesh q { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;; 1; 4;0,1,2,3;; }";
    const std::string frame =
        "Frame Body { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }" + quad + "}\n";
    const std::string anim =
        "AnimationSet Walk { Animation { {Body} AnimationKey { 0; 1; 0;4;1,0,0,0;;; } } }\n";
    const struct {
        const char* name;
        std::string body;
        int triangles;
    } cases[] = {
        {"an animation set", frame + anim, 2},
        {"a tick rate and a template", frame + "AnimTicksPerSecond { 24; }\ntemplate T { <0> DWORD n; }\n",
         2},
        {"a second frame", frame + "Frame Arm {" + quad + "}\n" + anim, 4},
        {"a frame holding a mesh and a child frame",
         "Frame Body {" + quad + "Frame Arm {" + quad + "}}\n" + anim, 4},
        {"a block after a mesh inside its frame", "Frame Body {" + quad + "Header { 1; 0; 1; } }\n" + anim,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh* m = Read(c.body);
        ASSERT_NE(m, nullptr);
        ExpectConsistent(m);
        int tris = 0;
        for (const Surface* s : m->surf_list) tris += s->no_tris;
        EXPECT_EQ(tris, c.triangles);
        Global::ClearWorld(1, 0, 1);
    }
}

} // namespace
} // namespace text_x_test
