// Pivot: creation under the root by default, copy and free.
#include "core/pivot.h"

#include "core/global.h"

namespace lumo {

Pivot* Pivot::CreatePivot(Entity* parent) {
    Pivot* piv = new Pivot;
    piv->class_name = "Pivot";
    piv->AddParent(parent ? parent : Global::Root());
    entity_list.push_back(piv);
    piv->MQ_Update();
    return piv;
}

Entity* Pivot::CopyEntity(Entity* parent) {
    Pivot* piv = new Pivot;
    piv->CopyEntityBase(this, parent ? parent : Global::Root());
    return piv;
}

void Pivot::FreeEntity() {
    // The root lives for the whole run.
    if (this == Global::root_ent) return;
    Entity::FreeEntity();
    delete this;
}

} // namespace lumo
