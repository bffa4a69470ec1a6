// TRegistered: the registry functions a handle family shares (CreateObject, GetObject, GetInstance,
// FreeObject and look-up-or-creation), for the families that are not entities.
#pragma once

#include "layer/layer_state.h"
#include "layer/ref.h"
#include "layer/t_handle.h"
#include "layer/t_map.h"

namespace lumo {

// Derived provides `static TMap& Registry()` and may override InitFields.
template <class Derived, class Engine> class TRegistered : public THandle {
  public:
    Engine* instance = nullptr;

    // A new handle registered under inst (replacing and retiring any handle there), bound; null for 0.
    static Ref<Derived> CreateObject(Engine* inst) {
        if (!inst) return nullptr;
        Ref<Derived> h = MakeRef<Derived>();
        Derived::Registry().Insert(inst, h);
        h->instance = inst;
        h->InitFields();
        SyncCursors();
        return h;
    }
    static Ref<Derived> GetObject(const Engine* inst) {
        return RefCast<Derived>(Derived::Registry().ValueForKey(inst));
    }
    // 0 for a null handle and for one whose engine object is gone.
    static Engine* GetInstance(const Ref<Derived>& obj) {
        return obj && obj->exists ? obj->instance : nullptr;
    }
    static void FreeObject(const Engine* inst) { Derived::Registry().Remove(inst); }
    // The registered handle of inst, made on first sight.
    static Ref<Derived> LookUpOrCreate(Engine* inst) {
        Ref<Derived> h = GetObject(inst);
        return h ? h : CreateObject(inst);
    }

    virtual void InitFields() { exists = 1; }

    // The engine address while the handle is live, else null: methods pass it to the flat
    // functions, whose null rule then covers retired handles.
    Engine* LiveInstance() const { return exists ? instance : nullptr; }

    void Retire() override {
        Derived::Registry().Remove(instance, this);
        THandle::Retire();
    }
};

} // namespace lumo
