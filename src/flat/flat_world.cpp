// Flat commands of the world (set-up, loops, collision rules), cameras, lights, pivots, picking,
// actions, constraints and rigid bodies, and the two direction helpers.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>

#include "core/camera.h"
#include "core/entity.h"
#include "core/global.h"
#include "core/light.h"
#include "core/pivot.h"
#include "flat/flat.h"
#include "flat/flat_util.h"
#include "physics/action.h"
#include "physics/constraint.h"
#include "physics/pick.h"
#include "physics/rigid_body.h"

namespace lumo::flat {

using detail::Flag;

// ---- World ----

// The window's size is the caller's; the engine only sets GL up and keeps the size.
void Graphics3D(int width, int height, int, int, int) {
    Global::Graphics3D();
    // Stored after the set-up call, so the caller's size is what stays in Global whatever that
    // call does with these fields. The three unnamed parameters are accepted and ignored.
    Global::width = width;
    Global::height = height;
}

bool BeforeGraphics3D(const char* command) { return Global::BeforeGraphics3D(command); }
void AmbientLight(float r, float g, float b) { Global::AmbientLight(r, g, b); }
void ClearWorld(int entities, int brushes, int textures) {
    // Flag keeps the low byte of each argument: 1 and 257 both count as set, while 256 has a zero
    // low byte and counts as clear.
    Global::ClearWorld(Flag(entities), Flag(brushes), Flag(textures));
}
void Collisions(int src_no, int dest_no, int method_no, int response_no) {
    Global::Collisions(src_no, dest_no, method_no, response_no);
}
void ClearCollisions() { Global::ClearCollisions(); }
void UpdateWorld(float anim_speed) { Global::UpdateWorld(anim_speed); }
void RenderWorld() { Global::RenderWorld(); }

// Back faces keep whatever mode they have.
void Wireframe(int enable) { glPolygonMode(GL_FRONT, enable != 0 ? GL_LINE : GL_FILL); }

// atan2 of the horizontal length and vy gives the angle from the +Y axis, 0 to 180 degrees; taking
// off 90 and flipping the sign yields the pitch. (0, 1, 0) gives 0 - 90 = -90 and returns 90, (0,
// 0, 1) returns 0 and (0, -1, 0) returns -90. The length of the vector does not matter, and an
// all-zero vector reads like straight up, 90.
float VectorPitch(float vx, float vy, float vz) {
    constexpr float deg = 180.0f / 3.14159265358979f;
    const float d = std::atan2(std::sqrt(vx * vx + vz * vz), vy) * deg - 90.0f;
    // A level vector can miss 90 by float rounding; anything within 0.0001 degrees becomes a plain
    // 0, which also avoids returning -0.
    return std::fabs(d) > 0.0001f ? -d : 0.0f;
}
// Yaw is measured from +Z and grows towards -X: (0, 0, 1) gives 0, (-1, 0, 0) gives 90 and (1, 0,
// 0) gives -90. The vertical part has no influence, so it stays unnamed.
float VectorYaw(float vx, float, float vz) {
    constexpr float deg = 180.0f / 3.14159265358979f;
    return std::atan2(-vx, vz) * deg;
}

// ---- Cameras ----

Camera* CreateCamera(Entity* parent) { return Camera::CreateCamera(parent); }
// A null camera turns this command into a no-op, and the same holds for the camera setters that
// follow.
void CameraViewport(Camera* cam, int x, int y, int width, int height) {
    if (cam) cam->CameraViewport(x, y, width, height);
}
void CameraClsColor(Camera* cam, float r, float g, float b) {
    if (cam) cam->CameraClsColor(r, g, b);
}
void CameraClsMode(Camera* cam, int cls_depth, int cls_zbuffer) {
    if (cam) cam->CameraClsMode(cls_depth, cls_zbuffer);
}
void CameraRange(Camera* cam, float nnear, float nfar) {
    if (cam) cam->CameraRange(nnear, nfar);
}
void CameraZoom(Camera* cam, float zoom) {
    if (cam) cam->CameraZoom(zoom);
}
void CameraProjMode(Camera* cam, int mode) {
    if (cam) cam->CameraProjMode(mode);
}
void CameraFogMode(Camera* cam, int mode) {
    if (cam) cam->CameraFogMode(mode);
}
void CameraFogColor(Camera* cam, float r, float g, float b) {
    if (cam) cam->CameraFogColor(r, g, b);
}
void CameraFogRange(Camera* cam, float nnear, float nfar) {
    if (cam) cam->CameraFogRange(nnear, nfar);
}
// The result is not returned: ProjectedX, ProjectedY and ProjectedZ read static fields of Camera,
// one set shared by all cameras. With a null camera nothing runs and those fields keep their
// earlier values.
void CameraProject(Camera* cam, float x, float y, float z) {
    if (cam) cam->CameraProject(x, y, z);
}
float ProjectedX() { return Camera::projected_x; }
float ProjectedY() { return Camera::projected_y; }
float ProjectedZ() { return Camera::projected_z; }

// Truncating the frustum distance would turn an entity just inside the near plane into "outside":
// whatever is inside reads at least 1.
int EntityInView(Entity* ent, Camera* cam) {
    // A missing entity or camera reads as 0, which is not "in view".
    if (!ent || !cam) return 0;
    const float d = cam->EntityInView(ent);
    // Converting a float outside int's range is undefined, so the distance is clamped first.
    // 2147483520 is the largest float below 2^31; the next one up would already overflow.
    const int whole = int(std::clamp(d, -2147483520.0f, 2147483520.0f));
    // Truncation turns 0.4 into 0, which is raised to 1 here, while 7.9 stays 7. Negative
    // distances pass through: -3.2 gives -3 and -0.5 gives 0, so a test for > 0 is enough for the
    // caller.
    return d > 0.0f && whole < 1 ? 1 : whole;
}

// ---- Lights and pivots ----

Light* CreateLight(int light_type, Entity* parent) { return Light::CreateLight(light_type, parent); }
void LightRange(Light* light, float range) {
    if (light) light->LightRange(range);
}
void LightColor(Light* light, float red, float green, float blue) {
    if (light) light->LightColor(red, green, blue);
}
void LightConeAngles(Light* light, float inner_ang, float outer_ang) {
    if (light) light->LightConeAngles(inner_ang, outer_ang);
}
Pivot* CreatePivot(Entity* parent) { return Pivot::CreatePivot(parent); }

// ---- Picking ----

Entity* CameraPick(Camera* cam, float x, float y) { return cam ? Pick::CameraPick(cam, x, y) : nullptr; }
Entity* EntityPick(Entity* ent, float range) { return ent ? Pick::EntityPick(ent, range) : nullptr; }
Entity* LinePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
    return Pick::LinePick(x, y, z, dx, dy, dz, radius);
}
int EntityVisible(Entity* src_ent, Entity* dest_ent) {
    // Both ends are needed; if either is null the answer is 0 and Pick is not called.
    return src_ent && dest_ent ? Pick::EntityVisible(src_ent, dest_ent) : 0;
}
// These readers return static fields of Pick, a single set for the whole program. A CameraPick or
// EntityPick given null returns before reaching Pick, so the fields still describe whatever was
// there before.
Entity* PickedEntity() { return Pick::picked_ent; }
Surface* PickedSurface() { return Pick::picked_surface; }
int PickedTriangle() { return Pick::picked_triangle; }
float PickedX() { return Pick::picked_x; }
float PickedY() { return Pick::picked_y; }
float PickedZ() { return Pick::picked_z; }
float PickedNX() { return Pick::picked_nx; }
float PickedNY() { return Pick::picked_ny; }
float PickedNZ() { return Pick::picked_nz; }
float PickedTime() { return Pick::picked_time; }

