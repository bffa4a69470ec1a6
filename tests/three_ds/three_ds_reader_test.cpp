// The 3DS reader on well-formed files from the test writer: objects become surfaces, faces named
// by a material move to surfaces painted with it, colours, mapping coordinates, texture maps, and
// the main-chunk check that refuses a file of the wrong size.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "three_ds_fixture.h"

namespace three_ds_test {
namespace {

// What one surface of the mesh must look like. The colours default to white, so rows for faces
// that stay with their object give no colour.
struct SurfaceExpect {
    int tris, verts;
    std::string brush_name;
    float red = 1, green = 1, blue = 1;
};

// One row of the table: a model to write and read back, and the surfaces it must give. They are
// listed in GetSurface order, where the object's own surface comes before those its materials
// made, and the materials follow the order of the object's face lists.
struct Case {
    const char* name;
    w::Model model;
    std::vector<SurfaceExpect> surfaces;
};

// The scale of r, g and b depends on as_floats: 0 to 255 when it is false, 0 to 1 when it is true.
w::Material Named(const std::string& name, float r, float g, float b, bool as_floats) {
    w::Material m;
    m.name = name;
    m.r = r, m.g = g, m.b = b;
    m.float_colour = as_floats;
    return m;
}

w::Model Objects(std::vector<w::Material> materials, std::vector<w::Object> objects) {
    w::Model model;
    model.materials = std::move(materials);
    model.objects = std::move(objects);
    return model;
}

// Works on its own copy of the object and replaces whatever face lists it had, rather than adding
// to them.
w::Object WithFaceMaterials(w::Object o, std::vector<w::FaceMaterial> fms) {
    o.face_materials = std::move(fms);
    return o;
}

std::vector<Case> Cases() {
    // NaN fails every ordered comparison, so a clamp has to be written with it in mind; the table
    // expects it to end as 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A square has 4 vertices and 2 faces. An object surface keeps all 4 vertices even when a face
    // leaves it, while a material surface gets three new ones per face, so two moved faces give 6.
    // Float colours become bytes first: 0.5 is 127.5 of 255 and is cut to 127, which the brush
    // holds as 127 / 255.
    return {
        {"two objects give two surfaces",
         Objects({}, {w::Square("a", 0, 0, 0), w::Square("b", 5, 0, 0)}),
         {{2, 4, ""}, {2, 4, ""}}},
        {"all faces moved leave no object surface",
         Objects({Named("red", 255, 0, 0, false)},
                 {WithFaceMaterials(w::Square("a", 0, 0, 0), {{"red", {0, 1}}})}),
         {{2, 6, "red", 1, 0, 0}}},
        {"one face moved, one stays",
         Objects({Named("red", 255, 0, 0, false)},
                 {WithFaceMaterials(w::Square("a", 0, 0, 0), {{"red", {1}}})}),
         {{1, 4, ""}, {1, 3, "red", 1, 0, 0}}},
        {"a material nobody has leaves the faces",
         Objects({Named("red", 255, 0, 0, false)},
                 {WithFaceMaterials(w::Square("a", 0, 0, 0), {{"blue", {0, 1}}})}),
         {{2, 4, ""}}},
        {"byte colour",
         Objects({Named("c", 255, 128, 0, false)},
                 {WithFaceMaterials(w::Square("a", 0, 0, 0), {{"c", {0, 1}}})}),
         {{2, 6, "c", 1, 128 / 255.0f, 0}}},
        {"float colour truncates to bytes",
         Objects({Named("c", 0.5f, 1.0f, 0, true)},
                 {WithFaceMaterials(w::Square("a", 0, 0, 0), {{"c", {0, 1}}})}),
         {{2, 6, "c", 127 / 255.0f, 1, 0}}},
        {"float colour out of range or NaN is clamped",
         Objects({Named("c", 2.0f, -1.0f, nan, true)},
                 {WithFaceMaterials(w::Square("a", 0, 0, 0), {{"c", {0, 1}}})}),
         {{2, 6, "c", 1, 0, 0}}},
        {"the first of two materials of one name",
         Objects({Named("c", 255, 0, 0, false), Named("c", 0, 0, 255, false)},
                 {WithFaceMaterials(w::Square("a", 0, 0, 0), {{"c", {0, 1}}})}),
         {{2, 6, "c", 1, 0, 0}}},
        {"two materials on one object",
         Objects({Named("r", 255, 0, 0, false), Named("g", 0, 255, 0, false)},
                 {WithFaceMaterials(w::Square("a", 0, 0, 0), {{"r", {0}}, {"g", {1}}})}),
         {{1, 3, "r", 1, 0, 0}, {1, 3, "g", 0, 1, 0}}},
    };
}

TEST_F(ThreeDSTest, ObjectsMaterialsAndColours) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Mesh* m = Read(c.model);
        ASSERT_NE(m, nullptr);
        // Has to be an ASSERT: with fewer surfaces than expected, the loop below would ask for
        // ones that do not exist.
        ASSERT_EQ(m->CountSurfaces(), static_cast<int>(c.surfaces.size()));
        for (std::size_t i = 0; i < c.surfaces.size(); ++i) {
            SCOPED_TRACE(i);
            // GetSurface counts from 1, the table from 0.
            const Surface* s = m->GetSurface(static_cast<int>(i) + 1);
            const SurfaceExpect& e = c.surfaces[i];
            EXPECT_EQ(s->no_tris, e.tris);
            EXPECT_EQ(s->no_verts, e.verts);
            EXPECT_EQ(s->brush->name, e.brush_name);
            EXPECT_FLOAT_EQ(s->brush->red, e.red);
            EXPECT_FLOAT_EQ(s->brush->green, e.green);
            EXPECT_FLOAT_EQ(s->brush->blue, e.blue);
        }
        ExpectIndicesInRange(m);
        // Frees this row's mesh so that the next row starts with an empty scene; m must not be
        // used after it.
        Global::ClearWorld(1, 0, 1);
    }
}

