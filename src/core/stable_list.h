// StableList: an ordered list of pointers whose elements keep their slot, so that taking any one out
// costs O(1) whatever its place, while the order of the rest stays as it was.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

namespace lumo {

// Each element remembers its slot in an int of its own that Slot::Pos(T*) returns (one int per kind
// of list, so an element is in at most one list of a kind); -1 means in none. A slot given up leaves
// a hole; the holes are squeezed out (the survivors renumbered) by push_back once they outnumber the
// elements, and by compact(). Taking out never moves anything, so a walk by iterator survives
// elements leaving on the way (the removed ones are not visited); a walk by index sees the index of
// the live elements, as with a vector. Neither survives a push_back during the walk.
template <class T, class Slot> class StableList {
  public:
    using value_type = T*;
    using size_type = std::size_t;

    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T* const&;

        const_iterator() = default;
        reference operator*() const { return (*slots_)[at_]; }
        const_iterator& operator++() {
            ++at_;
            while (at_ < slots_->size() && !(*slots_)[at_]) ++at_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++*this;
            return was;
        }
        // Every position past the last slot is the end: the slots may shrink under a walk.
        friend bool operator==(const const_iterator& a, const const_iterator& b) {
            return a.AtEnd() == b.AtEnd() && (a.AtEnd() || a.at_ == b.at_);
        }

      private:
        friend class StableList;
        const_iterator(const std::vector<T*>* slots, std::size_t at) : slots_(slots), at_(at) {}
        bool AtEnd() const { return !slots_ || at_ >= slots_->size(); }
        const std::vector<T*>* slots_ = nullptr;
        std::size_t at_ = 0;
    };
    using iterator = const_iterator;

    StableList() = default;
    // Not copyable: the elements' slot numbers belong to one list. to_vector() takes a copy.
    StableList(const StableList&) = delete;
    StableList& operator=(const StableList&) = delete;
    StableList(StableList&& other) noexcept { *this = std::move(other); }
    StableList& operator=(StableList&& other) noexcept {
        if (this == &other) return *this;
        slots_ = std::move(other.slots_);
        live_ = other.live_;
        head_ = other.head_;
        seen_slot_ = other.seen_slot_;
        seen_index_ = other.seen_index_;
        other.slots_.clear();
        other.live_ = other.head_ = 0;
        other.seen_slot_ = not_seen;
        return *this;
    }

    std::size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }
    const_iterator begin() const { return const_iterator(&slots_, head_); }
    const_iterator end() const { return const_iterator(&slots_, slots_.size()); }
    // The first and last slots in use are never holes.
    T* front() const { return slots_[head_]; }
    T* back() const { return slots_.back(); }

    // The i-th live element. Without holes past the first live slot a plain index; else a walk from
    // the nearest of the two ends and the place the last lookup found, so a walk by index costs O(1)
    // a step.
    T* operator[](std::size_t i) const {
        assert(i < live_);
        if (slots_.size() - head_ == live_) return slots_[head_ + i];
        return Find(i);
    }

    // The live elements side by side, or null while holes sit between them.
    T* const* contiguous() const { return slots_.size() - head_ == live_ ? slots_.data() + head_ : nullptr; }

    void push_back(T* x) {
        const std::size_t holes = slots_.size() - live_;
        if (holes > live_ && holes >= min_holes) compact();
        Slot::Pos(x) = int(slots_.size());
        slots_.push_back(x);
        ++live_;
    }

    // Takes x out; false when it is not in this list. A slot number that does not lead to x is not
    // trusted: x is then looked for.
    bool erase(T* x) {
        if (live_ == 0) return false; // without reading x: freeing everything empties lists first
        int& pos = Slot::Pos(x);
        if (pos < 0) return false;
        std::size_t at = std::size_t(pos);
        if (at >= slots_.size() || slots_[at] != x) {
            const auto it = std::find(slots_.begin() + std::ptrdiff_t(head_), slots_.end(), x);
            if (it == slots_.end()) return false;
            at = std::size_t(it - slots_.begin());
        }
        pos = -1;
        slots_[at] = nullptr;
        --live_;
        if (seen_slot_ != not_seen) {
            if (at < seen_slot_)
                --seen_index_;
            else if (at == seen_slot_)
                seen_slot_ = not_seen;
        }
        if (live_ == 0) {
            slots_.clear();
            head_ = 0;
            seen_slot_ = not_seen;
            return true;
        }
        while (!slots_.back()) slots_.pop_back();
        while (!slots_[head_]) ++head_;
        return true;
    }

    // Looks x up without reading through it, so x may be a pointer to something already freed.
    bool contains(const T* x) const { return x && std::find(begin(), end(), x) != end(); }

    // Empties the list without touching the elements (they may be gone already); their slot numbers
    // go stale, which erase() sees through.
    void clear() {
        slots_.clear();
        live_ = head_ = 0;
        seen_slot_ = not_seen;
    }

    // Squeezes out the holes, keeping the order.
    void compact() {
        if (slots_.size() == live_) return;
        std::size_t w = 0;
        for (T* x : slots_) {
            if (!x) continue;
            Slot::Pos(x) = int(w);
            slots_[w++] = x;
        }
        slots_.resize(w);
        head_ = 0;
        seen_slot_ = not_seen;
    }

    std::vector<T*> to_vector() const { return std::vector<T*>(begin(), end()); }

    friend bool operator==(const StableList& a, const std::vector<T*>& b) {
        return a.size() == b.size() && std::equal(b.begin(), b.end(), a.begin());
    }

  private:
    static constexpr std::size_t min_holes = 16;

    T* Find(std::size_t i) const {
        // Start from whichever known place is nearest in index.
        std::size_t slot = head_, index = 0;
        auto dist = [i](std::size_t k) { return k > i ? k - i : i - k; };
        if (dist(live_ - 1) < dist(index)) slot = slots_.size() - 1, index = live_ - 1;
        if (seen_slot_ != not_seen && dist(seen_index_) < dist(index)) slot = seen_slot_, index = seen_index_;
        while (index < i) {
            do ++slot;
            while (!slots_[slot]);
            ++index;
        }
        while (index > i) {
            do --slot;
            while (!slots_[slot]);
            --index;
        }
        seen_slot_ = std::uint32_t(slot);
        seen_index_ = std::uint32_t(index);
        return slots_[slot];
    }

    // 32-bit counts keep the list small: every entity holds one, and the render walk reads it.
    static constexpr std::uint32_t not_seen = ~std::uint32_t(0);
    std::vector<T*> slots_;  // in order; null = a hole
    std::uint32_t live_ = 0; // elements (slots that are not holes)
    std::uint32_t head_ = 0; // first slot in use (the ones before are holes), 0 when empty
    // Where the last indexed lookup through holes ended (seen_slot_ not_seen: nowhere).
    mutable std::uint32_t seen_slot_ = not_seen, seen_index_ = 0;
};

} // namespace lumo
