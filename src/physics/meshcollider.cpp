// MeshCollider: building the median-split box tree, the sweep query and tree-against-tree tests.
#include "physics/meshcollider.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "core/plane.h"
#include "physics/collision.h"

namespace lumo {

namespace {

// A node holding more triangles than this is split. TreesIntersect sizes its stack buffer by the
// same number, so leaves must never exceed it.
constexpr int max_leaf_triangles = 16;

void Grow(Box& box, const Box& other) {
    box.a = Vector(std::min(box.a.x, other.a.x), std::min(box.a.y, other.a.y), std::min(box.a.z, other.a.z));
    box.b = Vector(std::max(box.b.x, other.b.x), std::max(box.b.y, other.b.y), std::max(box.b.z, other.b.z));
}

Box Bounds(const Vector& v0, const Vector& v1, const Vector& v2) {
    return Box::FromCorners(
        Vector(std::min({v0.x, v1.x, v2.x}), std::min({v0.y, v1.y, v2.y}), std::min({v0.z, v1.z, v2.z})),
        Vector(std::max({v0.x, v1.x, v2.x}), std::max({v0.y, v1.y, v2.y}), std::max({v0.z, v1.z, v2.z})));
}

// Touching counts as overlapping.
bool Overlap(const Box& p, const Box& q) {
    // The intervals meet on an axis when the larger low end does not pass the smaller high end:
    // [0, 2] and [2, 5] give 2 <= 2. With a strict test, the box of a flat, axis-aligned triangle,
    // which has no thickness, would overlap nothing.
    return std::max(p.a.x, q.a.x) <= std::min(p.b.x, q.b.x) &&
           std::max(p.a.y, q.a.y) <= std::min(p.b.y, q.b.y) &&
           std::max(p.a.z, q.a.z) <= std::min(p.b.z, q.b.z);
}

// Compares only the triangle's extents with the box, so a triangle that passes may still miss it;
// the exact test decides.
bool TriangleOverlaps(const Vector& v0, const Vector& v1, const Vector& v2, const Box& q) {
    return std::max(std::min({v0.x, v1.x, v2.x}), q.a.x) <= std::min(std::max({v0.x, v1.x, v2.x}), q.b.x) &&
           std::max(std::min({v0.y, v1.y, v2.y}), q.a.y) <= std::min(std::max({v0.y, v1.y, v2.y}), q.b.y) &&
           std::max(std::min({v0.z, v1.z, v2.z}), q.a.z) <= std::min(std::max({v0.z, v1.z, v2.z}), q.b.z);
}

bool IsFinite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

MeshCollider::MeshCollider(const MeshInfo& info) : vertices(info.vertices), triangles(info.triangles) {
    // Centres by triangle position. A triangle naming a vertex that was never collected, or
    // whose centre is not finite (it could not be sorted), stays out of the tree.
    BuildScratch scratch;
    // Both arrays are indexed by triangle position. Rejected triangles leave unused entries,
    // because only positions in list are ever looked up.
    scratch.centres.resize(triangles.size());
    scratch.bounds.resize(triangles.size());
    std::vector<int> list;
    list.reserve(triangles.size());
    const auto valid = [&](int c) { return c >= 0 && size_t(c) < vertices.size(); };
    for (size_t i = 0; i < triangles.size(); ++i) {
        const MeshInfo::Triangle& tr = triangles[i];
        if (!valid(tr.c0) || !valid(tr.c1) || !valid(tr.c2)) continue;
        const Vector &v0 = vertices[tr.c0], &v1 = vertices[tr.c1], &v2 = vertices[tr.c2];
        scratch.centres[i] = (v0 + v1 + v2) / 3;
        // An infinity or NaN in any corner carries through the sum, so this one check covers all
        // three corners and the bounds taken from them.
        if (!IsFinite(scratch.centres[i])) continue;
        scratch.bounds[i] = Bounds(v0, v1, v2);
        list.push_back(int(i));
    }
    // Made even for an empty list, which gives a single leaf without triangles.
    root = CreateNode(list.data(), int(list.size()), scratch);
}

// Reorders the n positions at first in place, so each child works on its own part of the one list.
// With 40 triangles the halves are 20 and 20, then four leaves of 10. The tree owns the nodes;
// leaves only points at them.
std::unique_ptr<MeshColliderNode> MeshCollider::CreateNode(int* first, int n, BuildScratch& scratch) {
    auto node = std::make_unique<MeshColliderNode>();
    for (int i = 0; i < n; ++i) Grow(node->box, scratch.bounds[first[i]]);
    if (n <= max_leaf_triangles) {
        node->triangles.assign(first, first + n);
        leaves.push_back(node.get());
        return node;
    }

    // Ties go to y, then to z.
    const float w = node->box.Width(), h = node->box.Height(), d = node->box.Depth();
    float Vector::*const axis = h >= w && h >= d ? &Vector::y : d >= w ? &Vector::z : &Vector::x;
    // Sorting (key, position) pairs keeps the comparisons in one contiguous array.
    std::vector<Keyed>& keyed = scratch.keyed;
    // One buffer serves the whole recursion. The order is copied back to first before the children
    // are built, since they overwrite it.
    keyed.resize(n);
    for (int i = 0; i < n; ++i) keyed[i] = {scratch.centres[first[i]].*axis, first[i]};
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& p, const Keyed& q) { return p.key < q.key; });
    for (int i = 0; i < n; ++i) first[i] = keyed[i].position;
    // Splitting by count rather than by coordinate keeps both halves non-empty even when all
    // centres coincide, so the recursion ends: 17 triangles become 8 and 9.
    const int half = n / 2;
    node->left = CreateNode(first, half, scratch);
    node->right = CreateNode(first + half, n - half, scratch);
    return node;
}

