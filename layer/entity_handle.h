// The handle of any engine entity, those the engine made by itself (a loaded model's parts, a
// copied subtree) included: looked up, or bound as the handle type of the entity's kind.
#pragma once

#include "layer/ref.h"

namespace lumo {

class Entity;
class TEntity;

// Null for null.
Ref<TEntity> EntityHandle(Entity* inst);

} // namespace lumo
