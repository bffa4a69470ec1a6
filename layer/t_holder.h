// THolder: what the handle types that are in no registry share (stencils, constraints, rigid
// bodies): the engine address they were made for, and nothing bound.
#pragma once

#include "layer/ref.h"

namespace lumo {

template <class Derived, class Engine> class THolder {
  public:
    Engine* instance = nullptr;

    // A new handle holding inst; null for 0.
    static Ref<Derived> CreateObject(Engine* inst) {
        if (!inst) return nullptr;
        Ref<Derived> h = MakeRef<Derived>();
        h->instance = inst;
        return h;
    }
    static Engine* GetInstance(const Ref<Derived>& obj) { return obj ? obj->instance : nullptr; }
};

} // namespace lumo
