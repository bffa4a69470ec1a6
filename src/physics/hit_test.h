// HitTest: one sweep against one destination by collision method, and the result statics that the
// world update and picking read after it.
#pragma once

#include "core/collision.h"

namespace lumo {

class MeshCollider;
struct CollisionInfo;

// Results of the last test and move; valid until the next one.
extern float hit_x, hit_y, hit_z;
extern float hit_nx, hit_ny, hit_nz;
extern float hit_time;
extern int hit_surface, hit_triangle;
extern float final_x, final_y, final_z;

// One destination by method (sphere, polygons through tree, box); t maps the destination's
// local space to test space. Any other method finds nothing.
bool HitTest(const Line& sweep, float r, const Transform& t, const MeshCollider* tree, int method,
             Collision& collision, const CollisionInfo& info);
// HitTest in the squashed space of info; on a hit sets the hit statics and returns 1.
int Collide(const CollisionInfo& info, Collision& collision, const Transform& t, const MeshCollider* tree,
            int method);
// HitTest without squashing, for picking; on a hit sets the hit statics and returns 1.
int PickCollide(const CollisionInfo& info, const Line& sweep, float radius, Collision& collision,
                const Transform& t, const MeshCollider* tree, int method);

} // namespace lumo
