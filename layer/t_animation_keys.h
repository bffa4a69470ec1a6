// TAnimationKeys: the handle of an engine AnimationKeys, registered in animkeys_map. Its own fields and
// commands come with its command set; the binding here is what the registries and mirrors need.
#pragma once

#include "layer/t_registered.h"

namespace lumo {

class AnimationKeys;

class TAnimationKeys : public TRegistered<TAnimationKeys, AnimationKeys> {
  public:
    static TMap& Registry();
};

} // namespace lumo
