// The B3D reader on well-formed files: hierarchy and node placement, surfaces and their trimming,
// normals and colours, bone weights, the rest pose and one key pose, sequences loaded from a
// second file, and the tag helpers.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "b3d_fixture.h"
#include "core/animation.h"
#include "core/animation_keys.h"
#include "core/file_stream.h"
#include "core/pivot.h"
#include "math/vector.h"

namespace b3dtest {
namespace {

using b3dwriter::Model;
using b3dwriter::Node;

// Absolute tolerance for values that went through matrix products. The largest coordinates here
// are about 11, where neighbouring floats lie about 1e-6 apart, so 1e-4 absorbs rounding but not a
// real misplacement.
constexpr float kEps = 1e-4f;

// Engine-frame position of vertex v of an animation surface.
void ExpectVertex(const Surface* s, int v, float x, float y, float z) {
    EXPECT_NEAR(s->VertexX(v), x, kEps) << "vertex " << v;
    EXPECT_NEAR(s->VertexY(v), y, kEps) << "vertex " << v;
    EXPECT_NEAR(s->VertexZ(v), z, kEps) << "vertex " << v;
}

using HierarchyTest = B3DTest;

// The tree is root { a { b }, c }. A reader that still counted a as open at its exact end offset
// would hang c below a, giving root one child and a two.
TEST_F(HierarchyTest, SiblingStartingAtItsParentsEndIsASibling) {
    Mesh* root = ReadMesh(b3dwriter::Hierarchy());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name, "root");
    EXPECT_EQ(root->class_name, "Mesh");
    EXPECT_EQ(root->parent, nullptr);
    ASSERT_EQ(root->CountChildren(), 2);
    Entity* a = root->GetChild(1);
    Entity* c = root->GetChild(2);
    EXPECT_EQ(a->name, "a");
    EXPECT_EQ(c->name, "c");
    ASSERT_EQ(a->CountChildren(), 1);
    EXPECT_EQ(a->GetChild(1)->name, "b");
    EXPECT_EQ(c->CountChildren(), 0);
    // A count of 0 would mean a node was never registered with the scene, and 2 that it was
    // registered twice.
    for (Entity* e : {static_cast<Entity*>(root), a, a->GetChild(1), c})
        EXPECT_EQ(std::count(Entity::entity_list.begin(), Entity::entity_list.end(), e), 1) << e->name;
}

TEST_F(HierarchyTest, NodesArePlacedByTheirWorldMatrix) {
    Model model = b3dwriter::Hierarchy();
    // A reference into the model, so the edits below must come before ReadMesh takes the model.
    Node& a = model.nodes[0].children[0];
    a.scale[0] = 2;
    const float h = std::sqrt(0.5f); // a quarter turn about y
    // The quaternion is stored w first, so index 2 is y. With w = y = cos 45 = sin 45 the turn is
    // 90 degrees.
    a.rotation[0] = h, a.rotation[2] = h;
    Mesh* root = ReadMesh(model);
    ASSERT_NE(root, nullptr);
    // Positions enter the matrix with z negated; the fields hold them as the commands do.
    EXPECT_FLOAT_EQ(root->mat.grid[3][0], 10);
    Entity* ea = root->GetChild(1);
    EXPECT_FLOAT_EQ(ea->px, 1);
    EXPECT_FLOAT_EQ(ea->pz, 3);
    // Row 3 of the world matrix holds the translation. Offsets add up along the chain, so x is
    // root's 10 plus a's 1, while a's z of 3 shows up as -3.
    EXPECT_NEAR(ea->mat.grid[3][0], 11, kEps);
    EXPECT_NEAR(ea->mat.grid[3][1], 2, kEps);
    EXPECT_NEAR(ea->mat.grid[3][2], -3, kEps);
    // The x axis is scaled by 2 and turned onto the z axis.
    const float len =
        std::sqrt(ea->mat.grid[0][0] * ea->mat.grid[0][0] + ea->mat.grid[0][2] * ea->mat.grid[0][2]);
    EXPECT_NEAR(len, 2, kEps);
    // Only the size is checked here, not the direction of the turn. The signed angles are pinned
    // in TransformCommandsKeepTheFilesPose.
    EXPECT_NEAR(std::fabs(ea->mat.grid[0][2]), 2, kEps);
    // b sits one unit up a's own y axis, after a's transform.
    Entity* b = ea->GetChild(1);
    // The scale of a acts on x only and its turn is about y, so b's unit step along y keeps its
    // length: y goes from 2 to 3, and x and z stay those of a.
    EXPECT_NEAR(b->mat.grid[3][0], 11, kEps);
    EXPECT_NEAR(b->mat.grid[3][1], 3, kEps);
    EXPECT_NEAR(b->mat.grid[3][2], -3, kEps);
}

// World positions of every vertex of e and its descendants, in tree order.
std::vector<Vector> WorldVertices(Entity* e) {
    std::vector<Vector> out;
    if (Mesh* m = dynamic_cast<Mesh*>(e))
        for (Surface* s : m->surf_list)
            for (int v = 0; v < s->no_verts; ++v) {
                // TFormPoint leaves its result in shared static state, so the three TFormed values
                // must be read before the next call overwrites them.
                Entity::TFormPoint(s->VertexX(v), s->VertexY(v), s->VertexZ(v), m, nullptr);
                out.emplace_back(Entity::TFormedX(), Entity::TFormedY(), Entity::TFormedZ());
            }
    // Own vertices come first, then each child's subtree. The order is fixed by the tree, so two
    // calls on an unchanged tree can be compared index by index.
    for (Entity* c : e->child_list) {
        const std::vector<Vector> below = WorldVertices(c);
        out.insert(out.end(), below.begin(), below.end());
    }
    return out;
}

void ExpectSamePlaces(const std::vector<Vector>& got, const std::vector<Vector>& want) {
    // The fatal check guards the indexing below. It returns from this helper only, so the calling
    // test carries on after a size mismatch.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, kEps) << "vertex " << i;
        EXPECT_NEAR(got[i].y, want[i].y, kEps) << "vertex " << i;
        EXPECT_NEAR(got[i].z, want[i].z, kEps) << "vertex " << i;
    }
}

