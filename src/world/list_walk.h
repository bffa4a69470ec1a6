// A walk over an engine list that the visit may shrink (an entity freed on the way).
#pragma once

#include <cstddef>
#include <vector>

namespace lumo {

// Visits every element in order: an index walk that steps on only when the element at the index is
// still the one just visited, so the element after a removed one is not skipped.
template <class T, class F> void ForEachSafe(std::vector<T*>& list, F visit) {
    for (std::size_t i = 0; i < list.size();) {
        T* item = list[i];
        visit(item);
        if (i < list.size() && list[i] == item) ++i;
    }
}

} // namespace lumo