TEST_F(ThreeDSTest, PositionsMappingAndNormals) {
    w::Object a = w::Square("a", 0, 0, 0);
    // Pairs of u and v, one for each corner. Corner 0 gets (0.25, 0.75), two different values, so
    // that swapped or unflipped coordinates show.
    a.uv = {0.25f, 0.75f, 1, 0, 1, 1, 0, 1};
    // Only face 1 is handed to the material, so b keeps a surface of its own and the mesh has
    // three: a, b and the material's.
    w::Object b = WithFaceMaterials(w::Square("b", 5, 0, 2), {{"m", {1}}});
    Mesh* m = Read(Objects({Named("m", 255, 255, 255, false)}, {a, b}));
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->CountSurfaces(), 3);
    const Surface* sa = m->GetSurface(1);
    // The file's v is flipped into both sets.
    EXPECT_FLOAT_EQ(sa->VertexU(0, 0), 0.25f);
    // The flip is a change of sign, not 1 - v, which would give 0.25 here.
    EXPECT_FLOAT_EQ(sa->VertexV(0, 0), -0.75f);
    EXPECT_FLOAT_EQ(sa->VertexU(0, 1), 0.25f);
    EXPECT_FLOAT_EQ(sa->VertexV(0, 1), -0.75f);
    // The file carries no normals: a flat square gets the face normal.
    EXPECT_NEAR(std::fabs(sa->VertexNZ(0)), 1.0f, 1e-5f);
    const Surface* sb = m->GetSurface(2);
    // Corner 1 of the square is one unit along x from its origin at 5. It belongs only to face 0,
    // which stayed.
    EXPECT_FLOAT_EQ(sb->VertexX(1), 6);
    EXPECT_FLOAT_EQ(sb->VertexZ(1), 2);
    // The moved face (0, 2, 3) copies its corners in order, with their mapping.
    const Surface* mat = m->GetSurface(3);
    ASSERT_EQ(mat->no_verts, 3);
    // Each row is x, y, u, v for one corner. The middle one is the square's corner 2 at (5 + 1,
    // 1), whose mapping (1, 1) reads back as (1, -1).
    const float want[3][4] = {{5, 0, 0, 0}, {6, 1, 1, -1}, {5, 1, 0, -1}};
    for (int k = 0; k < 3; ++k) {
        // Going through the triangle checks the order of its corners, and so its winding, without
        // relying on how the surface numbers its vertices.
        const int v = mat->TriangleVertex(0, k);
        EXPECT_FLOAT_EQ(mat->VertexX(v), want[k][0]) << k;
        EXPECT_FLOAT_EQ(mat->VertexY(v), want[k][1]) << k;
        EXPECT_FLOAT_EQ(mat->VertexU(v, 0), want[k][2]) << k;
        EXPECT_FLOAT_EQ(mat->VertexV(v, 0), want[k][3]) << k;
    }
}

