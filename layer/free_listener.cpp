// The layer's free observer: an engine object is going, so its handle (if any) leaves every
// registry and mirror and is marked gone before the allocator can hand the address to another.
#include "layer/free_listener.h"

#include "flat/free_observer.h"
#include "layer/layer_state.h"

namespace lumo {

namespace {

TMap* RegistryOf(LayerState& L, FreedKind kind) {
    switch (kind) {
    case FreedKind::Entity:
        return &L.entity_map;
    case FreedKind::Surface:
        return &L.surface_map;
    case FreedKind::Brush:
        return &L.brush_map;
    case FreedKind::Texture:
        return &L.texture_map;
    case FreedKind::AnimationKeys:
        return &L.animkeys_map;
    case FreedKind::Action:
        return &L.action_map;
    case FreedKind::ShadowObject:
        return &L.shadow_map;
    case FreedKind::Matrix:
        return &L.matrix_map;
    }
    return nullptr;
}

} // namespace

void HandleObjectFreed(FreedKind kind, const void* object) {
    if (!LayerStarted()) return;
    LayerState& L = Layer();
    TMap* map = RegistryOf(L, kind);
    if (!map) return;
    const Ref<THandle> h = map->ValueForKey(object);
    if (!h) return;
    h->Retire();
    SyncCursors();
}

} // namespace lumo
