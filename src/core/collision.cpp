// Collision: swept-sphere tests against spheres, triangles (face, edges, corners) and boxes; the
// exact tests that mesh collision trees answer with.
#include "core/collision.h"

#include <algorithm>
#include <cmath>

#include "math/plane.h"

namespace lumo {

namespace {

constexpr float contact_tolerance = 0.001f;

// The smaller root of a t^2 + b t + k = 0, or false when there is none (a = 0 included).
bool SmallerRoot(float a, float b, float k, float& t) {
    if (a == 0) return false;
    const float disc = b * b - 4 * a * k;
    if (!(disc >= 0)) return false;
    t = (-b - std::sqrt(disc)) / (2 * a);
    return true;
}

// A zero-area triangle or box face has no normal: skipping it keeps NaN out of the hit.
bool HasArea(const Vector& a, const Vector& b, const Vector& c) {
    const Vector n = (b - a).Cross(c - a);
    return n.Dot(n) > 0 && std::isfinite(n.x + n.y + n.z);
}

// The plane through the edge a-b, perpendicular to the face of normal n, facing in.
inline Plane EdgePlane(const Vector& a, const Vector& b, const Vector& n) { return Plane(a + n, b, a); }

inline float L1(const Vector& v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z); }

template <int axis> inline float Axis(const Vector& v) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Whether the line of the sweep passes through the convex polygon c[0..count), its edges and
// corners included. Edge planes worked out from each polygon's own normal leave cracks between
// neighbours in float. Here every corner p is first brought into the plane across the line's
// main axis, as the two components of (p - o) x d on the other axes, the same way for every
// polygon that shares it; each edge is then judged by the sign of one 2D cross product of its two
// corners. Products of those float coordinates are exact in double, so two polygons sharing an
// edge get exactly opposite values there, and a line through a closed mesh meets at least one.
// The test with the line's main axis kz and the other two, in turn, kx and ky.
template <int kx, int ky, int kz, int count> bool LineThroughPolygon(const Line& line, const Vector* c) {
    const float dx = Axis<kx>(line.d), dy = Axis<ky>(line.d), dz = Axis<kz>(line.d);
    double px[count], py[count];
    for (int i = 0; i < count; ++i) {
        const float x = Axis<kx>(c[i]) - Axis<kx>(line.o), y = Axis<ky>(c[i]) - Axis<ky>(line.o),
                    z = Axis<kz>(c[i]) - Axis<kz>(line.o);
        px[i] = x * dz - dx * z;
        py[i] = y * dz - dy * z;
    }
    bool below = false, above = false, number = true;
    for (int i = 0; i < count; ++i) {
        const int j = i + 1 < count ? i + 1 : 0;
        const double e = px[j] * py[i] - py[j] * px[i];
        below |= e < 0;
        above |= e > 0;
        number &= e == e;
    }
    // All zero: the polygon has no area as the line sees it.
    return number & (below != above);
}

template <int count> bool LineThroughPolygon(const Line& line, const Vector* c) {
    const float ax = std::fabs(line.d.x), ay = std::fabs(line.d.y), az = std::fabs(line.d.z);
    if (ax > ay && ax > az) return LineThroughPolygon<1, 2, 0, count>(line, c);
    if (ay > az) return LineThroughPolygon<2, 0, 1, count>(line, c);
    return LineThroughPolygon<0, 1, 2, count>(line, c);
}

// The face hit of the planar convex polygon c[0..count) whose plane is face, or else its edge
// hits; edges[i] holds the edge from c[i] to c[i + 1] and frames, when given, that edge's
// direction and length.
bool PolygonCollide(Collision& collision, const Line& sweep, float r, const Vector* c, int count,
                    const Plane& face, const Plane* edges, const EdgeFrame* frames, const SweepSizes& sizes,
                    float size) {
    const Vector& n = face.n;
    const float nm = n.Dot(sweep.d);
    if (!(nm < 0)) return false;
    Plane shifted = face;
    shifted.d -= r;
    const float t = -shifted.Distance(sweep.o) / nm;
    if (!(t <= collision.time)) return false;

    const Vector x = sweep * t;
    if (!(r > 0)) {
        float inner = edges[0].Distance(x);
        for (int i = 1; i < count; ++i) inner = std::min(inner, edges[i].Distance(x));
        // The edge planes decide at once for a line that passes clearly outside or clearly
        // inside: further from every edge than rounding of x and of the planes can reach, scaled
        // with the coordinates and growing as the line grazes the face (t, and so x along the
        // line, is then less sure). Lines near an edge are decided by the watertight test.
        const float a = std::fabs(nm);
        const float margin = 1e-5f * (sizes.span + size) * (a + sizes.move);
        if (inner * a < -margin) return false;
        if (inner * a > margin) return RecordHit(collision, sweep, t, n);
        const bool through = count == 3 ? LineThroughPolygon<3>(sweep, c) : LineThroughPolygon<4>(sweep, c);
        return through && RecordHit(collision, sweep, t, n);
    }
    bool inside = true;
    for (int i = 0; i < count; ++i)
        if (!(edges[i].Distance(x) >= 0)) inside = false;
    if (inside) return RecordHit(collision, sweep, t, n);

    bool hit = false;
    for (int i = 0; i < count; ++i) {
        const Vector& s = c[i];
        const bool h = frames ? EdgeCollide(s, frames[i], n, edges[i].n, sweep, r, collision)
                              : EdgeCollide(s, c[(i + 1) % count], n, edges[i].n, sweep, r, collision);
        if (h) hit = true;
    }
    return hit;
}

// The same with the planes worked out here, once the face is known to be ahead.
bool PolygonCollide(Collision& collision, const Line& sweep, float r, const Vector* c, int count) {
    const Plane face(c[0], c[1], c[2]);
    const float nm = face.n.Dot(sweep.d);
    if (!(nm < 0)) return false;
    Plane edges[4];
    float size = 0;
    for (int i = 0; i < count; ++i) {
        edges[i] = EdgePlane(c[i], c[(i + 1) % count], face.n);
        size = std::max(size, L1(c[i]));
    }
    return PolygonCollide(collision, sweep, r, c, count, face, edges, nullptr, SizesOf(sweep), size);
}

} // namespace

