// The engine's free observer as the flat interface offers it: the handle layer registers here the
// one function told of every engine object it could have bound, as the object is destroyed.
#pragma once

#include "core/free_observer.h"

namespace lumo::flat {

using lumo::FreedKind;
using lumo::FreeObserver;

// The first registration wins.
inline void SetFreeObserver(FreeObserver observer) { RegisterFreeObserver(observer); }

} // namespace lumo::flat
