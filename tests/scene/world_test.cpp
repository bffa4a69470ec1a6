// Engine state and world loops: ambient light, collision rules, ClearWorld, the order of the
// update and render loops, and the animation modes of the per-mesh animation step.
#include <string>

#include "core/bone.h"
#include "core/camera.h"
#include "core/mesh.h"
#include "core/pick_list.h"
#include "core/seam.h"
#include "core/texture.h"
#include "physics/action.h"
#include "physics/constraint.h"
#include "physics/rigid_body.h"
#include "scene_fixture.h"
#include "world/list_walk.h"

namespace lumo::test {
namespace {

class World : public SceneTest {};

// The world's clean-up of a freed entity is required: freeing without it is an assertion, never a
// free that leaves actions or picks naming the entity.
TEST_F(World, FreeingWithoutTheWorldsCleanUpIsCaught) {
    EXPECT_DEATH(
        {
            const ScopedSeam none(SeamEntries{});
            Pivot::CreatePivot()->FreeEntity();
        },
        "required");
}

TEST_F(World, AmbientLightStoresFractionsUnclamped) {
    Global::AmbientLight(255, 128, 0);
    EXPECT_FLOAT_EQ(Global::ambient_red, 1);
    EXPECT_NEAR(Global::ambient_green, 0.50196f, 1e-5);
    EXPECT_FLOAT_EQ(Global::ambient_blue, 0);
    Global::AmbientLight(510, -255, 0);
    EXPECT_FLOAT_EQ(Global::ambient_red, 2);
    EXPECT_FLOAT_EQ(Global::ambient_green, -1);
}

TEST_F(World, CollisionRulesAreKeyedBySourceAndDestination) {
    struct Call {
        int src, des, method, response;
    };
    const Call calls[] = {{1, 2, 2, 2}, {1, 2, 2, 2}, {1, 2, 1, 1}, {2, 1, 3, 2}, {150, -4, 9, 9}};
    for (const Call& c : calls) Global::Collisions(c.src, c.des, c.method, c.response);

    const Call expected[] = {{1, 2, 1, 1}, {2, 1, 3, 2}, {150, -4, 9, 9}};
    ASSERT_EQ(CollisionPair::cp_list.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const CollisionPair* p = CollisionPair::cp_list[i];
        EXPECT_EQ(p->src_type, expected[i].src);
        EXPECT_EQ(p->des_type, expected[i].des);
        EXPECT_EQ(p->col_method, expected[i].method);
        EXPECT_EQ(p->response, expected[i].response);
    }
    EXPECT_EQ(Global::Collisions(2, 1, 1, 3), CollisionPair::cp_list[1]);

    Global::ClearCollisions();
    EXPECT_TRUE(CollisionPair::cp_list.empty());
}

TEST_F(World, ClearWorldOfEntitiesEmptiesEveryListAndKeepsTheRoot) {
    const PickList& picks = Pick::ent_list;
    Pivot* a = Pivot::CreatePivot();
    Pivot* b = Pivot::CreatePivot(a);
    b->EntityType(3);
    b->EntityPickMode(2);
    b->Animate(1);
    Pivot* loose = Pivot::CreatePivot();
    loose->EntityParent(nullptr, 0);
    Global::Collisions(1, 3, 2, 2);

    Global::ClearWorld(1, 0, 0);
    EXPECT_TRUE(Root()->child_list.empty());
    EXPECT_TRUE(Entity::entity_list.empty());
    EXPECT_TRUE(Entity::animate_list.empty());
    EXPECT_TRUE(CollisionPair::ent_lists[3].empty());
    EXPECT_TRUE(CollisionPair::cp_list.empty());
    EXPECT_TRUE(picks.empty());

    Pivot* again = Pivot::CreatePivot();
    EXPECT_EQ(again->GetParent(), Root());
    EXPECT_EQ(Root()->child_list, (std::vector<Entity*>{again}));
}

TEST_F(World, ClearWorldOfTexturesFreesThemAndKeepsEntities) {
    // Textures made without GL (no names), listed as loads would list them.
    Texture* shown = new Texture;
    Texture* unused = new Texture;
    Texture::tex_list.push_back(shown);
    Texture::tex_list.push_back(unused);
    Pivot* e = Pivot::CreatePivot();
    e->EntityTexture(shown, 0, 0);

    Global::ClearWorld(0, 0, 1);
    EXPECT_TRUE(Texture::tex_list.empty());
    EXPECT_EQ(Entity::entity_list, (std::vector<Entity*>{e}));
    // The entity's slot keeps the freed texture alive until it lets go.
    ASSERT_EQ(e->brush.tex[0], shown);
    EXPECT_EQ(shown->RefCount(), 1);
    e->EntityTexture(nullptr, 0, 0);
}

std::vector<std::string> trace;

TEST_F(World, UpdateWorldRunsTheSubsystemsInOrder) {
    // Each step reads what the one before it left. An action lifts a bone that the animation then
    // poses back onto its key; a constraint pulls a pivot on the posed bone and a free pivot
    // together; a rigid body places a body on the free pivot; the collision update stops the
    // body's move at an obstacle.
    Mesh* mesh = Mesh::CreateMesh();
    Bone* bone = mesh->CreateBone(mesh);
    mesh->AddAnimSeq(10);
    mesh->SetAnimKey(0); // the bone at the origin
    bone->PositionEntity(10, 0, 0);
    mesh->SetAnimKey(10);
    mesh->Animate(1); // the first update poses frame 0
    Action::CreateAction(bone, ACT_VECTOR, 0, 5, 0, 0);

    Pivot* on_bone = Pivot::CreatePivot(bone);
    Pivot* free = Pivot::CreatePivot();
    free->PositionEntity(4, 0, 0);
    Constraint::CreateConstraint(on_bone, free, 2);

    Pivot* body = Pivot::CreatePivot();
    body->EntityType(1);
    body->EntityRadius(0.5f);
    body->old_mat = body->mat; // its sweep starts at the origin
    Pivot* axes[3];
    for (int i = 0; i < 3; ++i) {
        axes[i] = Pivot::CreatePivot();
        axes[i]->PositionEntity(i == 0 ? 1.0f : 0.0f, i == 1 ? 1.0f : 0.0f, i == 2 ? -1.0f : 0.0f);
    }
    RigidBody::CreateRigidBody(body, free, axes[0], axes[1], axes[2]);
    Pivot* obstacle = Pivot::CreatePivot();
    obstacle->PositionEntity(2, 0, 0);
    obstacle->EntityType(2);
    obstacle->EntityRadius(0.5f);
    Global::Collisions(1, 2, 1, 1);

    Global::UpdateWorld(0.5f);
    EXPECT_FLOAT_EQ(Global::anim_speed, 0.5f);
    // Actions, then animation: the lift is posed away.
    EXPECT_NEAR(bone->EntityY(1), 0, 1e-5f);
    EXPECT_NEAR(bone->EntityX(1), 0, 1e-5f);
    // Animation, then constraints: 4 apart with rest length 2, each end moves a quarter of the
    // excess of the squares over the square: 0.75 towards the other.
    EXPECT_NEAR(on_bone->mat.grid[3][0], 0.75f, 1e-5f);
    EXPECT_NEAR(free->mat.grid[3][0], 3.25f, 1e-5f);
    // Constraints, then rigid bodies, then collisions: the body is placed on the pulled pivot and
    // its move from the origin stops at the obstacle.
    ASSERT_EQ(body->CountCollisions(), 1);
    EXPECT_EQ(body->CollisionEntity(1), obstacle);
    EXPECT_NEAR(body->EntityX(1), 1, 0.01f);
}

TEST_F(World, LoopsRunOverEmptyAndPopulatedScenes) {
    Global::UpdateWorld(1);
    Global::RenderWorld();

    Pivot* a = Pivot::CreatePivot();
    a->anim = 1;
    a->Animate(1, 1);
    Pivot::CreatePivot(a)->EntityType(2);
    Global::Collisions(2, 2, 1, 1);
    Global::Shadows_enabled = 1;
    Global::UpdateWorld(1);
    Global::RenderWorld();
    Global::Shadows_enabled = 0;
    // Only meshes animate.
    EXPECT_FLOAT_EQ(a->anim_time, 0);
    EXPECT_EQ(Global::camera_in_use, nullptr);
}

TEST_F(World, TheLoopsWalkSurvivesEntitiesFreedOnTheWay) {
    // Visiting the first entity frees the second: the walk goes on with the third.
    trace.clear();
    for (const char* n : {"a", "b", "c"}) {
        Pivot* p = Pivot::CreatePivot();
        p->name = n;
        p->Animate(1);
    }
    ForEachSafe(Entity::animate_list, [](Entity* e) {
        trace.push_back(e->name);
        if (e->name == "a") Entity::animate_list[1]->FreeEntity();
    });
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "c"}));
}

