// Pivot: an entity with nothing of its own, used to group and move others. The root of the scene
// is a pivot too.
#pragma once

#include "core/entity.h"

namespace lumo {

class Pivot : public Entity {
  public:
    // A null parent means the root.
    static Pivot* CreatePivot(Entity* parent = nullptr);

    Entity* CopyEntity(Entity* parent) override;
    void FreeEntity() override;
    void Update() override {}
};

} // namespace lumo
