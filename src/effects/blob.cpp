// Blob: creation, copies that join the same fluid, and leaving the fluid when freed.
#include "effects/blob.h"

#include <algorithm>
#include <cmath>

#include "core/global.h"
#include "effects/fluid.h"

namespace lumo {

// Keeps a blob and its fluid in step: creating or copying a blob lists it in the fluid, and
// freeing it takes it out again.
Blob* Blob::CreateBlob(Fluid* fluid, float radius, Entity* parent) {
    Blob* b = new Blob();
    b->class_name = "Blob";
    b->AddParent(parent ? parent : Global::Root());
    entity_list.push_back(b);
    b->UpdateMat();
    b->radius = radius;
    // Half the diagonal of a cube with half-side radius: radius 2 gives sqrt(12), about 3.46.
    b->cull_radius = std::sqrt(3 * radius * radius);
    b->fluid = fluid;
    if (fluid) fluid->blobs.push_back(b);
    return b;
}

Entity* Blob::CopyEntity(Entity* parent) {
    Blob* b = new Blob();
    b->CopyEntityBase(this, parent ? parent : Global::Root());
    b->radius = radius;
    b->fluid = fluid;
    if (fluid) fluid->blobs.push_back(b);
    return b;
}

void Blob::FreeEntity() {
    // Must precede the delete, or the fluid's next render would read a freed blob.
    if (fluid) std::erase(fluid->blobs, this);
    fluid = nullptr;
    Entity::FreeEntity();
    delete this;
}

} // namespace lumo
