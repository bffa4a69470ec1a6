// World: the engine's start-up and freeing an entity everywhere. The world loops themselves are
// Global's (core/global.h) and are defined in world.cpp.
#pragma once

namespace lumo {

class Entity;

// Registers the seam (core/seam.h) with the world's clean-up and the effects' entries, and makes the
// root pivot. Runs once; Graphics3D and the world loops call it, so applications never need to.
void StartEngine();

// Everything above core that must let go of a freed entity: actions, constraints, rigid bodies,
// pick results and the effects. Reached from Entity::FreeEntity through the seam.
void EntityFreedEverywhere(Entity* ent);

// Back to the state of a fresh start, for tests and tools that run many scenes in one process:
// every entity, action and collision rule freed, the engine-wide settings and the last results (TForm,
// projection, pick, collision hit) at their start values, no batches. Textures and the GL state stay.
void ResetEngine();

} // namespace lumo
