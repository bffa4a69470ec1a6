// TConstraint: creation of distance constraints.
#include "layer/t_constraint.h"

#include "flat/flat.h"
#include "layer/t_entity.h"

namespace lumo {

Ref<TConstraint> TConstraint::CreateConstraint(const Ref<TEntity>& p1, const Ref<TEntity>& p2, float l) {
    return CreateObject(flat::CreateConstraint(TEntity::GetInstance(p1), TEntity::GetInstance(p2), l));
}

} // namespace lumo
