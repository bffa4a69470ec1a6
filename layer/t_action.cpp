// TAction: its registry, its mirror and the commands that free and chain actions.
#include "layer/t_action.h"

#include "flat/accessors.h"
#include "flat/flat.h"
#include "flat/ids.h"
#include "layer/bound_field.h"
#include "layer/layer_state.h"
#include "layer/mirror.h"
#include "layer/t_entity.h"

namespace lumo {

// Going through Layer() starts the layer when needed, so the registry can be asked for before
// Graphics3D.
TMap& TAction::Registry() { return Layer().action_map; }

namespace {

// Gives the mirror templates a plain function to call for each engine element.
Ref<TAction> Lookup(Action* obj) { return TAction::GetObject(obj); }

constexpr FieldRef<TAction, int> kInts[] = {{&TAction::act, flat::ACTION_act}};

} // namespace

// act is pointed at the engine's field, so it follows later engine changes until UnbindFields
// redirects it. exists is set last, and the commands below test it before touching the instance.
void TAction::InitFields() {
    Action* a = instance;
    BindFields(*this, kInts, [a](int id) { return flat::ActionFieldInt(a, id); });
    AddList_();
    exists = 1;
}

Ref<TAction> TAction::ActMoveBy(const Ref<TEntity>& ent, float a, float b, float c, float rate) {
    return Adopt(flat::ActMoveBy(TEntity::GetInstance(ent), a, b, c, rate));
}

Ref<TAction> TAction::Adopt(Action* act) {
    // Starting an action can lengthen the engine's list, so the cursors are brought up to date
    // even if no new handle is made.
    SyncCursors();
    return LookUpOrCreate(act);
}

void TAction::AppendAction(const Ref<TAction>& act2) {
    if (!exists) return;
    flat::AppendAction(instance, GetInstance(act2));
    SyncCursors();
}

// The engine pointer is saved and the handle retired before the engine frees the action. The free
// observer then finds no registered handle, and a second call stops at the exists test.
void TAction::FreeAction() {
    if (!exists) return;
    Action* inst = instance;
    Retire();
    flat::FreeAction(inst);
    SyncCursors();
}

void TAction::UnbindFields() { StandInFields(*this, kInts); }

// Keeps engine order even for late binding: with engine list A, B, C and mirror A, C, binding B
// inserts it before C.
void TAction::AddList_() {
    LayerState& L = Layer();
    mirror::Append(L.action_list, L.action_list_id, flat::ACTION_class, flat::ACTION_action_list,
                   &flat::StaticIterAction, instance, Self<TAction>(), &Lookup,
                   [](const Ref<TAction>& a) { return a->instance; });
}

void TAction::CopyList_() {
    LayerState& L = Layer();
    mirror::Rebuild(L.action_list, L.action_list_id, flat::ACTION_class, flat::ACTION_action_list,
                    &flat::StaticIterAction, &Lookup);
}

} // namespace lumo