// Each transform command is given the entity's own current values, so nothing may move. Fields
// that disagreed with the loaded matrix would show up as a jump once a command works from them.
TEST_F(HierarchyTest, TransformCommandsKeepTheFilesPose) {
    const float h = std::sqrt(0.5f);
    // The file's quaternion (w, x, y, z) and the angles the commands give the same turn.
    struct Case {
        const char* what;
        float q[4];
        // Expected angles in degrees. All three zero means that none are stated for this case, and
        // only the pivot comparison checks its rotation.
        float pitch, yaw, roll;
    };
    // The mixed quaternion has unit length: 0.75 + 0.05 + 0.2 = 1. Its w is cos 30, so it is a 60
    // degree turn about an axis between x and y. Note that the positive quarter turn about z reads
    // back as a roll of -90.
    const Case cases[] = {
        {"a quarter turn about x", {h, h, 0, 0}, 90, 0, 0},
        {"a quarter turn about y", {h, 0, h, 0}, 0, 90, 0},
        {"a quarter turn about z", {h, 0, 0, h}, 0, 0, -90},
        {"a mixed turn", {0.8660254f, 0.2236068f, 0.4472136f, 0}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Model model = b3dwriter::Hierarchy();
        Node& a = model.nodes[0].children[0];
        std::copy(c.q, c.q + 4, a.rotation);
        // Three different scales, so that rows swapped or scaled by the wrong axis cannot go
        // unnoticed.
        a.scale[0] = 2, a.scale[1] = 3, a.scale[2] = 0.5f;
        Node& b = a.children[0];
        // With b turned as well, its vertices pass through b's turn, then a's uneven scale, then
        // a's turn, which makes the order of the products matter.
        b.rotation[0] = h, b.rotation[2] = h;
        Mesh* root = ReadMesh(model);
        ASSERT_NE(root, nullptr);
        Entity* ea = root->GetChild(1);
        const std::vector<Vector> loaded = WorldVertices(root);

        if (c.pitch != 0 || c.yaw != 0 || c.roll != 0) {
            EXPECT_NEAR(ea->EntityPitch(), c.pitch, 1e-3f);
            EXPECT_NEAR(ea->EntityYaw(), c.yaw, 1e-3f);
            EXPECT_NEAR(ea->EntityRoll(), c.roll, 1e-3f);
        }
        // A pivot turned by a's own angles points its axes as a does.
        Pivot* turned = Pivot::CreatePivot();
        turned->RotateEntity(ea->EntityPitch(), ea->EntityYaw(), ea->EntityRoll());
        // Row r of a's matrix is its r-th axis times that axis's scale. Dividing by 2, 3 and 0.5
        // leaves the bare rotation, which can be compared with the unscaled pivot. This holds as
        // long as root adds no turn or scale of its own.
        for (int r = 0; r < 3; ++r) {
            const float s = r == 0 ? 2 : r == 1 ? 3 : 0.5f;
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(ea->mat.grid[r][k] / s, turned->mat.grid[r][k], kEps);
        }
        turned->FreeEntity();

        ea->PositionEntity(ea->EntityX(), ea->EntityY(), ea->EntityZ());
        ExpectSamePlaces(WorldVertices(root), loaded);
        // The same position again, now read and set in world space, so it has to be converted back
        // through root before it is stored.
        ea->PositionEntity(ea->EntityX(1), ea->EntityY(1), ea->EntityZ(1), 1);
        ExpectSamePlaces(WorldVertices(root), loaded);
        ea->TurnEntity(0, 0, 0);
        ExpectSamePlaces(WorldVertices(root), loaded);
        ea->ScaleEntity(ea->EntityScaleX(), ea->EntityScaleY(), ea->EntityScaleZ());
        ExpectSamePlaces(WorldVertices(root), loaded);
        // Moving the root re-places the whole tree, so this also checks that the children follow
        // from their own fields.
        root->PositionEntity(root->EntityX(), root->EntityY(), root->EntityZ());
        ExpectSamePlaces(WorldVertices(root), loaded);
        // All cases run in one test body, so each pass clears the world it built before the next
        // one loads the same names.
        Global::ClearWorld(1, 0, 1);
    }
}

TEST_F(HierarchyTest, LoadsUnderTheCallersParent) {
    Mesh* holder = Mesh::CreateMesh();
    holder->PositionEntity(0, 5, 0);
    std::vector<Entity*> made = Read(b3dwriter::Hierarchy(), holder);
    // Read reports top-level nodes only: the file has four nodes, but a, b and c are reached
    // through the root.
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->parent, holder);
    // The root's own y is 0, so its world y is the holder's 5.
    EXPECT_NEAR(made[0]->mat.grid[3][1], 5, kEps);
}

