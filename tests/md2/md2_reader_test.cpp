// The MD2 reader: keyframes stored one after the other with z negated, the normal table, the
// reversed winding, texture coordinates over the skin size, vertex animation, and the refusals
// that leave nothing behind.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <tuple>

#include "../../tools/md2_writer.h"
#include "core/animation.h"
#include "core/entity.h"
#include "core/file_stream.h"
#include "core/global.h"
#include "core/mesh.h"
#include "core/surface.h"
#include "loaders/md2.h"
#include "support/test_path.h"

namespace {

using namespace lumo;
namespace w = md2_writer;

// The tests pass temporaries such as w::Write(...), so the byte buffer is gone by the next
// statement while the mesh is still in use. The reader therefore has to copy whatever it keeps. A
// null result means that the bytes were refused.
Mesh* Read(const std::vector<unsigned char>& bytes, Entity* parent = nullptr) {
    return ReadMD2(bytes.data(), bytes.size(), parent);
}

std::string Path(const std::string& name) { return lumo::test::TestFilePath(name); }

class MD2Test : public ::testing::Test {
  protected:
    // Runs even when an ASSERT leaves a test early, so meshes that a test does not free itself are
    // still cleared before the next one starts.
    void TearDown() override { Global::ClearWorld(1, 0, 1); }
};

TEST_F(MD2Test, FramesWindingAndTextureCoordinates) {
    struct Case {
        int frames;
        int anim;
    };
    // One frame and three frames take different paths: a single keyframe must give anim 0, several
    // give anim 2. The sequence bounds are inclusive, so three frames run from 0 to 2.
    for (const Case c : {Case{1, 0}, Case{3, 2}}) {
        SCOPED_TRACE(c.frames);
        Mesh* m = Read(w::Write(w::Quad(c.frames)));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->anim, c.anim);
        EXPECT_EQ(m->anim_seqs_first[0], 0);
        EXPECT_EQ(m->anim_seqs_last[0], c.frames - 1);
        EXPECT_EQ(m->no_surfs, -1);
        ASSERT_EQ(m->surf_list.size(), 1u);
        ASSERT_EQ(m->anim_surf_list.size(), 1u);
        const Surface* s = m->surf_list[0];
        const Surface* a = m->anim_surf_list[0];
        EXPECT_EQ(s->no_verts, 4);
        EXPECT_EQ(a->no_verts, 4);
        // Every keyframe one after the other: frame k moves x by k.
        ASSERT_EQ(s->vert_coords.size(), static_cast<std::size_t>(c.frames) * 4 * 3);
        for (int k = 0; k < c.frames; ++k) {
            // A frame takes 4 vertices of 3 floats, so frame k starts at float k * 12, and + 3 is
            // the x of vertex 1. For k = 2 that is float 27, expected to be 1 + 2 = 3.
            EXPECT_FLOAT_EQ(s->vert_coords[static_cast<std::size_t>(k) * 12 + 3], 1.0f + k) << k;
            // Packed z 2 at scale 0.5 is 1, stored negated.
            EXPECT_FLOAT_EQ(s->vert_coords[static_cast<std::size_t>(k) * 12 + 2], -1.0f) << k;
        }
        // One entry per keyframe, the last holding the number of the last frame: 0 for one frame,
        // 2 for three.
        EXPECT_EQ(a->vert_weight4.size(), static_cast<std::size_t>(c.frames));
        EXPECT_FLOAT_EQ(a->vert_weight4.back(), static_cast<float>(c.frames - 1));
        // The accessor turns the stored sign back, so -1 in vert_coords reads as 1 here. Code that
        // goes to the array directly has to allow for the negation.
        EXPECT_FLOAT_EQ(s->VertexZ(0), 1.0f);
        // The file's (0, 1, 2) is added as (2, 1, 0).
        ASSERT_EQ(s->no_tris, 2);
        EXPECT_EQ(s->TriangleVertex(0, 0), 2);
        EXPECT_EQ(s->TriangleVertex(0, 2), 0);
        // (256, 128) on a 256 x 128 skin is (1, 1).
        EXPECT_FLOAT_EQ(s->VertexU(2, 0), 1.0f);
        EXPECT_FLOAT_EQ(s->VertexV(2, 0), 1.0f);
        EXPECT_FLOAT_EQ(s->VertexU(3, 0), 0.0f);
        EXPECT_FLOAT_EQ(s->VertexV(3, 0), 1.0f);
        // The second case must start from an empty world, and TearDown runs only after the whole
        // loop. Nothing may use m, s or a past this point.
        Global::ClearWorld(1, 0, 1);
    }
}

