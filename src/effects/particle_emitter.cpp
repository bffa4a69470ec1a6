// ParticleEmitter: creation and settings, emission, the per-update motion and ageing of the
// particles, copies, freeing, and what an emitter lets go of when an entity is freed elsewhere.
#include "effects/particle_emitter.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "core/global.h"
#include "effects/particle_batch.h"

namespace lumo {

namespace {

// The emitter of every live particle entity, so that a particle freed by someone else (the
// application from its particle function, ClearWorld reaching it before its emitter) is dropped
// from its emitter's records instead of being freed a second time.
std::unordered_map<Entity*, ParticleEmitter*> particle_owner;

// UpdateEmitters walks emitter_list by index up to the length it had at the start. While it runs,
// a freed emitter leaves a null slot behind (removed after the walk), so indices stay put.
int walk_depth = 0;

// The emitter whose Update is running, and whether its particle function has freed it: the free
// then leaves the object for Update to delete once it no longer reads it.
ParticleEmitter* updating = nullptr;
bool updating_freed = false;

} // namespace

ParticleEmitter* ParticleEmitter::CreateParticleEmitter(Entity* particle, Entity* parent) {
    ParticleEmitter* e = new ParticleEmitter();
    e->particle = particle;
    e->class_name = "Emitter";
    e->AddParent(parent);
    entity_list.push_back(e);
    e->UpdateMat();
    emitter_list.push_back(e);
    return e;
}

void ParticleEmitter::EmitterVector(float x, float y, float z) {
    vector_x = x;
    vector_y = y;
    vector_z = z;
}

void ParticleEmitter::EmitterRate(float r) {
    const double interval = 1.0 / double(r);
    if (r == 0.0f || std::isnan(interval) || interval >= double(INT_MAX)) {
        rate = INT_MAX; // frame_count never exceeds it
    } else if (interval <= double(INT_MIN)) {
        rate = INT_MIN;
    } else {
        rate = int(interval);
    }
}

void ParticleEmitter::Emit() {
    Entity* ent = particle ? particle->CopyEntity(nullptr) : nullptr;
    if (!ent) return;
    ent->hide = 0;
    Particle p;
    p.ent = ent;
    p.life = lifetime;
    p.vz = speed;
    ent->px = mat.grid[3][0];
    ent->py = mat.grid[3][1];
    ent->pz = -mat.grid[3][2];
    if (variance > 1e-9f) {
        // A spread of variance around 0 on each axis.
        for (float* v : {&p.vx, &p.vy, &p.vz})
            *v += float(std::rand()) / float(RAND_MAX) * variance - variance / 2;
    }
    rotmat.TransformVec(p.vx, p.vy, p.vz, 0);
    particles.push_back(p);
    particle_owner[ent] = this;
}

void ParticleEmitter::Update() {
    ++frame_count;
    if (hide == 0 && frame_count > rate) {
        frame_count = 0;
        Emit();
    }
    ParticleEmitter* const outer = updating;
    const bool outer_freed = updating_freed;
    updating = this;
    updating_freed = false;
    // Compacted in place: living records move down over the removed ones, oldest first. A moved
    // or ended record leaves no entity behind, so that every entity stays in one record only (the
    // function may free the emitter, which frees what its records hold).
    std::size_t kept = 0;
    for (std::size_t i = 0; i < particles.size(); ++i) {
        if (particles[i].ent && particles[i].life > 0 && particle_function) {
            particle_function(particles[i].ent, particles[i].life);
            if (updating_freed) break;
        }
        Particle& p = particles[i];
        // Re-read: the function may have freed the particle.
        Entity* ent = p.ent;
        if (ent && p.life > 0) {
            p.vx += vector_x;
            p.vy += vector_y;
            p.vz += vector_z;
            ent->px += p.vx;
            ent->py += p.vy;
            ent->pz += p.vz;
            ent->mat.grid[3][0] = ent->px;
            ent->mat.grid[3][1] = ent->py;
            ent->mat.grid[3][2] = -ent->pz;
            --p.life;
            if (kept != i) {
                particles[kept] = p;
                p.ent = nullptr;
            }
            ++kept;
        } else if (ent) {
            p.ent = nullptr;
            particle_owner.erase(ent);
            ent->FreeEntity();
            if (updating_freed) break;
        }
    }
    const bool freed = updating_freed;
    updating = outer;
    updating_freed = outer_freed;
    if (freed) {
        delete this;
        return;
    }
    particles.resize(kept);
}

void ParticleEmitter::UpdateEmitters() {
    ++walk_depth;
    const std::size_t n = emitter_list.size();
    for (std::size_t i = 0; i < n && i < emitter_list.size(); ++i)
        if (ParticleEmitter* e = emitter_list[i]) e->Update();
    if (--walk_depth == 0) std::erase(emitter_list, nullptr);
}

Entity* ParticleEmitter::CopyEntity(Entity* parent) {
    ParticleEmitter* copy = new ParticleEmitter();
    copy->CopyEntityBase(this, parent);
    copy->class_name = "Emitter";
    emitter_list.push_back(copy);
    copy->particle = particle;
    copy->rate = rate;
    copy->lifetime = lifetime;
    copy->vector_x = vector_x;
    copy->vector_y = vector_y;
    copy->vector_z = vector_z;
    copy->variance = variance;
    copy->speed = speed;
    copy->particle_function = particle_function;
    return copy;
}

void ParticleEmitter::FreeEntity() {
    for (ParticleEmitter*& e : emitter_list) {
        if (e != this) continue;
        e = nullptr;
        break;
    }
    if (walk_depth == 0) std::erase(emitter_list, nullptr);
    // Taken out first: freeing one particle may free another emitter's (or reach this list).
    std::vector<Particle> own;
    own.swap(particles);
    for (const Particle& p : own) {
        if (!p.ent) continue;
        particle_owner.erase(p.ent);
        p.ent->FreeEntity();
    }
    Entity::FreeEntity();
    if (updating == this) {
        updating_freed = true; // Update deletes it when the function returns
        return;
    }
    delete this;
}

void ParticleEmitter::EntityFreed(Entity* ent) {
    for (ParticleEmitter* e : emitter_list)
        if (e && e->particle == ent) e->particle = nullptr;
    const auto owner = particle_owner.find(ent);
    if (owner == particle_owner.end()) return;
    for (Particle& p : owner->second->particles)
        if (p.ent == ent) p.ent = nullptr;
    particle_owner.erase(owner);
}

} // namespace lumo
