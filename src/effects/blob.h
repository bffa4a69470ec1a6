// Blob: an entity whose position adds one metaball term, radius / distance squared, to its
// fluid's field.
#pragma once

#include "core/entity.h"

namespace lumo {

class Fluid;

class Blob : public Entity {
  public:
    float radius = 0;       // strength of the term
    Fluid* fluid = nullptr; // not owned; cleared when the fluid is freed first

    // A null parent means the root; a null fluid makes a blob that adds to nothing.
    static Blob* CreateBlob(Fluid* fluid, float radius, Entity* parent = nullptr);

    Entity* CopyEntity(Entity* parent) override; // the copy joins the same fluid
    void FreeEntity() override;                  // leaves its fluid's blobs
};

} // namespace lumo
