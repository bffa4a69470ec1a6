// Mirror steps shared by the handle types: rebuilding a mirror from its engine list and appending
// the handle being bound, both walking the engine list with the cursor accessors.
#pragma once

#include "flat/accessors.h"
#include "layer/t_list.h"

namespace lumo::mirror {

// Empties mirror and refills it with the handles of the engine list's elements, in engine order;
// elements without a handle are skipped. The cursor ends at the engine list's length.
template <class H, class E, class Lookup>
void Rebuild(TList<H>& mirror, int& cursor, int class_id, int list, E* (*at)(int, int, int*), Lookup lookup) {
    mirror.Clear();
    mirror.engine_hint = -1;
    const int n = flat::StaticListSize(class_id, list);
    cursor = 0;
    for (int i = 0; i < n; ++i) {
        const Ref<H> h = lookup(at(class_id, list, &cursor));
        if (h && !mirror.Contains(h.get())) mirror.AddLast(h);
    }
    cursor = n;
}

// Adds h, the handle of inst, when the engine lists inst: at the end when inst comes after every
// mirrored element (the newest element, or objects bound in the order they were made), else before
// the first later element that is mirrored, so that the mirror keeps the engine's order. elem_of
// gives a mirrored handle's engine element. The cursor ends at the engine list's length.
template <class H, class E, class Lookup, class ElemOf>
void Append(TList<H>& mirror, int& cursor, int class_id, int list, E* (*at)(int, int, int*), const void* inst,
            const Ref<H>& h, Lookup lookup, ElemOf elem_of) {
    const int n = flat::StaticListSize(class_id, list);
    cursor = n;
    if (n == 0 || !h || !inst || mirror.Contains(h.get())) return;
    const auto element = [&](int i) {
        int c = i;
        return static_cast<const void*>(at(class_id, list, &c));
    };
    const auto append_at = [&](int i) {
        mirror.AddLast(h);
        mirror.engine_hint = i;
    };
    if (element(n - 1) == inst) return append_at(n - 1);
    const void* last = mirror.IsEmpty() ? nullptr : static_cast<const void*>(elem_of(mirror.Last()));
    // From where the last mirrored element was seen: inst found after it goes at the end.
    const int hint = mirror.engine_hint;
    if (last && hint >= 0 && hint < n && element(hint) == last) {
        for (int j = hint + 1; j < n; ++j)
            if (element(j) == inst) return append_at(j);
    }
    // Otherwise find inst from the end (recent objects sit there), noting whether the last mirrored
    // element comes after it.
    bool last_is_later = false;
    int index = -1;
    for (int i = n - 1; i >= 0 && index < 0; --i) {
        const void* e = element(i);
        if (e == inst)
            index = i;
        else if (last && e == last)
            last_is_later = true;
    }
    if (index < 0) return;
    if (!last_is_later) return append_at(index);
    for (int j = index + 1; j < n; ++j) {
        int c = j;
        const Ref<H> later = lookup(at(class_id, list, &c));
        if (later && mirror.Contains(later.get())) {
            mirror.InsertBefore(h, later.get());
            return;
        }
    }
    append_at(index);
}

} // namespace lumo::mirror
