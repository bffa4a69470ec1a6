// Particle: one live copy of an emitter's template, with its remaining life and its velocity.
#pragma once

namespace lumo {

class Entity;

struct Particle {
    Entity* ent = nullptr; // owned by the emitter; null once something else has freed it
    int life = 0;          // updates left
    float vx = 0, vy = 0, vz = 0;
};

} // namespace lumo
