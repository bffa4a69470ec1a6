// FieldArray: a grid of the application's floats sampled as a fluid's field. It is in no entity
// list and no scene graph; only its matrix is used (world to grid space while the fluid renders).
#pragma once

#include "core/entity.h"

namespace lumo {

class FieldArray : public Entity {
  public:
    const float* data = nullptr; // the application's, not copied and not owned
    int width = 0, height = 0, depth = 0;

    // The value of grid point (i, j, k) is data[i + j * width + k * width * height].
    static FieldArray* Create(const float* data, int w, int h, int d);

    Entity* CopyEntity(Entity* parent) override; // makes nothing: null
    void FreeEntity() override;                  // deletes it; it is in no list
};

} // namespace lumo
