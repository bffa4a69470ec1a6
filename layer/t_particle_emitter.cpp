// TParticleEmitter: creation of emitters and their settings.
#include "layer/t_particle_emitter.h"

#include <type_traits>

#include "flat/casts.h"
#include "flat/flat.h"

namespace lumo {

// Creates emitter handles and forwards their settings to the engine, which keeps them and does the
// emitting. Each setter goes through LiveEmitter, which turns the live entity pointer into an
// emitter pointer. The callback type is declared both in the layer and in flat, and this check
// stops the build if the two ever differ.
static_assert(std::is_same_v<ParticleFunction, flat::ParticleFunction>);

Ref<TParticleEmitter> TParticleEmitter::CreateObject(Entity* inst) {
    return Bind(inst, MakeRef<TParticleEmitter>());
}

Ref<TParticleEmitter> TParticleEmitter::CreateParticleEmitter(const Ref<TEntity>& particle,
                                                              const Ref<TEntity>& parent_ent) {
    return CreateObject(
        flat::EntityOf(flat::CreateParticleEmitter(GetInstance(particle), GetInstance(parent_ent))));
}

ParticleEmitter* TParticleEmitter::LiveEmitter() const { return flat::ParticleEmitterOf(LiveInstance()); }

void TParticleEmitter::EmitterVector(float x, float y, float z) {
    flat::EmitterVector(LiveEmitter(), x, y, z);
}

void TParticleEmitter::EmitterRate(float r) { flat::EmitterRate(LiveEmitter(), r); }

void TParticleEmitter::EmitterParticleLife(int l) { flat::EmitterParticleLife(LiveEmitter(), l); }

void TParticleEmitter::EmitterParticleFunction(ParticleFunction EmitterFunction) {
    // The function pointer goes to the engine unchanged, with no wrapper, so the callback receives
    // an engine entity and not a handle.
    flat::EmitterParticleFunction(LiveEmitter(), EmitterFunction);
}

void TParticleEmitter::EmitterParticleSpeed(float s) { flat::EmitterParticleSpeed(LiveEmitter(), s); }

void TParticleEmitter::EmitterVariance(float v) { flat::EmitterVariance(LiveEmitter(), v); }

} // namespace lumo
