// CollisionPair: one collision rule (which type collides with which, how, and with what response),
// the list of rules and the per-type lists of entities.
#pragma once

#include <array>
#include <vector>

#include "core/entity.h"

namespace lumo {

class CollisionPair {
  public:
    static constexpr int max_types = 100; // collision types 0..99; list 0 stays empty

    inline static std::vector<CollisionPair*> cp_list;       // rules, first-given order
    inline static std::array<TypeList, max_types> ent_lists; // entities by collision type

    int src_type = 0;
    int des_type = 0;
    int col_method = 0; // 1 sphere, 2 polygons, 3 box
    int response = 0;   // 1 stop, 2 slide, 3 slide with limited horizontal distance

    // The list of a type, or null for a type outside 0..99 (such rules find no entities).
    static TypeList* EntList(int type);
};

} // namespace lumo
