// Constraint: creation, freeing and the relaxation pass.
#include "physics/constraint.h"

#include <algorithm>

#include "core/entity.h"
#include "physics/action.h"

namespace lumo {

namespace {

// Below this squared distance the pair has no usable direction to push along, and the correction
// (which grows as the inverse of the distance) would blow up to infinity.
constexpr float coincident_squared = 1e-12f;

} // namespace

Constraint* Constraint::CreateConstraint(Entity* first, Entity* second, float length) {
    if (!first || !second) return nullptr;
    Constraint* c = new Constraint;
    c->first = first;
    c->second = second;
    c->length_squared = length * length;
    constraint_list.push_back(c);
    return c;
}

void Constraint::FreeConstraint() {
    std::erase(constraint_list, this);
    delete this;
}

void Constraint::UpdateConstraints() {
    for (Constraint* c : constraint_list) {
        float* t1 = c->first->mat.grid[3];
        float* t2 = c->second->mat.grid[3];
        const float dx = t1[0] - t2[0], dy = t1[1] - t2[1], dz = t1[2] - t2[2];
        const float s = dx * dx + dy * dy + dz * dz;
        if (s < coincident_squared) continue;
        const float k = 0.25f * (s - c->length_squared) / s;
        t1[0] -= k * dx;
        t1[1] -= k * dy;
        t1[2] -= k * dz;
        t2[0] += k * dx;
        t2[1] += k * dy;
        t2[2] += k * dz;
    }
}

void Constraint::EntityFreed(Entity* ent) {
    if (!ent) return;
    std::erase_if(constraint_list, [ent](Constraint* c) {
        if (c->first != ent && c->second != ent) return false;
        delete c;
        return true;
    });
}

} // namespace lumo
