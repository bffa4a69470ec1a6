// TAction: the handle of an engine action, registered in action_map and mirrored in action_list.
// The engine deletes finished actions by itself; the free observer then retires the handle, whose
// act pointer from then on reads the type's zeroed stand-in (ACT_COMPLETED) instead of freed memory.
#pragma once

#include "layer/t_registered.h"

namespace lumo {

class Action;
class TEntity;

class TAction : public TRegistered<TAction, Action> {
  public:
    int* act = nullptr;

    static TMap& Registry();

    void InitFields() override;
    void AddList_();
    static void CopyList_();

    // The action command's handle: the one registered under the new action, else a new one.
    static Ref<TAction> ActMoveBy(const Ref<TEntity>& ent, float a, float b, float c, float rate);
    // The handle of an action an Act command just started: the one registered under it, else a new one.
    static Ref<TAction> Adopt(Action* act);
    void AppendAction(const Ref<TAction>& act2);
    void FreeAction();

    void UnbindFields() override;
};

} // namespace lumo
