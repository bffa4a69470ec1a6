// TSurface: its registry.
#include "layer/t_surface.h"

#include "layer/layer_state.h"

namespace lumo {

TMap& TSurface::Registry() { return Layer().surface_map; }

} // namespace lumo
