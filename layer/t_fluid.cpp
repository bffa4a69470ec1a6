// TFluid: creation of fluids and their field sources.
#include "layer/t_fluid.h"

#include <type_traits>

#include "flat/casts.h"
#include "flat/flat.h"
#include "layer/t_bone.h"
#include "layer/t_surface.h"

namespace lumo {

// Wraps engine fluids in bound handles and passes the field and threshold commands on to the
// engine fluid, which LiveFluid looks up afresh for each command. The application's callback
// reaches the engine unconverted, so both names must denote the same function pointer type.
static_assert(std::is_same_v<FieldFunction, flat::FieldFunction>);

Ref<TFluid> TFluid::CreateObject(Entity* inst) { return Bind(inst, MakeRef<TFluid>()); }

Ref<TFluid> TFluid::CreateFluid() { return CreateObject(flat::EntityOf(flat::CreateFluid())); }

Fluid* TFluid::LiveFluid() const { return flat::FluidOf(LiveInstance()); }

void TFluid::FluidArray(float* Array, int w, int h, int d) { flat::FluidArray(LiveFluid(), Array, w, h, d); }

void TFluid::FluidFunction(FieldFunction FieldFunction) { flat::FluidFunction(LiveFluid(), FieldFunction); }

void TFluid::FluidThreshold(float threshold) { flat::FluidThreshold(LiveFluid(), threshold); }

} // namespace lumo
