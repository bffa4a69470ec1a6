// Collision: the best hit of one sweep, the exact tests of a moving sphere against spheres,
// triangles and boxes, and the result statics that the world update and picking read.
#pragma once

#include "core/box.h"
#include "core/line.h"
#include "core/plane.h"
#include "core/transform.h"
#include "core/vector.h"

namespace lumo {

class MeshCollider;
struct CollisionInfo;

struct Collision {
    float time = 1.0f; // only hits within the sweep count
    Vector normal;
    int surface = 0;  // polygon hits only
    int triangle = 0; // polygon hits only
};

Collision* NewCollision();
void FreeCollision(Collision* collision);

// Results of the last test and move; valid until the next one.
extern float hit_x, hit_y, hit_z;
extern float hit_nx, hit_ny, hit_nz;
extern float hit_time;
extern int hit_surface, hit_triangle;
extern float final_x, final_y, final_z;

// Each test returns whether it recorded a hit; when it did, collision.time and .normal hold it.
bool RecordHit(Collision& collision, const Line& sweep, float t, const Vector& n);
bool SphereCollide(Collision& collision, const Line& sweep, float r, const Vector& centre, float rk);
// The edge s-e as a finite cylinder of radius r with a sphere at s; tn is the triangle's normal
// and en the normal of the edge's plane.
bool EdgeCollide(const Vector& s, const Vector& e, const Vector& tn, const Vector& en, const Line& sweep,
                 float r, Collision& collision);
// An edge's unit direction and length.
struct EdgeFrame {
    Vector u;
    float len;
};
bool EdgeCollide(const Vector& s, const EdgeFrame& frame, const Vector& tn, const Vector& en,
                 const Line& sweep, float r, Collision& collision);

// What the triangle test works out from a triangle's corners alone, kept so that a triangle
// tested often in the same space is not worked out again each time. Gives the same bits.
struct TriangleShape {
    Vector c[3];
    bool solid; // has an area; the rest is set only then
    Plane face;
    Plane edges[3]; // edge i runs from c[i] to c[i + 1]
    EdgeFrame frames[3];
};
void MakeTriangleShape(TriangleShape& shape, const Vector& t0, const Vector& t1, const Vector& t2);

// One-sided: only a sphere moving against the normal of (t1 - t0) x (t2 - t0) hits.
bool TriangleCollide(Collision& collision, const Line& sweep, float r, const Vector& t0, const Vector& t1,
                     const Vector& t2);
bool TriangleCollide(Collision& collision, const Line& sweep, float r, const TriangleShape& shape);
bool BoxCollide(Collision& collision, const Line& sweep, float r, const Box& box);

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
