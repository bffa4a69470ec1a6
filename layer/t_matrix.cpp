// TMatrix: its registry.
#include "layer/t_matrix.h"

#include "layer/layer_state.h"

namespace lumo {

TMap& TMatrix::Registry() { return Layer().matrix_map; }

} // namespace lumo
