// The 3DS reader on broken and hostile files: truncation at every byte, chunk lengths that loop or
// reach past their parent, counts and strings longer than their chunk, indices past the vertices,
// repeated face numbers and material chunks where none belong.
#include <algorithm>

#include "three_ds_fixture.h"

namespace three_ds_test {
namespace {

using w::ChunkWriter;

// A material "m" and one square whose second face it takes.
w::Model Sample() {
    w::Model model;
    w::Material mat;
    mat.name = "m";
    mat.r = 10, mat.g = 20, mat.b = 30;
    model.materials = {mat};
    model.objects = {w::Square("a", 0, 0, 0), w::Square("b", 2, 0, 0)};
    model.objects[1].face_materials = {{"m", {1}}};
    return model;
}

// Fixes up the main chunk's length after the bytes were edited, so that the file is read.
std::vector<unsigned char> MainLengthFixed(std::vector<unsigned char> bytes) {
    const uint32_t n = static_cast<uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i) bytes[2 + i] = static_cast<unsigned char>(n >> (8 * i));
    return bytes;
}

// A file whose editor chunk holds what write() puts there, behind the usual main chunk.
template <class F> std::vector<unsigned char> Editor(F write) {
    ChunkWriter w;
    w.Begin(0x4D4D);
    w.Begin(0x3D3D);
    write(w);
    w.End();
    w.End();
    return w.Data();
}

// One square object; when material is given, both its faces are listed for it.
void Square(ChunkWriter& w, unsigned vertex_count, unsigned face_count, unsigned uv_count,
            const std::string& material = "") {
    w.Begin(0x4000);
    w.String("sq");
    w.Begin(0x4100);
    w.Begin(0x4110);
    w.Short(vertex_count);
    const float xyz[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    for (float f : xyz) w.Float(f);
    w.End();
    w.Begin(0x4140);
    w.Short(uv_count);
    for (int i = 0; i < 8; ++i) w.Float(0.5f);
    w.End();
    w.Begin(0x4120);
    w.Short(face_count);
    const unsigned faces[] = {0, 1, 2, 7, 0, 2, 3, 7};
    for (unsigned f : faces) w.Short(f);
    if (!material.empty()) {
        w.Begin(0x4130);
        w.String(material);
        w.Short(2);
        w.Short(0), w.Short(1);
        w.End();
    }
    w.End();
    w.End();
    w.End();
}

TEST_F(ThreeDSTest, EveryTruncationIsRefusedOrReadCleanly) {
    const std::vector<unsigned char> whole = w::Write(Sample());
    for (std::size_t n = 0; n < whole.size(); ++n) {
        std::vector<unsigned char> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        const std::size_t listed = Entity::entity_list.size();
        // With the main length as written the cut file is refused outright...
        EXPECT_EQ(Read(part), nullptr) << n;
        EXPECT_EQ(Entity::entity_list.size(), listed) << n;
        // ...and with it patched to the cut size, the walk ends cleanly wherever the cut lands.
        if (n >= 6) {
            Mesh* m = Read(MainLengthFixed(part));
            ASSERT_NE(m, nullptr) << n;
            ExpectIndicesInRange(m);
        }
        Global::ClearWorld(1, 0, 1);
    }
}

TEST_F(ThreeDSTest, BrokenChunkLengthsEndTheWalk) {
    struct Variant {
        const char* name;
        uint32_t length; // given to the object chunk
    };
    for (const Variant& v :
         {Variant{"zero", 0}, Variant{"below the header", 5}, Variant{"past the parent", 1000}}) {
        SCOPED_TRACE(v.name);
        const std::vector<unsigned char> bytes = Editor([&](ChunkWriter& w) {
            Square(w, 4, 2, 4);
            w.Short(0x4000);
            w.Int(v.length);
            w.String("x");
        });
        Mesh* m = Read(bytes);
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->CountSurfaces(), 1); // what came before the broken chunk stays
        EXPECT_EQ(m->GetSurface(1)->no_tris, 2);
        Global::ClearWorld(1, 0, 1);
    }
}

TEST_F(ThreeDSTest, CountsAreBoundedByTheirOwnChunk) {
    struct Variant {
        const char* name;
        unsigned verts, faces, uvs;
        int want_verts, want_tris;
    };
    const Variant variants[] = {
        {"vertex count past its chunk", 60000, 2, 4, 4, 2},
        {"face count past its chunk", 4, 60000, 4, 4, 2},
        {"mapping count past its chunk", 4, 2, 60000, 4, 2},
        {"fewer vertices than the faces use", 3, 2, 4, 3, 1},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        Mesh* m = Read(Editor([&](ChunkWriter& w) { Square(w, v.verts, v.faces, v.uvs); }));
        ASSERT_NE(m, nullptr);
        ASSERT_EQ(m->CountSurfaces(), 1);
        const Surface* s = m->GetSurface(1);
        EXPECT_EQ(s->no_verts, v.want_verts);
        EXPECT_EQ(s->no_tris, v.want_tris);
        ExpectIndicesInRange(m);
        Global::ClearWorld(1, 0, 1);
    }
}

TEST_F(ThreeDSTest, MappingLongerThanTheVerticesWritesOnlyThoseThatExist) {
    // Four mapping entries for three vertices; the arrays keep one entry per vertex.
    Mesh* m = Read(Editor([](ChunkWriter& w) { Square(w, 3, 1, 4); }));
    ASSERT_NE(m, nullptr);
    const Surface* s = m->GetSurface(1);
    ASSERT_EQ(s->no_verts, 3);
    EXPECT_EQ(s->vert_tex_coords0.size(), 6u);
    EXPECT_EQ(s->vert_tex_coords1.size(), 6u);
    EXPECT_FLOAT_EQ(s->VertexV(2, 0), -0.5f);
}

TEST_F(ThreeDSTest, MaterialFaceNumbersThatAreRepeatedSkippedOrMissingMoveNothingElse) {
    // Faces: 0 valid, 1 names a vertex past the end (skipped), 2 valid.
    const auto file = [](std::vector<unsigned> numbers) {
        return Editor([&](ChunkWriter& w) {
            w.Begin(0xAFFF);
            w.Begin(0xA000);
            w.String("m");
            w.End();
            w.End();
            w.Begin(0x4000);
            w.String("o");
            w.Begin(0x4100);
            w.Begin(0x4110);
            w.Short(4);
            const float xyz[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
            for (float f : xyz) w.Float(f);
            w.End();
            w.Begin(0x4120);
            w.Short(3);
            const unsigned faces[] = {0, 1, 2, 0, 0, 1, 9, 0, 0, 2, 3, 0};
            for (unsigned f : faces) w.Short(f);
            w.Begin(0x4130);
            w.String("m");
            w.Short(unsigned(numbers.size()));
            for (unsigned f : numbers) w.Short(f);
            w.End();
            w.End();
            w.End();
            w.End();
        });
    };
    struct Variant {
        const char* name;
        std::vector<unsigned> numbers;
        int object_tris, material_tris;
        int kept_corner; // second corner of the object's first remaining triangle, -1 for none
    };
    // Face 0 is (0, 1, 2) and face 2 is (0, 2, 3): their second corners tell them apart.
    const Variant variants[] = {
        {"face 2 once", {2}, 1, 1, 1},           {"face 0 twice", {0, 0}, 1, 1, 2},
        {"the skipped face", {1}, 2, 0, 1},      {"past the faces", {3, 60000}, 2, 0, 1},
        {"face 0 and face 2", {0, 2}, 0, 2, -1},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        Mesh* m = Read(file(v.numbers));
        ASSERT_NE(m, nullptr);
        int object = 0, material = 0, kept = -1;
        for (const Surface* s : m->surf_list) {
            if (s->brush->name == "m") {
                material += s->no_tris;
            } else {
                object += s->no_tris;
                if (s->no_tris) kept = s->TriangleVertex(0, 1);
            }
        }
        EXPECT_EQ(object, v.object_tris);
        EXPECT_EQ(material, v.material_tris);
        EXPECT_EQ(kept, v.kept_corner);
        ExpectIndicesInRange(m);
        Global::ClearWorld(1, 0, 1);
    }
}

TEST_F(ThreeDSTest, ChunksOutOfPlaceAreSkipped) {
    const std::vector<unsigned char> bytes = Editor([](ChunkWriter& w) {
        // Material parts before any material, geometry before any triangle mesh.
        w.Begin(0xA000);
        w.String("early");
        w.End();
        w.Begin(0xA020);
        w.Begin(0x11);
        w.Byte(1), w.Byte(2), w.Byte(3);
        w.End();
        w.End();
        w.Begin(0xA300);
        w.String("nofile.png");
        w.End();
        w.Begin(0x4110);
        w.Short(1);
        w.Float(1), w.Float(2), w.Float(3);
        w.End();
        w.Begin(0x4130);
        w.String("early");
        w.Short(1);
        w.Short(0);
        w.End();
        // A diffuse colour of an unknown type leaves the colour alone; a string that runs to the
        // end of its chunk stops there.
        w.Begin(0xAFFF);
        w.Begin(0xA000);
        w.Bytes("nonul", 5);
        w.End();
        w.Begin(0xA020);
        w.Begin(0x55);
        w.Byte(0);
        w.End();
        w.End();
        w.End();
        Square(w, 4, 2, 4, "nonul");
    });
    Mesh* m = Read(bytes);
    ASSERT_NE(m, nullptr);
    // Both faces went to the late material, which kept its name and its white.
    ASSERT_EQ(m->CountSurfaces(), 1);
    const Surface* s = m->GetSurface(1);
    EXPECT_EQ(s->no_tris, 2);
    EXPECT_EQ(s->brush->name, "nonul");
    EXPECT_FLOAT_EQ(s->brush->red, 1);
    EXPECT_FLOAT_EQ(s->brush->green, 1);
}

} // namespace
} // namespace three_ds_test