TEST_F(MD2Test, HalfSkinCoordinatesAndTheLastTriangleWins) {
    w::Model model = w::Quad(1);
    model.st.push_back({128, 64});
    // Texture coordinates are kept per vertex, so a later triangle overwrites what an earlier one
    // set. Entry 4 is the one just added: 128 / 256 and 64 / 128 both give 0.5. Vertex 2 is not
    // named here and keeps its 1.0.
    model.tris.push_back({{3, 1, 0}, {4, 4, 4}}); // re-maps vertices 3, 1 and 0
    Mesh* m = Read(w::Write(model));
    ASSERT_NE(m, nullptr);
    const Surface* s = m->surf_list[0];
    for (int v : {0, 1, 3}) {
        EXPECT_FLOAT_EQ(s->VertexU(v, 0), 0.5f) << v;
        EXPECT_FLOAT_EQ(s->VertexV(v, 0), 0.5f) << v;
    }
    EXPECT_FLOAT_EQ(s->VertexU(2, 0), 1.0f);
}

TEST_F(MD2Test, NormalsComeFromThePublishedTable) {
    w::Model model;
    model.st = {{0, 0}};
    w::Frame f;
    // Vertex i carries normal number i, so one frame reads back the whole table, 0 to 161, and the
    // first number past it, 162.
    for (int i = 0; i <= 163; ++i) f.verts.push_back({0, 0, 0, static_cast<uint8_t>(std::min(i, 255))});
    // The last vertex, 163, carries 255 instead, the highest number a byte can hold.
    f.verts.back()[3] = 255;
    model.frames = {f};
    Mesh* m = Read(w::Write(model));
    ASSERT_NE(m, nullptr);
    const Surface* s = m->surf_list[0];
    // 162 distinct unit directions, the points of a four-times subdivided icosahedron.
    std::set<std::tuple<int, int, int>> seen;
    for (int i = 0; i < 162; ++i) {
        const float x = s->VertexNX(i), y = s->VertexNY(i), z = s->VertexNZ(i);
        EXPECT_NEAR(x * x + y * y + z * z, 1.0f, 1e-5f) << i;
        // Rounding to four decimals makes integer keys, so the set tells directions apart without
        // comparing floats exactly: -0.525731 becomes -5257.
        seen.insert({int(std::lround(x * 1e4)), int(std::lround(y * 1e4)), int(std::lround(z * 1e4))});
    }
    EXPECT_EQ(seen.size(), 162u);
    // The index is a vertex number. Vertices 162 and 163 hold normal numbers 162 and 255, both
    // past the table, and must get a zero normal rather than a read out of bounds.
    const struct {
        int index;
        float x, y, z;
    } entries[] = {{0, -0.525731f, 0, 0.850651f},
                   {5, 0, 0, 1},
                   {150, -0.864188f, -0.442863f, -0.238856f},
                   {161, -0.688191f, -0.587785f, -0.425325f},
                   {162, 0, 0, 0},
                   {163, 0, 0, 0}};
    for (const auto& e : entries) {
        EXPECT_FLOAT_EQ(s->VertexNX(e.index), e.x) << e.index;
        EXPECT_FLOAT_EQ(s->VertexNY(e.index), e.y) << e.index;
        EXPECT_FLOAT_EQ(s->VertexNZ(e.index), e.z) << e.index;
    }
}

TEST_F(MD2Test, VertexAnimationBlendsTheKeyframes) {
    Mesh* m = Read(w::Write(w::Quad(3)));
    ASSERT_NE(m, nullptr);
    // Time 1.5 lies halfway between keyframes 1 and 2. Vertex 0 has x 1 and 2 there, giving 1.5;
    // vertex 1 has 2 and 3, giving 2.5. The blend is written to the anim surface, not over the
    // keyframes.
    Animation::AnimateMesh(m, 1.5f, 0, 2);
    const Surface* a = m->anim_surf_list[0];
    EXPECT_FLOAT_EQ(a->vert_coords[0], 1.5f);
    EXPECT_FLOAT_EQ(a->vert_coords[3], 2.5f);
    EXPECT_EQ(m->anim_render, 1);
}

