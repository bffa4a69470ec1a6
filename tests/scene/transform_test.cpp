// Entity hierarchy and transforms: parents and children, transform commands and queries, space
// conversions, free and copy, and the re-parenting and alignment faults that used to mirror scenes.
#include <cmath>
#include <functional>

#include "core/mesh.h"
#include "core/pick_list.h"
#include "scene_fixture.h"

namespace lumo::test {
namespace {

// Builds small trees of pivots and cubes through the public entity commands, then compares fields,
// matrices and list contents with values worked out by hand. The suites cover tree queries and
// freeing, placement and space conversion, and moves between parents. State is shared through
// statics: the entity, animation, pick and collision lists, the root's child list and the last
// TForm result. Several tests compare a whole list, so they need a scene that starts out empty.
// Positions are checked to within kTol, while most angles get a looser 1e-3 degrees.
constexpr float kTol = 1e-4f;

// The three fixtures add nothing to SceneTest; they only give the tests separate suite names to
// filter by.
class Hierarchy : public SceneTest {};
class Transforms : public SceneTest {};
class Reparent : public SceneTest {};

// Reads the static result of the last TForm call, so it has to follow the conversion it checks
// before another one overwrites it.
void ExpectPoint(float x, float y, float z, float tol = kTol) {
    EXPECT_NEAR(Entity::TFormedX(), x, tol);
    EXPECT_NEAR(Entity::TFormedY(), y, tol);
    EXPECT_NEAR(Entity::TFormedZ(), z, tol);
}

TEST_F(Hierarchy, TopLevelPivotHangsUnderTheRootWithOrWithoutParent) {
    Pivot* p = Pivot::CreatePivot();
    p->PositionEntity(3, 4, 5);
    EXPECT_EQ(p->GetParent(), Root());
    EXPECT_TRUE(Contains(Root()->child_list, p));
    EXPECT_FLOAT_EQ(p->EntityX(1), p->EntityX(0));

    // After an explicit move to no parent, GetParent reports null although the pivot still sits in
    // the root's child list. Code that looks for top-level entities has to allow for both answers,
    // the root and null.
    p->EntityParent(nullptr, 0);
    EXPECT_EQ(p->GetParent(), nullptr);
    // Counting instead of asking Contains also catches a second entry, which a move that adds
    // without removing first would leave.
    EXPECT_EQ(std::count(Root()->child_list.begin(), Root()->child_list.end(), p), 1);
    EXPECT_FLOAT_EQ(p->EntityX(1), p->EntityX(0));
    EXPECT_TRUE(Contains(Entity::entity_list, p));
}

TEST_F(Hierarchy, ChildQueries) {
    // a (b (c), d)
    Pivot* a = Pivot::CreatePivot();
    Pivot* b = Pivot::CreatePivot(a);
    Pivot* c = Pivot::CreatePivot(b);
    Pivot* d = Pivot::CreatePivot(a);
    b->NameEntity("b");
    c->NameEntity("x");
    d->NameEntity("x");

    EXPECT_EQ(a->CountChildren(), 2);
    // Child numbers start at 1, so 0 and 3 both fall outside the two direct children and give
    // null.
    EXPECT_EQ(a->GetChild(0), nullptr);
    EXPECT_EQ(a->GetChild(1), b);
    EXPECT_EQ(a->GetChild(2), d);
    EXPECT_EQ(a->GetChild(3), nullptr);
    // Counts b, c and d; the entity asked is not part of its own total.
    EXPECT_EQ(a->CountAllChildren(0), 3);
    // Depth first: the grandchild named "x" comes before the second child of that name.
    EXPECT_EQ(a->FindChild("x"), c);
    EXPECT_EQ(a->FindChild("none"), nullptr);

    Entity* expected[] = {b, c, d};
    // The numbering is depth first, like FindChild: 1 is b, 2 is b's child c, 3 is d.
    for (int n = 1; n <= 3; ++n) {
        // The counter carries the running position of the walk, so each lookup starts it again at
        // 0.
        int counter = 0;
        EXPECT_EQ(a->GetChildFromAll(n, counter), expected[n - 1]) << n;
    }
    int counter = 0;
    EXPECT_EQ(a->GetChildFromAll(4, counter), nullptr);
    counter = 0;
    // With b as the starting entity the numbering begins below b, so number 1 is now c.
    EXPECT_EQ(a->GetChildFromAll(1, counter, b), c);
}

// Visit only appends, so this needs clearing before each walk or the results of two walks run
// together.
std::vector<Entity*> visited;
void Visit(Entity* e, Camera*) { visited.push_back(e); }

TEST_F(Hierarchy, VisibleWalkCallsHiddenChildButSkipsItsSubtree) {
    Pivot* a = Pivot::CreatePivot();
    Pivot* b = Pivot::CreatePivot(a);
    Pivot* c = Pivot::CreatePivot(b);
    Pivot* d = Pivot::CreatePivot(a);
    b->HideEntity();
    visited.clear();
    a->ForEachVisibleChild(Visit, nullptr);
    // The hidden b is still handed to the callback, but c below it is not; d shows that the walk
    // goes on with the siblings.
    EXPECT_EQ(visited, (std::vector<Entity*>{b, d}));
    // Hidden takes the ancestors into account: c answers true because of b, while its own hide
    // flag stays 0.
    EXPECT_TRUE(c->Hidden());
    EXPECT_EQ(c->hide, 0);

    // Hiding the entity the walk starts from leaves nothing to visit, not even d, which is not
    // hidden itself.
    a->HideEntity();
    visited.clear();
    a->ForEachVisibleChild(Visit, nullptr);
    EXPECT_TRUE(visited.empty());
}

TEST_F(Hierarchy, FreeingAParentFreesItsSubtreeAndUnlistsIt) {
    const PickList& picks = Pick::ent_list;
    Pivot* a = Pivot::CreatePivot();
    Pivot* b = Pivot::CreatePivot(a);
    Pivot* c = Pivot::CreatePivot(b);
    Pivot* keep = Pivot::CreatePivot();
    // Enters both descendants in the collision, pick and animation lists, so that finding those
    // lists empty later proves the free removed them.
    for (Entity* e : {static_cast<Entity*>(b), static_cast<Entity*>(c)}) {
        e->EntityType(7);
        e->EntityPickMode(1);
        e->anim = 1;
        e->Animate(1);
    }
    // From here on a, b and c dangle, so the checks look only at the lists. The pivot keep shows
    // that unrelated entities stay.
    a->FreeEntity();
    EXPECT_EQ(Entity::entity_list, (std::vector<Entity*>{keep}));
    EXPECT_TRUE(Entity::animate_list.empty());
    EXPECT_TRUE(CollisionPair::ent_lists[7].empty());
    EXPECT_TRUE(picks.empty());
    EXPECT_EQ(Root()->child_list, (std::vector<Entity*>{keep}));
}

// A kind's FreeEntity that leaves out the base free would leave the entity in the lists: deleting an
// entity still in the scene is an assertion.
struct SkipsTheBaseFree : Pivot {
    void FreeEntity() override { delete this; }
};

TEST_F(Hierarchy, AFreeThatSkipsTheBaseFreeIsCaught) {
    // The block runs in a child process, so the broken free cannot disturb this one. The entity is
    // given a place in the scene first, because only deleting one that is still there trips the
    // assertion.
    EXPECT_DEATH(
        {
            Entity* e = new SkipsTheBaseFree;
            e->AddParent(nullptr);
            e->FreeEntity();
        },
        "without Entity::FreeEntity");
}

TEST_F(Hierarchy, RootCannotBeFreedOrReparented) {
    Pivot* p = Pivot::CreatePivot();
    Root()->FreeEntity();
    EXPECT_EQ(Root()->child_list, (std::vector<Entity*>{p}));
    // The pivot p already hangs under the root, so accepting this would close a loop in the tree.
    Root()->EntityParent(p, 0);
    EXPECT_EQ(Root()->parent, nullptr);
    EXPECT_TRUE(p->child_list.empty());
}

TEST_F(Hierarchy, CopyOfRotatedEntityStandsWhereItsSourceStands) {
    Pivot* src = Pivot::CreatePivot();
    src->PositionEntity(1, 2, 3);
    src->RotateEntity(10, 20, 30);
    src->ScaleEntity(2, 2, 2);
    Pivot* kid = Pivot::CreatePivot(src);
    kid->PositionEntity(0, 5, 0);
    kid->NameEntity("kid");
    // Set on the source only; the copy must then turn up in the list for type 4 without a call of
    // its own.
    src->EntityType(4);

    Entity* copy = src->CopyEntity(nullptr);
    EXPECT_EQ(copy->GetParent(), Root());
    EXPECT_EQ(copy->EntityClass(), "Pivot");
    EXPECT_NEAR(copy->EntityPitch(), 10, 1e-3);
    EXPECT_NEAR(copy->EntityYaw(), 20, 1e-3);
    EXPECT_NEAR(copy->EntityRoll(), 30, 1e-3);
    EXPECT_TRUE(MatNear(copy->mat, src->mat, kTol));
    ASSERT_EQ(copy->CountChildren(), 1);
    Entity* kid_copy = copy->GetChild(1);
    EXPECT_EQ(kid_copy->EntityName(), "kid");
    // This matrix is in world space, so it matches only if the copied child was placed under the
    // copied parent with its position, rotation and scale.
    EXPECT_TRUE(MatNear(kid_copy->mat, kid->mat, kTol));
    EXPECT_TRUE(Contains(CollisionPair::ent_lists[4], copy));
    // Four entities: the source, its child and a copy of each.
    EXPECT_EQ(Entity::entity_list.size(), 4u);

    // The copy must go on working from its own stored values: moving it changes x to -4 and leaves
    // the yaw at 20.
    copy->PositionEntity(-4, 0, 0);
    EXPECT_NEAR(copy->EntityYaw(), 20, 1e-3);
    EXPECT_NEAR(copy->EntityX(1), -4, kTol);
}

// Only TFormPoint, TFormVector and TFormNormal set what TFormedX/Y/Z read back: the engine's own
// conversions in other commands leave the last result as it was.
TEST_F(Transforms, CommandsThatConvertInternallyKeepTheLastTFormResult) {
    Pivot* parent = Pivot::CreatePivot();
    parent->PositionEntity(5, 6, 7);
    parent->RotateEntity(10, 20, 30);
    parent->ScaleEntity(2, 3, 4);
    Pivot* other = Pivot::CreatePivot();
    other->PositionEntity(-3, 2, 9);
    Mesh* a = Mesh::CreateCube();
    // Under a moved, rotated and scaled parent the commands below have real conversions to do.
    Mesh* b = Mesh::CreateCube(parent);
    const struct {
        const char* name;
        std::function<void()> command;
    } cases[] = {
        {"PositionEntity global", [&] { b->PositionEntity(1, 2, 3, 1); }},
        {"EntityParent global", [&] { b->EntityParent(other, 1); }},
        {"EntityParent global to the top", [&] { b->EntityParent(nullptr, 1); }},
        {"AlignToVector", [&] { b->AlignToVector(1, 1, 0, 2); }},
        {"MeshesIntersect", [&] { a->MeshesIntersect(b); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two of the commands move b to another parent, so each case puts it back first. This
        // comes before the TFormPoint call, so that only the command under test runs between
        // setting the result and reading it.
        b->EntityParent(parent, 0);
        // With no source or target space the point comes back unchanged, which plants a known
        // result for the command to leave alone.
        Entity::TFormPoint(0.25f, 0.5f, 0.75f, nullptr, nullptr);
        c.command();
        EXPECT_FLOAT_EQ(Entity::TFormedX(), 0.25f);
        EXPECT_FLOAT_EQ(Entity::TFormedY(), 0.5f);
        EXPECT_FLOAT_EQ(Entity::TFormedZ(), 0.75f);
    }
}

TEST_F(Transforms, PositionStoresZNegatedInTheMatrix) {
    Pivot* e = Pivot::CreatePivot();
    e->PositionEntity(0, 0, 5);
    EXPECT_FLOAT_EQ(e->mat.grid[3][0], 0);
    EXPECT_FLOAT_EQ(e->mat.grid[3][1], 0);
    // Callers see z as 5 but the matrix holds -5, and EntityZ flips the sign back. Code that reads
    // or writes the matrix directly has to do the same.
    EXPECT_FLOAT_EQ(e->mat.grid[3][2], -5);
    EXPECT_FLOAT_EQ(e->EntityZ(1), 5);
}

TEST_F(Transforms, TurnsComposeWithRotations) {
    Pivot* e = Pivot::CreatePivot();
    e->RotateEntity(0, 90, 0);
    e->TurnEntity(0, 90, 0);
    // 90 plus 90 lands on the half turn, where 180 and -180 are the same direction, so only the
    // size is checked.
    EXPECT_NEAR(std::fabs(e->EntityYaw()), 180, 1e-3);

    const Matrix before = e->rotmat;
    e->TurnEntity(0, 0, 0);
    // Tolerance 0: a turn by nothing must not even let rounding into the rotation.
    EXPECT_TRUE(MatNear(e->rotmat, before, 0));
}

TEST_F(Transforms, LocalAndGlobalTurnsDifferOnlyUnderRotatedFrames) {
    // Pitched 90 first: a local yaw turns about the entity's own y, a global one about the parent's.
    Pivot* local = Pivot::CreatePivot();
    Pivot* global = Pivot::CreatePivot();
    for (Entity* e : {static_cast<Entity*>(local), static_cast<Entity*>(global)}) e->RotateEntity(90, 0, 0);
    local->TurnEntity(0, 30, 0, 0);
    global->TurnEntity(0, 30, 0, 1);
    EXPECT_FALSE(MatNear(local->rotmat, global->rotmat, 1e-3f));
    EXPECT_NEAR(global->EntityYaw(), 30, 1e-3);
}

TEST_F(Transforms, GlobalPositionAndScaleUnderAScaledMovedParent) {
    Pivot* parent = Pivot::CreatePivot();
    parent->ScaleEntity(2, 2, 2);
    parent->PositionEntity(10, 0, 0);
    Pivot* child = Pivot::CreatePivot(parent);
    child->PositionEntity(12, 0, 0, 1);
    // The world x of 12 is 2 from the parent at 10, and the parent's scale of 2 halves that to 1.
    EXPECT_FLOAT_EQ(child->px, 1);
    EXPECT_FLOAT_EQ(child->EntityX(1), 12);

    child->ScaleEntity(3, 4, 5, 1);
    // Global scales are divided by the parent's 2 before they are stored: 3 gives 1.5, 4 gives 2
    // and 5 gives 2.5.
    EXPECT_FLOAT_EQ(child->sx, 1.5f);
    EXPECT_FLOAT_EQ(child->EntityScaleY(1), 4);
    EXPECT_FLOAT_EQ(child->EntityScaleZ(0), 2.5f);
    float x, y, z;
    // Gives the world scale 3, 4, 5, not the local 1.5, 2, 2.5.
    child->MQ_GetScaleXYZ(x, y, z);
    EXPECT_NEAR(x, 3, kTol);
    EXPECT_NEAR(y, 4, kTol);
    EXPECT_NEAR(z, 5, kTol);
}

TEST_F(Transforms, MoveGoesAlongTheEntityAxesTranslateAlongTheParents) {
    Pivot* e = Pivot::CreatePivot();
    e->RotateEntity(0, 90, 0);
    e->MoveEntity(0, 0, 1);
    // Yaw 90 turns the forward axis onto -x.
    EXPECT_NEAR(e->px, -1, kTol);
    EXPECT_NEAR(e->pz, 0, kTol);
    // A translation ignores the entity's own yaw, so z rises by 1 and x stays at -1; MoveEntity
    // with the same numbers would have changed x again.
    e->TranslateEntity(0, 0, 1, 1);
    EXPECT_NEAR(e->px, -1, kTol);
    EXPECT_NEAR(e->pz, 1, kTol);
}

TEST_F(Transforms, GlobalRotationUnderARotatedParent) {
    Pivot* parent = Pivot::CreatePivot();
    parent->RotateEntity(0, 90, 0);
    Pivot* child = Pivot::CreatePivot(parent);
    child->RotateEntity(0, 30, 0, 1);
    EXPECT_NEAR(child->EntityYaw(1), 30, 1e-3);
    // The parent already supplies 90, so the local yaw has to be 30 - 90 = -60.
    EXPECT_NEAR(child->EntityYaw(0), -60, 1e-3);
}

TEST_F(Transforms, GlobalRotationUnderAScaledGrandparentStaysAPureRotation) {
    Pivot* grand = Pivot::CreatePivot();
    grand->ScaleEntity(2, 2, 2);
    grand->RotateEntity(0, 45, 0);
    Pivot* parent = Pivot::CreatePivot(grand);
    parent->RotateEntity(20, 0, 0);
    Pivot* child = Pivot::CreatePivot(parent);
    child->RotateEntity(10, 60, 5, 1);
    // The grandparent's scale of 2 must be kept out when the global rotation is converted to a
    // local one; otherwise it would end up in rotmat and be applied twice.
    EXPECT_TRUE(PureRotation(child->rotmat));
    EXPECT_NEAR(child->EntityPitch(1), 10, 1e-3);
    EXPECT_NEAR(child->EntityYaw(1), 60, 1e-3);
    EXPECT_NEAR(child->EntityRoll(1), 5, 1e-3);
    // Comes from the grandparent alone, as the parent and child both have scale 1.
    EXPECT_NEAR(child->EntityScaleX(1), 2, kTol);
}

TEST_F(Transforms, GlobalAnglesMultiplyTheChainOfRotations) {
    Pivot* a = Pivot::CreatePivot();
    a->RotateEntity(10, 0, 0);
    Pivot* b = Pivot::CreatePivot(a);
    b->RotateEntity(0, 20, 0);
    Pivot* c = Pivot::CreatePivot(b);
    c->RotateEntity(0, 0, 30);
    // Builds the expected rotation from the leaf upwards, c then b then a. Rotations do not
    // commute, so another order would give other angles.
    Matrix chain = c->rotmat;
    chain.Multiply2(b->rotmat);
    chain.Multiply2(a->rotmat);
    EXPECT_NEAR(c->EntityPitch(1), chain.GetPitch(), 1e-4);
    EXPECT_NEAR(c->EntityYaw(1), chain.GetYaw(), 1e-4);
    EXPECT_NEAR(c->EntityRoll(1), chain.GetRoll(), 1e-4);
}

TEST_F(Transforms, PointingAndDeltas) {
    Pivot* e = Pivot::CreatePivot();
    Pivot* t = Pivot::CreatePivot();
    t->PositionEntity(10, 10, 0);
    e->PointEntity(t);
    // Its forward axis now runs towards the target.
    Entity::TFormNormal(0, 0, 1, e, nullptr);
    ExpectPoint(std::sqrt(0.5f), std::sqrt(0.5f), 0);
    EXPECT_NEAR(e->DeltaYaw(t), 0, 1e-3);

    Pivot* level = Pivot::CreatePivot();
    // Yaw 90 turns the forward axis onto -x, so a target on the +x side lies at -90. It is 10
    // across and 10 up, hence the pitch of 45 and the squared distance 100 + 100 = 200.
    EXPECT_NEAR(level->DeltaYaw(t), -90, 1e-3);
    EXPECT_NEAR(level->DeltaPitch(t), 45, 1e-3);
    EXPECT_NEAR(level->EntityDistance(t), std::sqrt(200.0f), kTol);
    EXPECT_NEAR(level->EntityDistanceSquared(t), 200, 1e-3);
}

// The flat interface passes address 0 for a missing entity.
TEST_F(Transforms, QueriesAboutNoTargetGiveZeroAndPointingAtNoneChangesNothing) {
    Pivot* e = Pivot::CreatePivot();
    e->PositionEntity(3, 4, 5);
    e->RotateEntity(10, 20, 30);
    EXPECT_EQ(e->DeltaYaw(nullptr), 0);
    EXPECT_EQ(e->DeltaPitch(nullptr), 0);
    EXPECT_EQ(e->EntityDistance(nullptr), 0);
    EXPECT_EQ(e->EntityDistanceSquared(nullptr), 0);
    const Matrix before = e->rotmat;
    // The roll of 45 must be dropped along with the missing target, not applied on its own.
    e->PointEntity(nullptr, 45);
    EXPECT_TRUE(MatNear(e->rotmat, before, 0));
}

TEST_F(Transforms, SpaceConversions) {
    Pivot* a = Pivot::CreatePivot();
    a->PositionEntity(1, 2, 3);
    Pivot* b = Pivot::CreatePivot();
    b->PositionEntity(0, 0, 10);
    b->RotateEntity(0, 90, 0);
    b->ScaleEntity(2, 2, 2);

    // Converts into b's space and back out again, so the check needs no hand-worked coordinates
    // inside b.
    Entity::TFormPoint(0, 0, 0, a, b);
    // a's origin (1, 2, 3) is 7 behind b; seen from b (yaw 90, scale 2).
    Entity::TFormPoint(Entity::TFormedX(), Entity::TFormedY(), Entity::TFormedZ(), b, nullptr);
    ExpectPoint(1, 2, 3);

    Entity::TFormPoint(4, 5, 6, nullptr, nullptr);
    ExpectPoint(4, 5, 6);

    Entity::TFormVector(1, 0, 0, b, nullptr); // no translation, scale applied
    ExpectPoint(0, 0, 2);
    // Same direction as the vector above, but brought to length 1 instead of the scaled 2.
    Entity::TFormNormal(1, 0, 0, b, nullptr);
    ExpectPoint(0, 0, 1);

    // Zero scale shrinks the normal to length 0, which cannot be normalised; the result must be
    // zeros, not the NaN of a division by 0.
    b->ScaleEntity(0, 0, 0);
    Entity::TFormNormal(1, 0, 0, b, nullptr);
    ExpectPoint(0, 0, 0);
}

TEST_F(Transforms, AlignToVector) {
    Pivot* e = Pivot::CreatePivot();
    const Matrix start = e->rotmat;
    // Three calls that must each do nothing: a vector with no direction, an axis number past 3,
    // and a rate of 0.
    e->AlignToVector(0, 0, 0, 3, 1);
    e->AlignToVector(1, 0, 0, 4, 1);
    e->AlignToVector(1, 0, 0, 0, 1);
    EXPECT_TRUE(MatNear(e->rotmat, start, 0));

    e->AlignToVector(1, 0, 0, 3, 1);
    Entity::TFormNormal(0, 0, 1, e, nullptr);
    ExpectPoint(1, 0, 0);

    Pivot* half = Pivot::CreatePivot();
    // The z axis starts 90 degrees away from x, so a rate of 0.5 stops it at 45, with equal x and
    // z parts.
    half->AlignToVector(1, 0, 0, 3, 0.5f);
    Entity::TFormNormal(0, 0, 1, half, nullptr);
    ExpectPoint(std::sqrt(0.5f), 0, std::sqrt(0.5f));
}

TEST_F(Transforms, AlignToVectorTurnsAChildInWorldSpace) {
    Pivot* parent = Pivot::CreatePivot();
    parent->RotateEntity(0, 90, 0);
    Pivot* child = Pivot::CreatePivot(parent);
    // The vector is in world space and need not have length 1. Read in the parent's space, yaw 90
    // would have carried its z part onto -x.
    child->AlignToVector(0, 1, 1, 3, 1);
    Entity::TFormNormal(0, 0, 1, child, nullptr);
    ExpectPoint(0, std::sqrt(0.5f), std::sqrt(0.5f));

    child->AlignToVector(1, 0, 0, 2, 1); // its y axis onto world x
    Entity::TFormNormal(0, 1, 0, child, nullptr);
    ExpectPoint(1, 0, 0);
    // Two alignments in a row must not leave scale or skew in the local rotation.
    EXPECT_TRUE(PureRotation(child->rotmat));
}

TEST_F(Reparent, GlobalKeepsWorldPositionAndScaleLocalKeepsLocalValues) {
    Pivot* a = Pivot::CreatePivot();
    a->PositionEntity(5, 0, 0);
    a->ScaleEntity(2, 2, 2);
    Pivot* b = Pivot::CreatePivot();
    b->PositionEntity(0, 0, 7);
    b->RotateEntity(0, 45, 0);
    b->ScaleEntity(4, 4, 4);
    Pivot* e = Pivot::CreatePivot(a);
    e->PositionEntity(1, 1, 1);
    e->RotateEntity(10, 20, 30);

    const Matrix world = e->mat;
    e->EntityParent(b, 1);
    EXPECT_EQ(e->GetParent(), b);
    EXPECT_TRUE(Contains(b->child_list, e));
    EXPECT_FALSE(Contains(a->child_list, e));
    EXPECT_TRUE(MatNear(e->mat, world, kTol));
    EXPECT_NEAR(e->EntityScaleX(1), 2, kTol);
    // The world scale of 2 under a parent scaled by 4 is kept by storing 2 / 4 = 0.5.
    EXPECT_NEAR(e->sx, 0.5f, kTol);

    // Taken after the global move, since that one rewrote the local position; the local move below
    // must leave these values alone.
    const float lx = e->px, ly = e->py, lz = e->pz;
    e->EntityParent(a, 0);
    EXPECT_FLOAT_EQ(e->px, lx);
    EXPECT_FLOAT_EQ(e->py, ly);
    EXPECT_FLOAT_EQ(e->pz, lz);
    // The parent a is unrotated, stands at x 5 and has scale 2, so the world position follows
    // directly from the local one.
    EXPECT_NEAR(e->EntityX(1), 5 + 2 * lx, kTol);
}

TEST_F(Reparent, ToNoneUnderScaledParentKeepsScaleLocalAndRoundTrips) {
    Pivot* parent = Pivot::CreatePivot();
    parent->ScaleEntity(2, 2, 2);
    Pivot* child = Pivot::CreatePivot(parent);
    child->PositionEntity(3, 1, 2);
    child->RotateEntity(0, 30, 0);

    child->EntityParent(nullptr, 1);
    // The scale inherited from the old parent has to move into sx, sy and sz. Left in rotmat as
    // well, it would count twice.
    EXPECT_TRUE(PureRotation(child->rotmat));
    EXPECT_NEAR(child->sx, 2, kTol);
    EXPECT_NEAR(child->sy, 2, kTol);
    EXPECT_NEAR(child->sz, 2, kTol);
    // The local 3 under scale 2 stood at world x 6, and without a parent that becomes the entity's
    // own position.
    EXPECT_NEAR(child->EntityX(1), 6, kTol);

    // Going into the child's space and back only returns the same point if the inverse handles its
    // new scale, yaw and position together.
    Entity::TFormPoint(15, 3, -2, nullptr, child);
    Entity::TFormPoint(Entity::TFormedX(), Entity::TFormedY(), Entity::TFormedZ(), child, nullptr);
    ExpectPoint(15, 3, -2);
}

TEST_F(Reparent, MirroredScaleKeepsItsSign) {
    Pivot* parent = Pivot::CreatePivot();
    parent->RotateEntity(0, 40, 0);
    Pivot* e = Pivot::CreatePivot(parent);
    e->ScaleEntity(-1, 2, 3);
    // The lengths of the matrix axes alone would give 1, 2, 3 and lose the mirroring. The sign on
    // x has to be carried over separately, or the world matrix changes.
    const Matrix world = e->mat;
    e->EntityParent(nullptr, 1);
    EXPECT_TRUE(MatNear(e->mat, world, kTol));
    EXPECT_NEAR(e->sx, -1, kTol);
    EXPECT_NEAR(e->sy, 2, kTol);
    EXPECT_NEAR(e->sz, 3, kTol);
}

TEST_F(Reparent, OntoItselfOrADescendantIsRefused) {
    Pivot* a = Pivot::CreatePivot();
    Pivot* b = Pivot::CreatePivot(a);
    Pivot* c = Pivot::CreatePivot(b);
    // Tries a itself and its grandchild c, with local and global moves. Accepting either would cut
    // the subtree off from the root and make a loop that a walk along the parent links never
    // leaves. A refusal must also leave both child lists as they were.
    for (int glob : {0, 1}) {
        for (Entity* target : {static_cast<Entity*>(a), static_cast<Entity*>(c)}) {
            a->EntityParent(target, glob);
            EXPECT_EQ(a->GetParent(), Root());
            EXPECT_TRUE(Contains(Root()->child_list, a));
            EXPECT_TRUE(a->child_list == std::vector<Entity*>{b});
        }
    }
    // Moving a subtree elsewhere inside its own tree is fine.
    c->EntityParent(a, 1);
    EXPECT_EQ(c->GetParent(), a);
    EXPECT_TRUE(b->child_list.empty());
}

} // namespace
} // namespace lumo::test