TEST_F(HierarchyTest, LoadMeshFindsTheReaderAndCollapses) {
    const std::string path = Save(b3dwriter::Hierarchy(), "hierarchy.b3d");
    Mesh* collapsed = Mesh::LoadMesh(path);
    ASSERT_NE(collapsed, nullptr);
    int verts = 0;
    for (Surface* s : collapsed->surf_list) verts += s->no_verts;
    // Collapsing gathers the vertices of all four nodes, three for each, into the surfaces of one
    // mesh. LoadAnimMesh below keeps the nodes apart, hence the two children.
    EXPECT_EQ(verts, 12);
    Mesh* anim = Mesh::LoadAnimMesh(path);
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->CountChildren(), 2);
    EXPECT_EQ(Mesh::LoadAnimMesh(Path("missing.b3d")), nullptr);
}

using SurfaceTest = B3DTest;

TEST_F(SurfaceTest, TrisChunksSplitByBrushAndTrimToTheirRange) {
    Model model;
    Node n = b3dwriter::TriangleNode("m", 0, 0, 0);
    for (int i = 3; i < 8; ++i) {
        b3dwriter::Vertex v;
        v.x = float(i);
        n.mesh.vertices.push_back(v);
    }
    model.brushes.resize(2);
    // Same brush twice: one surface. Another brush: a second surface, trimmed to 4 .. 7.
    // (Vertices 0 .. 2 are the node's triangle; 3 .. 7 lie at x = 3 .. 7.)
    n.mesh.tris = {{0, {{0, 1, 2}}}, {0, {{1, 2, 3}}}, {1, {{4, 5, 7}}}};
    model.nodes.push_back(n);
    Mesh* m = ReadMesh(model);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->CountSurfaces(), 2);
    Surface* s1 = m->GetSurface(1);
    Surface* s2 = m->GetSurface(2);
    // The two chunks with brush 0 share one surface: triangles 0 1 2 and 1 2 3 span vertices 0 ..
    // 3, so 2 triangles and 4 vertices.
    EXPECT_EQ(s1->no_tris, 2);
    EXPECT_EQ(s1->no_verts, 4);
    EXPECT_EQ(s2->no_tris, 1);
    // Vertex 6 is in no triangle but is kept, because trimming cuts to the range from lowest to
    // highest index and not to the vertices in use.
    EXPECT_EQ(s2->no_verts, 4);
    EXPECT_EQ(s2->vmin, 4);
    EXPECT_EQ(s2->vmax, 7);
    // Indices are rebased by vmin: 4, 5, 7 become 0, 1, 3. Without this they would point past the
    // trimmed vertex array.
    EXPECT_EQ(s2->TriangleVertex(0, 0), 0);
    EXPECT_EQ(s2->TriangleVertex(0, 1), 1);
    EXPECT_EQ(s2->TriangleVertex(0, 2), 3);
    EXPECT_FLOAT_EQ(s2->VertexX(3), 7);
}

