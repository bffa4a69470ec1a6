// TRigidBody: the holder of an engine rigid body driven by four point entities. Not registered or
// listed; the layer never frees the engine record, which may go with one of its entities.
#pragma once

#include "layer/ref.h"
#include "layer/t_holder.h"

namespace lumo {

class RigidBody;
class TEntity;

class TRigidBody : public THolder<TRigidBody, RigidBody> {
  public:
    static Ref<TRigidBody> CreateRigidBody(const Ref<TEntity>& body, const Ref<TEntity>& p1,
                                           const Ref<TEntity>& p2, const Ref<TEntity>& p3,
                                           const Ref<TEntity>& p4);
};

} // namespace lumo
