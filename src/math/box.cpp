// Box: building axis-aligned boxes from points, lines and transformed boxes.
#include "math/box.h"

#include <algorithm>
#include <limits>

#include "math/transform.h"

namespace lumo {

// Grows boxes by taking in points. FromLine and FromTransformedBox seed a one-point box and hand
// the remaining points to Update, while Clear leaves an inside-out box that the first finite point
// replaces on both sides.
Box::Box() { Clear(); }

void Box::Clear() {
    constexpr float inf = std::numeric_limits<float>::infinity();
    a = Vector(inf, inf, inf);
    b = Vector(-inf, -inf, -inf);
}

Box Box::FromPoint(const Vector& p) { return FromCorners(p, p); }

Box Box::FromCorners(const Vector& a, const Vector& b) {
    Box box;
    box.a = a;
    box.b = b;
    return box;
}

Box Box::FromLine(const Line& line) {
    Box box = FromPoint(line.o);
    box.Update(line.o + line.d);
    return box;
}

Box Box::FromTransformedBox(const Transform& t, const Box& box) {
    Box out = FromPoint(t * box.Corner(0));
    // Turning can make a different corner the extreme on an axis, so all eight are taken in.
    for (int i = 1; i < 8; ++i) out.Update(t * box.Corner(i));
    return out;
}

void Box::Update(const Vector& p) {
    for (int i = 0; i < 3; ++i) {
        if (!(p[i] >= a[i])) a[i] = p[i];
        if (p[i] > b[i]) b[i] = p[i];
    }
}

void Box::Expand(float r) {
    a = a - Vector(r, r, r);
    b = b + Vector(r, r, r);
}

Vector Box::Corner(int index) const {
    return Vector(index & 1 ? b.x : a.x, index & 2 ? b.y : a.y, index & 4 ? b.z : a.z);
}

bool Box::Overlaps(const Box& other) const {
    // The shared span on an axis runs from the larger minimum to the smaller maximum: 0..2 and
    // 2..5 share 2..2 and pass.
    for (int i = 0; i < 3; ++i)
        if (!(std::min(b[i], other.b[i]) >= std::max(a[i], other.a[i]))) return false;
    return true;
}

} // namespace lumo
