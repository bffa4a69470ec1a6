// Effects: the start-up registration of the effects subsystems in the seam (core/seam.h), and the
// calls the world layer makes into them directly.
#pragma once

namespace lumo {

class Entity;
struct SeamEntries;

// Fills the seam entries of every effects subsystem that is built; run once by the engine's
// start-up (StartEngine). A subsystem adds its entries here.
void RegisterEffects(SeamEntries& entries);

// The world update's first step: the Update of every particle emitter, in list order.
void UpdateEffects();

// The effects' part of freeing an entity everywhere: nothing of theirs may go on naming ent.
void EffectsEntityFreed(Entity* ent);

} // namespace lumo
