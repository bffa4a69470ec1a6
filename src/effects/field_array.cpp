// FieldArray: creation, and the copy and free of a record that lives outside the scene.
#include "effects/field_array.h"

namespace lumo {

FieldArray* FieldArray::Create(const float* data, int w, int h, int d) {
    FieldArray* a = new FieldArray();
    a->data = data;
    a->width = w;
    a->height = h;
    a->depth = d;
    return a;
}

Entity* FieldArray::CopyEntity(Entity*) { return nullptr; }

void FieldArray::FreeEntity() { delete this; }

} // namespace lumo