using TexturedTest = B3DGLTest;

TEST_F(TexturedTest, BrushesTexturesAndVertexData) {
    // Real image files, so that the two textures are two cache entries.
    for (const char* name : {"red.ppm", "green.ppm"}) {
        std::FILE* f = std::fopen(Path(name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("P6 1 1 255\n", f);
        // One raw RGB pixel. The dark channels are 1 and not 0 because fputs stops at the first
        // zero byte and would cut the pixel short.
        std::fputs(name[0] == 'r' ? "\xff\x01\x01" : "\x01\xff\x01", f);
        std::fclose(f);
    }
    Mesh* m = ReadMesh(b3dwriter::TwoBrushQuad(Path("red.ppm"), Path("green.ppm")));
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->CountSurfaces(), 2);
    const Brush* red = m->GetSurface(1)->brush.get();
    const Brush* green = m->GetSurface(2)->brush.get();
    EXPECT_EQ(red->name, "red");
    EXPECT_FLOAT_EQ(red->red, 1);
    EXPECT_FLOAT_EQ(red->green, 0);
    EXPECT_FLOAT_EQ(red->shine, 0.5f);
    EXPECT_EQ(red->no_texs, 1);
    ASSERT_NE(red->tex[0], nullptr);
    EXPECT_EQ(red->tex[0]->flags & 0xffff, 1);
    EXPECT_EQ(green->name, "green");
    EXPECT_FLOAT_EQ(green->alpha, 0.5f);
    EXPECT_EQ(green->blend, 3);
    EXPECT_EQ(green->fx, 2);
    ASSERT_NE(green->tex[0], nullptr);
    const Texture* t1 = green->tex[0];
    EXPECT_NE(t1, red->tex[0]);
    EXPECT_EQ(t1->flags & 0x10000, 0); // the UV-set bit selects the set and is removed
    // Sets count from 0, so 1 is the second UV set.
    EXPECT_EQ(t1->coords, 1);
    EXPECT_EQ(t1->blend, 3);
    EXPECT_FLOAT_EQ(t1->u_pos, 0.25f);
    EXPECT_FLOAT_EQ(t1->v_pos, 0.5f);
    EXPECT_FLOAT_EQ(t1->u_scale, 2);
    EXPECT_FLOAT_EQ(t1->v_scale, 4);
    EXPECT_NEAR(t1->angle, 90, 1e-3);
    // The brush keeps its own copy of the texture handle, which must agree with the texture it
    // points to.
    EXPECT_EQ(red->cache_frame[0], red->tex[0]->texture);
    // The MESH brush paints the entity.
    EXPECT_EQ(m->brush.name, "plain");

    const Surface* s = m->GetSurface(2);
    EXPECT_EQ(s->no_verts, 4); // vertices 0 .. 3 (0, 2, 3 used)
    // Colours are held on a 0 to 255 scale and are not rounded, so 0.5 becomes 127.5. Alpha stays
    // between 0 and 1.
    EXPECT_NEAR(s->VertexRed(1), 0.5f * 255, 1e-3);
    EXPECT_NEAR(s->VertexAlpha(1), 0.75f, 1e-6);
    EXPECT_FLOAT_EQ(s->VertexNZ(1), -1);
    EXPECT_FLOAT_EQ(s->VertexU(2, 0), 1);
    EXPECT_FLOAT_EQ(s->VertexV(2, 0), 0);
}

TEST_F(SurfaceTest, MissingNormalsAreSmoothedAndMissingColoursRepeatTheLastRead) {
    Model model;
    Node coloured = b3dwriter::TriangleNode("coloured", 0, 0, 0);
    // Bit 2 says that the vertices carry colours and bit 1 that they carry normals, so this node
    // has colours but leaves its normals to be computed.
    coloured.mesh.flags = 2;
    for (b3dwriter::Vertex& v : coloured.mesh.vertices)
        v.red = 0.2f, v.green = 0.4f, v.blue = 0.6f, v.alpha = 0.8f;
    Node bare = b3dwriter::TriangleNode("bare", 0, 0, 0);
    bare.mesh.flags = 0;
    // The order matters: bare has no colours and takes over the last one read, which must be that
    // of the node before it. The loop below therefore expects the same colour on both.
    model.nodes = {coloured, bare};
    std::vector<Entity*> made = Read(model);
    ASSERT_EQ(made.size(), 2u);
    for (Entity* e : made) {
        const Surface* s = static_cast<Mesh*>(e)->GetSurface(1);
        ASSERT_NE(s, nullptr);
        SCOPED_TRACE(e->name);
        // The triangle (0,0,0), (1,0,0), (0,1,0) faces -z in engine space.
        EXPECT_NEAR(s->VertexNZ(0), -1, kEps);
        EXPECT_NEAR(s->VertexRed(2), 0.2f * 255, 1e-3);
        EXPECT_NEAR(s->VertexAlpha(2), 0.8f, 1e-6);
    }
}

TEST_F(SurfaceTest, ColoursBeforeAnyAreReadAreZero) {
    Model model;
    Node bare = b3dwriter::TriangleNode("bare", 0, 0, 0);
    // Normals but no colours, in the only node, so there is no earlier colour to repeat. Alpha
    // starts at zero too, not at opaque.
    bare.mesh.flags = 1;
    model.nodes = {bare};
    Mesh* m = ReadMesh(model);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetSurface(1)->VertexRed(0), 0);
    EXPECT_EQ(m->GetSurface(1)->VertexAlpha(0), 0);
}

