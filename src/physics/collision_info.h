// CollisionInfo: the state of one swept-ellipsoid move, and the response step that turns a hit
// into a stop or a slide.
#pragma once

#include "math/line.h"
#include "math/plane.h"
#include "math/transform.h"
#include "math/vector.h"

namespace lumo {

struct Collision;

// Positions are held in squashed space, where y is scaled by y_squash and the ellipsoid is a
// sphere of radius radius_x.
struct CollisionInfo {
    Vector dest;        // where the move wants to end
    Vector start;       // where the current sweep begins
    Vector radii;       // (radius_x, radius_y, radius_x) as given
    Vector start_saved; // the move's start before squashing; restored when the move gives up
    Transform squash;   // identity but for y scaled by y_squash
    float radius = 0;
    float y_unsquash = 1;
    float y_squash = 1;
    int n_planes = 0; // contact planes kept from earlier response steps
    Plane planes[2];
    Line sweep;
    Vector move_dir;       // the whole move as first given
    float move_len = 0;    // remaining length of the move
    float move_len_xz = 0; // remaining horizontal length
    int n_steps = 0;
    float dest_radius = 1;
    float dest_box[6] = {1, 1, 1, 1, 1, 1}; // min x, y, z, max x, y, z
};

CollisionInfo* CreateCollisionInfo(const Vector& dest, const Vector& start, const Vector& radii);
// Makes info what CreateCollisionInfo would return, in place: a record kept for many moves.
void InitCollisionInfo(CollisionInfo& info, const Vector& dest, const Vector& start, const Vector& radii);
void FreeCollisionInfo(CollisionInfo* info);
// A new move for the same mover, squashed as the info already is.
void ResetCollisionInfo(CollisionInfo& info, const Vector& dest, const Vector& start);
void SetCollisionDestination(CollisionInfo& info, float radius, float min_x, float min_y, float min_z,
                             float max_x, float max_y, float max_z);

// Once per hit of a move: 1 to sweep again along the new info.sweep, 0 to stop.
int CollisionResponse(CollisionInfo& info, const Collision& collision, int response);
// 0 when no response step ran; else 1 with final_x, final_y, final_z set.
int CollisionFinalPosition(const CollisionInfo& info);

} // namespace lumo
