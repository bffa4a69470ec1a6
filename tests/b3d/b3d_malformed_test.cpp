// The B3D reader on broken and hostile files: truncation at every byte, indices outside the
// vertices, nesting past the reader's depth, unknown tags, chunks out of place, counts that no
// file could hold; also how the four bone influences of a vertex are kept.
#include <algorithm>
#include <climits>
#include <cmath>

#include "b3d_fixture.h"
#include "core/animation.h"
#include "core/animation_keys.h"

namespace b3dtest {
namespace {

using b3dwriter::ChunkWriter;
using b3dwriter::Model;
using b3dwriter::Node;

// A file that uses every chunk: brushes, a mesh with two TRIS chunks, bones with keys, siblings.
Model Everything() {
    Model model = b3dwriter::BonedStrip(8, 3, 6);
    model.brushes.resize(2);
    model.brushes[1].name = "second";
    Node& root = model.nodes[0];
    root.mesh.tris.push_back({1, {{0, 2, 3}}});
    root.children.push_back(b3dwriter::TriangleNode("side", 1, 0, 0));
    model.nodes.push_back(b3dwriter::TriangleNode("second top", 0, 0, 1));
    return model;
}

std::size_t Listed() { return Entity::entity_list.size(); }

using MalformedTest = B3DTest;

TEST_F(MalformedTest, EveryTruncationEndsTheReadCleanly) {
    const std::vector<unsigned char> whole = b3dwriter::Write(Everything());
    for (std::size_t n = 0; n <= whole.size(); ++n) {
        const std::vector<unsigned char> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        std::vector<Entity*> made = Read(part);
        // Every bone listed once, in the entity list and in the mesh's bone list.
        for (Entity* e : Entity::entity_list)
            ASSERT_EQ(std::count(Entity::entity_list.begin(), Entity::entity_list.end(), e), 1) << n;
        if (Mesh* m = made.empty() ? nullptr : dynamic_cast<Mesh*>(made.front())) {
            for (const Surface* s : m->surf_list) {
                ASSERT_LE(s->vert_coords.size(), static_cast<std::size_t>(s->no_verts) * 3) << n;
                for (int t = 0; t < s->no_tris; ++t)
                    for (int c = 0; c < 3; ++c) ASSERT_LT(s->TriangleVertex(t, c), s->no_verts) << n;
            }
            Animation::AnimateMesh(m, 3, 0, 6);
        }
        Global::ClearWorld(1, 0, 0);
    }
}

TEST_F(MalformedTest, FileCutInsideTheVerticesKeepsTheMesh) {
    Model model = b3dwriter::Hierarchy();
    model.nodes[0].children.clear();
    std::vector<unsigned char> bytes = b3dwriter::Write(model);
    // The VRTS records are 8 floats each (position, normal, two UVs); cut one and a half off the
    // end of the vertex list, which is followed by one TRIS chunk of 3 ints and a 4-byte id.
    const std::size_t tris = 8 + 4 + 12;
    bytes.resize(bytes.size() - tris - 48);
    std::vector<Entity*> made = Read(bytes);
    ASSERT_EQ(made.size(), 1u);
    Mesh* m = dynamic_cast<Mesh*>(made[0]);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->CountSurfaces(), 0); // the TRIS chunk is gone with the cut
}

TEST_F(MalformedTest, TrianglesOutsideTheVerticesAreDropped) {
    Model model;
    Node n = b3dwriter::TriangleNode("m", 0, 0, 0);
    b3dwriter::Vertex extra;
    n.mesh.vertices.push_back(extra); // 4 vertices
    n.mesh.tris = {{-1, {{0, 1, 2}, {-1, 0, 1}, {0, 1, 4}, {0, 1, 100000}, {INT_MIN, 0, 1}, {3, 2, 1}}}};
    model.nodes.push_back(n);
    Mesh* m = ReadMesh(model);
    ASSERT_NE(m, nullptr);
    const Surface* s = m->GetSurface(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->no_tris, 2);
    EXPECT_EQ(s->vmin, 0);
    EXPECT_EQ(s->vmax, 3);
    EXPECT_EQ(s->no_verts, 4);
}

TEST_F(MalformedTest, TrimmingDropsTrianglesOutsideTheKeptRange) {
    const SurfacePtr held(new Surface());
    Surface& s = *held;
    for (int i = 0; i < 6; ++i) s.AddVertex(float(i), 0, 0);
    s.AddTriangle(2, 3, 4);
    s.AddTriangle(0, 1, 5);
    s.vmin = 2, s.vmax = 4; // the second triangle lies outside
    TrimSurface(&s);
    EXPECT_EQ(s.no_verts, 3);
    EXPECT_EQ(s.no_tris, 1);
    EXPECT_EQ(s.TriangleVertex(0, 0), 0);
    EXPECT_EQ(s.TriangleVertex(0, 2), 2);
    EXPECT_FLOAT_EQ(s.VertexX(0), 2);
    // A range that names vertices the surface lacks leaves it alone.
    s.vmax = 10;
    TrimSurface(&s);
    EXPECT_EQ(s.no_verts, 3);
}

Model Nested(int depth) {
    Model model;
    Node deepest = b3dwriter::TriangleNode("deepest", 0, 0, 0);
    for (int i = 1; i < depth; ++i) {
        Node up;
        up.name = "level" + std::to_string(depth - i);
        up.children.push_back(deepest);
        deepest = up;
    }
    model.nodes.push_back(deepest);
    return model;
}

TEST_F(MalformedTest, NestingDeeperThanTheReaderFollowsIsRefused) {
    const struct {
        int depth;
        bool read;
    } cases[] = {{1, true}, {99, true}, {100, true}, {101, false}, {150, false}};
    for (const auto& c : cases) {
        const std::size_t before = Listed();
        std::vector<Entity*> made = Read(Nested(c.depth));
        EXPECT_EQ(!made.empty(), c.read) << c.depth;
        if (c.read) {
            EXPECT_EQ(Listed(), before + static_cast<std::size_t>(c.depth)) << c.depth;
        } else {
            EXPECT_EQ(Listed(), before) << c.depth;
            EXPECT_TRUE(Global::root_ent->child_list.empty()) << c.depth;
        }
        Global::ClearWorld(1, 0, 0);
    }
}

// Replaces the first occurrence of a four-character tag.
std::vector<unsigned char> Retag(std::vector<unsigned char> bytes, const char* from, const char* to) {
    auto it = std::search(bytes.begin(), bytes.end(), from, from + 4);
    if (it != bytes.end()) std::copy(to, to + 4, it);
    return bytes;
}

TEST_F(MalformedTest, UnknownTagsAreScannedOver) {
    Model model;
    model.nodes.push_back(b3dwriter::TriangleNode("m", 0, 0, 0));
    const std::vector<unsigned char> bytes = b3dwriter::Write(model);

    // No MESH: the node makes no entity and the TRIS that follow have no mesh to go to.
    EXPECT_TRUE(Read(Retag(bytes, "MESH", "MESX")).empty());
    EXPECT_TRUE(Entity::entity_list.empty());

    // No TRIS: the mesh has its vertices read and no surface.
    std::vector<Entity*> made = Read(Retag(bytes, "TRIS", "TRIX"));
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(static_cast<Mesh*>(made[0])->CountSurfaces(), 0);

    // A known but unhandled chunk before the node changes nothing.
    ChunkWriter w;
    w.Begin("BB3D");
    w.Int(1);
    w.Begin("PHYS");
    w.Int(7);
    w.End();
    w.End();
    std::vector<unsigned char> phys = w.Data();
    phys.insert(phys.end(), bytes.begin() + 12, bytes.end());
    made = Read(phys);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(static_cast<Mesh*>(made[0])->CountSurfaces(), 1);
}

TEST_F(MalformedTest, TrisWithoutMeshOrVerticesIsSkipped) {
    ChunkWriter w;
    w.Begin("BB3D");
    w.Int(1);
    w.Begin("NODE");
    w.String("n");
    for (int i = 0; i < 10; ++i) w.Float(i == 6 ? 1.0f : 0.0f);
    w.Begin("TRIS"); // neither MESH nor VRTS before it
    w.Int(-1);
    w.Int(0), w.Int(1), w.Int(2);
    w.End();
    w.Begin("MESH");
    w.Int(-1);
    w.Begin("TRIS"); // a MESH, still no VRTS
    w.Int(-1);
    w.Int(0), w.Int(1), w.Int(2);
    w.End();
    w.End();
    w.End();
    w.End();
    std::vector<Entity*> made = Read(w.Data());
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(static_cast<Mesh*>(made[0])->CountSurfaces(), 0);
}

TEST_F(MalformedTest, KeysOfANodeWithoutBoneTouchNoBone) {
    Model model = b3dwriter::BonedStrip(8, 1, 4);
    Node stray;
    stray.name = "stray";
    b3dwriter::KeysDef keys;
    keys.flags = 1;
    b3dwriter::Key k;
    k.frame = 2;
    k.position[0] = 9;
    keys.keys = {k};
    stray.keys = {keys};
    model.nodes[0].children[0].children.push_back(stray);
    Mesh* m = ReadMesh(model);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->bones.size(), 1u);
    Bone* bone = m->bones[0];
    EXPECT_EQ(bone->keys->flags[2], 0);
    EXPECT_FLOAT_EQ(bone->keys->px[2], 0);
    EXPECT_EQ(std::count(Entity::entity_list.begin(), Entity::entity_list.end(), bone), 1);
}

