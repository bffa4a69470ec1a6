// CollisionImpact: one collision kept on an entity after a world collision update.
#pragma once

namespace lumo {

class Entity;
class Surface;

struct CollisionImpact {
    float x = 0, y = 0, z = 0;    // contact point, world space
    float nx = 0, ny = 0, nz = 0; // contact normal
    float time = 0;               // fraction of the sweep at which the contact happened
    Entity* ent = nullptr;        // the entity hit
    Surface* surf = nullptr;      // the surface hit, when the entity hit is a mesh
    int tri = 0;                  // triangle index within that surface
};

} // namespace lumo
