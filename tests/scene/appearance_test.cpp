// Entity appearance, visibility, picking, collision settings and results, and animation state.
#include <memory>

#include "core/mesh.h"
#include "core/pick_list.h"
#include "core/surface.h"
#include "core/texture.h"
#include "scene_fixture.h"

namespace lumo::test {
namespace {

// Checks what entity setters leave behind, reading the results straight from public fields and
// class-wide lists. Tests build pivots, meshes and stand-alone textures, call the setters, then
// look at brushes, pick and collision lists, collision records and animation times. Collision
// records and animation sequences are written by hand, so no collision update has to run first.
// The class-wide lists are compared with exactly the entities a test made, so those tests need a
// world that starts empty. The three fixture classes add nothing to SceneTest and only group the
// tests by name.
class Appearance : public SceneTest {};
class CollisionSettings : public SceneTest {};
class AnimState : public SceneTest {};

// A texture with GL names that never touch GL: base name 100, frames 200, 201, ...
Texture* FakeTexture(int frames) {
    Texture* t = new Texture;
    t->texture = 100;
    t->no_frames = frames;
    if (frames > 2) {
        // The array form of shared_ptr releases with delete[]. For one or two frames the pointer
        // stays null and only the base name 100 is set.
        t->frames = std::shared_ptr<unsigned int[]>(new unsigned int[frames]);
        for (int i = 0; i < frames; ++i) t->frames[i] = 200 + i;
    }
    return t;
}

TEST_F(Appearance, ColourAppliesToChildrenOnlyWhenRecursive) {
    Pivot* p = Pivot::CreatePivot();
    Pivot* c = Pivot::CreatePivot(p);
    p->EntityColor(255, 0, 128, 0);
    EXPECT_FLOAT_EQ(p->brush.red, 1);
    EXPECT_FLOAT_EQ(p->brush.green, 0);
    EXPECT_NEAR(p->brush.blue, 0.50196f, 1e-5);
    // The child keeps its initial green of 1; the parent's 0 would show here had the colour been
    // passed down.
    EXPECT_FLOAT_EQ(c->brush.green, 1);

    p->EntityColor(0, 51, 0, 1);
    EXPECT_FLOAT_EQ(c->brush.red, 0);
    // Components are divided by 255, so 51 becomes 0.2.
    EXPECT_FLOAT_EQ(c->brush.green, 0.2f);

    p->EntityAlpha(0.25f, 1);
    p->EntityShininess(0.5f, 1);
    p->EntityFX(17, 1);
    p->EntityOrder(3, 1);
    // Must follow EntityAlpha: its 0.75 replaces the 0.25 set above, in the child as well.
    p->EntityColorAlpha(0, 0, 255, 0.75f, 1);
    for (Entity* e : {static_cast<Entity*>(p), static_cast<Entity*>(c)}) {
        EXPECT_FLOAT_EQ(e->brush.alpha, 0.75f);
        EXPECT_FLOAT_EQ(e->brush.blue, 1);
        EXPECT_FLOAT_EQ(e->brush.shine, 0.5f);
        EXPECT_EQ(e->brush.fx, 17);
        EXPECT_EQ(e->order, 3);
    }
    p->EntityRed(51);
    p->EntityGreen(102);
    EXPECT_FLOAT_EQ(p->brush.red, 0.2f);
    EXPECT_FLOAT_EQ(p->brush.green, 0.4f);
    // The single-channel setters ran without the recursive argument, so the child still has the
    // red of 0 from EntityColorAlpha.
    EXPECT_FLOAT_EQ(c->brush.red, 0);
}

TEST_F(Appearance, TextureFramesAreClampedAndSlotsBoundsChecked) {
    // The deleter drops the test's own reference on leaving the scope, which is the one counted
    // below beside those of the slots.
    std::unique_ptr<Texture, void (*)(Texture*)> four(FakeTexture(4), Texture::Release);
    Pivot* e = Pivot::CreatePivot();
    e->EntityTexture(four.get(), 9, 2);
    // The count is the highest used slot plus one, so filling slot 2 alone gives 3.
    EXPECT_EQ(e->brush.no_texs, 3);
    // Frame 9 of 4 is clamped to the last index, 3, whose name is 200 + 3. Below, frame -1 is
    // clamped to 0.
    EXPECT_EQ(e->brush.cache_frame[2], 203u);
    e->EntityTexture(four.get(), -1, 0);
    EXPECT_EQ(e->brush.cache_frame[0], 200u);
    EXPECT_EQ(e->brush.no_texs, 3);

    // Slot 8 is the first past the end. A rejected slot must change neither the slot count nor the
    // reference count.
    for (int slot : {-1, 8, 1000}) e->EntityTexture(four.get(), 0, slot);
    EXPECT_EQ(e->brush.no_texs, 3);
    EXPECT_EQ(four->RefCount(), 3); // ours and two slots
    // A null texture empties the slot and gives up its reference, so the count falls from 3 to the
    // test's own 1.
    e->EntityTexture(nullptr, 0, 0);
    e->EntityTexture(nullptr, 0, 2);
    EXPECT_EQ(four->RefCount(), 1);
}

TEST_F(Appearance, BlendReachesSurfaceBrushesOfMeshesOnly) {
    // Pairs the mesh with its surface brush's blend after each call, so that both steps are
    // compared at once at the end.
    std::vector<std::pair<Entity*, int>> surface_blends;
    Mesh* mesh = Mesh::CreateMesh();
    Surface* surf = mesh->CreateSurface();
    Pivot* plain = Pivot::CreatePivot(mesh);

    mesh->EntityBlend(3, 0);
    surface_blends.push_back({mesh, surf->brush->blend});
    EXPECT_EQ(mesh->brush.blend, 3);
    EXPECT_EQ(plain->brush.blend, 0);
    mesh->EntityBlend(2, 1);
    surface_blends.push_back({mesh, surf->brush->blend});
    EXPECT_EQ(plain->brush.blend, 2);
    EXPECT_EQ(surface_blends, (std::vector<std::pair<Entity*, int>>{{mesh, 3}, {mesh, 2}}));
}

TEST_F(Appearance, PaintAndGetBrushCopyEveryValue) {
    std::unique_ptr<Texture, void (*)(Texture*)> tex(FakeTexture(1), Texture::Release);
    Brush b;
    b.BrushColor(255, 0, 0);
    b.name = "red";
    b.BrushTexture(tex.get(), 0, 1);
    b.blend = 6;
    b.gl_blend_src = 1;
    b.gl_blend_dst = 0;
    Pivot* e = Pivot::CreatePivot();
    e->PaintEntity(&b);
    // Painting with null must leave the brush just painted as it is; the checks below would fail
    // if it were reset.
    e->PaintEntity(nullptr);
    EXPECT_EQ(Brush::CompareBrushes(&e->brush, &b), 1);
    EXPECT_EQ(e->brush.name, "red");
    EXPECT_EQ(e->brush.gl_blend_src, 1);
    EXPECT_EQ(e->brush.gl_blend_dst, 0);

    Brush* copy = e->GetEntityBrush();
    // The caller gets a separate brush that it owns and has to free, not a pointer into the
    // entity.
    EXPECT_NE(copy, &e->brush);
    EXPECT_EQ(Brush::CompareBrushes(copy, &b), 1);
    copy->FreeBrush();
}

TEST_F(Appearance, FreedTextureStaysAliveWhileAnEntityShowsIt) {
    Texture* tex = FakeTexture(1);
    // FakeTexture does not list the texture itself, so it is listed here before FreeTexture is
    // called on it.
    Texture::tex_list.push_back(tex);
    Pivot* e = Pivot::CreatePivot();
    e->EntityTexture(tex, 0, 0);
    tex->FreeTexture();
    EXPECT_EQ(e->brush.GetBrushTexture(0)->texture, 100u);
    e->FreeEntity(); // the last reference goes with the entity's brush
}

TEST_F(Appearance, HiddenFollowsAncestors) {
    Pivot* p = Pivot::CreatePivot();
    Pivot* c = Pivot::CreatePivot(p);
    p->HideEntity();
    EXPECT_TRUE(c->Hidden());
    // Hiding the parent does not write the child's own flag; Hidden() takes the ancestors into
    // account, so showing the parent is enough to bring the child back.
    EXPECT_EQ(c->hide, 0);
    p->ShowEntity();
    EXPECT_FALSE(c->Hidden());
}

TEST_F(CollisionSettings, PickModeListsOnce) {
    // A reference to the live list, so each check below sees its current contents.
    const PickList& picks = Pick::ent_list;
    Pivot* e = Pivot::CreatePivot();
    e->EntityPickMode(2, 1);
    e->EntityPickMode(2, 1);
    EXPECT_EQ(picks, (std::vector<Entity*>{e}));
    EXPECT_EQ(e->obscurer, 1);
    Entity* copy = e->CopyEntity(nullptr);
    // The copy takes over the pick mode and is listed after the original.
    EXPECT_EQ(picks, (std::vector<Entity*>{e, copy}));
    e->EntityPickMode(0, 0);
    EXPECT_EQ(picks, (std::vector<Entity*>{copy}));
    copy->FreeEntity();
    // Freeing an entity has to take it off the list, or picking would meet a dangling pointer.
    EXPECT_TRUE(picks.empty());
}

TEST_F(CollisionSettings, TypeKeepsExactlyOneListEntry) {
    auto& lists = CollisionPair::ent_lists;
    Pivot* e = Pivot::CreatePivot();
    e->PositionEntity(1, 2, 3);
    // A negative type is stored as its absolute value, 2, and marks the entity dynamic.
    e->EntityType(-2);
    EXPECT_EQ(e->GetEntityType(), 2);
    EXPECT_EQ(e->dynamic, 1);
    EXPECT_EQ(lists[2], (std::vector<Entity*>{e}));
    EXPECT_FLOAT_EQ(e->old_z, 3);

    e->EntityType(2);
    EXPECT_EQ(lists[2].size(), 1u);
    e->EntityType(3);
    EXPECT_TRUE(lists[2].empty());
    EXPECT_EQ(lists[3], (std::vector<Entity*>{e}));
    // Later positive types move the entity between lists but do not clear the dynamic mark.
    EXPECT_EQ(e->dynamic, 1);

    // Types past 99 in either direction are ignored and the entity stays in list 3; 99 itself is
    // the highest accepted.
    for (int bad : {100, -100, 1000}) e->EntityType(bad);
    EXPECT_EQ(e->GetEntityType(), 3);
    e->EntityType(99);
    EXPECT_EQ(lists[99], (std::vector<Entity*>{e}));

    e->EntityType(0);
    for (const auto& list : lists) EXPECT_TRUE(list.empty());
}

TEST_F(CollisionSettings, RecursiveTypeGivesChildrenThePositiveType) {
    Pivot* p = Pivot::CreatePivot();
    Pivot* c = Pivot::CreatePivot(p);
    p->EntityType(-5, 1);
    EXPECT_EQ(c->GetEntityType(), 5);
    // Only the parent becomes dynamic: the child receives 5, not -5.
    EXPECT_EQ(c->dynamic, 0);
    EXPECT_EQ(CollisionPair::ent_lists[5], (std::vector<Entity*>{p, c}));
}

TEST_F(CollisionSettings, ShapeAndReset) {
    Pivot* e = Pivot::CreatePivot();
    e->EntityRadius(2);
    // With one argument the vertical radius follows the horizontal one.
    EXPECT_FLOAT_EQ(e->radius_y, 2);
    e->EntityRadius(2, 3);
    EXPECT_FLOAT_EQ(e->radius_y, 3);

    // Two blank records give ResetEntity something to clear; the count and the vector must be
    // emptied together.
    e->collision = {CollisionImpact{}, CollisionImpact{}};
    e->no_collisions = 2;
    e->PositionEntity(4, 5, 6);
    e->ResetEntity();
    EXPECT_EQ(e->CountCollisions(), 0);
    EXPECT_TRUE(e->collision.empty());
    EXPECT_FLOAT_EQ(e->old_x, 4);
    EXPECT_FLOAT_EQ(e->old_z, 6);
}

TEST_F(CollisionSettings, ResultsOutOfRangeAreZeroOrNull) {
    Pivot* e = Pivot::CreatePivot();
    Pivot* hit = Pivot::CreatePivot();
    CollisionImpact rec;
    rec.x = 1, rec.y = 2, rec.z = 3, rec.nx = 0, rec.ny = 1, rec.nz = 0, rec.time = 0.5f, rec.ent = hit;
    rec.tri = 7;
    e->collision = {rec};
    e->no_collisions = 1;
    // Results are numbered from 1, so 1 reads collision[0], while 0 and 2 are both out of range.
    EXPECT_FLOAT_EQ(e->CollisionX(1), 1);
    EXPECT_FLOAT_EQ(e->CollisionZ(1), 3);
    EXPECT_FLOAT_EQ(e->CollisionNY(1), 1);
    EXPECT_FLOAT_EQ(e->CollisionTime(1), 0.5f);
    EXPECT_EQ(e->CollisionEntity(1), hit);
    EXPECT_EQ(e->CollisionTriangle(1), 7);
    for (int n : {0, 2, -1}) {
        EXPECT_FLOAT_EQ(e->CollisionX(n), 0);
        EXPECT_FLOAT_EQ(e->CollisionNZ(n), 0);
        EXPECT_EQ(e->CollisionEntity(n), nullptr);
        EXPECT_EQ(e->CollisionSurface(n), nullptr);
        EXPECT_EQ(e->CollisionTriangle(n), 0);
    }
    // A count larger than the records held reads nothing past them.
    e->no_collisions = 5;
    EXPECT_EQ(e->CollisionEntity(2), nullptr);
}

TEST_F(CollisionSettings, CollidedFindsOwnRecordsThenOthersNamingIt) {
    Pivot* mover = Pivot::CreatePivot();
    Pivot* wall = Pivot::CreatePivot();
    Pivot* rock = Pivot::CreatePivot();
    mover->EntityType(1);
    wall->EntityType(2);
    rock->EntityType(3);
    CollisionImpact on_wall;
    on_wall.ent = wall;
    mover->collision = {on_wall};
    mover->no_collisions = 1;

    EXPECT_EQ(mover->EntityCollided(2), wall);
    // The wall holds no record of its own; the answer comes from the record of the type 1 mover
    // that names it.
    EXPECT_EQ(wall->EntityCollided(1), mover);
    EXPECT_EQ(mover->EntityCollided(3), nullptr);
    // An entity of type 1 does have a collision, but its record names the wall, not the rock.
    EXPECT_EQ(rock->EntityCollided(1), nullptr);
    for (int bad : {0, -1, 100}) EXPECT_EQ(mover->EntityCollided(bad), nullptr);

    // A record naming an entity freed since the update is never followed.
    wall->FreeEntity();
    EXPECT_EQ(mover->EntityCollided(2), nullptr);
}

TEST_F(AnimState, AnimateListsOnceAndChecksSequences) {
    Pivot* e = Pivot::CreatePivot();
    e->anim_seqs_first = {0, 5};
    e->anim_seqs_last = {20, 15};
    // no_seqs is the highest sequence index, not the count: sequences 0 and 1 both exist.
    e->no_seqs = 1;
    e->Animate(1, 1, 0, 0);
    e->Animate(1, 1, 0, 0);
    EXPECT_EQ(Entity::animate_list, (std::vector<Entity*>{e}));
    EXPECT_EQ(e->anim_list, 1);

    e->Animate(2, 0.5f, 1, 0);
    EXPECT_FLOAT_EQ(e->anim_time, 5);
    EXPECT_EQ(e->AnimLength(), 10);
    // AnimTime counts from the sequence's first frame: 5 - 5 = 0 here, and 8 - 5 = 3 below.
    EXPECT_FLOAT_EQ(e->AnimTime(), 0);
    e->anim_time = 8;
    EXPECT_FLOAT_EQ(e->AnimTime(), 3);

    e->Animate(3, 1, 1, 4);
    EXPECT_FLOAT_EQ(e->anim_time, 0);
    EXPECT_FLOAT_EQ(e->AnimTime(), 0); // in transition

    // Sequences 2 and -1 do not exist, so the calls change nothing; the speed of 9 must not be
    // stored either.
    for (int bad : {2, -1}) {
        e->Animate(1, 9, bad, 0);
        e->SetAnimTime(1, bad);
    }
    EXPECT_EQ(e->anim_seq, 1);
    EXPECT_FLOAT_EQ(e->anim_speed, 1);
    e->anim_seq = 9; // written from outside
    // The index is checked on reading too, so 9 gives a length of 0 instead of reading past the
    // two entries.
    EXPECT_EQ(e->AnimLength(), 0);
    EXPECT_FLOAT_EQ(e->AnimTime(), 0);
}

TEST_F(AnimState, SetAnimTimeWrapsIntoTheSequence) {
    // A vertex-animated mesh whose first vertex sits at x = frame from frame 0 to 14: its
    // animation surface shows the time of the last posing.
    Mesh* e = Mesh::CreateMesh();
    Surface* s = e->CreateSurface();
    s->AddVertex(0, 0, 0);
    s->AddVertex(0, 1, 0);
    s->AddVertex(1, 0, 0);
    s->AddTriangle(0, 1, 2);
    const std::vector<float> rest = s->vert_coords;
    // Appends a second key frame of the same vertices, moving only x (every third float) by 14, so
    // interpolated x equals the frame number.
    for (size_t i = 0; i < rest.size(); ++i) s->vert_coords.push_back(rest[i] + (i % 3 == 0 ? 14.0f : 0));
    Surface* a = new Surface();
    a->no_verts = 3;
    a->vert_coords.assign(9, 0);
    // The frame numbers of the two key frames stored in the mesh's surface.
    a->vert_weight4 = {0, 14};
    e->anim_surf_list.push_back(a);
    e->anim = 2;
    e->anim_seqs_first = {0, 10};
    e->anim_seqs_last = {10, 14};
    e->no_seqs = 1;
    // Times wrap by the sequence length and are then offset by its first frame. In sequence 0, 25
    // gives 5 and -3 gives 7; in sequence 1 (10 to 14), 9 wraps to 1 and gives 11. A positive
    // whole multiple such as 20 lands on the last frame, 10, while -10 lands on 0. The time 3e9
    // does not fit a 32-bit int, yet must still wrap.
    const struct {
        float time;
        int seq;
        float expected;
    } cases[] = {{25, 0, 5}, {20, 0, 10}, {-3, 0, 7}, {-10, 0, 0}, {2, 1, 12}, {9, 1, 11}, {3e9f, 0, 10}};
    for (const auto& c : cases) {
        // Starts playback again for each case, so the stopped state checked below comes from
        // SetAnimTime and not from the case before.
        e->Animate(1);
        e->SetAnimTime(c.time, c.seq);
        // SetAnimTime poses the mesh at once, so the surface can be read without a world update.
        const float posed = a->vert_coords[0];
        EXPECT_NEAR(posed, c.expected, 1e-3) << c.time;
        EXPECT_NEAR(e->anim_time, c.expected, 1e-3) << c.time;
        EXPECT_EQ(e->anim_mode, -1);
        EXPECT_EQ(e->anim_update, 0);
    }
}

} // namespace
} // namespace lumo::test
