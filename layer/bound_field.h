// How a handle reaches the engine fields it mirrors.
// - Scalars are plain pointers bound once from a table (BindFields); when the handle retires they are
//   pointed at a zeroed stand-in of its type (StandInFields), so reads give 0 and writes reach no
//   freed memory.
// - Texts and growable arrays move when the engine assigns or resizes them, so they are a BoundPtr:
//   the address is fetched through the accessor on every read, and is null once the handle retires.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>

namespace lumo {

template <class H, class T> struct FieldRef {
    T* H::*member;
    int id;
};

// Sets each member of the table to fetch(id).
template <class H, class T, std::size_t N, class Fetch>
void BindFields(H& h, const FieldRef<H, T> (&table)[N], Fetch fetch) {
    for (const FieldRef<H, T>& f : table) h.*f.member = fetch(f.id);
}

// Wide enough for the fixed arrays some pointers address (a matrix, a frustum, a viewport).
inline constexpr std::size_t kStandInWidth = 64;

// Points each member of the table at its slot of the zeroed stand-in shared by this handle type.
template <class H, class T, std::size_t N> void StandInFields(H& h, const FieldRef<H, T> (&table)[N]) {
    static T stand_in[N][kStandInWidth];
    for (std::size_t i = 0; i < N; ++i) {
        for (T& v : stand_in[i]) v = T{};
        h.*table[i].member = stand_in[i];
    }
}

template <class T> class BoundPtr {
  public:
    BoundPtr() = default;
    explicit BoundPtr(std::function<T*()> fetch) : fetch_(std::move(fetch)) {}

    T* get() const { return fetch_ ? fetch_() : nullptr; }
    operator T*() const { return get(); }
    // Element i of the current array; a retired handle's reads give 0.
    template <class I> T& operator[](I i) const {
        T* p = get();
        if (p) return p[i];
        static T zero;
        zero = T{};
        return zero;
    }

  private:
    std::function<T*()> fetch_;
};

template <class H, class T> struct BoundRef {
    BoundPtr<T> H::*member;
    int id;
};

// Sets each BoundPtr member of the table to fetch(id) on every read; fetch gives null once the
// handle retires.
template <class H, class T, std::size_t N, class Fetch>
void BindBoundFields(H& h, const BoundRef<H, T> (&table)[N], Fetch fetch) {
    for (const BoundRef<H, T>& f : table) h.*f.member = BoundPtr<T>([fetch, id = f.id] { return fetch(id); });
}

} // namespace lumo