// Stand-in cameras: cameras whose Render logs them.
struct StubCamera : Camera {
    void Render() override { trace.push_back("render " + name); }
};

Camera* AsCamera(Entity* e) { return static_cast<Camera*>(e); }

TEST_F(World, RenderWorldDrawsCamerasByDescendingOrderAndSkipsHiddenOnes) {
    std::vector<Camera*>& cams = Camera::cam_list;
    SeamEntries seam = Seam();
    seam.shadow_pass = [](Camera* c) { trace.push_back("shadow " + c->name); };
    const ScopedSeam shadows(seam);

    const struct {
        const char* name;
        int order;
        bool hidden;
    } setup[] = {{"a", 0, false}, {"b", 5, false}, {"c", 0, true}, {"d", 0, false}, {"e", -1, false}};
    std::vector<Entity*> made;
    for (const auto& s : setup) {
        StubCamera* cam = new StubCamera;
        cam->AddParent(Root());
        Entity::entity_list.push_back(cam);
        cam->name = s.name;
        cam->EntityOrder(s.order);
        if (s.hidden) cam->HideEntity();
        cams.push_back(AsCamera(cam));
        made.push_back(cam);
    }

    trace.clear();
    Global::RenderWorld();
    EXPECT_EQ(trace, (std::vector<std::string>{"render b", "render a", "render d", "render e"}));
    EXPECT_EQ(Global::camera_in_use, AsCamera(made.back()));

    trace.clear();
    Global::Shadows_enabled = 1;
    Global::RenderWorld();
    Global::Shadows_enabled = 0;
    EXPECT_EQ(trace, (std::vector<std::string>{"render b", "render a", "render d", "render e", "shadow b",
                                               "shadow a", "shadow d", "shadow e"}));

    Global::ClearWorld(1, 0, 0);
    EXPECT_TRUE(cams.empty());
}

