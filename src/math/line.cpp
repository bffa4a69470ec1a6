// Line: nearest points and lines carried through a transform.
#include "math/line.h"

#include "math/transform.h"

namespace lumo {

Line Line::FromTransformedLine(const Transform& t, const Line& line) {
    const Vector o = t * line.o;
    return Line(o, t * (line.o + line.d) - o);
}

Vector Line::Nearest(const Vector& p) const {
    const float dd = d.Dot(d);
    if (dd == 0.0f) return o;
    return o + d * (d.Dot(p - o) / dd);
}

} // namespace lumo
