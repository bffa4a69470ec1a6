// TPivot: creation and copies.
#include "layer/t_pivot.h"

#include "flat/casts.h"
#include "flat/flat.h"

namespace lumo {

// Both creators end in Bind on a fresh handle; CreatePivot only has to make the engine pivot
// first.
Ref<TPivot> TPivot::CreateObject(Entity* inst) { return Bind(inst, MakeRef<TPivot>()); }

Ref<TPivot> TPivot::CreatePivot(const Ref<TEntity>& parent_ent) {
    return CreateObject(flat::EntityOf(flat::CreatePivot(GetInstance(parent_ent))));
}

} // namespace lumo