// Culling happens in the mesh's space, where the node boxes are, with the sweep's box brought
// there by the inverse of t. The exact tests run in the sweep's space on transformed corners, so
// the sphere stays a sphere under a scaling t.
bool MeshCollider::CollideTree(const Line& sweep, float radius, const Transform& t,
                               Collision& collision) const {
    if (!root) return false;
    Box query = Box::FromLine(sweep);
    query.Expand(radius);
    const Box local = Box::FromTransformedBox(t.Inverse(), query);
    return CollideNode(*root, local, sweep, radius, t, collision);
}

bool MeshCollider::CollideNode(const MeshColliderNode& node, const Box& query, const Line& sweep,
                               float radius, const Transform& t, Collision& collision) const {
    if (!Overlap(node.box, query)) return false;
    if (node.left) {
        const bool left = CollideNode(*node.left, query, sweep, radius, t, collision);
        // Both halves are searched even after a hit on the left, because the right one may hold a
        // nearer hit.
        const bool right = node.right && CollideNode(*node.right, query, sweep, radius, t, collision);
        return left || right;
    }
    bool hit = false;
    for (const int i : node.triangles) {
        const MeshInfo::Triangle& tr = triangles[i];
        const Vector& v0 = vertices[tr.c0];
        const Vector& v1 = vertices[tr.c1];
        const Vector& v2 = vertices[tr.c2];
        if (!TriangleOverlaps(v0, v1, v2, query)) continue;
        if (TriangleCollide(collision, sweep, radius, t * v0, t * v1, t * v2)) {
            // Each accepted hit replaces the previous one in collision, so its surface and
            // triangle must be overwritten with it.
            collision.surface = tr.surface;
            collision.triangle = tr.tri;
            hit = true;
        }
    }
    return hit;
}

// t takes this mesh's space to other's. Leaves are paired directly rather than by descending the
// trees, and the first crossing pair of triangles ends the search.
bool MeshCollider::TreesIntersect(const MeshCollider& other, const Transform& t) const {
    if (!root || !other.root) return false;
    if (!Overlap(Box::FromTransformedBox(t, root->box), other.root->box)) return false;
    Vector moved[max_leaf_triangles][3];
    for (const MeshColliderNode* l : leaves) {
        // Only the root of a tree without triangles can be an empty leaf.
        if (l->triangles.empty()) continue;
        const Box b = Box::FromTransformedBox(t, l->box);
        bool buffered = false;
        for (const MeshColliderNode* m : other.leaves) {
            if (m->triangles.empty() || !Overlap(m->box, b)) continue;
            // The corners of l are transformed once, at its first overlapping partner, and reused
            // for the rest.
            if (!buffered) {
                assert(l->triangles.size() <= size_t(max_leaf_triangles));
                for (size_t k = 0; k < l->triangles.size(); ++k) {
                    const MeshInfo::Triangle& tr = triangles[l->triangles[k]];
                    moved[k][0] = t * vertices[tr.c0];
                    moved[k][1] = t * vertices[tr.c1];
                    moved[k][2] = t * vertices[tr.c2];
                }
                buffered = true;
            }
            for (const int j : m->triangles) {
                const MeshInfo::Triangle& tr = other.triangles[j];
                const Vector theirs[3] = {other.vertices[tr.c0], other.vertices[tr.c1],
                                          other.vertices[tr.c2]};
                for (size_t k = 0; k < l->triangles.size(); ++k)
                    if (TrianglesIntersect(moved[k], theirs)) return true;
            }
        }
    }
    return false;
}

MeshCollider* CreateColTree(const MeshInfo& info) { return new MeshCollider(info); }

// A null tree is allowed.
void DeleteColTree(MeshCollider* tree) { delete tree; }

namespace {

// Whether an edge of b crosses the inside of triangle a.
bool TriangleEdgesCross(const Vector (&a)[3], const Vector (&b)[3]) {
    const Plane f(a[0], a[1], a[2]);
    const Vector& n = f.n;
    // Written as a negation so that a NaN normal is rejected too.
    if (!(n.Dot(n) > 0)) return false; // no area, no inside
    // Each side plane holds one edge of a and the direction of n, and faces inwards: a point of
    // a's plane is inside when it is behind none of the three.
    const Plane edges[3] = {Plane(a[0] + n, a[1], a[0]), Plane(a[1] + n, a[2], a[1]),
                            Plane(a[2] + n, a[0], a[2])};
    for (int i = 0; i < 3; ++i) {
        const Line edge(b[i], b[(i + 1) % 3] - b[i]);
        const float nd = n.Dot(edge.d);
        if (nd == 0) continue; // parallel edges never count
        // The fraction of the edge at which it meets the plane: a start at distance 3 with nd = -4
        // gives s = 0.75. Ends lying on the plane count.
        const float s = -f.Distance(edge.o) / nd;
        if (!(s >= 0 && s <= 1)) continue;
        const Vector x = edge * s;
        if (edges[0].Distance(x) >= 0 && edges[1].Distance(x) >= 0 && edges[2].Distance(x) >= 0) return true;
    }
    return false;
}

} // namespace

// Both orders are needed: when a small triangle pokes through the middle of a large one, only the
// small one's edges cross the other's inside. Both must be in the same space.
bool TrianglesIntersect(const Vector (&a)[3], const Vector (&b)[3]) {
    return TriangleEdgesCross(a, b) || TriangleEdgesCross(b, a);
}

} // namespace lumo
