// TConstraint: the holder of an engine distance constraint between two entities. Not registered
// or listed; the layer never frees the engine record, which may go with one of its entities.
#pragma once

#include "layer/ref.h"
#include "layer/t_holder.h"

namespace lumo {

class Constraint;
class TEntity;

class TConstraint : public THolder<TConstraint, Constraint> {
  public:
    static Ref<TConstraint> CreateConstraint(const Ref<TEntity>& p1, const Ref<TEntity>& p2, float l);
};

} // namespace lumo