// Boned models: a strip of 8 vertices over two chained bones, keys at 0 and 10.
class BonedTest : public B3DTest {
  protected:
    Mesh* Load(const Model& model) { return ReadMesh(model); }
};

TEST_F(BonedTest, HierarchyBonesAndWeights) {
    Mesh* m = Load(b3dwriter::BonedStrip(8, 2, 10));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->anim, 1);
    EXPECT_EQ(m->anim_seqs_first[0], 0);
    EXPECT_EQ(m->anim_seqs_last[0], 10);
    ASSERT_EQ(m->bones.size(), 2u);
    Bone* b0 = m->bones[0];
    Bone* b1 = m->bones[1];
    EXPECT_EQ(b0->name, "bone0");
    EXPECT_EQ(b0->class_name, "Bone");
    EXPECT_EQ(b0->parent, m);
    EXPECT_EQ(b1->parent, b0);
    EXPECT_EQ(std::count(Entity::entity_list.begin(), Entity::entity_list.end(), b1), 1);
    ASSERT_NE(b0->keys, nullptr);
    // Frames run from 0 to 10 inclusive, so 10 frames need 11 slots in the key arrays.
    EXPECT_EQ(b0->keys->frames, 10);
    EXPECT_EQ(b0->keys->flags.size(), 11u);
    // A nonzero entry marks a frame that holds a key. The strip has keys at 0 and 10 only, so
    // frame 5 is empty and its pose has to be interpolated.
    EXPECT_EQ(b0->keys->flags[0], 5);
    EXPECT_EQ(b0->keys->flags[5], 0);
    EXPECT_EQ(b0->keys->flags[10], 5);
    // Rest rotation in key convention: (-w, x, y, -z).
    EXPECT_FLOAT_EQ(b0->n_qw, -1);
    EXPECT_FLOAT_EQ(b1->n_py, 1);

    ASSERT_EQ(m->anim_surf_list.size(), 1u);
    const Surface* a = m->anim_surf_list[0];
    EXPECT_EQ(a->vert_bone1_no.size(), 9u);
    // Vertices 0 .. 3 lie below y = 1 (bone 1), 4 .. 7 on bone 2.
    for (int v = 0; v < 8; ++v) {
        // Bone numbers in the vertex arrays count from 1, so number 1 is bones[0]. Zero means no
        // bone, as in the unused second slot.
        EXPECT_EQ(a->vert_bone1_no[v], v < 4 ? 1 : 2) << v;
        EXPECT_FLOAT_EQ(a->vert_weight1[v], 1) << v;
        EXPECT_EQ(a->vert_bone2_no[v], 0) << v;
    }
}

