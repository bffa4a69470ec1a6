// Small helpers shared by the flat command units.
#pragma once

namespace lumo::flat::detail {

// Flags the engine takes as booleans count by their low byte.
constexpr int Flag(int value) { return value & 0xFF; }

} // namespace lumo::flat::detail
