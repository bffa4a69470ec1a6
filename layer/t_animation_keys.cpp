// TAnimationKeys: its registry.
#include "layer/t_animation_keys.h"

#include "layer/layer_state.h"

namespace lumo {

TMap& TAnimationKeys::Registry() { return Layer().animkeys_map; }

} // namespace lumo