TEST_F(MalformedTest, KeysOutsideTheFramesAndWeightsWithoutAnimationAreIgnored) {
    Model model = b3dwriter::BonedStrip(8, 1, 4);
    Node& bone = model.nodes[0].children[0];
    b3dwriter::KeysDef keys;
    keys.flags = 1;
    for (int frame : {-1, 5, 1000, INT_MIN, 2}) {
        b3dwriter::Key k;
        k.frame = frame;
        k.position[0] = 9;
        keys.keys.push_back(k);
    }
    bone.keys.push_back(keys);
    Mesh* m = ReadMesh(model);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->bones.size(), 1u);
    const AnimationKeys& read = *m->bones[0]->keys;
    ASSERT_EQ(read.flags.size(), 5u);
    EXPECT_EQ(read.flags[2], 1);
    EXPECT_FLOAT_EQ(read.px[2], 9);
    EXPECT_EQ(read.flags[4], 5); // the strip's own key, untouched
    EXPECT_FLOAT_EQ(read.px[4], 0);

    // Without an ANIM chunk there are no animation surfaces to weight: the bone stays unused.
    model.nodes[0].has_anim = false;
    m = ReadMesh(model);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->anim, 0);
    EXPECT_TRUE(m->anim_surf_list.empty());
    ASSERT_EQ(m->bones.size(), 1u);
    EXPECT_NE(m->bones[0], nullptr);
}