// ---- UpdateEntityAnim ----

struct Pose {
    char kind; // 'p' pose, 'b' blend, 'c' current bone pose
    float time;
    bool operator==(const Pose&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Pose& p) { return out << p.kind << '@' << p.time; }

std::vector<Pose> poses;

class Anim : public SceneTest {
  protected:
    Pivot* mesh = nullptr;

    void SetUp() override {
        SceneTest::SetUp();
        poses.clear();
        mesh = Pivot::CreatePivot();
        mesh->anim = 1;
        mesh->anim_seqs_first = {0, 2};
        mesh->anim_seqs_last = {10, 4};
        mesh->no_seqs = 1;
    }

    // The world update's animation step, recording the pose each update makes.
    void Run(int updates, float speed = 1) {
        Global::anim_speed = speed;
        for (int i = 0; i < updates; ++i) {
            const AnimStep step = Global::AdvanceAnim(*mesh);
            if (step.kind != AnimStep::none) poses.push_back({"-pbc"[step.kind], step.time});
        }
    }
};

TEST_F(Anim, Modes) {
    const struct {
        const char* name;
        int mode;
        float speed;
        int seq;
        int trans;
        float start; // anim_time set after Animate; < 0 keeps what Animate set
        int updates;
        std::vector<Pose> expected;
        float end_time;
        int end_mode;
        int end_update;
    } cases[] = {
        {"pose once", 0, 1, 1, 0, -1, 3, {{'p', 2}}, 2, 0, 0},
        {"loop wraps past last", 1, 0.5f, 0, 0, 9.8f, 2, {{'p', 9.8f}, {'p', 0.3f}}, 0.8f, 1, 1},
        // The turn at the top takes the step back and steps down at once; the one at the bottom
        // only takes the step back.
        {"ping-pong turns at both ends",
         2,
         1,
         1,
         0,
         -1,
         6,
         {{'p', 2}, {'p', 3}, {'p', 4}, {'p', 3}, {'p', 2}, {'p', 2}},
         3,
         2,
         1},
        {"one shot stops on last", 3, 1, 1, 0, -1, 5, {{'p', 2}, {'p', 3}, {'p', 4}, {'p', 4}}, 4, 0, 0},
        {"transition of 2 blends fully, then animates", 1, 1, 1, 2, -1, 2, {{'b', 1}, {'p', 2}}, 3, 1, 1},
        {"transition of 3 blends halfway first",
         1,
         1,
         1,
         3,
         -1,
         3,
         {{'b', 0.5f}, {'b', 1}, {'p', 2}},
         3,
         1,
         1},
        {"bone pose", 4, 1, 0, 0, 7, 2, {{'c', 7}, {'c', 7}}, 7, 4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        poses.clear();
        mesh->anim_dir = 1;
        mesh->Animate(c.mode, c.speed, c.seq, c.trans);
        if (c.start >= 0) mesh->anim_time = c.start;
        Run(c.updates);
        ASSERT_EQ(poses.size(), c.expected.size());
        for (std::size_t i = 0; i < poses.size(); ++i) {
            EXPECT_EQ(poses[i].kind, c.expected[i].kind) << i;
            EXPECT_NEAR(poses[i].time, c.expected[i].time, 1e-5) << i;
        }
        EXPECT_NEAR(mesh->anim_time, c.end_time, 1e-5);
        EXPECT_EQ(mesh->anim_mode, c.end_mode);
        EXPECT_EQ(mesh->anim_update, c.end_update);
    }
    EXPECT_EQ(Entity::animate_list, (std::vector<Entity*>{mesh}));
}

TEST_F(Anim, ZeroSpeedPosesWithoutAdvancing) {
    mesh->Animate(1, 1, 1);
    Run(3, 0);
    EXPECT_EQ(poses, (std::vector<Pose>{{'p', 2}, {'p', 2}, {'p', 2}}));
}

TEST_F(Anim, NothingHappensWithoutAnimationOrWithAnUnknownSequence) {
    mesh->Animate(1);
    mesh->anim = 0;
    Run(1);
    mesh->anim = 1;
    mesh->anim_update = 0;
    Run(1);
    mesh->anim_update = 1;
    mesh->anim_seq = 7; // written from outside
    Run(1);
    mesh->anim_seq = -1;
    Run(1);
    EXPECT_TRUE(poses.empty());
}

} // namespace
} // namespace lumo::test