// ---- Actions ----

namespace {

// Common path of the Act commands: each supplies its kind and fills the slots it has no use for
// with nullptr or 0. No null test happens here; ent and target reach CreateAction as given.
Action* Act(Entity* ent, int kind, Entity* target, float a, float b, float c, float rate) {
    return Action::CreateAction(ent, kind, target, a, b, c, rate);
}

} // namespace

Action* ActMoveBy(Entity* ent, float a, float b, float c, float rate) {
    return Act(ent, ACT_MOVEBY, nullptr, a, b, c, rate);
}
Action* ActTurnBy(Entity* ent, float a, float b, float c, float rate) {
    return Act(ent, ACT_TURNBY, nullptr, a, b, c, rate);
}
Action* ActVector(Entity* ent, float a, float b, float c) {
    // This command takes no rate, so the slot is filled with 0.
    return Act(ent, ACT_VECTOR, nullptr, a, b, c, 0);
}
Action* ActMoveTo(Entity* ent, float a, float b, float c, float rate) {
    return Act(ent, ACT_MOVETO, nullptr, a, b, c, rate);
}
Action* ActTurnTo(Entity* ent, float a, float b, float c, float rate) {
    return Act(ent, ACT_TURNTO, nullptr, a, b, c, rate);
}
Action* ActScaleTo(Entity* ent, float a, float b, float c, float rate) {
    return Act(ent, ACT_SCALETO, nullptr, a, b, c, rate);
}
// The single amount travels in the first slot; b and c are 0.
Action* ActFadeTo(Entity* ent, float a, float rate) { return Act(ent, ACT_FADETO, nullptr, a, 0, 0, rate); }
Action* ActTintTo(Entity* ent, float a, float b, float c, float rate) {
    return Act(ent, ACT_TINTTO, nullptr, a, b, c, rate);
}
Action* ActTrackByPoint(Entity* ent, Entity* target, float a, float b, float c, float rate) {
    return Act(ent, ACT_TRACK_BY_POINT, target, a, b, c, rate);
}
Action* ActTrackByDistance(Entity* ent, Entity* target, float a, float rate) {
    return Act(ent, ACT_TRACK_BY_DISTANCE, target, a, 0, 0, rate);
}
Action* ActNewtonian(Entity* ent, float rate) {
    // Unlike its siblings, this command reads from ent before handing it on, so null has to be
    // caught here.
    if (!ent) return nullptr;
    // The three value slots carry the entity's position as it is at the moment of the call; moving
    // the entity afterwards does not change what was passed.
    return Act(ent, ACT_NEWTONIAN, nullptr, ent->EntityX(1), ent->EntityY(1), ent->EntityZ(1), rate);
}
void AppendAction(Action* act1, Action* act2) {
    // Only act1 is tested, as the call is made on it; act2 is passed along even when null.
    if (act1) act1->AppendAction(act2);
}
void FreeAction(Action* act) {
    // There is no list lookup here as there is for constraints and bodies, so act must be null or
    // an action that still exists.
    if (act) act->FreeAction();
}

// ---- Constraints and rigid bodies ----

Constraint* CreateConstraint(Entity* p1, Entity* p2, float l) {
    return Constraint::CreateConstraint(p1, p2, l);
}
RigidBody* CreateRigidBody(Entity* body, Entity* p1, Entity* p2, Entity* p3, Entity* p4) {
    return RigidBody::CreateRigidBody(body, p1, p2, p3, p4);
}
// Freeing an entity already freed its constraints and bodies: only live records are freed.
void FreeConstraint(Constraint* con) {
    const auto& list = Constraint::constraint_list;
    // The search compares addresses only and must come before the call: con may point to a record
    // that is already gone, and nothing may be read through it until it is found in the list. An
    // unlisted pointer is ignored. The cost is linear in the number of constraints.
    if (con && std::find(list.begin(), list.end(), con) != list.end()) con->FreeConstraint();
}
void FreeRigidBody(RigidBody* body) {
    const auto& list = RigidBody::rigid_list;
    // Same order as in FreeConstraint, checked against the list of rigid bodies: look up the
    // address first, then call through it.
    if (body && std::find(list.begin(), list.end(), body) != list.end()) body->FreeRigidBody();
}

} // namespace lumo::flat
