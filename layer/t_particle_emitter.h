// TParticleEmitter: the handle of an engine emitter, which copies a template entity at a fixed rate
// and moves the copies itself. The particles never get handles.
#pragma once

#include "layer/t_entity.h"

namespace lumo {

class ParticleEmitter;

// Called once per live particle on every world update, before the particle moves, with the
// particle's engine entity and its remaining life in frames (the engine's own callback type).
using ParticleFunction = int (*)(Entity* particle, int life);

class TParticleEmitter : public TEntity {
  public:
    static Ref<TParticleEmitter> CreateObject(Entity* inst);
    static Ref<TParticleEmitter> CreateParticleEmitter(const Ref<TEntity>& particle,
                                                       const Ref<TEntity>& parent_ent = nullptr);

    void InitFields() override { TEntity::InitFields(); }
    Ref<TEntity> CreateOwnType(Entity* inst) override { return CreateObject(inst); }
    // CopyEntity is TEntity's, through CreateOwnType: the engine copy keeps the template, the
    // settings and the callback.
    // The engine emitter updates itself during the world update.
    int Update() override { return 0; }

    void EmitterVector(float x, float y, float z);
    void EmitterRate(float r);
    void EmitterParticleLife(int l);
    // The engine keeps the function (null clears it); it must stay callable while the emitter exists.
    void EmitterParticleFunction(ParticleFunction EmitterFunction);
    void EmitterParticleSpeed(float s);
    void EmitterVariance(float v);

  private:
    ParticleEmitter* LiveEmitter() const;
};

} // namespace lumo
