// CollisionPair: the rule lists and the per-type entity lists.
#include "core/collision_pair.h"

namespace lumo {

TypeList* CollisionPair::EntList(int type) {
    return type >= 0 && type < max_types ? &ent_lists[type] : nullptr;
}

} // namespace lumo