Collision* NewCollision() { return new Collision; }

void FreeCollision(Collision* collision) { delete collision; }

bool RecordHit(Collision& collision, const Line& sweep, float t, const Vector& n) {
    // Every comparison is written so that NaN fails it and records nothing.
    if (!(t <= collision.time)) return false;
    if (!(n.Dot(sweep.d) < 0)) return false;
    const Plane contact(sweep * t, n);
    if (!(contact.Distance(sweep.o) >= -contact_tolerance)) return false;
    collision.time = t;
    collision.normal = n;
    return true;
}

bool SphereCollide(Collision& collision, const Line& sweep, float r, const Vector& centre, float rk) {
    const Vector o = sweep.o - centre;
    const Vector& m = sweep.d;
    const float rr = r + rk;
    float t;
    if (!SmallerRoot(m.Dot(m), 2 * o.Dot(m), o.Dot(o) - rr * rr, t)) return false;
    if (!(t <= collision.time)) return false;
    return RecordHit(collision, sweep, t, (o + m * t).Normalized());
}

bool EdgeCollide(const Vector& s, const Vector& e, const Vector& tn, const Vector& en, const Line& sweep,
                 float r, Collision& collision) {
    const Vector edge = e - s;
    return EdgeCollide(s, EdgeFrame{edge.Normalized(), edge.Length()}, tn, en, sweep, r, collision);
}