TEST_F(MD2Test, MeshFreesItsSurfacesAndCopiesKeepTheirOwn) {
    Mesh* m = Read(w::Write(w::Quad(2)));
    ASSERT_NE(m, nullptr);
    Mesh* copy = dynamic_cast<Mesh*>(m->CopyEntity(nullptr));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->no_surfs, -1);
    Surface* s = m->surf_list[0];
    ASSERT_NE(copy->surf_list[0], s);
    // This extra reference keeps s alive through FreeEntity, so that its count can still be read.
    // A count of 1 afterwards is this reference alone, and the Release below gives it up.
    Surface::Retain(s);
    m->FreeEntity();
    EXPECT_EQ(s->RefCount(), 1); // the mesh let go of it
    Surface::Release(s);
    // Animating the copy after the original is gone shows that it has its own keyframes: halfway
    // between x 0 and x 1 is 0.5.
    Animation::AnimateMesh(copy, 0.5f, 0, 1);
    EXPECT_FLOAT_EQ(copy->anim_surf_list[0]->vert_coords[0], 0.5f);
}

TEST_F(MD2Test, RefusedFilesCreateNothing) {
    const std::vector<unsigned char> good = w::Write(w::Quad(2));
    // Each variant overwrites one 32-bit value at byte offset `at` in a fresh copy of a good file,
    // so a refusal can only come from that field.
    struct Variant {
        const char* name;
        std::size_t at;
        int32_t value;
    };
    const int32_t size = static_cast<int32_t>(good.size());
    const Variant variants[] = {
        {"magic", 0, 0x32504448},
        {"version", w::kVersion, 7},
        {"no frames", w::kFrames, 0},
        {"negative frames", w::kFrames, -1},
        {"frames past the end", w::kFrames, 3},
        {"no vertices", w::kVertices, 0},
        {"negative vertices", w::kVertices, -4},
        {"too many vertices", w::kVertices, 65537},
        {"negative texture coordinates", w::kTexCoords, -1},
        {"texture coordinates past the end", w::kTexCoords, 0x7fffffff},
        {"triangles past the end", w::kTriangles, 0x40000000},
        {"texture coordinate table past the end", w::kOfsTexCoords, size - 4},
        {"triangle table before the file", w::kOfsTriangles, -12},
        {"frame table past the end", w::kOfsFrames, size},
        {"frame table offset overflowing 32 bits", w::kOfsFrames, 0x7fffffff},
    };
    // Counts taken before any bad read. A refused file must leave both as they were, so a mesh
    // made before the failure was noticed would show up here.
    const std::size_t listed = Entity::entity_list.size();
    const std::size_t roots = Global::root_ent ? Global::root_ent->child_list.size() : 0;
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        std::vector<unsigned char> bytes = good;
        w::PutInt(bytes, v.at, v.value);
        EXPECT_EQ(Read(bytes), nullptr);
        EXPECT_EQ(Entity::entity_list.size(), listed);
        if (Global::root_ent) {
            EXPECT_EQ(Global::root_ent->child_list.size(), roots);
        }
    }
    // The cuts are an empty file, whose data pointer may be null, one byte less than the 68-byte
    // header, and one byte less than the whole file.
    for (std::size_t cut : {std::size_t(0), std::size_t(67), good.size() - 1}) {
        SCOPED_TRACE(cut);
        const std::vector<unsigned char> part(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_EQ(Read(part), nullptr);
        EXPECT_EQ(Entity::entity_list.size(), listed);
    }
}

TEST_F(MD2Test, BadTrianglesAreSkippedAndAZeroSkinGivesZeroCoordinates) {
    w::Model model = w::Quad(1);
    // With no width to divide by, u must come out as 0. The height is unchanged, so v of vertex 2
    // is still 128 / 128 = 1.
    model.skin_width = 0;
    model.tris.push_back({{0, 1, 4}, {0, 1, 2}});  // vertex past the frame
    model.tris.push_back({{0, 1, -1}, {0, 1, 2}}); // negative vertex
    model.tris.push_back({{0, 1, 2}, {0, 1, 4}});  // texture coordinate past the table
    model.tris.push_back({{0, 1, 2}, {-3, 1, 2}});
    Mesh* m = Read(w::Write(model));
    ASSERT_NE(m, nullptr);
    const Surface* s = m->surf_list[0];
    // A bad index drops its own triangle and not the file: the four added above go, the quad's two
    // stay.
    EXPECT_EQ(s->no_tris, 2);
    EXPECT_FLOAT_EQ(s->VertexU(2, 0), 0.0f);
    EXPECT_FLOAT_EQ(s->VertexV(2, 0), 1.0f);
}

