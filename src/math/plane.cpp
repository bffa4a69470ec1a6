// Plane: construction from points, and where lines and planes meet it.
#include "math/plane.h"

#include <limits>

namespace lumo {

Plane::Plane(const Vector& point, const Vector& normal) : n(normal), d(-normal.Dot(point)) {}

Plane::Plane(const Vector& a, const Vector& b, const Vector& c) : n((b - a).Cross(c - a).Normalized()) {
    d = -n.Dot(a);
}

float Plane::TimeOfIntersect(const Line& line) const {
    const float nd = n.Dot(line.d);
    // A parallel line never gets there.
    if (nd == 0.0f) return std::numeric_limits<float>::infinity();
    return -Distance(line.o) / nd;
}

Vector Plane::IntersectLine(const Line& line) const { return line * TimeOfIntersect(line); }

Line Plane::IntersectPlane(const Plane& other) const {
    const Vector dir = n.Cross(other.n).Normalized();
    const Vector across = n.Cross(dir);
    const Vector q = Nearest(n * -d);
    return Line(other.IntersectLine(Line(q, across)), dir);
}

} // namespace lumo
