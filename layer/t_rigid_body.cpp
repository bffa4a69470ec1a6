// TRigidBody: creation of rigid bodies.
#include "layer/t_rigid_body.h"

#include "flat/flat.h"
#include "layer/t_entity.h"

namespace lumo {

// Unwraps the body and its four points to engine addresses, passed on in the order given, and lets
// CreateObject wrap the record that comes back. No Ref to the entities is stored here.
Ref<TRigidBody> TRigidBody::CreateRigidBody(const Ref<TEntity>& body, const Ref<TEntity>& p1,
                                            const Ref<TEntity>& p2, const Ref<TEntity>& p3,
                                            const Ref<TEntity>& p4) {
    return CreateObject(flat::CreateRigidBody(TEntity::GetInstance(body), TEntity::GetInstance(p1),
                                              TEntity::GetInstance(p2), TEntity::GetInstance(p3),
                                              TEntity::GetInstance(p4)));
}

} // namespace lumo
