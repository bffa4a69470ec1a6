// The entity handle's own share of its commands: the pitch sign, the world matrix read through the
// matrix handle, copies joining their mirrors once, the camera in use, ancestors, animation mirrors,
// texts, and picks that come back as the handles already made.
#include <functional>
#include <string>

#include "core/entity.h"
#include "flat/casts.h"
#include "flat/flat.h"
#include "handle_fixture.h"

namespace lumo::test {
namespace {

using EntityCommandsTest = HandleTest;

int Occurrences(const TListBase& list, const THandle* h) {
    int n = 0;
    for (const Ref<TEntity>& e : static_cast<const TList<TEntity>&>(list))
        if (e.get() == h) ++n;
    return n;
}

TEST_F(EntityCommandsTest, PitchIsTheEnginesNegatedAndYawAndRollPassAsTheyAre) {
    using LayerMove = std::function<void(TEntity&, float)>;
    using EngineMove = std::function<void(Entity*, float)>;
    const struct {
        const char* name;
        LayerMove layer;
        EngineMove engine;
    } moves[] = {
        {"RotateEntity", [](TEntity& e, float p) { e.RotateEntity(p, 20, 5); },
         [](Entity* e, float p) { flat::RotateEntity(e, -p, 20, 5, 0); }},
        {"TurnEntity", [](TEntity& e, float p) { e.TurnEntity(p, 20, 5); },
         [](Entity* e, float p) { flat::TurnEntity(e, -p, 20, 5, 0); }},
        {"global RotateEntity", [](TEntity& e, float p) { e.RotateEntity(p, -70, 0, 1); },
         [](Entity* e, float p) { flat::RotateEntity(e, -p, -70, 0, 1); }},
    };
    const Ref<TPivot> target = TPivot::CreatePivot();
    target->PositionEntity(3, 4, 5);
    for (const auto& m : moves)
        for (float pitch : {30.0f, -45.0f, 80.0f}) {
            SCOPED_TRACE(testing::Message() << m.name << " " << pitch);
            const Ref<TPivot> through_layer = TPivot::CreatePivot();
            const Ref<TPivot> through_engine = TPivot::CreatePivot();
            through_layer->TurnEntity(0, 10, 0);
            flat::TurnEntity(through_engine->instance, 0, 10, 0, 0);
            m.layer(*through_layer, pitch);
            m.engine(through_engine->instance, pitch);
            for (int glob : {0, 1}) {
                const float engine_pitch = flat::EntityPitch(through_engine->instance, glob);
                EXPECT_FLOAT_EQ(flat::EntityPitch(through_layer->instance, glob), engine_pitch);
                EXPECT_FLOAT_EQ(through_layer->EntityPitch(glob), -engine_pitch);
                EXPECT_FLOAT_EQ(through_layer->EntityYaw(glob),
                                flat::EntityYaw(through_engine->instance, glob));
                EXPECT_FLOAT_EQ(through_layer->EntityRoll(glob),
                                flat::EntityRoll(through_engine->instance, glob));
            }
            EXPECT_FLOAT_EQ(through_layer->DeltaPitch(target),
                            -flat::DeltaPitch(through_layer->instance, target->instance));
            EXPECT_FLOAT_EQ(through_layer->DeltaYaw(target),
                            flat::DeltaYaw(through_layer->instance, target->instance));
        }
    const Ref<TPivot> e = TPivot::CreatePivot();
    e->RotateEntity(30, 0, 0);
    EXPECT_NEAR(e->EntityPitch(), 30.0f, 1e-4);
    EXPECT_NEAR(flat::EntityPitch(e->instance, 0), -30.0f, 1e-4);
}

TEST_F(EntityCommandsTest, GetMatElementReadsTheWorldMatrixAndNothingOutsideIt) {
    const Ref<TPivot> e = TPivot::CreatePivot();
    e->PositionEntity(7, 8, 9);
    e->ScaleEntity(2, 3, 4);
    const struct {
        int row, col;
        float value;
    } cases[] = {{3, 0, 7},   {3, 1, 8}, {3, 2, -9}, {0, 0, 2},  {1, 1, 3}, {2, 2, 4},
                 {3, 3, 1},   {0, 3, 0}, {-1, 0, 0}, {0, -1, 0}, {4, 0, 0}, {0, 4, 0},
                 {-1, -1, 0}, {4, 4, 0}, {1, 12, 0}, {12, 1, 0}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(e->GetMatElement(c.row, c.col), c.value) << "row " << c.row << ", col " << c.col;
    e->FreeEntity();
    EXPECT_EQ(e->GetMatElement(3, 0), 0.0f);
}

TEST_F(EntityCommandsTest, CopiesHaveTheirTypeAndJoinEachOfTheirMirrorsOnce) {
    const Ref<TMesh> body = TMesh::CreateMesh();
    const Ref<TCamera> in_use = TCamera::CreateCamera();
    Bone* bone = flat::CreateBone(flat::MeshOf(body->instance), nullptr);
    const struct {
        Ref<TEntity> src;
        int pickable_copy; // the engine drops a bone copy's pick mode
    } cases[] = {{TCamera::CreateCamera(), 1},
                 {TLight::CreateLight(1), 1},
                 {TPivot::CreatePivot(), 1},
                 {TBone::CreateObject(flat::EntityOf(bone)), 0}};
    TGlobal::camera_in_use = in_use;
    LayerState& L = Layer();
    for (const auto& [src, pickable_copy] : cases) {
        ASSERT_TRUE(src);
        SCOPED_TRACE(src->EntityClass());
        src->EntityPickMode(1);
        const Ref<TEntity> copy = src->CopyEntity();
        ASSERT_TRUE(copy);
        EXPECT_EQ(typeid(*copy), typeid(*src));
        EXPECT_EQ(Occurrences(L.entity_list, copy.get()), 1);
        EXPECT_EQ(Occurrences(L.ent_list, copy.get()), pickable_copy);
        EXPECT_EQ(L.cam_list.Contains(copy.get()) ? 1 : 0, RefCast<TCamera>(copy) ? 1 : 0);
        EXPECT_EQ(L.light_list.Contains(copy.get()) ? 1 : 0, RefCast<TLight>(copy) ? 1 : 0);
        EXPECT_EQ(TGlobal::camera_in_use.get(), in_use.get());
    }
    int cams = 0;
    for (const Ref<TCamera>& c : L.cam_list) cams += c.get() == cases[0].src.get() ? 1 : 0;
    EXPECT_EQ(cams, 1);
    EXPECT_TRUE(MirrorsMatchEngine());
}

TEST_F(EntityCommandsTest, ShowingACameraMakesItTheCameraInUse) {
    const Ref<TCamera> first = TCamera::CreateCamera();
    const Ref<TCamera> second = TCamera::CreateCamera();
    const Ref<TMesh> cube = TMesh::CreateCube();
    ASSERT_EQ(TGlobal::camera_in_use.get(), second.get());
    first->HideEntity();
    EXPECT_EQ(first->Hidden(), 1);
    first->ShowEntity();
    EXPECT_EQ(first->Hidden(), 0);
    EXPECT_EQ(TGlobal::camera_in_use.get(), first.get());
    cube->HideEntity();
    cube->ShowEntity();
    EXPECT_EQ(TGlobal::camera_in_use.get(), first.get());
}

TEST_F(EntityCommandsTest, ListParentsGivesTheAncestorsNearestFirst) {
    const Ref<TPivot> root = TGlobal::root_ent;
    const Ref<TPivot> grandparent = TPivot::CreatePivot();
    const Ref<TPivot> parent = TPivot::CreatePivot(grandparent);
    const Ref<TMesh> child = TMesh::CreateCube(parent);
    const struct {
        Ref<TEntity> from;
        std::vector<const THandle*> expected;
    } cases[] = {
        {child, {parent.get(), grandparent.get(), root.get()}},
        {grandparent, {root.get()}},
        {root, {}},
    };
    for (const auto& c : cases) {
        TList<TEntity> list;
        c.from->ListParents(list);
        std::vector<const THandle*> got;
        for (const Ref<TEntity>& h : list) got.push_back(h.get());
        EXPECT_EQ(got, c.expected) << c.from->EntityClass();
    }
    // An ancestor without a handle ends the chain.
    flat::EntityParent(grandparent->instance, flat::EntityOf(flat::CreatePivot(nullptr)), 1);
    TList<TEntity> list;
    child->ListParents(list);
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(EntityCommandsTest, AnimationCommandsKeepTheMirrorAndTheArraysInStep) {
    const Ref<TMesh> mesh = TMesh::CreateMesh();
    const Entity* e = mesh->instance;
    for (int n = 0; n <= 5; ++n) { // the first makes the mesh vertex-animated, as sequence 0
        const int seq = mesh->AddAnimSeq(4 * n + 4);
        ASSERT_EQ(seq, n);
        EXPECT_EQ(mesh->anim_seqs_last[seq], e->anim_seqs_last[std::size_t(seq)]);
        EXPECT_EQ(mesh->anim_seqs_first[seq], e->anim_seqs_first[std::size_t(seq)]);
        EXPECT_EQ(*mesh->no_seqs, n);
    }
    EXPECT_FALSE(Layer().animate_list.Contains(mesh.get()));
    mesh->Animate(1, 1, 2);
    mesh->Animate(2, 0.5f, 3);
    EXPECT_EQ(Occurrences(Layer().animate_list, mesh.get()), 1);
    EXPECT_EQ(mesh->AnimSeq(), 3);
    EXPECT_TRUE(MirrorsMatchEngine());

    mesh->SetAnimTime(2, 1);
    const float before = mesh->AnimTime();
    mesh->SetAnimTime(0.0f, 4); // exactly 0 is no command at all
    EXPECT_EQ(mesh->AnimTime(), before);
    EXPECT_EQ(mesh->AnimSeq(), 1);
    mesh->SetAnimTime(0.5f, 1);
    EXPECT_NE(mesh->AnimTime(), before);
}

TEST_F(EntityCommandsTest, TextsAreCopiedFromWhereTheEngineKeepsThemNow) {
    const std::string long_name(100, 'q');
    const struct {
        Ref<TEntity> e;
        const char* class_name;
    } cases[] = {{TPivot::CreatePivot(), "Pivot"},
                 {TCamera::CreateCamera(), "Camera"},
                 {TLight::CreateLight(2), "Light"},
                 {TMesh::CreateCube(), "Mesh"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.e->EntityClass(), c.class_name);
        EXPECT_STREQ(c.e->class_name, c.class_name);
        c.e->NameEntity(long_name);
        const std::string got = c.e->EntityName();
        c.e->NameEntity("x");
        EXPECT_EQ(got, long_name);
        EXPECT_STREQ(c.e->name, "x");
        c.e->NameEntity(long_name);
        EXPECT_EQ(std::string(c.e->name), long_name);
    }
    const Ref<TPivot> parent = TPivot::CreatePivot();
    const Ref<TPivot> child = TPivot::CreatePivot(parent);
    child->NameEntity("wanted");
    EXPECT_EQ(parent->FindChild("wanted").get(), child.get());
    EXPECT_EQ(parent->FindChild("other"), nullptr);
    child->FreeEntity();
    EXPECT_EQ(child->EntityName(), "");
}

TEST_F(EntityCommandsTest, PicksGiveTheHandlesAlreadyMadeAndVisibilityKeepsTheLastResult) {
    EXPECT_EQ(TPick::PickedEntity(), nullptr);
    EXPECT_EQ(TPick::picked_ent, nullptr);
    EXPECT_EQ(TPick::PickedSurface(), nullptr);

    const Ref<TMesh> cube = TMesh::CreateCube();
    cube->PositionEntity(0, 0, 5);
    cube->EntityPickMode(2);
    const Ref<TPivot> eye = TPivot::CreatePivot();
    const Ref<TMesh> behind = TMesh::CreateCube();
    behind->PositionEntity(0, 0, 10);
    behind->EntityPickMode(2, 0);

    EXPECT_EQ(eye->LinePick(0, 0, 0, 0, 0, 20).get(), cube.get());
    EXPECT_EQ(TPick::PickedEntity().get(), cube.get());
    EXPECT_EQ(TPick::picked_ent.get(), cube.get());
    EXPECT_EQ(TPick::PickedSurface().get(), cube->surf_list[0].get());
    EXPECT_EQ(TPick::picked_surface.get(), cube->surf_list[0].get());
    const float picked[] = {TPick::PickedX(),  TPick::PickedY(),  TPick::PickedZ(),   TPick::PickedNX(),
                            TPick::PickedNY(), TPick::PickedNZ(), TPick::PickedTime()};
    const int triangle = TPick::PickedTriangle();
    EXPECT_FLOAT_EQ(picked[2], 4.0f);
    EXPECT_FLOAT_EQ(picked[2], *TPick::picked_z);

    const auto same_results = [&] {
        const float now[] = {TPick::PickedX(),  TPick::PickedY(),  TPick::PickedZ(),   TPick::PickedNX(),
                             TPick::PickedNY(), TPick::PickedNZ(), TPick::PickedTime()};
        for (int i = 0; i < 7; ++i) EXPECT_EQ(now[i], picked[i]) << "result " << i;
        EXPECT_EQ(TPick::PickedTriangle(), triangle);
        EXPECT_EQ(TPick::PickedEntity().get(), cube.get());
    };
    EXPECT_EQ(cube->EntityVisible(eye, behind), 0); // the cube is in the way
    same_results();
    EXPECT_EQ(TPick::EntityVisible(eye, cube), 1);
    same_results();
    // Null picks answer null and leave the results alone.
    EXPECT_EQ(TPick::EntityPick(nullptr, 100), nullptr);
    EXPECT_EQ(TPick::CameraPick(nullptr, 10, 10), nullptr);
    EXPECT_EQ(TPick::EntityVisible(nullptr, cube), 0);
    same_results();

    // An entity pick goes along the entity's own z axis.
    EXPECT_EQ(eye->EntityPick(20).get(), cube.get());
    eye->TurnEntity(0, 180, 0);
    EXPECT_EQ(eye->EntityPick(20), nullptr);
    EXPECT_EQ(TPick::Pick(0, 0, 20, 0, 0, 0).get(), behind.get());
    EXPECT_TRUE(MirrorsMatchEngine());
}

TEST_F(EntityCommandsTest, CollisionResultsComeBackAsTheHandlesAlreadyMade) {
    const Ref<TMesh> wall = TMesh::CreateCube();
    wall->PositionEntity(0, 0, 5);
    wall->EntityType(2);
    const Ref<TPivot> ball = TPivot::CreatePivot();
    ball->EntityRadius(0.5f);
    ball->EntityType(1);
    EXPECT_EQ(ball->GetEntityType(), 1);
    TGlobal::Collisions(1, 2, 2, 1);
    ball->ResetEntity();
    ball->MoveEntity(0, 0, 10);
    TGlobal::UpdateWorld();
    ASSERT_EQ(ball->CountCollisions(), 1);
    EXPECT_EQ(ball->EntityCollided(2).get(), wall.get());
    EXPECT_EQ(ball->CollisionEntity(1).get(), wall.get());
    EXPECT_EQ(ball->CollisionSurface(1).get(), wall->surf_list[0].get());
    EXPECT_NEAR(ball->CollisionZ(1), 4, 1e-3);
    EXPECT_NEAR(ball->CollisionNZ(1), -1, 1e-3);
    EXPECT_NEAR(ball->EntityZ(), 3.5f, 1e-3);
    EXPECT_GE(ball->CollisionTriangle(1), 0);

    // Look-up only: a surface whose handle is gone gives null and gets no new one.
    const std::vector<int> before = RegistrySizes();
    TSurface::FreeObject(wall->surf_list[0]->instance);
    EXPECT_EQ(ball->CollisionSurface(1), nullptr);
    EXPECT_EQ(RegistrySizes()[1], before[1] - 1);
    ball->ResetEntity();
    EXPECT_EQ(ball->CountCollisions(), 0);
    EXPECT_EQ(ball->CollisionEntity(1), nullptr);
}

// Counts how often the entity binds its brush handle again.
struct CountingBrush : TBrush {
    int binds = 0;
    void InitFields() override {
        ++binds;
        TBrush::InitFields();
    }
};

Ref<CountingBrush> Spy(TEntity& e) {
    const Ref<CountingBrush> spy = MakeRef<CountingBrush>();
    spy->instance = e.brush->instance;
    e.brush = spy;
    return spy;
}

TEST_F(EntityCommandsTest, TexturingAndPaintingBindTheBrushHandlesAgain) {
    const Ref<TMesh> parent = TMesh::CreateCube();
    const Ref<TMesh> child = TMesh::CreateCube();
    const Ref<TPivot> other_child = TPivot::CreatePivot();
    parent->ListPushBack(parent->child_list, child);
    parent->ListPushBack(parent->child_list, other_child);
    // An engine child made under a bound parent is not in its mirror, so it is not bound again.
    const Ref<TPivot> unmirrored = TPivot::CreatePivot(parent);
    ASSERT_EQ(parent->child_list.Count(), 2);
    const Ref<CountingBrush> spies[] = {Spy(*parent), Spy(*child), Spy(*other_child), Spy(*unmirrored)};
    const auto binds = [&] {
        std::vector<int> n;
        for (const auto& s : spies) n.push_back(s->binds);
        return n;
    };
    parent->EntityTexture(nullptr);
    EXPECT_EQ(binds(), (std::vector<int>{1, 1, 1, 0})); // the entity and its mirrored children
    parent->PaintEntity(nullptr);
    EXPECT_EQ(binds(), (std::vector<int>{2, 1, 1, 0})); // the entity only
    // GetEntityBrush gives the application a brush of its own, which it may free.
    const Ref<TBrush> own = parent->GetEntityBrush();
    ASSERT_TRUE(own);
    EXPECT_NE(own->instance, parent->brush->instance);
    EXPECT_TRUE(own->FreeStanding());
    own->FreeBrush();
    EXPECT_EQ(own->exists, 0);
    parent->FreeEntity();
    parent->EntityTexture(nullptr);
    parent->PaintEntity(nullptr);
    EXPECT_EQ(spies[0]->binds, 2);
}

} // namespace
} // namespace lumo::test
