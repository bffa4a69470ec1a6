// THandle and TMap: retiring a handle and the address-keyed registries.
#include <algorithm>
#include <cstdint>

#include "layer/t_handle.h"
#include "layer/t_list.h"
#include "layer/t_map.h"

namespace lumo {

// A handle's end, in order: the flag drops first, then the handle leaves its lists, then its field
// pointers are rebound. The caller must hold its own reference throughout, because a list being
// left may have owned the last one; TMap::Insert does this with its local copy.
void THandle::Retire() {
    exists = 0;
    LeaveAllLists();
    UnbindFields();
}

void THandle::LeftList(TListBase* list) {
    const auto it = std::find(lists_.begin(), lists_.end(), list);
    if (it == lists_.end()) return;
    // The slot goes first because its index is computed from it, which the erase on lists_
    // invalidates. Lists {A, B, C} with slots {4, 0, 7} become {A, C} and {4, 7} when B is left.
    slots_.erase(slots_.begin() + (it - lists_.begin()));
    lists_.erase(it);
}

int THandle::SlotIn(const TListBase* list) const {
    const auto it = std::find(lists_.begin(), lists_.end(), list);
    return it == lists_.end() ? -1 : slots_[std::size_t(it - lists_.begin())];
}

void THandle::MovedInList(const TListBase* list, int slot) {
    const auto it = std::find(lists_.begin(), lists_.end(), list);
    if (it != lists_.end()) slots_[std::size_t(it - lists_.begin())] = slot;
}

void THandle::LeaveAllLists() {
    while (!lists_.empty()) {
        TListBase* list = lists_.back();
        if (!list->Remove(this)) LeftList(list); // keeps the loop finite whatever happened
    }
}

std::string AddressKey(const void* address) {
    return std::to_string(reinterpret_cast<std::uintptr_t>(address));
}

void TMap::Insert(const void* address, const Ref<THandle>& h) {
    if (!address || !h) return;
    Ref<THandle>& slot = map_[AddressKey(address)];
    // This copy keeps the replaced handle alive while it retires, by which time a lookup of the
    // address already finds h. Inserting the same handle again retires nothing.
    const Ref<THandle> old = slot;
    slot = h;
    if (old && old.get() != h.get()) old->Retire();
}

Ref<THandle> TMap::ValueForKey(const void* address) const {
    if (!address) return nullptr;
    const auto it = map_.find(AddressKey(address));
    return it == map_.end() ? nullptr : it->second;
}

void TMap::Remove(const void* address, const THandle* only) {
    if (!address) return;
    const auto it = map_.find(AddressKey(address));
    if (it == map_.end() || (only && it->second.get() != only)) return;
    const Ref<THandle> keep = it->second;
    map_.erase(it);
}

} // namespace lumo
