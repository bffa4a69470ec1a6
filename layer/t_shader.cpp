// TShader: its registry.
#include "layer/t_shader.h"

#include "layer/layer_state.h"

namespace lumo {

TMap& TShader::Registry() { return Layer().shader_map; }

} // namespace lumo
