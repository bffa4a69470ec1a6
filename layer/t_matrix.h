// TMatrix: the handle of an engine Matrix, registered in matrix_map. Its own fields and commands come with
// its command set; the binding here is what the registries and mirrors need.
#pragma once

#include "layer/t_registered.h"

namespace lumo {

class Matrix;

class TMatrix : public TRegistered<TMatrix, Matrix> {
  public:
    static TMap& Registry();
};

} // namespace lumo
