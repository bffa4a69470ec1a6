// Must not compile: a core unit that includes a physics header. The layering test builds this
// against the core layer alone and expects the build to fail.
#include "core/entity.h"
#include "physics/pick.h"

int main() { return lumo::Pick::PickedTriangle(); }
