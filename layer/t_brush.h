// TBrush: the handle of an engine Brush, registered in brush_map. Its own fields and commands come with its
// command set; the binding here is what the registries and mirrors need.
#pragma once

#include "layer/t_registered.h"

namespace lumo {

class Brush;

class TBrush : public TRegistered<TBrush, Brush> {
  public:
    static TMap& Registry();
};

} // namespace lumo
