// Seam: the registered entries of the calls into the layers above core.
#include "core/seam.h"

#include "core/check.h"

namespace lumo {

namespace {

SeamEntries entries;
bool registered = false;

} // namespace

const SeamEntries& Seam() {
    LUMO_CHECK(registered, "the engine's start-up (Graphics3D or a world loop) has not run");
    LUMO_CHECK(entries.entity_freed, "the world's entity clean-up is required");
    return entries;
}

bool SeamRegistered() { return registered; }

void RegisterSeam(const SeamEntries& e) {
    if (registered) return;
    entries = e;
    registered = true;
}

ScopedSeam::ScopedSeam(const SeamEntries& e) : saved_(entries), was_registered_(registered) {
    entries = e;
    registered = true;
}

ScopedSeam::~ScopedSeam() {
    entries = saved_;
    registered = was_registered_;
}

} // namespace lumo
