// Small helpers shared by the flat command units.
#pragma once

namespace lumo {
struct Surface;
}

namespace lumo::flat::detail {

// Flags the engine takes as booleans count by their low byte.
constexpr int Flag(int value) { return value & 0xFF; }

// A surface copied for the caller holds a reference of its own besides one per mesh that lists
// it; only FreeSurface lets go of it. HoldCopy records one, DropCopy forgets it and says whether
// it was one.
void HoldCopy(Surface* surf);
bool DropCopy(Surface* surf);

} // namespace lumo::flat::detail