TEST_F(BonedTest, RestPoseAndOneKeyPose) {
    Mesh* m = Load(b3dwriter::BonedStrip(8, 2, 10));
    ASSERT_NE(m, nullptr);
    const Surface* s = m->surf_list[0];
    const Surface* a = m->anim_surf_list[0];
    // The surface in surf_list keeps the rest positions and the one in anim_surf_list receives the
    // posed ones. At frame 0 the bones stand in their rest pose, so the two must agree.
    Animation::AnimateMesh(m, 0, 0, 10);
    for (int v = 0; v < 8; ++v) ExpectVertex(a, v, s->VertexX(v), s->VertexY(v), s->VertexZ(v));

    // At frame 10 each bone has turned 30 degrees about z; in the row-vector frame the file's
    // positive turn maps (x, y) to (x cos + y sin, -x sin + y cos).
    Animation::AnimateMesh(m, 10, 0, 10);
    const float c = std::cos(3.14159265f / 6), sn = std::sin(3.14159265f / 6);
    // For 30 degrees the point (0, 1) goes to (0.5, 0.866).
    const auto turn = [&](float x, float y, float& ox, float& oy) {
        ox = x * c + y * sn, oy = -x * sn + y * c;
    };
    for (int v = 0; v < 4; ++v) { // bone 1 at the origin
        float x, y;
        turn(s->VertexX(v), s->VertexY(v), x, y);
        ExpectVertex(a, v, x, y, 0);
    }
    for (int v = 4; v < 8; ++v) { // bone 2, one unit up bone 1, turned twice
        float x, y, ox, oy;
        // The child's turn comes first: move the vertex into bone 2's frame by taking off its
        // height of 1, turn it, put the 1 back, then turn the result with bone 1. Bone 2's own
        // origin (0, 1) goes to (0, 0), back to (0, 1), and ends at (0.5, 0.866).
        turn(s->VertexX(v), s->VertexY(v) - 1, x, y);
        turn(x, y + 1, ox, oy);
        ExpectVertex(a, v, ox, oy, 0);
    }
}

TEST_F(BonedTest, RestPoseOfATurnedParentLeavesTheSkinInPlace) {
    // A parent turned at rest: the child's bind matrix must be its own pose after its parent's.
    Model model = b3dwriter::BonedStrip(8, 2, 10);
    Node& b0 = model.nodes[0].children[0];
    const float h = std::sqrt(0.5f);
    b0.rotation[0] = h, b0.rotation[3] = h;
    // Keys take the place of the rest rotation when the mesh is posed, so each key of the parent
    // must repeat it or the skin would turn away from its rest place.
    for (b3dwriter::Key& k : b0.keys[0].keys) k.rotation[0] = h, k.rotation[3] = h;
    // The child's last key becomes a copy of its first, which removes its 30 degree turn and
    // leaves both bones still.
    model.nodes[0].children[0].children[0].keys[0].keys[1] =
        model.nodes[0].children[0].children[0].keys[0].keys[0];
    Mesh* m = Load(model);
    ASSERT_NE(m, nullptr);
    const Surface* s = m->surf_list[0];
    const Surface* a = m->anim_surf_list[0];
    for (float t : {0.0f, 10.0f}) {
        Animation::AnimateMesh(m, t, 0, 10);
        // Only the vertices on the child bone are checked, since their bind matrix is the one that
        // depends on the parent's turn.
        for (int v = 4; v < 8; ++v) ExpectVertex(a, v, s->VertexX(v), s->VertexY(v), s->VertexZ(v));
    }
}

TEST_F(BonedTest, UpdateWorldPlaysTheLoadedKeys) {
    Mesh* m = Load(b3dwriter::BonedStrip(8, 2, 10));
    ASSERT_NE(m, nullptr);
    // Speed 5 advances five frames per update, so the second update lands halfway between the keys
    // at 0 and 10.
    m->Animate(1, 5);
    Global::UpdateWorld(1); // poses frame 0, then advances
    Global::UpdateWorld(1); // poses frame 5
    const Surface* a = m->anim_surf_list[0];
    const float half = 3.14159265f / 12; // 15 degrees
    // Vertex 1 rests at (0.5, 0). Half of the 30 degree turn takes it to (0.5 cos 15, -0.5 sin
    // 15), about (0.483, -0.129).
    EXPECT_NEAR(a->VertexX(1), 0.5f * std::cos(half), 1e-3);
    EXPECT_NEAR(a->VertexY(1), -0.5f * std::sin(half), 1e-3);
}

