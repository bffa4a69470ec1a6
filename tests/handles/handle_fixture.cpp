// The handle tests' fixture and mirror checker. The engine side is read from the engine's own
// lists, not through the accessors the layer uses.
#include "handle_fixture.h"

#include <set>
#include <sstream>
#include <vector>

#include "core/bone.h"
#include "core/camera.h"
#include "core/entity.h"
#include "core/global.h"
#include "core/light.h"
#include "core/mesh.h"
#include "core/pick_list.h"
#include "core/surface.h"
#include "core/texture.h"
#include "effects/shadow_object.h"
#include "effects/terrain.h"
#include "physics/action.h"
#include "world/world.h"

namespace lumo::test {
namespace {

// One set of addresses per kind of engine object, filled by Walk. The pointers are untyped so that
// CheckRegistry can look a handle's instance up by address without reading memory that may be
// freed.
struct Live {
    std::set<const void*> entities, matrices, brushes, surfaces, keys;
};

// Goes depth first through child_list and keeps no check of its own for entities already seen, so
// the hierarchy must have no cycles.
void Walk(Entity* e, Live& live) {
    live.entities.insert(e);
    // These matrices are members of the entity, so a handle over one of them is live exactly as
    // long as the entity is.
    live.matrices.insert({&e->mat, &e->rotmat, &e->old_mat});
    live.brushes.insert(&e->brush);
    if (auto* m = dynamic_cast<Mesh*>(e)) {
        live.matrices.insert(&m->mat_sp);
        for (const auto* list : {&m->surf_list, &m->anim_surf_list})
            for (Surface* s : *list) {
                live.surfaces.insert(s);
                live.brushes.insert(s->brush.get());
            }
    }
    if (auto* b = dynamic_cast<Bone*>(e)) {
        live.matrices.insert({&b->mat2, &b->inv_mat, &b->tform_mat});
        // A null must stay out of the set, or a handle whose instance is null would pass as live.
        if (b->keys) live.keys.insert(b->keys.get());
    }
    for (Entity* c : e->child_list) Walk(c, live);
}

template <class H, class List, class Lookup>
void CompareMirror(std::ostringstream& out, const char* name, const TList<H>& mirror, int cursor,
                   const List& engine, Lookup lookup) {
    // Engine elements without a handle are skipped but their order counts: if the engine lists A,
    // B, C and only A and C have handles, the mirror must be A, C and the cursor 3.
    std::vector<const void*> expected, got;
    for (auto* e : engine)
        if (const THandle* h = lookup(e)) expected.push_back(h);
    // Both sides go through THandle before they become void pointers, so that the same handle
    // gives the same address whatever its static type.
    for (const Ref<H>& h : mirror) got.push_back(static_cast<const THandle*>(h.get()));
    if (got != expected)
        out << name << ": " << got.size() << " handles, expected " << expected.size() << " (engine "
            << engine.size() << ")\n";
    if (cursor != static_cast<int>(engine.size()))
        out << name << " cursor " << cursor << ", engine list " << engine.size() << "\n";
}

// The map stores plain THandle references, so the caller passes the function that reads the typed
// instance. One handle can add up to three messages, since the checks don't exclude each other.
void CheckRegistry(std::ostringstream& out, const char* name, const TMap& map,
                   const std::set<const void*>& live, const void* (*instance)(const THandle&)) {
    for (const auto& [key, h] : map) {
        const void* inst = instance(*h);
        if (!h->exists) out << name << ": retired handle registered under " << key << "\n";
        if (AddressKey(inst) != key) out << name << ": handle of " << inst << " under key " << key << "\n";
        if (!live.count(inst)) out << name << ": handle over a freed object at " << key << "\n";
    }
}

// The cast is unchecked: each map must be paired with the handle type it stores.
template <class T> const void* InstanceOf(const THandle& h) { return static_cast<const T&>(h).instance; }

void CheckOnce(std::ostringstream& out, const char* name, const TList<TEntity>& list) {
    std::set<const void*> seen;
    for (const Ref<TEntity>& h : list) {
        if (!h->exists) out << name << ": retired handle\n";
        if (!seen.insert(h.get()).second) out << name << ": a handle twice\n";
    }
}

} // namespace

::testing::AssertionResult MirrorsMatchEngine() {
    // Every check writes its faults to one stream instead of stopping at the first, so a failing
    // test shows all mirrors that disagree at once.
    LayerState& L = Layer();
    std::ostringstream out;
    const auto entity = [](Entity* e) -> const THandle* { return TEntity::GetObject(e).get(); };

    CompareMirror(out, "entity_list", L.entity_list, L.entity_list_id, Entity::entity_list, entity);
    CompareMirror(out, "animate_list", L.animate_list, L.animate_list_id, Entity::animate_list, entity);
    CompareMirror(out, "cam_list", L.cam_list, L.cam_list_id, Camera::cam_list, entity);
    CompareMirror(out, "light_list", L.light_list, L.light_list_id, Light::light_list, entity);
    CompareMirror(out, "ent_list", L.ent_list, L.ent_list_id, Pick::ent_list, entity);
    CompareMirror(out, "terrain_list", L.terrain_list, L.terrain_list_id, Terrain::terrain_list, entity);
    CompareMirror(out, "tex_list", L.tex_list, L.tex_list_id, Texture::tex_list,
                  [](Texture* t) -> const THandle* { return TTexture::GetObject(t).get(); });
    CompareMirror(out, "shadow_list", L.shadow_list, L.shadow_list_id, ShadowObject::shadow_list,
                  [](ShadowObject* s) -> const THandle* { return TShadowObject::GetObject(s).get(); });
    CompareMirror(out, "action_list", L.action_list, L.action_list_id, Action::action_list,
                  [](Action* a) -> const THandle* { return TAction::GetObject(a).get(); });

    // All the live sets have to be complete before the CheckRegistry calls, since an object left
    // out would be reported as freed.
    Live live;
    Walk(Global::Root(), live);
    // Meshes out of the scene graph (octree blocks, stencil masks, shadow meshes) are still listed.
    for (Entity* e : Entity::entity_list)
        if (!live.entities.count(e)) Walk(e, live);
    std::set<const void*> textures(Texture::tex_list.begin(), Texture::tex_list.end());
    // Running actions and the ones appended to them, waiting to start.
    std::set<const void*> actions;
    std::vector<Action*> pending(Action::action_list.begin(), Action::action_list.end());
    while (!pending.empty()) {
        Action* a = pending.back();
        pending.pop_back();
        // Only an action seen for the first time queues its successors, so the loop ends even if
        // actions are shared or refer back to each other.
        if (actions.insert(a).second)
            pending.insert(pending.end(), a->next_actions.begin(), a->next_actions.end());
    }
    CheckRegistry(out, "entity_map", L.entity_map, live.entities, &InstanceOf<TEntity>);
    CheckRegistry(out, "matrix_map", L.matrix_map, live.matrices, &InstanceOf<TMatrix>);
    CheckRegistry(out, "brush_map", L.brush_map, live.brushes, &InstanceOf<TBrush>);
    CheckRegistry(out, "surface_map", L.surface_map, live.surfaces, &InstanceOf<TSurface>);
    CheckRegistry(out, "animkeys_map", L.animkeys_map, live.keys, &InstanceOf<TAnimationKeys>);
    CheckRegistry(out, "texture_map", L.texture_map, textures, &InstanceOf<TTexture>);
    CheckRegistry(out, "action_map", L.action_map, actions, &InstanceOf<TAction>);

    CheckOnce(out, "pending_child_list", L.pending_child_list);
    // Child mirrors are checked for retired and repeated handles only; their order and length are
    // not compared with the engine's child_list.
    for (const auto& [key, h] : L.entity_map)
        CheckOnce(out, "child_list", static_cast<TEntity&>(*h).child_list);

    const std::string faults = out.str();
    if (faults.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults;
}

std::vector<int> RegistrySizes() {
    LayerState& L = Layer();
    return {L.entity_map.Count(), L.surface_map.Count(),  L.texture_map.Count(),
            L.brush_map.Count(),  L.animkeys_map.Count(), L.matrix_map.Count(),
            L.shader_map.Count(), L.shadow_map.Count(),   L.action_map.Count()};
}

// The layer clears first, so handles are retired along with what it frees, then the engine is
// reset. The cursors are synced last, against the engine's final state, because CompareMirror
// expects them to equal the engine list lengths.
void HandleTest::CleanWorld() {
    TGlobal::ClearWorld(1, 1, 1);
    ResetEngine();
    SyncCursors();
}

// Runs before each test, but the globals are bound only while there is no root handle; later tests
// in the same process keep the one they have. The cleaning also removes what a test without this
// fixture left behind.
void HandleTest::SetUp() {
    orvexglgraphics();
    if (!TGlobal::root_ent) TGlobal::InitGlobals();
    CleanWorld();
}

// GoogleTest calls this after a failed fatal assertion in the test body too, so one failing test
// doesn't hand its entities to the next.
void HandleTest::TearDown() { CleanWorld(); }

} // namespace lumo::test