TEST_F(MalformedTest, AnimFrameCountsOutsideReason) {
    const struct {
        int frames;
        int expect_last;
    } cases[] = {{-5, 0}, {0, 0}, {3, 3}};
    for (const auto& c : cases) {
        Model model = b3dwriter::BonedStrip(4, 1, c.frames);
        Mesh* m = ReadMesh(model);
        ASSERT_NE(m, nullptr) << c.frames;
        EXPECT_EQ(m->anim_seqs_last[0], c.expect_last) << c.frames;
        ASSERT_EQ(m->bones.size(), 1u);
        EXPECT_EQ(m->bones[0]->keys->flags.size(), static_cast<std::size_t>(c.expect_last) + 1) << c.frames;
        Animation::AnimateMesh(m, 1, 0, c.expect_last);
        Global::ClearWorld(1, 0, 0);
    }
    // A count no animation has: the keys stay a sane size instead of exhausting memory.
    Mesh* m = ReadMesh(b3dwriter::BonedStrip(4, 2, INT_MAX));
    ASSERT_NE(m, nullptr);
    const AnimationKeys& keys = *m->bones[1]->keys;
    EXPECT_LT(keys.frames, 1 << 20);
    EXPECT_EQ(keys.flags.size(), static_cast<std::size_t>(keys.frames) + 1);
    EXPECT_EQ(m->anim_seqs_last[0], keys.frames);
}

TEST_F(MalformedTest, ASecondTopLevelNodeJoinsTheCallersParent) {
    Model model;
    model.nodes = {b3dwriter::TriangleNode("one", 0, 0, 0), b3dwriter::TriangleNode("two", 0, 0, 0)};
    Mesh* holder = Mesh::CreateMesh();
    std::vector<Entity*> made = Read(model, holder);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1]->name, "two");
    EXPECT_EQ(made[0]->parent, holder);
    EXPECT_EQ(made[1]->parent, holder);
    EXPECT_EQ(holder->CountChildren(), 2);
}

TEST_F(MalformedTest, BrushRecordsKeepEightTexturesAndStayInStep) {
    Model model;
    model.brush_texs = 10;
    model.brushes.resize(2);
    model.brushes[0].name = "first";
    model.brushes[1].name = "second";
    model.brushes[1].red = 0.5f;
    Node n = b3dwriter::TriangleNode("m", 0, 0, 0);
    n.mesh.tris[0].brush = 1;
    model.nodes.push_back(n);
    Mesh* m = ReadMesh(model);
    ASSERT_NE(m, nullptr);
    const Brush* b = m->GetSurface(1)->brush.get();
    EXPECT_EQ(b->name, "second");
    EXPECT_FLOAT_EQ(b->red, 0.5f);
    EXPECT_EQ(b->no_texs, 8);
}

