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
    const int n = flat::StaticListSize(class_id, list);
    cursor = 0;
    for (int i = 0; i < n; ++i) {
        const Ref<H> h = lookup(at(class_id, list, &cursor));
        if (h && !mirror.Contains(h.get())) mirror.AddLast(h);
    }
    cursor = n;
}

// Appends h, the handle of inst, when the engine lists inst. inst is normally the newest element;
// when it is not (engine objects made before their handles), the mirror is rebuilt so that its
// order stays the engine's. The cursor ends at the engine list's length.
template <class H, class E, class Lookup>
void Append(TList<H>& mirror, int& cursor, int class_id, int list, E* (*at)(int, int, int*), const void* inst,
            const Ref<H>& h, Lookup lookup) {
    const int n = flat::StaticListSize(class_id, list);
    cursor = n;
    if (n == 0 || !h || !inst) return;
    int c = n - 1;
    if (static_cast<const void*>(at(class_id, list, &c)) == inst) {
        if (!mirror.Contains(h.get())) mirror.AddLast(h);
        cursor = n;
        return;
    }
    c = 0;
    for (int i = 0; i < n; ++i) {
        if (static_cast<const void*>(at(class_id, list, &c)) != inst) continue;
        Rebuild(mirror, cursor, class_id, list, at, lookup);
        return;
    }
    cursor = n;
}

} // namespace lumo::mirror
