// The pick candidates: kept by the entity operations (pick mode, copy, free) and walked by the
// picks in physics.
#pragma once

#include <vector>

namespace lumo {

class Entity;

namespace Pick {

inline std::vector<Entity*> ent_list; // candidates, in the order they became pickable

} // namespace Pick

} // namespace lumo
