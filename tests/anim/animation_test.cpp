// Posing and skinning: key interpolation, the play modes and transitions of the world update,
// skinning by hand-worked transforms, baked and vertex keyframes, the sequence commands, and what
// freeing or copying a bone leaves behind.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "core/animation.h"
#include "core/animation_keys.h"
#include "core/bone.h"
#include "core/global.h"
#include "core/mesh.h"
#include "core/pivot.h"
#include "core/surface.h"
#include "world/world.h"

using namespace lumo;

namespace {

// Absolute tolerance for poses and vertex coordinates. Yaw checks use a wider 1e-3, because
// EntityYaw answers in degrees.
constexpr float kEps = 1e-4f;

// The fixture of all suites here; the aliases further down only give a group of tests its own
// suite name. ClearWorld runs after a test whether it passed or not, so a test may return early
// from a failed ASSERT and leave its meshes, bones and pivots unfreed.
class AnimTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetEngine(); }
    void TearDown() override { Global::ClearWorld(1, 0, 0); }

    // A mesh with one surface of n vertices at (i, 0, 0).
    static Mesh* StripMesh(int n) {
        Mesh* m = Mesh::CreateMesh();
        Surface* s = m->CreateSurface();
        for (int i = 0; i < n; ++i) s->AddVertex(float(i), 0, 0);
        // The triangle needs vertices 0, 1 and 2, so the one-vertex meshes used by tests that look
        // only at bones go without it. Larger strips still get just this one triangle.
        if (n >= 3) s->AddTriangle(0, 1, 2);
        return m;
    }
    // A bone whose keys hold frames 0 .. frames (none when frames < 0).
    static Bone* KeyedBone(Mesh* m, Entity* parent, int frames) {
        // A null parent hangs the bone directly below the mesh. Creation order gives the bone its
        // number: the first bone made is 1 in the surface's vert_bone fields and sits at index 0
        // of the mesh's bones.
        Bone* b = m->CreateBone(parent ? parent : m);
        if (frames >= 0) {
            // frames is the last frame number, not a count, so the key vectors take one entry
            // more: frames 10 gives 11 entries. Field and vector size have to be set together.
            b->keys->frames = frames;
            b->keys->Resize(frames + 1);
        }
        return b;
    }
    // Values are stored as given, so z is in the key convention, with its sign opposite to the
    // bone's own z. The frame is not checked and must lie in 0 .. frames. The flag is or-ed in,
    // which lets a rotation key share the frame; without the flag the frame does not count as a
    // key.
    static void PositionKey(Bone* b, int frame, float x, float y = 0, float z = 0) {
        AnimationKeys& k = *b->keys;
        k.flags[frame] |= AnimationKeys::position_key;
        k.px[frame] = x, k.py[frame] = y, k.pz[frame] = z;
    }
    // The quaternion is given with w first. As with PositionKey, the frame must already exist in
    // the key vectors.
    static void RotationKey(Bone* b, int frame, float w, float x, float y, float z) {
        AnimationKeys& k = *b->keys;
        k.flags[frame] |= AnimationKeys::rotation_key;
        k.qw[frame] = w, k.qx[frame] = x, k.qy[frame] = y, k.qz[frame] = z;
    }
};

using InterpolationTest = AnimTest;