TEST_F(MalformedTest, IdsOutsideTheirTablesMeanNone) {
    Model model;
    model.brushes.resize(1);
    model.brushes[0].name = "only";
    model.brushes[0].textures = {5}; // no texture table at all
    Node n = b3dwriter::TriangleNode("m", 0, 0, 0);
    n.mesh.brush = 7;
    n.mesh.tris[0].brush = 3;
    model.nodes.push_back(n);
    Mesh* m = ReadMesh(model);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->brush.name, "");
    EXPECT_EQ(m->GetSurface(1)->brush->name, "");
}

TEST_F(MalformedTest, CountsNoFileCouldHoldEndTheRead) {
    const auto file = [](const char* tag, std::initializer_list<int32_t> ints) {
        ChunkWriter w;
        w.Begin("BB3D");
        w.Int(1);
        w.Begin("NODE");
        w.String("n");
        for (int i = 0; i < 10; ++i) w.Float(i == 6 ? 1.0f : 0.0f);
        w.Begin("MESH");
        w.Int(-1);
        w.Begin(tag);
        for (int32_t v : ints) w.Int(v);
        for (int i = 0; i < 64; ++i) w.Float(1.0f);
        w.End();
        w.End();
        w.End();
        w.End();
        return w.Data();
    };
    // VRTS with a huge number of texture coordinate floats per vertex.
    std::vector<Entity*> made = Read(file("VRTS", {0, INT_MAX, INT_MAX}));
    ASSERT_EQ(made.size(), 1u);
    // Many texture coordinate sets of no floats each read nothing, and quickly.
    made = Read(file("VRTS", {0, INT_MAX, 0}));
    ASSERT_EQ(made.size(), 1u);
    // Negative counts count as none.
    made = Read(file("VRTS", {1, -4, -4}));
    ASSERT_EQ(made.size(), 1u);
    // BRUS with more texture ids per record than the file holds.
    ChunkWriter w;
    w.Begin("BB3D");
    w.Int(1);
    w.Begin("BRUS");
    w.Int(INT_MAX);
    w.String("b");
    w.End();
    w.End();
    EXPECT_TRUE(Read(w.Data()).empty());
    // Zero-length and absurd chunk lengths.
    std::vector<unsigned char> bytes = b3dwriter::Write(b3dwriter::Hierarchy());
    for (int32_t len : {0, -1, INT_MAX, INT_MIN}) {
        std::vector<unsigned char> bad = bytes;
        auto it = std::search(bad.begin(), bad.end(), "NODE", "NODE" + 4);
        ASSERT_NE(it, bad.end());
        for (int i = 0; i < 4; ++i)
            it[4 + i] = static_cast<unsigned char>(static_cast<uint32_t>(len) >> (8 * i));
        Read(bad);
        Global::ClearWorld(1, 0, 0);
    }
}

TEST_F(MalformedTest, FourHeaviestInfluencesAreKeptInOrder) {
    Model model;
    Node root = b3dwriter::TriangleNode("m", 0, 0, 0);
    root.has_anim = true;
    root.anim.frames = 1;
    const float weights[] = {0.1f, 0.4f, 0.3f, 0.2f, 0.05f, 0.35f};
    for (float w : weights) {
        Node bone;
        bone.name = "b";
        bone.has_bone = true;
        bone.weights = {{0, w}, {99, w}}; // vertex 99 does not exist
        root.children.push_back(bone);
    }
    model.nodes.push_back(root);
    Mesh* m = ReadMesh(model);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->anim_surf_list.size(), 1u);
    const Surface* a = m->anim_surf_list[0];
    // 0.05 (bone 5) finds four heavier and is dropped; 0.35 (bone 6) pushes 0.1 (bone 1) out.
    EXPECT_EQ(a->vert_bone1_no[0], 2);
    EXPECT_EQ(a->vert_bone2_no[0], 6);
    EXPECT_EQ(a->vert_bone3_no[0], 3);
    EXPECT_EQ(a->vert_bone4_no[0], 4);
    EXPECT_FLOAT_EQ(a->vert_weight1[0], 0.4f);
    EXPECT_FLOAT_EQ(a->vert_weight2[0], 0.35f);
    EXPECT_FLOAT_EQ(a->vert_weight3[0], 0.3f);
    EXPECT_FLOAT_EQ(a->vert_weight4[0], 0.2f);
    EXPECT_EQ(a->vert_bone1_no[1], 0);
    EXPECT_EQ(m->bones.size(), 6u);
}

} // namespace
} // namespace b3dtest
