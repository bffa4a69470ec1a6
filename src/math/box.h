// Box: an axis-aligned box by its minimum and maximum corners.
#pragma once

#include "math/line.h"
#include "math/vector.h"

namespace lumo {

class Transform;

class Box {
  public:
    Vector a, b;

    // The empty box, as Clear makes it.
    Box();

    // a = +inf, b = -inf: the first Update makes it a point.
    void Clear();
    static Box FromPoint(const Vector& p);
    static Box FromCorners(const Vector& a, const Vector& b);
    static Box FromLine(const Line& line);
    // The box around the eight transformed corners.
    static Box FromTransformedBox(const Transform& t, const Box& box);

    void Update(const Vector& p);
    void Expand(float r);

    float Width() const { return b.x - a.x; }
    float Height() const { return b.y - a.y; }
    float Depth() const { return b.z - a.z; }
    // Bit 1 picks b's x, bit 2 b's y, bit 4 b's z.
    Vector Corner(int index) const;
    // Touching boxes overlap.
    bool Overlaps(const Box& other) const;
};

} // namespace lumo
