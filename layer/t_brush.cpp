// TBrush: its registry.
#include "layer/t_brush.h"

#include "layer/layer_state.h"

namespace lumo {

TMap& TBrush::Registry() { return Layer().brush_map; }

} // namespace lumo