bool EdgeCollide(const Vector& s, const EdgeFrame& frame, const Vector& tn, const Vector& en,
                 const Line& sweep, float r, Collision& collision) {
    // Frame with axes en, u (the edge, local y) and tn; its inverse is its transpose.
    const Vector& u = frame.u;
    const float len = frame.len;
    const auto to_local = [&](const Vector& p) {
        const Vector q = p - s;
        return Vector(en.Dot(q), u.Dot(q), tn.Dot(q));
    };
    const Vector o = to_local(sweep.o);
    const Vector m = to_local(sweep.o + sweep.d) - o;

    // The infinite cylinder about the local y axis.
    float t;
    if (!SmallerRoot(m.x * m.x + m.z * m.z, 2 * (o.x * m.x + o.z * m.z), o.x * o.x + o.z * o.z - r * r, t))
        return false;
    if (!(t <= collision.time)) return false;
    Vector x = o + m * t;
    if (x.y > len) return false; // the far end belongs to the next edge
    Vector axis_point(0, x.y, 0);
    if (x.y < 0) {
        // Before the start: the sphere about the start corner instead.
        if (!SmallerRoot(m.Dot(m), 2 * o.Dot(m), o.Dot(o) - r * r, t)) return false;
        if (!(t <= collision.time)) return false;
        x = o + m * t;
        axis_point = Vector();
    }
    const Vector l = x - axis_point;
    const Vector n = (en * l.x + u * l.y + tn * l.z).Normalized();
    return RecordHit(collision, sweep, t, n);
}

bool TriangleCollide(Collision& collision, const Line& sweep, float r, const Vector& t0, const Vector& t1,
                     const Vector& t2) {
    if (!HasArea(t0, t1, t2)) return false;
    const Vector corners[3] = {t0, t1, t2};
    return PolygonCollide(collision, sweep, r, corners, 3);
}

void MakeTriangleShape(TriangleShape& shape, const Vector& t0, const Vector& t1, const Vector& t2) {
    shape.c[0] = t0, shape.c[1] = t1, shape.c[2] = t2;
    shape.solid = HasArea(t0, t1, t2);
    if (!shape.solid) return;
    shape.size = std::max({L1(t0), L1(t1), L1(t2)});
    shape.face = Plane(t0, t1, t2);
    for (int i = 0; i < 3; ++i) {
        const Vector& a = shape.c[i];
        const Vector& b = shape.c[(i + 1) % 3];
        shape.edges[i] = EdgePlane(a, b, shape.face.n);
        const Vector edge = b - a;
        shape.frames[i] = EdgeFrame{edge.Normalized(), edge.Length()};
    }
}

SweepSizes SizesOf(const Line& sweep) {
    const float move = L1(sweep.d);
    return {move, L1(sweep.o) + move};
}

bool TriangleCollide(Collision& collision, const Line& sweep, float r, const TriangleShape& shape) {
    return TriangleCollide(collision, sweep, r, shape, SizesOf(sweep));
}

bool TriangleCollide(Collision& collision, const Line& sweep, float r, const TriangleShape& shape,
                     const SweepSizes& sizes) {
    if (!shape.solid) return false;
    return PolygonCollide(collision, sweep, r, shape.c, 3, shape.face, shape.edges, shape.frames, sizes,
                          shape.size);
}

bool BoxCollide(Collision& collision, const Line& sweep, float r, const Box& box) {
    // Min z, max x, max z, min x, max y, min y; corners wound so that normals point out.
    static constexpr int faces[6][4] = {{2, 3, 1, 0}, {3, 7, 5, 1}, {7, 6, 4, 5},
                                        {6, 2, 0, 4}, {6, 7, 3, 2}, {0, 1, 5, 4}};
    bool hit = false;
    for (const auto& face : faces) {
        const Vector c[4] = {box.Corner(face[0]), box.Corner(face[1]), box.Corner(face[2]),
                             box.Corner(face[3])};
        if (!HasArea(c[0], c[1], c[2])) continue;
        if (PolygonCollide(collision, sweep, r, c, 4)) hit = true;
    }
    return hit;
}

} // namespace lumo
