// TAnimationKeys: binding and copies.
#include "layer/t_animation_keys.h"

#include "flat/accessors.h"
#include "flat/entry_points.h"
#include "flat/ids.h"
#include "layer/layer_state.h"

namespace lumo {

using namespace flat;

TMap& TAnimationKeys::Registry() { return Layer().animkeys_map; }

namespace {

constexpr FieldRef<TAnimationKeys, int> kInts[] = {{&TAnimationKeys::frames, ANIMATIONKEYS_frames}};

// These pointers are fetched through a lookup that tests exists, unlike frames, which is bound to
// the engine's field directly.
constexpr BoundRef<TAnimationKeys, int> kIntArrays[] = {{&TAnimationKeys::flags, ANIMATIONKEYS_flags}};
constexpr BoundRef<TAnimationKeys, float> kArrays[] = {
    {&TAnimationKeys::px, ANIMATIONKEYS_px}, {&TAnimationKeys::py, ANIMATIONKEYS_py},
    {&TAnimationKeys::pz, ANIMATIONKEYS_pz}, {&TAnimationKeys::sx, ANIMATIONKEYS_sx},
    {&TAnimationKeys::sy, ANIMATIONKEYS_sy}, {&TAnimationKeys::sz, ANIMATIONKEYS_sz},
    {&TAnimationKeys::qw, ANIMATIONKEYS_qw}, {&TAnimationKeys::qx, ANIMATIONKEYS_qx},
    {&TAnimationKeys::qy, ANIMATIONKEYS_qy}, {&TAnimationKeys::qz, ANIMATIONKEYS_qz},
};

} // namespace

// The array lookups capture this rather than the engine pointer, so each run sees the handle's
// current exists and instance. While exists is 0 they yield null instead of asking the engine
// about keys that may be gone.
void TAnimationKeys::InitFields() {
    AnimationKeys* k = instance;
    BindFields(*this, kInts, [k](int id) { return AnimationKeysFieldInt(k, id); });
    BindBoundFields(*this, kIntArrays,
                    [this](int id) { return exists ? AnimationKeysFieldInt(instance, id) : nullptr; });
    BindBoundFields(*this, kArrays,
                    [this](int id) { return exists ? AnimationKeysFieldFloat(instance, id) : nullptr; });
    exists = 1;
}

void TAnimationKeys::UnbindFields() { StandInFields(*this, kInts); }

// The engine makes the copy first, then CreateObject binds a handle of its own to the new keys, so
// source and copy are retired independently.
Ref<TAnimationKeys> TAnimationKeys::Copy() { return CreateObject(AnimationKeysCopy_(LiveInstance())); }

} // namespace lumo
