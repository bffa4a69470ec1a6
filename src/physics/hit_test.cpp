// HitTest: the per-destination dispatch of the exact tests, in the squashed space of a collision
// record or as they are for picking, and the result statics it sets.
#include "physics/hit_test.h"

#include "core/mesh_collider.h"
#include "physics/collision_info.h"

namespace lumo {

float hit_x = 0, hit_y = 0, hit_z = 0;
float hit_nx = 0, hit_ny = 0, hit_nz = 0;
float hit_time = 0;
int hit_surface = 0, hit_triangle = 0;
float final_x = 0, final_y = 0, final_z = 0;

bool HitTest(const Line& sweep, float r, const Transform& t, const MeshCollider* tree, int method,
             Collision& collision, const CollisionInfo& info) {
    switch (method) {
    case 1:
        if (!SphereCollide(collision, sweep, r, t.v, info.dest_radius)) return false;
        // Forget the triangle of an earlier polygon hit that this one replaces.
        collision.surface = collision.triangle = 0;
        return true;
    case 2:
        return tree && tree->CollideTree(sweep, r, t, collision);
    case 3: {
        // The box turns with its destination but keeps its own size: the axes lose their scale.
        const MMatrix axes(t.m.i.Normalized(), t.m.j.Normalized(), t.m.k.Normalized());
        const MMatrix& back = axes.Transposed();
        const Transform to_local(back, back * -t.v);
        const Line local = Line::FromTransformedLine(to_local, sweep);
        const Box box = Box::FromCorners(Vector(info.dest_box[0], info.dest_box[1], info.dest_box[2]),
                                         Vector(info.dest_box[3], info.dest_box[4], info.dest_box[5]));
        if (!BoxCollide(collision, local, r, box)) return false;
        collision.normal = axes * collision.normal;
        collision.surface = collision.triangle = 0;
        return true;
    }
    default:
        return false;
    }
}

namespace {

void SetHitStatics(const Collision& collision, const Line& sweep, float radius, float y_unsquash) {
    hit_nx = collision.normal.x;
    hit_ny = collision.normal.y;
    hit_nz = collision.normal.z;
    hit_time = collision.time;
    hit_surface = collision.surface;
    hit_triangle = collision.triangle;
    // The contact point is known here already, so a record made before the response reads this
    // hit's point rather than the previous one's.
    const Vector q = sweep * collision.time - collision.normal * radius;
    hit_x = q.x;
    hit_y = q.y * y_unsquash;
    hit_z = q.z;
}

} // namespace

int Collide(const CollisionInfo& info, Collision& collision, const Transform& t, const MeshCollider* tree,
            int method) {
    // Squashing is applied after the destination's own transform.
    const Transform squashed = info.y_squash != 1 ? info.squash * t : t;
    if (!HitTest(info.sweep, info.radius, squashed, tree, method, collision, info)) return 0;
    SetHitStatics(collision, info.sweep, info.radius, info.y_unsquash);
    return 1;
}

int PickCollide(const CollisionInfo& info, const Line& sweep, float radius, Collision& collision,
                const Transform& t, const MeshCollider* tree, int method) {
    // A ray (the camera's, an entity's, a line's) has a walk of its own through a tree.
    const bool ray = method == 2 && radius == 0;
    if (ray ? !(tree && tree->CollideRay(sweep, t, collision))
            : !HitTest(sweep, radius, t, tree, method, collision, info))
        return 0;
    SetHitStatics(collision, sweep, radius, 1);
    return 1;
}

} // namespace lumo
