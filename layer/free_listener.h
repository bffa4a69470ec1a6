// The layer's free observer: retires the handle of each engine object the engine frees.
#pragma once

namespace lumo {

enum class FreedKind : int;

// Registered with the engine by the layer's start-up.
void HandleObjectFreed(FreedKind kind, const void* object);

} // namespace lumo
