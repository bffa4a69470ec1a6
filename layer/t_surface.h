// TSurface: the handle of an engine Surface, registered in surface_map. Its own fields and commands come with
// its command set; the binding here is what the registries and mirrors need.
#pragma once

#include "layer/t_registered.h"

namespace lumo {

class Surface;

class TSurface : public TRegistered<TSurface, Surface> {
  public:
    static TMap& Registry();
};

} // namespace lumo
