// TList: an ordered list of handles, the mirror of an engine list. Each handle knows the lists that
// hold it, so that a retired handle leaves them all.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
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

// A handle taken out leaves a hole (a null) behind, found through the slot the handle keeps for
// this list, so that handles leave long mirrors in any order at O(1) each; the holes are squeezed
// out when they outnumber the handles, as the next one is added.
template <class T> class TList : public TListBase {
  public:
    using Items = std::vector<Ref<T>>;

    // Walks the handles, stepping over the holes.
    class Iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Ref<T>;
        using difference_type = std::ptrdiff_t;
        using pointer = const Ref<T>*;
        using reference = const Ref<T>&;

        Iterator(const Items* items, std::size_t at) : items_(items), at_(at) { Skip(); }
        reference operator*() const { return (*items_)[at_]; }
        Iterator& operator++() {
            ++at_;
            Skip();
            return *this;
        }
        // Every place past the last slot is the end: removals may drop the trailing holes.
        bool operator==(const Iterator& other) const {
            const bool end = at_ >= items_->size(), other_end = other.at_ >= other.items_->size();
            return end == other_end && (end || at_ == other.at_);
        }

      private:
        void Skip() {
            while (at_ < items_->size() && !(*items_)[at_]) ++at_;
        }
        const Items* items_;
        std::size_t at_;
    };

    TList() = default;
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;
    ~TList() override { Clear(); }

    void AddLast(const Ref<T>& h) {
        if (!h) return;
        const std::size_t holes = items_.size() - live_;
        if (holes > live_ && holes >= 16) Compact();
        items_.push_back(h);
        ++live_;
        static_cast<THandle*>(h.get())->JoinedList(this, int(items_.size()) - 1);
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
        Compact(); // the handles after the place move up one
        auto it = std::find_if(items_.begin(), items_.end(), [before](const Ref<T>& r) {
            return static_cast<const THandle*>(r.get()) == before;
        });
        const std::size_t at = std::size_t(it - items_.begin());
        items_.insert(it, h);
        ++live_;
        static_cast<THandle*>(h.get())->JoinedList(this, int(at));
        for (std::size_t i = at + 1; i < items_.size(); ++i)
            static_cast<THandle*>(items_[i].get())->MovedInList(this, int(i));
    }
    bool Remove(const THandle* h) override {
        if (!h) return false;
        std::size_t at = std::size_t(h->SlotIn(this)); // the slot is checked, not trusted
        if (at >= items_.size() || static_cast<const THandle*>(items_[at].get()) != h) {
            const auto it = std::find_if(items_.begin(), items_.end(), [h](const Ref<T>& r) {
                return static_cast<const THandle*>(r.get()) == h;
            });
            if (it == items_.end()) return false;
            at = std::size_t(it - items_.begin());
        }
        const Ref<T> keep = std::move(items_[at]); // the handle may be held by this list only
        --live_;
        while (!items_.empty() && !items_.back()) items_.pop_back();
        static_cast<THandle*>(keep.get())->LeftList(this);
        return true;
    }
    void Clear() override {
        Items gone;
        gone.swap(items_);
        live_ = 0;
        for (const Ref<T>& r : gone)
            if (r) static_cast<THandle*>(r.get())->LeftList(this);
    }
    int Count() const override { return static_cast<int>(live_); }
    const Ref<T>& Last() const { return items_.back(); } // never a hole
    bool IsEmpty() const { return live_ == 0; }
    // A copy, for walks whose steps change the list.
    std::vector<Ref<T>> Snapshot() const { return std::vector<Ref<T>>(begin(), end()); }
    // The i-th handle (a walk when there are holes).
    const Ref<T>& operator[](int i) const {
        if (items_.size() == live_) return items_[static_cast<std::size_t>(i)];
        auto it = begin();
        for (; i > 0; --i) ++it;
        return *it;
    }
    Iterator begin() const { return Iterator(&items_, 0); }
    Iterator end() const { return Iterator(&items_, items_.size()); }

  private:
    void Compact() {
        if (items_.size() == live_) return;
        std::size_t w = 0;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (!items_[i]) continue;
            if (w != i) {
                items_[w] = std::move(items_[i]);
                static_cast<THandle*>(items_[w].get())->MovedInList(this, int(w));
            }
            ++w;
        }
        items_.resize(w);
    }

    Items items_; // in order; null = a hole (never the last)
    std::size_t live_ = 0;
};

} // namespace lumo
