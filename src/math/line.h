// Line: an origin and a direction; as a segment it runs from o to o + d.
#pragma once

#include "math/vector.h"

namespace lumo {

class Transform;

class Line {
  public:
    Vector o, d;

    constexpr Line() {}
    constexpr Line(const Vector& o, const Vector& d) : o(o), d(d) {}

    // The line carried through t (origin and end point transformed).
    static Line FromTransformedLine(const Transform& t, const Line& line);

    Vector operator*(float t) const { return o + d * t; }
    // Nearest point of the infinite line; o itself when d is zero.
    Vector Nearest(const Vector& p) const;
};

} // namespace lumo
