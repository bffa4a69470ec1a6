// A walk over an engine list that the visit may shrink (an entity freed on the way).
#pragma once

#include <cstddef>
#include <vector>

namespace lumo {

// Visits every element in order: an index walk that steps on only when the element at the index is
// still the one just visited, so the element after a removed one is not skipped.
template <class List, class F> void ForEachSafe(List& list, F visit) {
    for (std::size_t i = 0; i < list.size();) {
        auto* item = list[i];
        visit(item);
        if (i < list.size() && list[i] == item) ++i;
    }
}

} // namespace lumo
