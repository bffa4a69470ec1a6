// Effects: what the engine's start-up and the world loops reach in the effects subsystems.
#include "effects/effects.h"

#include "core/seam.h"
#include "core/sprite.h"
#include "effects/octree.h"
#include "effects/particle_batch.h"
#include "effects/particle_emitter.h"
#include "effects/shader.h"
#include "effects/shadow_object.h"
#include "effects/stencil.h"

namespace lumo {

// Connects the effects subsystems to the rest of the engine: callbacks for particles, shaders and
// the shadow pass go into the seam entries, while the emitter update and the notice of a freed
// entity are forwarded directly.
void RegisterEffects(SeamEntries& entries) {
    entries.add_particle = [](Sprite* sprite) { ParticleBatch::AddParticle(sprite); };
    // Adapts the seam's matrix reference to the pointer TurnOn takes; shader must not be null.
    entries.shader_on = [](Shader* shader, const Matrix& mat, Surface* surf) {
        shader->TurnOn(&mat, surf, nullptr);
    };
    entries.shader_off = [](Shader* shader) { shader->TurnOff(); };
    entries.shadow_pass = &ShadowObject::Update;
}

void UpdateEffects() { ParticleEmitter::UpdateEmitters(); }

void EffectsEntityFreed(Entity* ent) {
    ParticleEmitter::EntityFreed(ent);
    ShadowObject::EntityFreed(ent);
    Stencil::EntityFreed(ent);
    OcTree::EntityFreed(ent);
}

} // namespace lumo
