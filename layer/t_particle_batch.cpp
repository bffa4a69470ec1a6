// TParticleBatch: binding an engine batch.
#include "layer/t_particle_batch.h"
#include "layer/t_bone.h"
#include "layer/t_surface.h"

namespace lumo {

Ref<TParticleBatch> TParticleBatch::CreateObject(Entity* inst) {
    return Bind(inst, MakeRef<TParticleBatch>());
}

} // namespace lumo
