// TAnimationKeys: the handle of a bone's key set, registered in animkeys_map. The per-frame arrays
// are fetched where the engine keeps them now on every read: adding frames moves them.
#pragma once

#include "layer/bound_field.h"
#include "layer/orvex.h"
#include "layer/t_registered.h"

namespace lumo {

class AnimationKeys;

class TAnimationKeys : public TRegistered<TAnimationKeys, AnimationKeys> {
  public:
    int* frames = nullptr;
    BoundPtr<int> flags;
    BoundPtr<float> px, py, pz, sx, sy, sz, qw, qx, qy, qz;

    static TMap& Registry();
    void InitFields() override;
    void UnbindFields() override;
    // A new key set with the same frames and arrays.
    Ref<TAnimationKeys> Copy();

  private:
    [[no_unique_address]] HandleLog<"TAnimationKeys"> handle_log_;
};

} // namespace lumo
