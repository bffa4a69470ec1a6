// The two passes of the world collision update, the records they leave on the entities, and the
// helpers picking shares with them (destination transform, tree, reach).
#include "physics/collision_update.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/collision.h"
#include "core/collision_pair.h"
#include "core/entity.h"
#include "core/global.h"
#include "core/mesh.h"
#include "core/mesh_collider.h"
#include "core/terrain_kind.h"
#include "math/box.h"
#include "math/line.h"
#include "math/matrix.h"
#include "physics/collision_info.h"
#include "physics/hit_test.h"

namespace lumo {

namespace {

// Slack on the reach of a sweep beyond its radius.
constexpr float reach_tolerance = 0.001f;

Vector WorldPosition(const Entity& e) { return Vector(e.EntityX(1), e.EntityY(1), e.EntityZ(1)); }

inline float SquaredDistance(const Vector& p, const Box& box) {
    const float dx = std::max({box.a.x - p.x, p.x - box.b.x, 0.0f});
    const float dy = std::max({box.a.y - p.y, p.y - box.b.y, 0.0f});
    const float dz = std::max({box.a.z - p.z, p.z - box.b.z, 0.0f});
    return dx * dx + dy * dy + dz * dz;
}

// The square of the distance from a box's origin to the farthest point of the box from lo to hi.
float FarthestCorner2(const Vector& lo, const Vector& hi) {
    const auto far = [](float a, float b) { return std::max(std::fabs(a), std::fabs(b)); };
    const Vector f(far(lo.x, hi.x), far(lo.y, hi.y), far(lo.z, hi.z));
    return f.Dot(f);
}

// A rule's destination as its sweeps read it: where it is tested (x, y and z of the matrix's
// translation, z not yet negated nor y squashed), DestinationReach2 there, and the entity as a
// mesh (null for other kinds). Shapes, axes and kinds do not change during an update (a mover
// that is also a destination only changes its translation), so all but the place are worked out
// once per rule; the place again only after a move that can shift a destination.
struct Destination {
    float x, y, z;
    float reach2;
    Entity* ent;
    Mesh* mesh;
};

const Matrix& TestedMatrix(const Entity& d) { return d.dynamic == 1 ? d.old_mat : d.mat; }

void Place(Destination& dest) {
    const Matrix& m = TestedMatrix(*dest.ent);
    dest.x = m.grid[3][0], dest.y = m.grid[3][1], dest.z = m.grid[3][2];
}

// A rule's destinations, and for a long list of them their order by x: a sweep then looks only
// at those whose origin is near enough in x for the farthest reaching of them. (No window is
// kept for an unbounded reach or an origin whose x is not a number.)
struct RuleDestinations {
    std::vector<Destination> places;
    std::vector<int> by_x;
    float max_reach2 = 0;
    bool windowed = false;
};

constexpr size_t shortest_windowed = 8;

void SortByX(RuleDestinations& rule) {
    rule.windowed = false;
    if (rule.places.size() < shortest_windowed || !std::isfinite(rule.max_reach2)) return;
    rule.by_x.resize(rule.places.size());
    for (size_t i = 0; i < rule.places.size(); ++i) {
        if (std::isnan(rule.places[i].x)) return;
        rule.by_x[i] = int(i);
    }
    std::sort(rule.by_x.begin(), rule.by_x.end(), [&](int p, int q) {
        const float xp = rule.places[size_t(p)].x, xq = rule.places[size_t(q)].x;
        return xp < xq || (xp == xq && p < q);
    });
    rule.windowed = true;
}

// The storage is kept between updates.
RuleDestinations& Destinations(const TypeList& dests, int method) {
    static RuleDestinations rule;
    rule.places.resize(dests.size());
    rule.max_reach2 = 0;
    size_t i = 0;
    for (Entity* listed : dests) {
        Entity& d = *listed;
        const float box[6] = {d.box_x,           d.box_y,           d.box_z,
                              d.box_x + d.box_w, d.box_y + d.box_h, d.box_z + d.box_d};
        Destination& dest = rule.places[i++];
        dest.ent = &d;
        dest.mesh = dynamic_cast<Mesh*>(&d);
        dest.reach2 = DestinationReach2(DestinationTransform(TestedMatrix(d)), method, d.radius_x, box);
        // A reach that is not a number never culls: nor may the window.
        rule.max_reach2 = std::isnan(dest.reach2) ? std::numeric_limits<float>::infinity()
                                                  : std::max(rule.max_reach2, dest.reach2);
        Place(dest);
    }
    SortByX(rule);
    return rule;
}

// The positions in rule.places, in list order, of the destinations whose origin the reach in x
// alone does not already put beyond every destination's reach: the square of the x distance
// never exceeds the whole squared distance, so none dropped here would pass the full test.
const std::vector<int>& Window(const RuleDestinations& rule, const Box& reach) {
    static std::vector<int> window;
    const float m = rule.max_reach2;
    const auto x = [&](int i) { return rule.places[size_t(i)].x; };
    const auto first = std::partition_point(rule.by_x.begin(), rule.by_x.end(), [&](int i) {
        const float dx = reach.a.x - x(i);
        return x(i) < reach.a.x && dx * dx > m;
    });
    const auto last = std::partition_point(first, rule.by_x.end(), [&](int i) {
        const float dx = x(i) - reach.b.x;
        return !(x(i) > reach.b.x && dx * dx > m);
    });
    window.assign(first, last);
    std::sort(window.begin(), window.end());
    return window;
}

// Appends a record of the hit the statics describe (in the sweep's space) against hit.
CollisionImpact& AddImpact(Entity& s, Entity* hit, const Mesh* mesh) {
    ++s.no_collisions;
    CollisionImpact rec;
    rec.x = hit_x, rec.y = hit_y, rec.z = hit_z;
    rec.nx = hit_nx, rec.ny = hit_ny, rec.nz = hit_nz;
    rec.time = hit_time;
    rec.ent = hit;
    rec.surf = mesh ? mesh->GetSurface(hit_surface) : nullptr;
    rec.tri = hit_triangle;
    return s.AddCollision(rec);
}

// One move's record at a time, made afresh in place for each: no allocation per entity.
CollisionInfo& KeptInfo() {
    static CollisionInfo info;
    return info;
}

void MoveTo(Entity& s, const Vector& p) {
    s.new_x = p.x, s.new_y = p.y, s.new_z = p.z;
    s.PositionEntity(p.x, p.y, p.z, 1);
}

// DestinationTree for an entity whose cast to a mesh (null if it is none) is already known.
const MeshCollider* TreeOf(Entity* ent, Mesh* mesh, CollisionInfo& info) {
    if (!mesh) {
        TerrainKind* terrain = dynamic_cast<TerrainKind*>(ent);
        if (!terrain) return nullptr;
        terrain->TreeCheck(&info);
        return terrain->c_col_tree;
    }
    mesh->TreeCheck();
    return mesh->c_col_tree;
}

// Returns whether s was moved.
bool CollideSource(Entity& s, const CollisionPair& pair, const RuleDestinations& rule) {
    s.ClearCollisionRecords();
    if (s.Hidden()) return false;

    CollisionInfo* const info = &KeptInfo();
    InitCollisionInfo(*info, WorldPosition(s), Vector(s.old_x, s.old_y, s.old_z),
                      Vector(s.radius_x, s.radius_y, s.radius_x));
    const int method = pair.col_method;
    // Squashing skews a box's axes, so a box is only judged far on its origin for a sphere.
    const bool cull = method != 3 || info->y_squash == 1;
    for (;;) {
        Collision collision;
        const Destination* hit = nullptr;
        const Box reach = SweepReach(info->sweep, info->radius);
        const auto test = [&](const Destination& dest) {
            Entity* d = dest.ent;
            if (d == &s) return;
            // Far destinations end here, on their origin alone.
            if (cull &&
                SquaredDistance(Vector(dest.x, dest.y * info->y_squash, -dest.z), reach) > dest.reach2)
                return;
            if (d->Hidden()) return;
            const MeshCollider* tree = nullptr;
            if (method == 2) {
                tree = TreeOf(dest.ent, dest.mesh, *info);
                if (!tree) return;
            } else {
                SetCollisionDestination(*info, d->radius_x, d->box_x, d->box_y, d->box_z, d->box_x + d->box_w,
                                        d->box_y + d->box_h, d->box_z + d->box_d);
            }
            if (Collide(*info, collision, DestinationTransform(TestedMatrix(*d)), tree, method)) hit = &dest;
        };
        if (cull && rule.windowed) {
            for (const int i : Window(rule, reach)) test(rule.places[size_t(i)]);
        } else {
            for (const Destination& dest : rule.places) test(dest);
        }
        if (!hit) break;
        // Collide left this hit's contact point in the statics: record it before the response moves on.
        AddImpact(s, hit->ent, hit->mesh);
        if (!CollisionResponse(*info, collision, pair.response)) break;
    }
    if (!CollisionFinalPosition(*info)) return false;
    MoveTo(s, Vector(final_x, final_y, final_z));
    return true;
}

// s against the moving destination d, in d's local space: where s was in d's space at the last
// render to where it is in d's space now.
void CollideWithMover(Entity& s, Entity& d, int response) {
    Mesh* mesh = dynamic_cast<Mesh*>(&d);
    if (!mesh) return; // only polygons push, and only a mesh has them here
    const Transform now = DestinationTransform(d.mat);
    const Transform before = DestinationTransform(d.old_mat);
    const float det_now = now.m.Determinant();
    const float det_before = before.m.Determinant();
    // A destination flattened or scaled to nothing (now or at the last render) has no local space
    // to move in; a zero axis length would also divide the radii by zero.
    if (det_now == 0 || det_before == 0 || !std::isfinite(det_now) || !std::isfinite(det_before)) return;
    const float scale_x = now.m.i.Length();
    const float scale_y = now.m.j.Length();

    mesh->TreeCheck();
    const MeshCollider* tree = mesh->c_col_tree;
    if (!tree) return;

    const Vector a = now.m.Inverse() * (WorldPosition(s) - now.v);
    const Vector b =
        before.m.Inverse() * (Vector(s.old_x, s.old_y, s.old_z) - Vector(d.old_x, d.old_y, d.old_z));
    const float r = s.radius_x;
    CollisionInfo* const info = &KeptInfo();
    InitCollisionInfo(*info, a, b, Vector(r / scale_x, r / scale_y, r / scale_x));
    const Transform identity;
    for (;;) {
        Collision collision;
        if (!Collide(*info, collision, identity, tree, 2)) break;
        if (!CollisionResponse(*info, collision, response)) break;
    }
    if (CollisionFinalPosition(*info)) {
        CollisionImpact& rec = AddImpact(s, &d, mesh);
        const Vector contact = now * Vector(rec.x, rec.y, rec.z);
        const Vector normal = now.m * Vector(rec.nx, rec.ny, rec.nz);
        rec.x = contact.x, rec.y = contact.y, rec.z = contact.z;
        rec.nx = normal.x, rec.ny = normal.y, rec.nz = normal.z;
        MoveTo(s, now * Vector(final_x, final_y, final_z));
    }
}

// Calls visit(rule, sources, destinations) for every rule whose two types have entities; a rule
// naming a type outside 0..99 has none.
template <class F> void ForEachLiveRule(F visit) {
    for (CollisionPair* pair : CollisionPair::cp_list) {
        TypeList* sources = CollisionPair::EntList(pair->src_type);
        TypeList* dests = CollisionPair::EntList(pair->des_type);
        if (!sources || !dests || sources->empty() || dests->empty()) continue;
        visit(*pair, *sources, *dests);
    }
}

} // namespace

void UpdateCollisions() {
    CollideAll();
    CollideDynamic();
}

void CollideAll() {
    ForEachLiveRule([](const CollisionPair& pair, TypeList& sources, TypeList& dests) {
        RuleDestinations& rule = Destinations(dests, pair.col_method);
        // A source moves its own subtree; it is a destination itself when the rule's types agree.
        const bool same_type = pair.src_type == pair.des_type;
        for (Entity* s : sources) {
            if (!CollideSource(*s, pair, rule) || !(same_type || s->CountChildren() > 0)) continue;
            for (Destination& dest : rule.places) Place(dest);
            SortByX(rule);
        }
    });
}

void CollideDynamic() {
    ForEachLiveRule([](const CollisionPair& pair, TypeList& sources, TypeList& dests) {
        for (Entity* s : sources) {
            if (s->Hidden()) continue;
            for (Entity* d : dests)
                if (d != s && d->dynamic == 1 && !d->Hidden()) CollideWithMover(*s, *d, pair.response);
        }
    });
}

Transform DestinationTransform(const Matrix& mat) {
    const auto& g = mat.grid;
    // The elements with exactly one index in z change sign.
    return Transform(MMatrix(Vector(g[0][0], g[0][1], -g[0][2]), Vector(g[1][0], g[1][1], -g[1][2]),
                             Vector(-g[2][0], -g[2][1], g[2][2])),
                     Vector(g[3][0], g[3][1], -g[3][2]));
}

const MeshCollider* DestinationTree(Entity* ent, CollisionInfo& info) {
    return TreeOf(ent, dynamic_cast<Mesh*>(ent), info);
}

Box SweepReach(const Line& sweep, float r) {
    // Box::FromLine and Box::Expand written out (to the same bits): this runs for every sweep.
    const Vector end = sweep.o + sweep.d;
    const float g = std::fabs(r) + reach_tolerance;
    const auto axis = [g](float o, float e, float& lo, float& hi) {
        lo = !(e >= o) ? e : o;
        hi = e > o ? e : o;
        lo -= g, hi += g;
    };
    Box box;
    axis(sweep.o.x, end.x, box.a.x, box.b.x);
    axis(sweep.o.y, end.y, box.a.y, box.b.y);
    axis(sweep.o.z, end.z, box.a.z, box.b.z);
    return box;
}

float DestinationReach2(const Transform& t, int method, float radius, const float box[6]) {
    constexpr float unbounded = std::numeric_limits<float>::infinity();
    if (method == 1) return radius * radius;
    if (method != 3) return unbounded;
    // The box test takes t's axes made unit length and brings the sweep into their space by the
    // transpose: for perpendicular axes that is a rotation, which moves no corner farther off.
    // Skewed axes (a parent's uneven scale) make the tested shape unbounded by the box alone.
    const auto skewed = [](const Vector& u, const Vector& v) {
        const float d = u.Dot(v);
        return d * d > 1e-8f * u.Dot(u) * v.Dot(v);
    };
    if (skewed(t.m.i, t.m.j) || skewed(t.m.j, t.m.k) || skewed(t.m.k, t.m.i)) return unbounded;
    return 1.001f * FarthestCorner2(Vector(box[0], box[1], box[2]), Vector(box[3], box[4], box[5]));
}

// Anything not finite passes on to the exact tests, which refuse it themselves.
bool DestinationInReach(const Box& reach, const Transform& t, int method, const CollisionInfo& info) {
    return !(SquaredDistance(t.v, reach) > DestinationReach2(t, method, info.dest_radius, info.dest_box));
}

} // namespace lumo