TEST_F(BonedTest, LoadAnimSeqAppendsASecondSequence) {
    Mesh* m = Load(b3dwriter::BonedStrip(8, 2, 10));
    ASSERT_NE(m, nullptr);
    Bone* extra = m->CreateBone(m); // no same-named bone in the second file
    extra->name = "extra";
    // The second file: 4 frames, bone1 moved along x at frame 4.
    Model second = b3dwriter::BonedStrip(8, 2, 4);
    b3dwriter::Key& k = second.nodes[0].children[0].children[0].keys[0].keys[1];
    k.position[0] = 3;
    const std::string path = Save(second, "walk.b3d");
    // Counted after the extra bone was made and before the load, so that any entity left over from
    // the second file changes the number.
    const std::size_t listed = Entity::entity_list.size();

    EXPECT_EQ(Animation::LoadAnimSeq(m, path), 1);
    EXPECT_EQ(Entity::entity_list.size(), listed); // the temporary mesh is gone
    EXPECT_EQ(m->no_seqs, 1);
    // The new sequence starts on the old last frame: 10 to 10 + 4 = 14. Sequence 0 covers
    // everything loaded, so its end moves to 14 as well.
    EXPECT_EQ(m->anim_seqs_first[1], 10);
    EXPECT_EQ(m->anim_seqs_last[1], 14);
    EXPECT_EQ(m->anim_seqs_last[0], 14);
    // This includes the extra bone, which the second file does not know. Its arrays must grow to
    // 15 slots too, or posing a frame above 10 would read past their end.
    for (Bone* b : m->bones) {
        ASSERT_NE(b->keys, nullptr);
        EXPECT_EQ(b->keys->frames, 14) << b->name;
        EXPECT_EQ(b->keys->flags.size(), 15u) << b->name;
        EXPECT_EQ(b->keys->qz.size(), 15u) << b->name;
    }
    // The loaded frame 0 replaced the old last frame; its frame 4 is frame 14.
    const AnimationKeys& keys = *m->bones[1]->keys;
    EXPECT_EQ(keys.flags[10], 5);
    EXPECT_EQ(keys.flags[14], 5);
    EXPECT_FLOAT_EQ(keys.px[14], 3);
    EXPECT_FLOAT_EQ(keys.px[10], 0);

    // Frame 14 is the last of the range and must be posed as it is, not wrapped round to 10, where
    // x would be 0.
    Animation::AnimateMesh(m, 14, 10, 14);
    EXPECT_NEAR(m->bones[1]->kx, 3, kEps);
}

TEST_F(BonedTest, LoadAnimSeqOfAMissingFileChangesNothing) {
    Mesh* m = Load(b3dwriter::BonedStrip(8, 2, 10));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Animation::LoadAnimSeq(m, Path("missing.b3d")), 0);
    EXPECT_EQ(m->no_seqs, 0);
    EXPECT_EQ(m->anim_seqs_last[0], 10);
    EXPECT_EQ(m->bones[0]->keys->flags.size(), 11u);
    // A static mesh takes no sequence either, and the loaded one is freed.
    Mesh* still = Mesh::CreateCube();
    const std::size_t listed = Entity::entity_list.size();
    EXPECT_EQ(Animation::LoadAnimSeq(still, Save(b3dwriter::BonedStrip(8, 2, 4), "walk.b3d")), 0);
    EXPECT_EQ(Entity::entity_list.size(), listed);
    EXPECT_EQ(still->no_seqs, 0);
}

TEST_F(BonedTest, CopiedBonedMeshAnimatesOnItsOwn) {
    Mesh* m = Load(b3dwriter::BonedStrip(8, 2, 10));
    ASSERT_NE(m, nullptr);
    Mesh* copy = static_cast<Mesh*>(m->CopyEntity(nullptr));
    ASSERT_EQ(copy->anim, 1); // the animation state comes with the copy
    ASSERT_EQ(copy->bones.size(), 2u);
    EXPECT_NE(copy->bones[0], m->bones[0]);
    EXPECT_NE(copy->bones[0]->keys, m->bones[0]->keys);
    // The original goes first, so a bone or key block still shared with the copy would be a
    // dangling pointer in the call below.
    m->FreeEntity();
    Animation::AnimateMesh(copy, 10, 0, 10);
    EXPECT_NEAR(copy->anim_surf_list[0]->VertexY(1), -0.5f * std::sin(3.14159265f / 6), 1e-3);
}

// root { skin (mesh and ANIM), bone0 { bone1 } }: the bones hang beside the mesh that lists them.
Model BonesBesideTheirMesh() {
    Model model = b3dwriter::BonedStrip(8, 2, 10);
    // A copy, so clearing its children leaves the bones in model.nodes[0]. They are picked up from
    // there for the new root before model.nodes is replaced.
    Node skin = model.nodes[0];
    skin.name = "skin";
    skin.children.clear();
    Node root;
    root.name = "root";
    root.children = {skin, model.nodes[0].children[0]};
    model.nodes = {root};
    return model;
}