// 22,000 faces need 66,000 vertices, more than the 65,536 a 16-bit index can name. One surface
// holds at most 21,845 whole faces, so the material needs a second, and with every face moved the
// object leaves none of its own.
TEST_F(ThreeDSTest, OneMaterialOfManyFacesSplitsBeforeSixteenBitIndicesOverflow) {
    const int quads = 11000; // 22,000 faces, three new vertices each in the material surface
    w::Object strip = w::Strip("strip", quads);
    w::FaceMaterial all{"m", {}};
    for (unsigned f = 0; f < unsigned(2 * quads); ++f) all.faces.push_back(f);
    strip.face_materials = {all};
    Mesh* m = Read(Objects({Named("m", 0, 0, 255, false)}, {strip}));
    ASSERT_NE(m, nullptr);
    ExpectIndicesInRange(m);
    ASSERT_EQ(m->CountSurfaces(), 2);
    int tris = 0;
    for (const Surface* s : m->surf_list) {
        // 65,536 vertices are still allowed, as the highest index is then 65,535.
        EXPECT_LE(s->no_verts, 65536);
        EXPECT_FLOAT_EQ(s->brush->blue, 1);
        tris += s->no_tris;
    }
    // No face may be lost or doubled where the surfaces split.
    EXPECT_EQ(tris, 2 * quads);
}

TEST_F(ThreeDSTest, LoadsFromAFileUnderTheParentAndRefusesAWrongMainLength) {
    const std::vector<unsigned char> bytes = w::Write(Objects({}, {w::Square("a", 0, 0, 0)}));
    const std::string good = Path("good.3ds");
    ASSERT_TRUE(w::Save(good, bytes));
    Mesh* parent = Mesh::CreateMesh();
    Mesh* m = Load3DS(good, parent);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->parent, parent);
    EXPECT_EQ(m->class_name, "Mesh");
    // Being under a parent must neither keep the mesh out of the entity list nor put it there
    // twice.
    EXPECT_EQ(std::count(Entity::entity_list.begin(), Entity::entity_list.end(), m), 1);
    EXPECT_EQ(m->CountSurfaces(), 1);

    std::vector<unsigned char> short_file = bytes;
    // The main chunk still states the full length, now one byte more than the file holds.
    short_file.resize(short_file.size() - 1);
    std::vector<unsigned char> long_length = bytes;
    // The length follows the two-byte chunk id with its lowest byte first, so byte 2 is the one to
    // raise.
    long_length[2] += 1; // main length one past the file
    // Taken after the good load, so it counts the parent and its mesh; a refused file must add no
    // entity to them.
    const std::size_t listed = Entity::entity_list.size();
    for (const auto* variant : {&short_file, &long_length}) {
        const std::string path = Path("bad.3ds");
        ASSERT_TRUE(w::Save(path, *variant));
        EXPECT_EQ(Load3DS(path, nullptr), nullptr);
        EXPECT_EQ(Entity::entity_list.size(), listed);
    }
    EXPECT_EQ(Load3DS(Path("missing.3ds"), nullptr), nullptr);
}

using ThreeDSMapTest = ThreeDSGLTest;

