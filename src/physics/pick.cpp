// Pick: the core swept-sphere pick over the candidates, the camera, entity and line picks built on
// it, the line-of-sight test, and keeping the results clear of freed entities.
#include "physics/pick.h"

#include <cstring>

#include "core/camera.h"
#include "core/collision.h"
#include "core/entity.h"
#include "core/global.h"
#include "core/mesh.h"
#include "math/line.h"
#include "math/matrix.h"
#include "physics/collision_info.h"
#include "physics/collision_update.h"
#include "physics/hit_test.h"

namespace lumo::Pick {

namespace {

// Made with zero start, destination and radii, so never squashed; it carries each candidate's
// shape to the tests. Kept for the whole run.
CollisionInfo& KeptInfo() {
    static CollisionInfo* const info = CreateCollisionInfo(Vector(), Vector(), Vector());
    return *info;
}

// UnprojectPoint with the inverse of projection x modelview kept while the camera's matrices stay
// the same bits: every pick from one view needs the same inverse, and inverting is most of a
// pick's set-up.
struct ViewInverse {
    float modelview[16], projection[16];
    float inverse[16];
    bool invertible = false;
    bool known = false;
};

// Brings view up to the camera's matrices.
void Follow(ViewInverse& view, const float modelview[16], const float projection[16]) {
    if (view.known && std::memcmp(view.modelview, modelview, sizeof(view.modelview)) == 0 &&
        std::memcmp(view.projection, projection, sizeof(view.projection)) == 0)
        return;
    std::memcpy(view.modelview, modelview, sizeof(view.modelview));
    std::memcpy(view.projection, projection, sizeof(view.projection));
    MultMatrices4(view.inverse, projection, modelview);
    view.invertible = InvertMatrix(view.inverse, view.inverse);
    view.known = true;
}

void Unproject(const ViewInverse& view, float wx, float wy, float wz, const int viewport[4], float& x,
               float& y, float& z) {
    x = y = z = 0.0f;
    if (view.invertible) UnprojectWithInverse(wx, wy, wz, view.inverse, viewport, x, y, z);
}

} // namespace

Entity* Pick(float ax, float ay, float az, float bx, float by, float bz, float radius) {
    picked_ent = nullptr;
    picked_time = 1.0f;
    CollisionInfo& info = KeptInfo();
    const Line sweep(Vector(ax, ay, az), Vector(bx - ax, by - ay, bz - az));
    info.sweep = sweep;
    info.radius = radius;

    // One record for all candidates: each later hit must be nearer than the best so far.
    Collision collision;
    Entity* hit = nullptr;
    const Box reach = SweepReach(sweep, radius);
    for (Entity* e : ent_list) {
        const int mode = e->pick_mode;
        if (mode == 0 || e->Hidden()) continue;
        const Transform t = DestinationTransform(e->mat);
        const MeshCollider* tree = nullptr;
        if (mode == 2) {
            tree = DestinationTree(e, info);
            if (!tree) continue;
        } else {
            SetCollisionDestination(info, e->radius_x, e->box_x, e->box_y, e->box_z, e->box_x + e->box_w,
                                    e->box_y + e->box_h, e->box_z + e->box_d);
            if (!DestinationInReach(reach, t, mode, info)) continue;
        }
        if (PickCollide(info, sweep, radius, collision, t, tree, mode)) hit = e;
    }
    if (!hit) return nullptr;

    picked_ent = hit;
    picked_x = hit_x, picked_y = hit_y, picked_z = hit_z;
    picked_nx = hit_nx, picked_ny = hit_ny, picked_nz = hit_nz;
    picked_time = hit_time;
    const Mesh* mesh = dynamic_cast<const Mesh*>(hit);
    picked_surface = mesh ? mesh->GetSurface(hit_surface) : nullptr;
    picked_triangle = hit_triangle;
    return hit;
}

Entity* CameraPick(Camera* camera, float x, float y) {
    if (!camera) return nullptr;
    camera->project_enabled = 1;
    // Before the camera's first render no GL viewport has been captured: its own one stands in.
    const int own[4] = {camera->vx, camera->vy, camera->vwidth, camera->vheight};
    const int* viewport = camera->viewport[2] > 0 && camera->viewport[3] > 0 ? camera->viewport : own;
    float sx, sy, sz, ex, ey, ez;
    static ViewInverse view;
    Follow(view, camera->mod_mat, camera->proj_mat);
    Unproject(view, x, y, 0, viewport, sx, sy, sz);
    Unproject(view, x, y, 1, viewport, ex, ey, ez);
    return Pick(sx, sy, -sz, ex, ey, -ez, 0);
}

Entity* EntityPick(Entity* entity, float range) {
    if (!entity) return nullptr;
    // Straight through the world matrix: the last-transform statics belong to the application.
    float ax = 0, ay = 0, az = 0;
    float bx = 0, by = 0, bz = range;
    entity->mat.TransformVec(ax, ay, az, 1);
    entity->mat.TransformVec(bx, by, bz, 1);
    return Pick(ax, ay, az, bx, by, bz, 0);
}

Entity* LinePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
    return Pick(x, y, z, x + dx, y + dy, z + dz, radius);
}

int EntityVisible(Entity* src, Entity* dest) {
    if (!src || !dest) return 0;
    const float saved[7] = {picked_x, picked_y, picked_z, picked_nx, picked_ny, picked_nz, picked_time};
    Entity* const saved_ent = picked_ent;
    Surface* const saved_surface = picked_surface;
    const int saved_triangle = picked_triangle;

    Entity* blocker = Pick(src->EntityX(1), src->EntityY(1), src->EntityZ(1), dest->EntityX(1),
                           dest->EntityY(1), dest->EntityZ(1), 0);

    picked_x = saved[0], picked_y = saved[1], picked_z = saved[2];
    picked_nx = saved[3], picked_ny = saved[4], picked_nz = saved[5];
    picked_time = saved[6];
    picked_ent = saved_ent;
    picked_surface = saved_surface;
    picked_triangle = saved_triangle;
    return !blocker || blocker == dest ? 1 : 0;
}

void EntityFreed(Entity* ent) {
    if (!ent || picked_ent != ent) return;
    picked_ent = nullptr;
    picked_surface = nullptr;
}

} // namespace lumo::Pick
