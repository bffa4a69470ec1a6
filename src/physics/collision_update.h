// The world collision update: every moving entity of a rule's source type is swept against the
// rule's destinations and placed where its response leaves it, and the hits are kept on it.
#pragma once

#include "math/box.h"
#include "math/transform.h"
#include "math/vector.h"

namespace lumo {

class Entity;
class Line;
class Matrix;
class MeshCollider;
struct CollisionInfo;

// Both passes, in order: once per UpdateWorld, after the constraints and rigid bodies.
void UpdateCollisions();
// Every source from where it was at the last render to where it is now, against the destinations
// (a moving destination where it was at the last render).
void CollideAll();
// Every source against each moving destination along their motion relative to each other.
void CollideDynamic();

// A world matrix as the tests take it: local to world space with z not mirrored.
Transform DestinationTransform(const Matrix& mat);
// The destination's collision tree for a sweep: a mesh's own (built on first need), a terrain
// kind's rebuilt around info's sweep, else none.
const MeshCollider* DestinationTree(Entity* ent, CollisionInfo& info);
// The box a sphere of radius r reaches along sweep, with a little slack so that a touch the exact
// tests still accept is never culled.
Box SweepReach(const Line& sweep, float r);
// The square of the farthest a destination placed by t reaches from its origin: its sphere of the
// given radius (method 1) or its box from (box[0], box[1], box[2]) to (box[3], box[4], box[5])
// (method 3); infinite for other methods and for boxes on skewed axes.
float DestinationReach2(const Transform& t, int method, float radius, const float box[6]);
// False only when a sweep whose reach is the given box cannot touch the destination placed by t
// (in the sweep's space) with the shape info holds for it. Trees (method 2) cull for themselves.
bool DestinationInReach(const Box& reach, const Transform& t, int method, const CollisionInfo& info);

} // namespace lumo
