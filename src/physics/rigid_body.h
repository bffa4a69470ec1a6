// RigidBody: places and orients a body entity from four point entities once per world update, so
// that a body can follow a point-mass skeleton.
#pragma once

#include <vector>

namespace lumo {

class Entity;

// Writes the body's world matrix directly: row 3 = point1, rows 0-2 = point2 - point1,
// point3 - point1, point1 - point4 (not normalised, so the spacing acts as scale). The body's own
// position fields are left alone; its subtree follows.
class RigidBody {
  public:
    inline static std::vector<RigidBody*> rigid_list; // in creation order

    Entity* body = nullptr;
    Entity* point1 = nullptr;
    Entity* point2 = nullptr;
    Entity* point3 = nullptr;
    Entity* point4 = nullptr;

    // Null (nothing made) when any of the five entities is missing.
    static RigidBody* CreateRigidBody(Entity* body, Entity* point1, Entity* point2, Entity* point3,
                                      Entity* point4);
    // Unlists and deletes the rigid body.
    void FreeRigidBody();

    // Places every body, in list order.
    static void UpdateRigidBodies();
    // Frees every rigid body that holds ent as body or point.
    static void EntityFreed(Entity* ent);

    RigidBody(const RigidBody&) = delete;
    RigidBody& operator=(const RigidBody&) = delete;

  private:
    RigidBody() = default;
    ~RigidBody() = default;

    bool Holds(const Entity* ent) const;
};

} // namespace lumo