// One AnimateMesh call per row, on a fresh mesh and bone. With keys 0 at frame 0 and 10 at frame
// 10, time 2.5 gives 10 * 2.5 / 10 = 2.5. With range 2 .. 10 and keys at 0 and 4, only the key at
// 4 counts, so time 3 gives 4 and not the 3 that both keys would give.
TEST_F(InterpolationTest, PositionKeysAsATable) {
    const struct Case {
        const char* what;
        std::vector<std::pair<int, float>> keys; // frame, x
        int frames;                              // key vectors hold 0 .. frames; -1: empty vectors
        float rest_x, t;
        int first, last;
        float expect;
    } cases[] = {
        {"between keys, a quarter of the way", {{0, 0}, {10, 10}}, 10, 0, 2.5f, 0, 10, 2.5f},
        {"on a key", {{0, 0}, {10, 10}}, 10, 0, 10, 0, 10, 10},
        {"single key, time before it", {{5, 7}}, 10, 0, 2, 0, 10, 7},
        {"single key, time after it", {{5, 7}}, 10, 0, 8, 0, 10, 7},
        {"no keys: rest pose", {}, 10, 3, 4, 0, 10, 3},
        {"time above last poses last", {{0, 0}, {10, 10}}, 10, 0, 15, 0, 10, 10},
        {"time below first poses first", {{0, 0}, {10, 10}}, 10, 0, -3, 0, 10, 0},
        {"keys outside the range do not count", {{0, 0}, {4, 4}}, 10, 0, 3, 2, 10, 4},
        {"range past the key vectors", {{0, 0}, {10, 10}}, 10, 0, 30, 5, 50, 10},
        {"range wholly past the key vectors", {{0, 0}, {10, 10}}, 10, 6, 30, 20, 50, 6},
        {"empty key vectors: rest pose", {}, -1, 2, 3, 0, 10, 2},
        {"NaN time poses last", {{0, 0}, {10, 10}}, 10, 0, std::nanf(""), 0, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh* m = StripMesh(1);
        Bone* b = KeyedBone(m, nullptr, c.frames);
        // The rest position, which the bone falls back to when no key lies in the range. It
        // differs from 0 in the rows that expect it, so a pose read from the zeroed key vectors
        // would show.
        b->n_px = c.rest_x;
        for (const auto& [frame, x] : c.keys) PositionKey(b, frame, x);
        Animation::AnimateMesh(m, c.t, c.first, c.last);
        EXPECT_NEAR(b->kx, c.expect, kEps);
        EXPECT_NEAR(b->px, c.expect, kEps);
        // Set even where no key was found; a mesh without animation keeps 0, as
        // MeshesWithoutAnimationAreLeftAlone checks.
        EXPECT_EQ(m->anim_render, 1);
        m->FreeEntity();
    }
}

TEST_F(InterpolationTest, RotationsAreSlerpedAndPoseTheBone) {
    Mesh* m = StripMesh(1);
    Bone* b = KeyedBone(m, nullptr, 10);
    const float h = std::sqrt(0.5f);
    RotationKey(b, 0, 1, 0, 0, 0);
    RotationKey(b, 10, h, 0, h, 0); // a quarter turn about y
    PositionKey(b, 0, 1, 2, -3);    // key convention: z negated
    PositionKey(b, 10, 1, 2, -3);
    Animation::AnimateMesh(m, 5, 0, 10);
    // Halfway through 90 degrees is 45, and a quaternion holds half the angle: 22.5 degrees, or pi
    // / 8, so w is 0.9239 and y 0.3827. A plain average of the two keys would give w = (1 +
    // 0.7071) / 2 = 0.8536.
    EXPECT_NEAR(b->kqw, std::cos(3.14159265f / 8), kEps);
    EXPECT_NEAR(b->kqy, std::sin(3.14159265f / 8), kEps);
    EXPECT_NEAR(std::fabs(b->EntityYaw()), 45, 1e-3);
    // The key's z of -3 comes back as 3 in the bone's own position.
    EXPECT_NEAR(b->pz, 3, kEps);
    // mat2 holds the pose in the matrix frame: translation (x, y, key z).
    EXPECT_NEAR(b->mat2.grid[3][2], -3, kEps);
}

// A mesh whose bone has x = frame at keys 0 and 4 (sequence 0 is 0 .. 4), so every pose tells the
// time it was posed at.
class ModesTest : public AnimTest {
  protected:
    void SetUp() override {
        // The base set-up resets the engine, so it has to run before the mesh and bone are made.
        AnimTest::SetUp();
        mesh = StripMesh(1);
        bone = KeyedBone(mesh, nullptr, 10);
        PositionKey(bone, 0, 0);
        PositionKey(bone, 4, 4);
        // Sequence 0 stops at 4 although the key vectors run to 10. Frames 6 to 10 stay free for
        // the second sequence that the transition tests add.
        mesh->anim_seqs_last[0] = 4;
    }
    Mesh* mesh = nullptr;
    Bone* bone = nullptr;
};

TEST_F(ModesTest, LoopPingPongAndOneShotOverFixedUpdates) {
    const struct Case {
        const char* what;
        int mode;
        std::vector<float> poses;
    } cases[] = {
        {"loop wraps past last by the overshoot", 1, {0, 1.5f, 3, 0.5f, 2, 3.5f, 1}},
        {"ping-pong turns at both ends", 2, {0, 1.5f, 3, 1.5f, 0, 0, 1.5f}},
        {"one shot stops on its last frame", 3, {0, 1.5f, 3, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one mesh, and the direction is state that ping-pong changes, so it is set
        // forward again before playing.
        mesh->anim_dir = 1;
        mesh->Animate(c.mode, 1.5f);
        for (std::size_t i = 0; i < c.poses.size(); ++i) {
            Global::UpdateWorld(1);
            EXPECT_NEAR(bone->px, c.poses[i], kEps) << "update " << i + 1;
        }
    }
    // A finished one shot switches its own animation off. This relies on the one-shot row being
    // the last of the table.
    EXPECT_EQ(mesh->anim_mode, 0);
    EXPECT_EQ(mesh->anim_update, 0);
}

// The pose comes before the step, so the first update at speed 2 still shows 0 and moves the time
// on, and the second shows 2. Any step taken during the two updates at speed 0 would raise that
// result.
TEST_F(ModesTest, WorldSpeedScalesTheStepAndZeroStopsIt) {
    mesh->Animate(1, 1);
    Global::UpdateWorld(0);
    Global::UpdateWorld(0);
    EXPECT_NEAR(bone->px, 0, kEps);
    Global::UpdateWorld(2);
    Global::UpdateWorld(2);
    EXPECT_NEAR(bone->px, 2, kEps);
}

TEST_F(ModesTest, TransitionLandsExactlyOnTheFirstKeyOfTheNewSequence) {
    PositionKey(bone, 6, 6);
    PositionKey(bone, 10, 10);
    // The return value is the number of the new sequence, which Animate takes below as its third
    // argument.
    EXPECT_EQ(Animation::ExtractAnimSeq(mesh, 6, 10, 0), 1);
    mesh->Animate(1, 1);
    Global::UpdateWorld(1);
    Global::UpdateWorld(1);
    Global::UpdateWorld(1); // posed at 2
    // The transition starts from this pose, so the expected values below mean nothing if it is
    // off; hence ASSERT.
    ASSERT_NEAR(bone->kx, 2, kEps);
    // Three transition frames from the pose at 2 to key 6: 2 + (6 - 2) / 2 = 4, then 6. Frame 6
    // shows twice, once as the end of the transition and once as the first pose of the sequence
    // itself.
    mesh->Animate(1, 1, 1, 3);
    const float expect[] = {4, 6, 6, 7}; // halfway, there, then the sequence plays from its start
    for (float x : expect) {
        Global::UpdateWorld(1);
        EXPECT_NEAR(bone->px, x, kEps);
    }
}

TEST_F(ModesTest, OneFrameTransitionStartsTheSequenceAtItsFirstFrame) {
    PositionKey(bone, 6, 6);
    PositionKey(bone, 10, 10);
    Animation::ExtractAnimSeq(mesh, 6, 10, 0);
    // A transition of one frame has no pose in between: the first update already shows 6 and the
    // next goes on to 7, without the repeated 6 of the longer transition.
    mesh->Animate(1, 1, 1, 1);
    const float expect[] = {6, 7, 8};
    for (float x : expect) {
        Global::UpdateWorld(1);
        EXPECT_NEAR(bone->px, x, kEps);
    }
}

using SkinTest = AnimTest;

// The bone transforms are written by hand and no posing runs, so only VertexDeform is under test.
// For the averaged row, (0, 0, 1) goes to (1, 0, 1) by bone 1 and to (0, 2, 1) by bone 2, and half
// of each gives (0.5, 1, 1). A first bone number of 0 makes the vertex unweighted even though its
// second slot names bone 1 with weight 1.
TEST_F(SkinTest, VertexDeformByHandWorkedTransforms) {
    Mesh* m = StripMesh(4);
    Bone* b1 = KeyedBone(m, nullptr, 0);
    Bone* b2 = KeyedBone(m, nullptr, 0);
    Bone* b3 = KeyedBone(m, nullptr, 0);
    b1->tform_mat.SetTranslate(1, 0, 0);
    b2->tform_mat.SetTranslate(0, 2, 0);
    // A quarter turn taking x onto y, then 5 along engine z (-5 in the matrix frame).
    b3->tform_mat.grid[0][0] = 0, b3->tform_mat.grid[0][1] = 1;
    // The rows are the images of the axes: row 0, (0, 1), sends x to y, and row 1, (-1, 0), sends
    // y to -x.
    b3->tform_mat.grid[1][0] = -1, b3->tform_mat.grid[1][1] = 0;
    b3->tform_mat.SetTranslate(0, 0, -5);
    Surface* s = m->surf_list[0];
    Surface* a = m->anim_surf_list[0];
    const struct Case {
        const char* what;
        float x, y, z;
        int bones[4];
        float weights[4];
        float ex, ey, ez;
    } cases[] = {
        {"weight 1 follows its bone exactly", 1, 0, 0, {3, 0, 0, 0}, {1, 0, 0, 0}, 0, 1, 5},
        {"0.5 and 0.5 average two transforms", 0, 0, 1, {1, 2, 0, 0}, {0.5f, 0.5f, 0, 0}, 0.5f, 1, 1},
        {"unweighted keeps its coordinates", 4, 4, 4, {0, 1, 0, 0}, {0, 1, 0, 0}, 7, 7, 7},
        {"a bone number naming no bone does not deform", 4, 4, 4, {9, 0, 0, 0}, {1, 0, 0, 0}, 7, 7, 7},
    };
    for (int v = 0; v < 4; ++v) {
        const Case& c = cases[v];
        s->VertexCoords(v, c.x, c.y, c.z);
        // Source positions are read from the plain surface and results go to the animation
        // surface. Filling the latter with 7 makes an untouched vertex tell itself apart from one
        // copied over from its source at 4.
        a->VertexCoords(v, 7, 7, 7);
        int* bones[4] = {&a->vert_bone1_no[v], &a->vert_bone2_no[v], &a->vert_bone3_no[v],
                         &a->vert_bone4_no[v]};
        float* weights[4] = {&a->vert_weight1[v], &a->vert_weight2[v], &a->vert_weight3[v],
                             &a->vert_weight4[v]};
        for (int k = 0; k < 4; ++k) *bones[k] = c.bones[k], *weights[k] = c.weights[k];
    }
    // Cleared after the writes above, so that the bit checked below can only come from
    // VertexDeform.
    a->reset_vbo = 0;
    Animation::VertexDeform(m);
    EXPECT_TRUE(a->reset_vbo & 1);
    for (int v = 0; v < 4; ++v) {
        const Case& c = cases[v];
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(a->VertexX(v), c.ex, kEps);
        EXPECT_NEAR(a->VertexY(v), c.ey, kEps);
        EXPECT_NEAR(a->VertexZ(v), c.ez, kEps);
    }
}

TEST_F(SkinTest, PoseFromTheBonesOwnTransforms) {
    Mesh* m = StripMesh(3);
    Bone* b = KeyedBone(m, nullptr, 0);
    Surface* a = m->anim_surf_list[0];
    for (int v = 0; v < 3; ++v) a->vert_bone1_no[v] = 1, a->vert_weight1[v] = 1;
    b->PositionEntity(0, 0, 2);
    b->RotateEntity(0, 0, 90);
    // Mode 4 poses from the position and rotation the bone has been given, not from its keys. The
    // key vectors here hold no flagged frame.
    m->Animate(4);
    Global::UpdateWorld(1);
    EXPECT_NEAR(b->kz, -2, kEps);
    EXPECT_NEAR(b->kx, 0, kEps);
    // Vertex (1, 0, 0) turned a quarter about z and moved 2 along z, as the bone's own matrix does.
    Matrix own;
    // The expected vertex comes from the bone's own matrix, so skinning and entity transforms have
    // to agree with each other. The two checks against plain numbers at the end catch both being
    // wrong in the same way.
    b->MQ_GetMatrix(own);
    float x = 1, y = 0, z = 0;
    own.TransformVec(x, y, z, 1);
    EXPECT_NEAR(a->VertexX(1), x, kEps);
    EXPECT_NEAR(a->VertexY(1), y, kEps);
    EXPECT_NEAR(a->VertexZ(1), z, kEps);
    EXPECT_NEAR(a->VertexZ(1), 2, kEps);
    EXPECT_NEAR(std::fabs(a->VertexY(1)), 1, kEps);
}

// The cube has neither bones nor animation surfaces, so every posing call has to return without
// creating or marking anything. The null mesh at the end has no expectation of its own: returning
// at all is the test.
TEST_F(SkinTest, MeshesWithoutAnimationAreLeftAlone) {
    Mesh* cube = Mesh::CreateCube();
    Animation::AnimateMesh(cube, 1, 0, 10);
    Animation::AnimateMesh2(cube, 0.5f, 0, 10);
    Animation::AnimateMesh3(cube);
    Animation::VertexDeform(cube);
    EXPECT_EQ(cube->anim_render, 0);
    EXPECT_TRUE(cube->anim_surf_list.empty());
    Animation::AnimateMesh(nullptr, 1, 0, 10);
}

using BakedTest = AnimTest;

TEST_F(BakedTest, RepeatShowsBakedFramesAndBothFreeCleanly) {
    Mesh* m = StripMesh(3);
    Bone* b = KeyedBone(m, nullptr, 3);
    PositionKey(b, 0, 0);
    PositionKey(b, 3, 3);
    for (int v = 0; v < 3; ++v)
        m->anim_surf_list[0]->vert_bone1_no[v] = 1, m->anim_surf_list[0]->vert_weight1[v] = 1;
    m->anim_seqs_last[0] = 3;
    Mesh* rep = m->RepeatMesh();
    ASSERT_EQ(rep->anim, 64);
    // One surface over frames 0 .. 3 gives four baked copies, one per whole frame.
    ASSERT_EQ(rep->baked_surfs.size(), 4u);
    // The fraction is dropped, not rounded or blended: 2.7 shows frame 2, where the bone's x of 2
    // moves vertex 0 from 0 to 2.
    Animation::AnimateMesh(rep, 2.7f, 0, 3);
    // The drawn surfaces are the first of the list: frame 2's.
    ASSERT_EQ(rep->anim_surf_list.size(), 4u);
    EXPECT_EQ(rep->anim_surf_list[0], rep->baked_surfs[2]);
    EXPECT_NEAR(rep->anim_surf_list[0]->VertexX(0), 2, kEps);
    // Frames the store does not hold leave the shown frame alone.
    for (float t : {4.0f, 99.0f, -1.0f, 1e30f, std::nanf("")}) {
        Animation::AnimateMesh(rep, t, 0, 3);
        EXPECT_EQ(rep->anim_surf_list[0], rep->baked_surfs[2]) << t;
    }
    // Repeating changes the source mesh too: it now swaps in baked surfaces of its own instead of
    // deforming vertices.
    Animation::AnimateMesh(m, 1, 0, 3);
    EXPECT_EQ(m->anim_surf_list[0], m->baked_surfs[1]);
    rep->FreeEntity();
    m->FreeEntity();
}

using VertexAnimTest = AnimTest;

TEST_F(VertexAnimTest, AddAnimSeqThenSetAnimKeyInsertsAKeyframe) {
    Mesh* m = StripMesh(3);
    // A mesh without bones becomes vertex-animated (anim 2), and its first range is sequence 0
    // itself, so 0 here is a success. The animation surface keeps the keyframe times in
    // vert_weight4, and the plain surface keeps the keyframes' coordinates one after the other, 3
    // vertices * 3 floats = 9 per keyframe.
    EXPECT_EQ(Animation::AddAnimSeq(m, 10), 0);
    EXPECT_EQ(m->anim, 2);
    EXPECT_EQ(m->anim_seqs_last[0], 10);
    ASSERT_EQ(m->anim_surf_list.size(), 1u);
    Surface* s = m->surf_list[0];
    Surface* a = m->anim_surf_list[0];
    EXPECT_EQ(a->vert_weight4, (std::vector<float>{0, 10}));
    EXPECT_EQ(s->vert_coords.size(), 18u); // two identical keyframes

    m->PositionEntity(2, 0, 4);
    // The key is inserted in time order, between 0 and 10, and holds the vertices moved by the
    // mesh's position. Time 2.5 is halfway to it, so the offset (2, 4) in x and z shows as (1, 2);
    // 7.5 is halfway back, and times outside 0 .. 10 hold the end keyframes.
    Animation::SetAnimKey(m, 5, 1, 0, 0);
    EXPECT_EQ(a->vert_weight4, (std::vector<float>{0, 5, 10}));
    ASSERT_EQ(s->vert_coords.size(), 27u);
    const struct {
        float t, dx, dz;
    } cases[] = {{-1, 0, 0}, {0, 0, 0}, {2.5f, 1, 2}, {5, 2, 4}, {7.5f, 1, 2}, {10, 0, 0}, {20, 0, 0}};
    for (const auto& c : cases) {
        Animation::AnimateMesh(m, c.t, 0, 10);
        for (int v = 0; v < 3; ++v) {
            EXPECT_NEAR(a->VertexX(v), float(v) + c.dx, kEps) << "t " << c.t << " vertex " << v;
            EXPECT_NEAR(a->VertexZ(v), c.dz, kEps) << "t " << c.t << " vertex " << v;
        }
    }
    // A second sequence stretches the last frame time.
    EXPECT_EQ(Animation::AddAnimSeq(m, 5), 1);
    // The new sequence begins on the frame where the old range ended, so 5 more frames give 10 ..
    // 15.
    EXPECT_EQ(m->anim_seqs_first[1], 10);
    EXPECT_EQ(m->anim_seqs_last[1], 15);
    EXPECT_EQ(a->vert_weight4.back(), 15);
}

// A refused call returns the current sequence number and changes nothing. From frame 10, INT_MAX -
// 10 more would end on INT_MAX and is refused, while INT_MAX - 11 ends on INT_MAX - 1 and is
// taken. A static mesh starts from 0 and accepts INT_MAX itself.
TEST_F(VertexAnimTest, AddAnimSeqRefusesCountsThatEndBeforeTheStartOrPastTheLargestFrame) {
    struct Case {
        const char* what;
        int first;        // frames of the sequence made first (the mesh turns vertex-animated), or -1
        int frames;       // then this count
        int result, last; // what it returns and the whole range's last frame after it
    };
    const Case cases[] = {
        {"a negative count on a static mesh", -1, -5, 0, 0},
        {"a negative count", 10, -1, 0, 10},
        {"the largest count", 10, INT_MAX, 0, 10},
        {"a count reaching the largest frame", 10, INT_MAX - 10, 0, 10},
        {"a count just below it", 10, INT_MAX - 11, 1, INT_MAX - 1},
        {"the largest count on a static mesh", -1, INT_MAX, 0, INT_MAX},
        {"no frames at all", 10, 0, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh* m = StripMesh(3);
        if (c.first >= 0) {
            ASSERT_EQ(Animation::AddAnimSeq(m, c.first), 0);
        }
        EXPECT_EQ(Animation::AddAnimSeq(m, c.frames), c.result);
        EXPECT_EQ(m->no_seqs, c.result);
        EXPECT_EQ(m->anim_seqs_last[0], c.last);
        // On a static mesh both refusal and success return 0, so anim is what tells them apart: it
        // stays 0 after the negative count and becomes 2 otherwise. The condition before the
        // question mark is the whole "or".
        EXPECT_EQ(m->anim, c.first >= 0 || c.frames >= 0 ? 2 : 0);
        // An end that overflowed would turn negative and fall below its start.
        for (int i = 0; i <= m->no_seqs; ++i) EXPECT_LE(m->anim_seqs_first[i], m->anim_seqs_last[i]) << i;
        m->FreeEntity();
    }
}

// All three at once: (1, 0, 2) moves to (2, 0, 2), scales to (4, 0, 4) and turns to (-4, 0, 4).
// Scaling before moving would give (3, 0, 4) and, turned, (-4, 0, 3), so the last row pins the
// order.
TEST_F(VertexAnimTest, SetAnimKeyMovesScalesThenTurnsLikeTheMesh) {
    // Vertex (1, 0, 2); the mesh moved by (1, 0, 0), scaled by 2 and turned 90 degrees of yaw,
    // which takes engine (x, y, z) to (-z, y, x).
    const struct Case {
        const char* what;
        int pos, rot, scale;
        float x, y, z;
    } cases[] = {
        {"move", 1, 0, 0, 2, 0, 2},
        {"scale", 0, 0, 1, 2, 0, 4},
        {"turn", 0, 1, 0, -2, 0, 1},
        {"move, scale, then turn", 1, 1, 1, -4, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mesh* m = Mesh::CreateMesh();
        m->CreateSurface()->AddVertex(1, 0, 2);
        Animation::AddAnimSeq(m, 10);
        // All three transforms are set in every row and only the flags differ, so a part that was
        // not asked for would show in the keyframe.
        m->PositionEntity(1, 0, 0);
        m->ScaleEntity(2, 2, 2);
        m->RotateEntity(0, 90, 0);
        Animation::SetAnimKey(m, 5, c.pos, c.rot, c.scale);
        const Surface* a = m->anim_surf_list[0];
        Animation::AnimateMesh(m, 5, 0, 10);
        EXPECT_NEAR(a->VertexX(0), c.x, kEps);
        EXPECT_NEAR(a->VertexY(0), c.y, kEps);
        EXPECT_NEAR(a->VertexZ(0), c.z, kEps);
        Animation::AnimateMesh(m, 0, 0, 10); // the first keyframe stays as it was
        EXPECT_NEAR(a->VertexX(0), 1, kEps);
        EXPECT_NEAR(a->VertexZ(0), 2, kEps);
        m->FreeEntity();
    }
}

TEST_F(VertexAnimTest, TransitionStepOutsideATransitionGoesTheWholeWay) {
    Mesh* m = StripMesh(3);
    Animation::AddAnimSeq(m, 10);
    // With no transition length there is nothing to divide the step by. Both keyframes are
    // identical, so the vertices have to end at x = v, and a NaN from such a division would fail
    // the comparison.
    m->anim_trans = 0;
    Animation::AnimateMesh2(m, 0.5f, 0, 10);
    for (int v = 0; v < 3; ++v) EXPECT_NEAR(m->anim_surf_list[0]->VertexX(v), float(v), kEps);
}

using SequenceTest = AnimTest;

TEST_F(SequenceTest, AddAndExtractNumberSequencesAndSizeTheKeys) {
    Mesh* m = StripMesh(1);
    Bone* b1 = m->CreateBone(m);
    Bone* b2 = m->CreateBone(b1);
    // With bones present, sequence 0 already stands for the existing animation, so the added one
    // is number 1, unlike the first range of a boneless mesh. The key vectors grow for every bone,
    // nested ones included, to 11 entries for frames 0 .. 10.
    EXPECT_EQ(Animation::AddAnimSeq(m, 10), 1);
    EXPECT_EQ(m->anim_seqs_first[1], 0);
    EXPECT_EQ(m->anim_seqs_last[1], 10);
    for (Bone* b : {b1, b2}) {
        EXPECT_EQ(b->keys->frames, 10);
        EXPECT_EQ(b->keys->flags.size(), 11u);
        EXPECT_EQ(b->keys->qz.size(), 11u);
    }
    EXPECT_EQ(Animation::ExtractAnimSeq(m, 2, 4, 1), 2);
    EXPECT_EQ(Animation::ExtractAnimSeq(m, 1, 2, 2), 3); // counted from sequence 2's first frame
    // Sequence 2 starts at frame 2, so the requested 1 .. 2 becomes 2 + 1 = 3 to 2 + 2 = 4.
    EXPECT_EQ(m->anim_seqs_first[3], 3);
    EXPECT_EQ(m->anim_seqs_last[3], 4);
    EXPECT_EQ(Animation::ExtractAnimSeq(m, 1, 2, 9), 4); // an unknown sequence counts from 0
    EXPECT_EQ(m->anim_seqs_first[4], 1);
    EXPECT_EQ(m->no_seqs, 4);
}

TEST_F(SequenceTest, SetAnimKeyRecordsTheBonesPose) {
    Mesh* m = StripMesh(1);
    Bone* b = m->CreateBone(m);
    Animation::AddAnimSeq(m, 10);
    b->PositionEntity(1, 2, 3);
    b->RotateEntity(0, 90, 0);
    // The fraction of 4.7 is dropped, so the key goes to frame 4.
    Animation::SetAnimKey(m, 4.7f, 1, 1, 0);
    EXPECT_EQ(b->keys->flags[4], AnimationKeys::position_key | AnimationKeys::rotation_key);
    // Frames the keys do not hold are ignored.
    for (float frame : {50.0f, -1.0f, 1e30f, -1e30f, std::nanf("")}) Animation::SetAnimKey(m, frame, 1, 1, 1);
    EXPECT_EQ(b->keys->flags.size(), 11u);

    // The bone is put back to zero, so the pose read after AnimateMesh can only come from the
    // recorded key. The z of 3 also has to survive the sign change into the key and back.
    b->PositionEntity(0, 0, 0);
    b->RotateEntity(0, 0, 0);
    Animation::AnimateMesh(m, 4, 0, 10);
    EXPECT_NEAR(b->px, 1, kEps);
    EXPECT_NEAR(b->py, 2, kEps);
    EXPECT_NEAR(b->pz, 3, kEps);
    EXPECT_NEAR(b->EntityYaw(), 90, 1e-3);
}

using BoneTest = AnimTest;

TEST_F(BoneTest, FreedBonesLeaveNoPointerInTheirMesh) {
    Mesh* m = StripMesh(3);
    Pivot* elsewhere = Pivot::CreatePivot();
    Bone* b1 = m->CreateBone(m);
    Bone* b2 = m->CreateBone(b1);
    Bone* b3 = m->CreateBone(elsewhere); // not below its mesh
    Bone* b4 = m->CreateBone(m);
    for (int v = 0; v < 3; ++v)
        m->anim_surf_list[0]->vert_bone1_no[v] = v + 2, m->anim_surf_list[0]->vert_weight1[v] = 1;
    // Vertices 0, 1 and 2 follow bones 2, 3 and 4. Freed bones leave null entries rather than
    // being erased, because the vertices name bones by number: closing the gaps would make bone 4
    // answer to another number.
    b1->FreeEntity(); // and b2 with it
    elsewhere->FreeEntity();
    ASSERT_EQ(m->bones.size(), 4u);
    EXPECT_EQ(m->bones[0], nullptr);
    EXPECT_EQ(m->bones[1], nullptr);
    EXPECT_EQ(m->bones[2], nullptr);
    EXPECT_EQ(m->bones[3], b4); // later bones keep their numbers
    (void)b2, (void)b3;
    // Posing has to step over the null entries; vertices 0 and 1 still name freed bones.
    Animation::AnimateMesh(m, 0, 0, 0);
    b4->PositionEntity(0, 1, 0);
    Animation::AnimateMesh3(m);
    EXPECT_NEAR(m->anim_surf_list[0]->VertexY(2), 1, kEps); // vertex 2 follows bone 4
}

TEST_F(BoneTest, ABoneListedByTwoMeshesLeavesBothLists) {
    // A copy of top lists the copied bone twice: in the inner mesh's copy and in top's own copy,
    // which lists every bone below it.
    Mesh* top = Mesh::CreateMesh();
    Mesh* inner = Mesh::CreateMesh(top);
    inner->CreateSurface()->AddVertex(0, 0, 0);
    inner->CreateBone(inner);
    Mesh* top_copy = static_cast<Mesh*>(top->CopyEntity(nullptr));
    ASSERT_EQ(top_copy->CountChildren(), 1);
    Mesh* inner_copy = static_cast<Mesh*>(top_copy->GetChild(1));
    ASSERT_EQ(inner_copy->bones.size(), 1u);
    ASSERT_EQ(top_copy->bones.size(), 1u);
    // One and the same bone in both lists is what this test stands on; two separate copies would
    // make the checks below say nothing about it.
    ASSERT_EQ(top_copy->bones[0], inner_copy->bones[0]);
    inner_copy->bones[0]->FreeEntity();
    EXPECT_EQ(inner_copy->bones[0], nullptr);
    EXPECT_EQ(top_copy->bones[0], nullptr);
}

TEST_F(BoneTest, BonesOutlivingTheirMeshAreFreedSafely) {
    // Bones away from their mesh: freeing the mesh first leaves them nothing to clear.
    Pivot* elsewhere = Pivot::CreatePivot();
    Mesh* m = StripMesh(3);
    Bone* b1 = m->CreateBone(elsewhere);
    m->CreateBone(b1);
    // The bones hang below the pivot, so they survive this call and have to forget the mesh.
    m->FreeEntity();
    Mesh* later = StripMesh(3); // may take the freed mesh's memory
    later->CreateBone(later);
    elsewhere->FreeEntity();
    ASSERT_EQ(later->bones.size(), 1u);
    // If a freed bone still wrote null through its old mesh pointer, and that memory now belonged
    // to the later mesh, this entry would have been cleared.
    EXPECT_NE(later->bones[0], nullptr);
}

TEST_F(BoneTest, CopyHasItsOwnKeysAndNoCollisionOrPick) {
    Mesh* m = StripMesh(1);
    Bone* b = KeyedBone(m, nullptr, 4);
    PositionKey(b, 2, 5);
    // These settings differ from the defaults, so the checks can tell what was copied (n_qw,
    // inv_mat, keys) from what the copy starts afresh: pick mode 0, collision type 0, radius 1.
    b->n_qw = -1;
    b->inv_mat.SetTranslate(1, 2, 3);
    b->EntityPickMode(2);
    b->EntityType(3);
    b->EntityRadius(4);
    Pivot* holder = Pivot::CreatePivot();
    Bone* c = static_cast<Bone*>(b->CopyEntity(holder));
    EXPECT_EQ(c->parent, holder);
    EXPECT_EQ(c->class_name, "Bone");
    ASSERT_NE(c->keys, nullptr);
    EXPECT_NE(c->keys, b->keys);
    EXPECT_FLOAT_EQ(c->keys->px[2], 5);
    EXPECT_FLOAT_EQ(c->n_qw, -1);
    EXPECT_FLOAT_EQ(c->inv_mat.grid[3][1], 2);
    EXPECT_EQ(c->pick_mode, 0);
    EXPECT_EQ(c->collision_type, 0);
    EXPECT_FLOAT_EQ(c->radius_x, 1);
    // Top-level copies keep a null parent.
    Bone* top = static_cast<Bone*>(b->CopyEntity(nullptr));
    EXPECT_EQ(top->parent, nullptr);
    // Reading the copy's key after the source is gone shows that the copy owns its keys.
    b->FreeEntity();
    EXPECT_FLOAT_EQ(c->keys->px[2], 5);
}

} // namespace
