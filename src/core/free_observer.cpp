// Free observer: the registered listener and the calls the destructors make.
#include "core/free_observer.h"

namespace lumo {

namespace {

FreeObserver observer = nullptr;
bool registered = false;

} // namespace

void RegisterFreeObserver(FreeObserver o) {
    if (registered) return;
    observer = o;
    registered = true;
}

FreeObserver RegisteredFreeObserver() { return observer; }

void NotifyFreed(FreedKind kind, const void* object) {
    if (observer && object) observer(kind, object);
}

ScopedFreeObserver::ScopedFreeObserver(FreeObserver o) : saved_(observer) { observer = o; }

ScopedFreeObserver::~ScopedFreeObserver() { observer = saved_; }

} // namespace lumo
