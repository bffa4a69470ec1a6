// TList: an ordered list of handles, the mirror of an engine list. Each handle knows the lists that
// hold it, so that a retired handle leaves them all.
#pragma once

#include <algorithm>
#include <vector>

#include "layer/ref.h"
#include "layer/t_handle.h"

namespace lumo {

class TListBase {
  public:
    virtual ~TListBase() = default;
    // The entity handle whose child mirror this is; null for the layer's own lists.
    THandle* owner = nullptr;
    // Where the mirror's last handle was last seen in the engine list (checked before use), so that
    // binding objects in the order they were made finds each one's place at once.
    int engine_hint = -1;
    // Removes the first occurrence of h (nothing when absent).
    virtual bool Remove(const THandle* h) = 0;
    virtual void Clear() = 0;
    virtual int Count() const = 0;
};

template <class T> class TList : public TListBase {
  public:
    TList() = default;
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;
    ~TList() override { Clear(); }

    void AddLast(const Ref<T>& h) {
        if (!h) return;
        items_.push_back(h);
        static_cast<THandle*>(h.get())->JoinedList(this);
    }
    // Through the handle's own record of its lists: no walk of a long mirror.
    bool Contains(const THandle* h) const {
        if (!h) return false;
        const std::vector<TListBase*>& lists = h->Lists();
        return std::find(lists.begin(), lists.end(), this) != lists.end();
    }
    // Inserts h before the first occurrence of before (at the end when before is absent).
    void InsertBefore(const Ref<T>& h, const THandle* before) {
        if (!h) return;
        auto it = std::find_if(items_.begin(), items_.end(), [before](const Ref<T>& r) {
            return static_cast<const THandle*>(r.get()) == before;
        });
        items_.insert(it, h);
        static_cast<THandle*>(h.get())->JoinedList(this);
    }
    bool Remove(const THandle* h) override {
        for (auto it = items_.begin(); it != items_.end(); ++it) {
            if (static_cast<const THandle*>(it->get()) != h) continue;
            const Ref<T> keep = *it; // the handle may be held by this list only
            items_.erase(it);
            static_cast<THandle*>(keep.get())->LeftList(this);
            return true;
        }
        return false;
    }
    void Clear() override {
        std::vector<Ref<T>> gone;
        gone.swap(items_);
        for (const Ref<T>& r : gone) static_cast<THandle*>(r.get())->LeftList(this);
    }
    int Count() const override { return static_cast<int>(items_.size()); }
    const Ref<T>& Last() const { return items_.back(); }
    bool IsEmpty() const { return items_.empty(); }
    // A copy, for walks whose steps change the list.
    std::vector<Ref<T>> Snapshot() const { return items_; }
    const Ref<T>& operator[](int i) const { return items_[static_cast<std::size_t>(i)]; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    std::vector<Ref<T>> items_;
};

} // namespace lumo
