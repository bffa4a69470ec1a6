// CollisionInfo: making a move's record (with the ellipsoid squashed to a sphere), and the stop
// and slide responses that follow each hit.
#include "physics/collision_info.h"
#include "physics/hit_test.h"

#include <cmath>

#include "core/collision.h"

namespace lumo {

namespace {

constexpr float contact_tolerance = 0.001f;
constexpr float parallel_limit = 0.999999f;
constexpr float shortest_slide = 0.000001f;
constexpr int max_steps = 10;

float HorizontalLength(const Vector& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

void SetMove(CollisionInfo& info, const Vector& dest, const Vector& start) {
    info.dest = dest;
    info.start = start;
    info.start_saved = start;
    info.dest.y *= info.y_squash;
    info.start.y *= info.y_squash;
    info.move_dir = info.dest - info.start;
    info.sweep = Line(info.start, info.move_dir);
    info.move_len = info.move_dir.Length();
    info.move_len_xz = HorizontalLength(info.move_dir);
}

} // namespace

CollisionInfo* CreateCollisionInfo(const Vector& dest, const Vector& start, const Vector& radii) {
    auto* info = new CollisionInfo;
    InitCollisionInfo(*info, dest, start, radii);
    return info;
}

void InitCollisionInfo(CollisionInfo& info, const Vector& dest, const Vector& start, const Vector& radii) {
    info = CollisionInfo();
    info.radii = radii;
    info.radius = radii.x;
    // Only a true ellipsoid is squashed: a zero (or negative) radius would divide by zero or
    // flatten the whole scene, so such a mover collides unsquashed.
    if (radii.x != radii.y && radii.x > 0 && radii.y > 0) {
        info.y_squash = radii.x / radii.y;
        info.y_unsquash = radii.y / radii.x;
        info.squash.m.j = Vector(0, info.y_squash, 0);
    }
    SetMove(info, dest, start);
}

void FreeCollisionInfo(CollisionInfo* info) { delete info; }

void ResetCollisionInfo(CollisionInfo& info, const Vector& dest, const Vector& start) {
    SetMove(info, dest, start);
}

void SetCollisionDestination(CollisionInfo& info, float radius, float min_x, float min_y, float min_z,
                             float max_x, float max_y, float max_z) {
    info.dest_radius = radius;
    const float box[6] = {min_x, min_y, min_z, max_x, max_y, max_z};
    for (int i = 0; i < 6; ++i) info.dest_box[i] = box[i];
}

namespace {

// Ends the move where the current sweep begins.
int Halt(CollisionInfo& info) {
    info.dest = info.start;
    return 0;
}

} // namespace

int CollisionResponse(CollisionInfo& info, const Collision& collision, int response) {
    const Vector& normal = collision.normal;
    const Vector x = info.sweep * collision.time;
    const Vector q = x - normal * info.radius;
    hit_x = q.x;
    hit_y = q.y * info.y_unsquash;
    hit_z = q.z;

    if (++info.n_steps >= max_steps) return 0;

    // Back off to just clear of the contact.
    Plane f(x, normal);
    f.d -= contact_tolerance;
    const float t = f.TimeOfIntersect(info.sweep);
    if (t > 0) {
        info.start = info.sweep * t;
        info.move_len *= 1 - t;
        info.move_len_xz *= 1 - t;
    }

    if (response == 1) return Halt(info);

    const Vector o = info.dest - normal * f.Distance(info.dest);
    if (info.n_planes == 0) {
        info.dest = o;
    } else if (info.n_planes == 1) {
        const Plane& kept = info.planes[0];
        if (kept.Distance(o) >= 0) {
            info.dest = o;
            info.n_planes = 0;
        } else {
            const float cosine = kept.n.Dot(f.n) / (kept.n.Length() * f.n.Length());
            if (!(std::fabs(cosine) < parallel_limit)) {
                info.n_steps = max_steps;
                return 0;
            }
            // Slide along the crease where the two planes meet.
            info.dest = f.IntersectPlane(kept).Nearest(info.dest);
        }
    } else {
        if (info.planes[0].Distance(o) >= 0 && info.planes[1].Distance(o) >= 0) {
            info.dest = o;
            info.n_planes = 0;
        } else {
            return Halt(info);
        }
    }

    Vector w = info.dest - info.start;
    if (!(w.Dot(info.move_dir) > 0)) return Halt(info);

    // A slide never covers more than what the move had left.
    if (response == 2 || response == 3) {
        const float len = response == 2 ? w.Length() : HorizontalLength(w);
        const float left = response == 2 ? info.move_len : info.move_len_xz;
        if (!(len > shortest_slide)) return Halt(info);
        if (len > left) w *= left / len;
    }

    info.sweep = Line(info.start, w);
    info.dest = info.start + w;
    info.planes[info.n_planes++] = f;
    return 1;
}

int CollisionFinalPosition(const CollisionInfo& info) {
    if (info.n_steps == 0) return 0;
    if (info.n_steps >= max_steps) {
        final_x = info.start_saved.x;
        final_y = info.start_saved.y;
        final_z = info.start_saved.z;
    } else {
        final_x = info.dest.x;
        final_y = info.dest.y * info.y_unsquash;
        final_z = info.dest.z;
    }
    return 1;
}

} // namespace lumo
