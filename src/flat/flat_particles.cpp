// Flat commands of particle emitters, particle batches, fluids and blobs.
#include "core/sprite.h"
#include "effects/blob.h"
#include "effects/fluid.h"
#include "effects/particle_batch.h"
#include "effects/particle_emitter.h"
#include "flat/flat.h"

namespace lumo::flat {

// ---- Particles ----

ParticleEmitter* CreateParticleEmitter(Entity* particle, Entity* parent_ent) {
    // Neither pointer is tested here; both reach the engine as given.
    return ParticleEmitter::CreateParticleEmitter(particle, parent_ent);
}
void EmitterVector(ParticleEmitter* emit, float x, float y, float z) {
    if (emit) emit->EmitterVector(x, y, z);
}
void EmitterRate(ParticleEmitter* emit, float r) {
    if (emit) emit->EmitterRate(r);
}
// The life is a whole number, unlike the rate, speed and variance: 2.5 would arrive as 2.
void EmitterParticleLife(ParticleEmitter* emit, int l) {
    if (emit) emit->EmitterParticleLife(l);
}
void EmitterParticleFunction(ParticleEmitter* emit, ParticleFunction EmitterFunction) {
    if (emit) emit->EmitterParticleFunction(EmitterFunction);
}
void EmitterParticleSpeed(ParticleEmitter* emit, float s) {
    if (emit) emit->EmitterParticleSpeed(s);
}
void EmitterVariance(ParticleEmitter* emit, float v) {
    if (emit) emit->EmitterVariance(v);
}
// The batch of the sprite's texture, blend and order, made when there is none yet.
void ParticleColor(Sprite* sprite, float r, float g, float b, float a) {
    if (sprite) ParticleBatch::ParticleColor(sprite, r, g, b, a);
}
// The sprite serves to find its batch, so the vector belongs to the batch and is shared by the
// sprites drawn through it, not kept for this one alone.
void ParticleVector(Sprite* sprite, float x, float y, float z) {
    if (sprite) ParticleBatch::ParticleVector(sprite, x, y, z);
}
void ParticleTrail(Sprite* sprite, int length) {
    if (sprite) ParticleBatch::ParticleTrail(sprite, length);
}

// ---- Fluids ----

Fluid* CreateFluid() { return Fluid::CreateFluid(); }
Blob* CreateBlob(Fluid* fluid, float radius, Entity* parent_ent) {
    return Blob::CreateBlob(fluid, radius, parent_ent);
}
// The pointer carries no length, so w, h and d must describe the memory behind it: 16 by 16 by 16
// means 4096 floats. A null array is ignored.
void FluidArray(Fluid* fluid, float* Array, int w, int h, int d) {
    if (fluid && Array) fluid->FluidArray(Array, w, h, d);
}
// The parameter has the name of its own type and hides it, so inside the body FieldFunction means
// the argument.
void FluidFunction(Fluid* fluid, FieldFunction FieldFunction) {
    if (fluid) fluid->FluidFunction(FieldFunction);
}
void FluidThreshold(Fluid* fluid, float threshold) {
    if (fluid) fluid->FluidThreshold(threshold);
}

} // namespace lumo::flat
