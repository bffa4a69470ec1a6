// Free observer: the one listener told of every engine object a handle can bind, as it is destroyed,
// whoever frees it (a free command, ClearWorld, a finished action, a freed parent's subtree).
//
// Addresses are reused by the allocator, so a layer that keys its handles by address must hear of
// each free to retire the handle before another object takes the address. The observer receives the
// address only; the object is mid-destruction and must not be read. Objects embedded in another
// (an entity's matrices, a bone's matrices) are reported by their owner's destructor; brushes
// report themselves, embedded or not.
//
// Registered once by the layer's start-up; until then (or in programs without a layer) nothing is
// told. Tests that listen themselves use ScopedFreeObserver.
#pragma once

namespace lumo {

enum class FreedKind : int {
    Entity,
    Surface,
    Brush,
    Texture,
    AnimationKeys,
    Action,
    ShadowObject,
    Matrix,
};

using FreeObserver = void (*)(FreedKind kind, const void* object);

// The first registration wins; later ones are ignored.
void RegisterFreeObserver(FreeObserver observer);
FreeObserver RegisteredFreeObserver();
// Called by the destructors of the kinds above.
void NotifyFreed(FreedKind kind, const void* object);

// For tests: replaces the observer while in scope and puts the previous one back.
class ScopedFreeObserver {
  public:
    explicit ScopedFreeObserver(FreeObserver observer);
    ~ScopedFreeObserver();
    ScopedFreeObserver(const ScopedFreeObserver&) = delete;
    ScopedFreeObserver& operator=(const ScopedFreeObserver&) = delete;

  private:
    FreeObserver saved_;
};

} // namespace lumo
