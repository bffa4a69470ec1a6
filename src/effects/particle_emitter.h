// ParticleEmitter: an entity that copies a template entity at a fixed interval during the world
// update and moves every copy as a particle with its own velocity and lifetime.
#pragma once

#include <vector>

#include "core/entity.h"
#include "effects/particle.h"

namespace lumo {

// The template is not owned: when it is freed elsewhere, `particle` is cleared and the emitter
// emits nothing more. The particles are owned: ordinary entities under the root that the emitter
// frees when their life ends (or when it is freed itself).
class ParticleEmitter : public Entity {
  public:
    // Called for every live particle on each update, before it moves; the result is ignored.
    using ParticleFunction = int (*)(Entity* ent, int life);

    inline static std::vector<ParticleEmitter*> emitter_list; // every live emitter, in creation order

    int frame_count = 0;                            // updates since the last emission
    std::vector<Particle> particles;                // oldest first
    Entity* particle = nullptr;                     // the template
    int rate = 1;                                   // one emission every rate + 1 updates
    int lifetime = 0;                               // in updates
    float vector_x = 0, vector_y = 0, vector_z = 0; // added to every velocity each update
    float variance = 0;                             // random spread of the start velocity
    float speed = 1;                                // start speed along the emitter's z axis
    ParticleFunction particle_function = nullptr;

    static ParticleEmitter* CreateParticleEmitter(Entity* particle, Entity* parent = nullptr);

    void EmitterVector(float x, float y, float z);
    // The interval is 1 / r updates, truncated; 0 (or NaN) never emits, and intervals beyond the
    // int range are clamped to it.
    void EmitterRate(float r);
    void EmitterVariance(float v) { variance = v; }
    void EmitterParticleLife(int l) { lifetime = l; }
    void EmitterParticleSpeed(float s) { speed = s; }
    void EmitterParticleFunction(ParticleFunction f) { particle_function = f; }

    Entity* CopyEntity(Entity* parent) override;
    void FreeEntity() override;
    void Update() override;

    // Update of every emitter in emitter_list, in list order. Emitters made during the walk start
    // at the next one; emitters freed during it are not visited.
    static void UpdateEmitters();

    // Everything the emitters hold of a freed entity: templates and particles freed elsewhere.
    static void EntityFreed(Entity* ent);

  private:
    void Emit();
};

} // namespace lumo
