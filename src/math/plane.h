// Plane: the points p with n.p + d = 0.
#pragma once

#include "math/line.h"
#include "math/vector.h"

namespace lumo {

class Plane {
  public:
    Vector n;
    float d;

    // Zero normal and distance: the "no plane yet" of collision records.
    constexpr Plane() : d(0) {}
    Plane(const Vector& point, const Vector& normal);
    // Through a, b and c with the unit normal of (b - a) x (c - a).
    Plane(const Vector& a, const Vector& b, const Vector& c);

    // Signed; the normal's length is not divided out.
    float Distance(const Vector& p) const { return n.Dot(p) + d; }
    Vector Nearest(const Vector& p) const { return p - n * Distance(p); }
    // Infinity for a line parallel to the plane.
    float TimeOfIntersect(const Line& line) const;
    Vector IntersectLine(const Line& line) const;
    // The line where this plane and other meet.
    Line IntersectPlane(const Plane& other) const;
};

} // namespace lumo
