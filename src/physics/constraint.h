// Constraint: keeps two entities at a rest length from each other by relaxing their world
// translations once per world update.
#pragma once

#include <vector>

namespace lumo {

class Entity;

// Works on the translation rows of the two world matrices only: the entities' own position fields
// are left alone, so a later transform command on either discards the correction.
class Constraint {
  public:
    inline static std::vector<Constraint*> constraint_list; // in creation order

    Entity* first = nullptr;
    Entity* second = nullptr;
    float length_squared = 0;

    // Null (nothing made) when either entity is missing.
    static Constraint* CreateConstraint(Entity* first, Entity* second, float length);
    // Unlists and deletes the constraint.
    void FreeConstraint();

    // One relaxation pass over every constraint, in list order.
    static void UpdateConstraints();
    // Frees every constraint that holds ent.
    static void EntityFreed(Entity* ent);

    Constraint(const Constraint&) = delete;
    Constraint& operator=(const Constraint&) = delete;

  private:
    Constraint() = default;
    ~Constraint() = default;
};

} // namespace lumo
