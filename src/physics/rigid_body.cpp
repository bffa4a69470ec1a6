// RigidBody: creation, freeing and the placing pass.
#include "physics/rigid_body.h"

#include <algorithm>

#include "core/entity.h"
#include "physics/action.h"

namespace lumo {

// Keeps a list of bodies and, on each pass, rebuilds each body's world matrix from where its four
// points stand now, then passes the result down its subtree. Creation adds to the list; freeing
// one directly, or freeing an entity it holds, takes it off and deletes it. The pass follows the
// stored pointers unchecked, so no entry may outlive its entities.
RigidBody* RigidBody::CreateRigidBody(Entity* body, Entity* point1, Entity* point2, Entity* point3,
                                      Entity* point4) {
    if (!body || !point1 || !point2 || !point3 || !point4) return nullptr;
    RigidBody* r = new RigidBody;
    r->body = body;
    r->point1 = point1;
    r->point2 = point2;
    r->point3 = point3;
    r->point4 = point4;
    rigid_list.push_back(r);
    return r;
}

void RigidBody::FreeRigidBody() {
    std::erase(rigid_list, this);
    delete this;
}

bool RigidBody::Holds(const Entity* ent) const {
    return body == ent || point1 == ent || point2 == ent || point3 == ent || point4 == ent;
}

void RigidBody::UpdateRigidBodies() {
    for (RigidBody* r : rigid_list) {
        // Copied first: the body may itself be one of its points.
        float t[4][3];
        const Entity* points[4] = {r->point1, r->point2, r->point3, r->point4};
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k) t[i][k] = points[i]->mat.grid[3][k];
        float(&m)[4][4] = r->body->mat.grid;
        for (int k = 0; k < 3; ++k) {
            m[0][k] = t[1][k] - t[0][k];
            m[1][k] = t[2][k] - t[0][k];
            // Subtracted the other way round because stored z is mirrored: points at engine z 3
            // and 7 are stored as -3 and -7, giving +4.
            m[2][k] = t[0][k] - t[3][k];
            m[3][k] = t[0][k];
        }
        r->body->UpdateChildren();
    }
}

void RigidBody::EntityFreed(Entity* ent) {
    if (!ent) return;
    std::erase_if(rigid_list, [ent](RigidBody* r) {
        if (!r->Holds(ent)) return false;
        delete r;
        return true;
    });
}

} // namespace lumo