TEST_F(MD2Test, ManyTrianglesKeepEveryIndexBelowTheVertexCount) {
    w::Model model;
    model.st = {{0, 0}};
    w::Frame f;
    f.verts.assign(65536, {1, 2, 3, 0});
    model.frames = {f};
    // Indices are signed 16-bit in the file: those from 32,768 on read as negative and are skipped.
    for (int i = 0; i < 22000; ++i) {
        // 32766 is a multiple of 3, so a runs 0, 3, ... 32763 and a + 2 is at most 32765, within a
        // signed 16-bit value. From i = 10922 on the triangles repeat, and the repeats must be
        // kept too.
        const int16_t a = static_cast<int16_t>(i * 3 % 32766);
        model.tris.push_back({{a, static_cast<int16_t>(a + 1), static_cast<int16_t>(a + 2)}, {0, 0, 0}});
    }
    Mesh* m = Read(w::Write(model));
    ASSERT_NE(m, nullptr);
    const Surface* s = m->surf_list[0];
    EXPECT_EQ(s->no_verts, 65536);
    EXPECT_EQ(s->no_tris, 22000);
    for (uint16_t i : s->tris) ASSERT_LT(int(i), s->no_verts);
}

TEST_F(MD2Test, LoadsFromAFileWithoutTouchingTheSearchDirectory) {
    const std::string path = Path("quad.md2");
    ASSERT_TRUE(w::Save(path, w::Write(w::Quad(2))));
    // A value the loader would have no reason to set, so any change to the global shows in the
    // check below.
    resource_directory = "elsewhere";
    Mesh* parent = Mesh::CreateMesh();
    Mesh* m = LoadMD2(path, parent);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->parent, parent);
    // Giving a parent must not list the mesh a second time.
    EXPECT_EQ(std::count(Entity::entity_list.begin(), Entity::entity_list.end(), m), 1);
    EXPECT_EQ(resource_directory, "elsewhere");
    EXPECT_EQ(LoadMD2(Path("missing.md2"), nullptr), nullptr);
    // The directory is global, so it is emptied here to keep "elsewhere" from reaching later
    // tests.
    resource_directory.clear();
}

} // namespace

namespace {

TEST_F(MD2Test, LoadAnimMeshReachesTheReaderByTheExactExtension) {
    const std::vector<unsigned char> bytes = w::Write(w::Quad(2));
    // Both files get the same bytes, so only the case of the extension can make the two loads
    // differ.
    const std::string lower = Path("model.md2"), upper = Path("model.MD2");
    ASSERT_TRUE(w::Save(lower, bytes));
    ASSERT_TRUE(w::Save(upper, bytes));
    Mesh* m = Mesh::LoadAnimMesh(lower);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->anim, 2);
    EXPECT_EQ(Mesh::LoadAnimMesh(upper), nullptr); // read as B3D
}

} // namespace

namespace {

TEST_F(MD2Test, LoadMeshGivesAStaticMeshOfTheFirstFrame) {
    const std::string path = Path("static.md2");
    ASSERT_TRUE(w::Save(path, w::Write(w::Quad(3))));
    Mesh* m = Mesh::LoadMesh(path);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->anim, 0);
    ASSERT_EQ(m->CountSurfaces(), 1);
    // GetSurface counts from 1, while surf_list is indexed from 0.
    const Surface* s = m->GetSurface(1);
    EXPECT_EQ(s->no_verts, 4);
    EXPECT_EQ(s->no_tris, 2);
    EXPECT_EQ(s->vert_coords.size(), 12u); // frame 0 only
    // Frame 0 spans 0..1 on x and y at z 1 (packed 0..2 at scale 0.5); later frames move along x.
    m->GetBounds();
    EXPECT_FLOAT_EQ(m->min_x, 0.0f);
    // Had the later keyframes been counted, frame 2 would push this to 3.
    EXPECT_FLOAT_EQ(m->max_x, 1.0f);
    EXPECT_FLOAT_EQ(m->max_y, 1.0f);
    // Bounds use z as the accessors give it, 1, and not the stored -1.
    EXPECT_FLOAT_EQ(m->min_z, 1.0f);
    EXPECT_FLOAT_EQ(s->VertexU(1, 0), 1.0f);
    EXPECT_FLOAT_EQ(s->VertexNZ(0), 1.0f); // table entry 5 is (0, 0, 1)
    EXPECT_EQ(std::count(Entity::entity_list.begin(), Entity::entity_list.end(), m), 1);
}

} // namespace