TEST_F(BonedTest, BonesBesideTheirMeshLeaveItsListAndOutliveIt) {
    for (bool mesh_first : {false, true}) {
        SCOPED_TRACE(mesh_first ? "mesh freed first" : "bones freed first");
        Mesh* root = Load(BonesBesideTheirMesh());
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->CountChildren(), 2);
        Mesh* skin = dynamic_cast<Mesh*>(root->GetChild(1));
        Bone* bone0 = dynamic_cast<Bone*>(root->GetChild(2));
        ASSERT_NE(skin, nullptr);
        ASSERT_NE(bone0, nullptr);
        // The mesh lists both bones although neither is below it in the tree, so freeing one side
        // does not free the other.
        ASSERT_EQ(skin->bones.size(), 2u);
        EXPECT_EQ(skin->bones[0], bone0);
        if (mesh_first) {
            skin->FreeEntity();
            // The mesh is gone by now, so the bones must no longer try to remove themselves from
            // its list.
            bone0->FreeEntity();
        } else {
            bone0->FreeEntity(); // and bone1 below it
            // Freed bones leave null entries and the list does not shrink, so the bone numbers
            // stored in the vertices keep their meaning. The call to AnimateMesh has to skip these
            // entries.
            EXPECT_EQ(skin->bones[0], nullptr);
            EXPECT_EQ(skin->bones[1], nullptr);
            Animation::AnimateMesh(skin, 5, 0, 10);
        }
        // Root is still in the scene, and so is skin when the bones went first. Both must go
        // before the next pass.
        Global::ClearWorld(1, 0, 0);
    }
}

TEST_F(BonedTest, AFirstNodeThatIsABoneGivesNoMeshAndStaysInTheScene) {
    Model model;
    Node bone;
    bone.name = "lone";
    bone.has_bone = true;
    model.nodes = {bone};
    // A null result does not mean that nothing was loaded: the bone is made and stays in the
    // entity list, where the caller can still find it.
    EXPECT_EQ(LoadB3D(Save(model, "bone.b3d"), nullptr), nullptr);
    ASSERT_EQ(Entity::entity_list.size(), 1u);
    EXPECT_EQ(Entity::entity_list[0]->name, "lone");
    EXPECT_NE(dynamic_cast<Bone*>(Entity::entity_list[0]), nullptr);
}

TEST(B3DTags, KnownTagsAndIds) {
    // The two results are separate because PHYS is a known tag with id 0, so an id of 0 alone does
    // not mean unknown. Tags must match in case and full length, and the file header BB3D is not
    // among them.
    const struct {
        const char* tag;
        int known, id;
    } cases[] = {{"TEXS", 1, 1}, {"BRUS", 1, 2}, {"NODE", 1, 3}, {"ANIM", 1, 4}, {"MESH", 1, 5},
                 {"VRTS", 1, 6}, {"TRIS", 1, 7}, {"BONE", 1, 8}, {"KEYS", 1, 9}, {"PHYS", 1, 0},
                 {"BB3D", 0, 0}, {"node", 0, 0}, {"NOD", 0, 0},  {"", 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(KnownB3DTag(c.tag), c.known) << c.tag;
        EXPECT_EQ(B3DTagId(c.tag), c.id) << c.tag;
    }
}

TEST(B3DStreamHelpers, PeekTagRestoresThePositionAndReadCStringStopsAtNul) {
    const std::string path = std::string(LUMO_TEST_BINARY_DIR) + "/stream_helpers.bin";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The length is given because of the zero byte inside: 4 + 4 + 1 + 4 = 13. The literal's own
    // terminator is left out, so "rest" is ended by the end of the file.
    std::fwrite("NODEname\0rest", 1, 13, f);
    std::fclose(f);
    FileStream* s = OpenDocumentFile(path);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(PeekTag(s), "NODE");
    EXPECT_EQ(s->FilePos(), 0);
    // Steps over the four tag bytes, which peeking left unread.
    s->SeekFile(4);
    EXPECT_EQ(ReadCString(s), "name");
    EXPECT_EQ(ReadCString(s), "rest"); // the end of the file ends it too
    // With no bytes left the tag comes back empty, which KnownB3DTag reports as unknown.
    EXPECT_EQ(PeekTag(s), "");
    s->CloseFile();
}

} // namespace
} // namespace b3dtest