TEST_F(ThreeDSMapTest, MapsGoToSlotsZeroAndOneWithTheirValues) {
    for (const char* name : {"one.ppm", "two.ppm"}) {
        std::FILE* f = std::fopen(Path(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("P6 1 1 255\n", f);
        // The dark channels are 1 rather than 0 because fputs stops at a zero byte, which would
        // cut the pixel short.
        std::fputs(name[0] == 'o' ? "\xff\x01\x01" : "\x01\xff\x01", f);
        std::fclose(f);
    }
    w::Material mat = Named("tex", 255, 255, 255, false);
    // After the name come the u and v scale, the u and v position and the angle. The values all
    // differ, so that a mix-up between fields shows below.
    mat.maps1 = {{Path("one.ppm"), 2, 3, 0.25f, 0.5f, 45}};
    mat.maps2 = {{Path("two.ppm"), 1, 1, 0, 0, 0}};
    Mesh* m = Read(Objects({mat}, {WithFaceMaterials(w::Square("a", 0, 0, 0), {{"tex", {0, 1}}})}));
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->CountSurfaces(), 1);
    // Borrowed from the surface, so it is good only until TearDown clears the world.
    const Brush* b = m->GetSurface(1)->brush.get();
    EXPECT_EQ(b->no_texs, 2);
    ASSERT_NE(b->tex[0], nullptr);
    ASSERT_NE(b->tex[1], nullptr);
    EXPECT_NE(b->tex[0]->file.find("one.ppm"), std::string::npos);
    EXPECT_NE(b->tex[1]->file.find("two.ppm"), std::string::npos);
    // The fixture cleared the texture filters, so this flag cannot have come from one.
    EXPECT_EQ(b->tex[0]->flags & 4, 4); // masked
    EXPECT_FLOAT_EQ(b->tex[0]->u_scale, 2);
    EXPECT_FLOAT_EQ(b->tex[0]->v_scale, 3);
    EXPECT_FLOAT_EQ(b->tex[0]->u_pos, 0.25f);
    EXPECT_FLOAT_EQ(b->tex[0]->v_pos, 0.5f);
    EXPECT_FLOAT_EQ(b->tex[0]->angle, 45);
}

// Map names written where file names ignore case find the one file that matches beside the model;
// two files that differ only in case are not guessed between.
TEST_F(ThreeDSMapTest, UpperCaseMapNamesFindTheOneFileThatMatchesIgnoringCase) {
    const std::string folder = Path("case");
    // Files left by an earlier run could add matches and change the outcome.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // TEST.PPM matches only the first file, IMAGE1.PPM both of the others and neither exactly.
    // This needs a file system that tells case apart; elsewhere the last two names would be one
    // file.
    for (const char* name : {"test.ppm", "Image1.ppm", "image1.PPM"}) {
        std::FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("P6 1 1 255\n\xff\x01\x01", f);
        std::fclose(f);
    }
    w::Material mat = Named("tex", 255, 255, 255, false);
    mat.maps1 = {{"TEST.PPM"}};
    mat.maps2 = {{"IMAGE1.PPM"}};
    // The model has to be loaded from disk here: the map names carry no folder, and bytes read
    // from memory would give none to search.
    const std::string model = folder + "/model.3ds";
    ASSERT_TRUE(w::Save(
        model, w::Write(Objects({mat}, {WithFaceMaterials(w::Square("a", 0, 0, 0), {{"tex", {0, 1}}})}))));
    ::testing::internal::CaptureStdout();
    Mesh* m = Load3DS(model, nullptr);
    ::testing::internal::GetCapturedStdout();
    // Checked only once the capture has ended, so that a failure returning from here does not
    // leave stdout redirected.
    ASSERT_NE(m, nullptr);
    const Brush* b = m->GetSurface(1)->brush.get();
    ASSERT_NE(b->tex[0], nullptr);
    // The texture holds the name as it is on disk, not as the model spells it.
    EXPECT_EQ(b->tex[0]->file, folder + "/test.ppm");
    EXPECT_EQ(b->tex[0]->width, 1);
    // The undecided name still puts a texture in slot 1, so users of the slot find no null there.
    ASSERT_NE(b->tex[1], nullptr);
    EXPECT_EQ(b->tex[1]->file, "");
}

} // namespace
} // namespace three_ds_test

namespace three_ds_test {
namespace {

TEST_F(ThreeDSTest, LoadMeshAndLoadAnimMeshReachTheReaderByTheExactExtension) {
    const std::vector<unsigned char> bytes = w::Write(Objects({}, {w::Square("a", 0, 0, 0)}));
    const std::string lower = Path("model.3ds"), upper = Path("model.3DS");
    // Both files hold the same bytes, so only the extension can make the results differ.
    ASSERT_TRUE(w::Save(lower, bytes));
    ASSERT_TRUE(w::Save(upper, bytes));
    // Both loads run before the first pass of the loop, so the two meshes are in the scene
    // together.
    for (Mesh* m : {Mesh::LoadMesh(lower), Mesh::LoadAnimMesh(lower)}) {
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->CountSurfaces(), 1);
    }
    // Upper case goes to the B3D reader, which finds no node in these bytes.
    EXPECT_EQ(Mesh::LoadMesh(upper), nullptr);
    EXPECT_EQ(Mesh::LoadAnimMesh(upper), nullptr);
}

} // namespace
} // namespace three_ds_test
