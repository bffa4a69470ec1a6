// Collision: the best hit of one sweep and the exact tests of a moving sphere against spheres,
// triangles and boxes (what mesh collision trees answer with).
#pragma once

#include "math/box.h"
#include "math/line.h"
#include "math/plane.h"
#include "math/transform.h"
#include "math/vector.h"

namespace lumo {

struct Collision {
    float time = 1.0f; // only hits within the sweep count
    Vector normal;
    int surface = 0;  // polygon hits only
    int triangle = 0; // polygon hits only
};

Collision* NewCollision();
void FreeCollision(Collision* collision);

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
    float size; // the largest |x| + |y| + |z| of the corners
};
void MakeTriangleShape(TriangleShape& shape, const Vector& t0, const Vector& t1, const Vector& t2);

// One-sided: only a sphere moving against the normal of (t1 - t0) x (t2 - t0) hits.
bool TriangleCollide(Collision& collision, const Line& sweep, float r, const Vector& t0, const Vector& t1,
                     const Vector& t2);
bool TriangleCollide(Collision& collision, const Line& sweep, float r, const TriangleShape& shape);
// The sizes of a sweep that the triangle test's rounding allowance grows with, for a sweep tested
// against many shapes: worked out once, the test gives the same result with them.
struct SweepSizes {
    float move; // |x| + |y| + |z| of the movement
    float span; // that of the origin, plus move
};
SweepSizes SizesOf(const Line& sweep);
bool TriangleCollide(Collision& collision, const Line& sweep, float r, const TriangleShape& shape,
                     const SweepSizes& sizes);
bool BoxCollide(Collision& collision, const Line& sweep, float r, const Box& box);

} // namespace lumo
