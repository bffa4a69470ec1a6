// THandle: what every handle shares: the liveness flag and the mirrors that list it, so that a
// handle leaves all of them at once when its engine object goes.
#pragma once

#include <memory>
#include <vector>

#include "layer/ref.h"

namespace lumo {

class TListBase;

class THandle : public std::enable_shared_from_this<THandle> {
  public:
    virtual ~THandle() = default;

    // 1 while the handle stands for a live engine object; 0 before binding and once retired.
    int exists = 0;

    // The engine object is gone, or another handle took its address: the handle leaves its
    // registry and every mirror, and from then on its commands do nothing.
    virtual void Retire();
    // Points the scalar field pointers at the type's zeroed stand-in (retired handles only).
    virtual void UnbindFields() {}

    // Mirrors bookkeeping (TList): which lists hold this handle, and at which slot of each.
    void JoinedList(TListBase* list, int slot) {
        lists_.push_back(list);
        slots_.push_back(slot);
    }
    void LeftList(TListBase* list);
    // The slot in list (-1 when not in it); MovedInList notes a new one.
    int SlotIn(const TListBase* list) const;
    void MovedInList(const TListBase* list, int slot);

    // The lists that hold this handle.
    const std::vector<TListBase*>& Lists() const { return lists_; }

  protected:
    template <class T> Ref<T> Self() { return Ref<T>(std::static_pointer_cast<T>(shared_from_this())); }
    void LeaveAllLists();

  private:
    std::vector<TListBase*> lists_;
    std::vector<int> slots_; // beside lists_
};

} // namespace lumo
