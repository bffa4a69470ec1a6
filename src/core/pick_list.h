// The pick candidates: kept by the entity operations (pick mode, copy, free) and walked by the
// picks in physics.
#pragma once

#include "core/entity.h"

namespace lumo {

namespace Pick {

inline PickList ent_list; // candidates, in the order they became pickable

} // namespace Pick

} // namespace lumo
