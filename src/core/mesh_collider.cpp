// MeshCollider: building the median-split box tree, the sweep query and tree-against-tree tests.
#include "core/mesh_collider.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/collision.h"
#include "math/plane.h"

namespace lumo {

namespace {

constexpr int max_leaf_triangles = 16;
// Extra reach given to a sweep before a node box may turn it away.
constexpr float segment_slack = 0.001f;

inline void Grow(Box& box, const Box& other) {
    box.a.x = other.a.x < box.a.x ? other.a.x : box.a.x, box.b.x = box.b.x < other.b.x ? other.b.x : box.b.x;
    box.a.y = other.a.y < box.a.y ? other.a.y : box.a.y, box.b.y = box.b.y < other.b.y ? other.b.y : box.b.y;
    box.a.z = other.a.z < box.a.z ? other.a.z : box.a.z, box.b.z = box.b.z < other.b.z ? other.b.z : box.b.z;
}

Box Bounds(const Vector& v0, const Vector& v1, const Vector& v2) {
    return Box::FromCorners(
        Vector(std::min({v0.x, v1.x, v2.x}), std::min({v0.y, v1.y, v2.y}), std::min({v0.z, v1.z, v2.z})),
        Vector(std::max({v0.x, v1.x, v2.x}), std::max({v0.y, v1.y, v2.y}), std::max({v0.z, v1.z, v2.z})));
}

// Touching counts as overlapping. Written out as std::max and std::min pick (NaN included) so that
// the query's hot loops inline it.
inline bool OverlapAxis(float pa, float qa, float pb, float qb) {
    const float lo = pa < qa ? qa : pa;
    const float hi = qb < pb ? qb : pb;
    return lo <= hi;
}

// All three axes are always compared: one branch on the outcome rather than three.
inline bool Overlap(const Box& p, const Box& q) {
    return OverlapAxis(p.a.x, q.a.x, p.b.x, q.b.x) & OverlapAxis(p.a.y, q.a.y, p.b.y, q.b.y) &
           OverlapAxis(p.a.z, q.a.z, p.b.z, q.b.z);
}

// Box::Update and Box::FromTransformedBox over again, to the same bits, kept where the
// compiler can inline them into the query.
inline void UpdateBox(Box& box, const Vector& p) {
    if (!(p.x >= box.a.x)) box.a.x = p.x;
    if (p.x > box.b.x) box.b.x = p.x;
    if (!(p.y >= box.a.y)) box.a.y = p.y;
    if (p.y > box.b.y) box.b.y = p.y;
    if (!(p.z >= box.a.z)) box.a.z = p.z;
    if (p.z > box.b.z) box.b.z = p.z;
}

inline Box TransformedBox(const Transform& t, const Box& box) {
    const auto corner = [&](int i) {
        return t * Vector(i & 1 ? box.b.x : box.a.x, i & 2 ? box.b.y : box.a.y, i & 4 ? box.b.z : box.a.z);
    };
    Box out;
    out.a = out.b = corner(0);
    for (int i = 1; i < 8; ++i) UpdateBox(out, corner(i));
    return out;
}

bool IsIdentity(const Transform& t) {
    const MMatrix& m = t.m;
    return m.i.x == 1 && m.i.y == 0 && m.i.z == 0 && m.j.x == 0 && m.j.y == 1 && m.j.z == 0 && m.k.x == 0 &&
           m.k.y == 0 && m.k.z == 1 && t.v.x == 0 && t.v.y == 0 && t.v.z == 0;
}

bool IsFinite(const Vector& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

MeshCollider::MeshCollider(const MeshInfo& info) : vertices(info.vertices), triangles(info.triangles) {
    // Centres by triangle position. A triangle naming a vertex that was never collected, or
    // whose centre is not finite (it could not be sorted), stays out of the tree.
    BuildScratch scratch;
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
        if (!IsFinite(scratch.centres[i])) continue;
        scratch.bounds[i] = Bounds(v0, v1, v2);
        list.push_back(int(i));
    }
    root = CreateNode(list.data(), int(list.size()), scratch);
    flat_triangles.reserve(list.size());
    Flatten(*root, scratch);
}

namespace {

constexpr int query_bins = 12;
// Below this depth the query tree splits by cost; further down at the median, which bounds the
// depth (and so the walk's stack) whatever the triangles.
constexpr int deepest_costed_split = 32;

// How likely a query box of about reach on every side is to meet the box: the volume the
// query's centre must be in.
float Reached(const Box& box, float reach) {
    return (box.b.x - box.a.x + reach) * (box.b.y - box.a.y + reach) * (box.b.z - box.a.z + reach);
}

float Centre(const Box& box, int axis) {
    return axis == 0   ? (box.a.x + box.b.x) / 2
           : axis == 1 ? (box.a.y + box.b.y) / 2
                       : (box.a.z + box.b.z) / 2;
}

} // namespace

void MeshCollider::BuildQueryTree() const {
    query_triangles = flat_triangles;
    // The nodes are needed only to lay out the wide ones.
    std::vector<FlatNode> query_nodes;
    query_nodes.reserve(query_triangles.size());
    // Queries are taken to reach about as far as the triangles are big.
    double size = 0;
    for (const FlatTriangle& tr : query_triangles)
        size += double(tr.bounds.Width() + tr.bounds.Height() + tr.bounds.Depth());
    const float reach = query_triangles.empty() ? 0 : float(size / (3.0 * double(query_triangles.size())));
    SplitQueryNode(query_nodes, 0, int(query_triangles.size()), 0, reach);
    wide_nodes.clear();
    wide_nodes.reserve(query_nodes.size() / 2 + 1);
    Widen(query_nodes, 0);
}

int MeshCollider::SplitQueryNode(std::vector<FlatNode>& query_nodes, int first, int n, int depth,
                                 float reach) const {
    FlatTriangle* const run = query_triangles.data() + first;
    Box box, centres;
    for (int i = 0; i < n; ++i) {
        Grow(box, run[i].bounds);
        const Vector c(Centre(run[i].bounds, 0), Centre(run[i].bounds, 1), Centre(run[i].bounds, 2));
        UpdateBox(centres, c);
    }
    const int index = int(query_nodes.size());
    query_nodes.push_back({box, -1, first, n});
    if (n <= 2) return index;

    // Binned by centre on each axis: the split whose two sides' reached volumes, each times its
    // triangle count, add up to the least (a leaf costs its count times its whole volume).
    float best_cost =
        n <= max_leaf_triangles ? float(n) * Reached(box, reach) : std::numeric_limits<float>::infinity();
    int best_axis = -1, best_bin = 0;
    const float lo[3] = {centres.a.x, centres.a.y, centres.a.z},
                hi[3] = {centres.b.x, centres.b.y, centres.b.z};
    float scale[3];
    for (int axis = 0; axis < 3; ++axis)
        scale[axis] = hi[axis] > lo[axis] ? query_bins / (hi[axis] - lo[axis]) : 0;
    const auto bin_of = [&](const FlatTriangle& tr, int axis) {
        const float f = (Centre(tr.bounds, axis) - lo[axis]) * scale[axis];
        return f >= query_bins - 1 ? query_bins - 1 : f > 0 ? int(f) : 0;
    };
    if (depth < deepest_costed_split) {
        for (int axis = 0; axis < 3; ++axis) {
            if (!(hi[axis] > lo[axis])) continue;
            Box bins[query_bins];
            int counts[query_bins] = {};
            for (int i = 0; i < n; ++i) {
                const int k = bin_of(run[i], axis);
                Grow(bins[k], run[i].bounds);
                ++counts[k];
            }
            float right_area[query_bins];
            Box right;
            for (int k = query_bins - 1; k > 0; --k) {
                Grow(right, bins[k]);
                right_area[k] = Reached(right, reach);
            }
            Box left;
            int left_count = 0;
            for (int k = 1; k < query_bins; ++k) {
                Grow(left, bins[k - 1]);
                left_count += counts[k - 1];
                if (left_count == 0 || left_count == n) continue;
                const float cost = Reached(box, reach) + Reached(left, reach) * float(left_count) +
                                   right_area[k] * float(n - left_count);
                if (cost < best_cost) best_cost = cost, best_axis = axis, best_bin = k;
            }
        }
    }
    if (best_axis < 0 && n <= max_leaf_triangles) return index;

    int half;
    if (best_axis >= 0) {
        half = int(std::partition(run, run + n,
                                  [&](const FlatTriangle& tr) { return bin_of(tr, best_axis) < best_bin; }) -
                   run);
    } else {
        // No split pays off or can be told apart by cost: halves by centre on the longest axis.
        const int axis = box.Width() >= box.Height() && box.Width() >= box.Depth() ? 0
                         : box.Height() >= box.Depth()                             ? 1
                                                                                   : 2;
        half = n / 2;
        std::nth_element(run, run + half, run + n, [axis](const FlatTriangle& p, const FlatTriangle& q) {
            return Centre(p.bounds, axis) < Centre(q.bounds, axis);
        });
    }
    SplitQueryNode(query_nodes, first, half, depth + 1, reach);
    const int right = SplitQueryNode(query_nodes, first + half, n - half, depth + 1, reach);
    query_nodes[size_t(index)].right = right;
    return index;
}

int MeshCollider::Widen(const std::vector<FlatNode>& query_nodes, int node_index) const {
    int lanes[4], n = 0;
    const FlatNode& node = query_nodes[size_t(node_index)];
    if (node.right < 0) {
        lanes[n++] = node_index; // a root that is a leaf
    } else {
        for (const int c : {node_index + 1, node.right}) {
            const FlatNode& child = query_nodes[size_t(c)];
            if (child.right < 0) {
                lanes[n++] = c;
            } else {
                lanes[n++] = c + 1;
                lanes[n++] = child.right;
            }
        }
    }
    const int index = int(wide_nodes.size());
    wide_nodes.emplace_back();
    for (int k = 0; k < 4; ++k) {
        const Box box = k < n ? query_nodes[size_t(lanes[k])].box : Box();
        WideNode& wide = wide_nodes[size_t(index)];
        wide.lo[0][k] = box.a.x, wide.lo[1][k] = box.a.y, wide.lo[2][k] = box.a.z;
        wide.hi[0][k] = box.b.x, wide.hi[1][k] = box.b.y, wide.hi[2][k] = box.b.z;
        wide.lane[k] = ~0;
    }
    for (int k = 0; k < n; ++k) {
        const FlatNode& child = query_nodes[size_t(lanes[k])];
        static_assert(max_leaf_triangles < 32, "a leaf's count takes five bits of its lane");
        const int lane = child.right < 0 ? ~(child.first << 5 | child.count) : Widen(query_nodes, lanes[k]);
        wide_nodes[size_t(index)].lane[k] = lane;
    }
    return index;
}

void MeshCollider::Flatten(const MeshColliderNode& node, const BuildScratch& scratch) {
    const size_t index = flat_nodes.size();
    static_assert(max_leaf_triangles <= 32, "a leaf's triangles make one mask");
    flat_nodes.push_back({node.box, -1, int(flat_triangles.size()), int(node.triangles.size())});
    for (const int i : node.triangles)
        flat_triangles.push_back({scratch.bounds[i], i, int(flat_triangles.size())});
    if (node.left) {
        Flatten(*node.left, scratch);
        flat_nodes[index].right = int(flat_nodes.size());
        // Every inner node has both children.
        Flatten(*node.right, scratch);
    }
}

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
    keyed.resize(n);
    for (int i = 0; i < n; ++i) keyed[i] = {scratch.centres[first[i]].*axis, first[i]};
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& p, const Keyed& q) { return p.key < q.key; });
    for (int i = 0; i < n; ++i) first[i] = keyed[i].position;
    const int half = n / 2;
    node->left = CreateNode(first, half, scratch);
    node->right = CreateNode(first + half, n - half, scratch);
    return node;
}

Box MeshCollider::PrepareSweep(const Line& sweep, float radius, const Transform& t, LocalSweep& ls) {
    // The box of the sweep's two ends grown by the radius (Box::Update and Box::Expand to the same
    // bits, inlined: this runs for every query).
    const Vector end = sweep.o + sweep.d;
    const auto span = [radius](float o, float e, float& lo, float& hi) {
        lo = !(e >= o) ? e : o;
        hi = e > o ? e : o;
        lo -= radius, hi += radius;
    };
    Box query;
    span(sweep.o.x, end.x, query.a.x, query.b.x);
    span(sweep.o.y, end.y, query.a.y, query.b.y);
    span(sweep.o.z, end.z, query.a.z, query.b.z);
    // Most trees are tested where they were built (a level at the origin): no transform to apply.
    const bool identity = IsIdentity(t);
    Box local = query;

    // In local space the sphere may be stretched: the Frobenius norm of the inverse basis bounds
    // how far. The slack covers rounding between the two spaces and the small penetration a
    // hit may start with.
    float stretch;
    if (identity) {
        // What the identity's products give, but for the sign of a zero.
        ls.o = sweep.o;
        ls.d = (sweep.o + sweep.d) - ls.o;
        stretch = std::sqrt(3.0f);
    } else {
        const Transform inverse = t.Inverse();
        local = TransformedBox(inverse, query);
        ls.o = inverse * sweep.o;
        ls.d = inverse * (sweep.o + sweep.d) - ls.o;
        const MMatrix& m = inverse.m;
        stretch = std::sqrt(m.i.Dot(m.i) + m.j.Dot(m.j) + m.k.Dot(m.k));
    }
    for (float Vector::*axis : {&Vector::x, &Vector::y, &Vector::z})
        ls.inv_d.*axis = ls.d.*axis != 0 ? 1 / ls.d.*axis : 0;
    const float extent =
        std::max({std::fabs(ls.o.x), std::fabs(ls.o.y), std::fabs(ls.o.z), std::fabs(ls.o.x + ls.d.x),
                  std::fabs(ls.o.y + ls.d.y), std::fabs(ls.o.z + ls.d.z)});
    ls.grow = (std::fabs(radius) + segment_slack) * stretch * (1 + segment_slack) + extent * 1e-5f;
    // The segment test turns away little more than the query box when the sweep is short beside
    // the sphere's reach (a slide, a step): the walk then tests the boxes alone.
    ls.short_sweep = std::fabs(ls.d.x) + std::fabs(ls.d.y) + std::fabs(ls.d.z) <= ls.grow;
    // A box brought into local space is rounded: a triangle whose bounds only touch the sweep's
    // box in test space could fall just outside it here, so it gets the same allowance as the
    // segment test.
    if (!identity) local.Expand(segment_slack * stretch + extent * 1e-5f);
    ls.identity = identity;
    ls.sizes = SizesOf(sweep);
    return local;
}

bool MeshCollider::CollideTree(const Line& sweep, float radius, const Transform& t,
                               Collision& collision) const {
    if (!root) return false;
    LocalSweep ls;
    const Box local = PrepareSweep(sweep, radius, t, ls);
    // Made once the tree has answered one query for every 32 triangles: only a tree queried often
    // for its size pays for the making, and one remade for every query or every frame (a
    // terrain's, a changing mesh's) keeps to the flat walk rather than pay for it again and again.
    // A lane names a leaf's run by its start in 26 bits: a tree too big for that keeps to the flat
    // walk.
    const size_t queries_before_wide = std::max<size_t>(2, flat_triangles.size() / 32);
    if (size_t(queries) < queries_before_wide && size_t(++queries) == queries_before_wide &&
        flat_triangles.size() < size_t(1) << 26)
        BuildQueryTree();
    ls.shaped = Shaped(ls.identity);
    return !wide_nodes.empty() ? CollideWide(local, ls, sweep, radius, t, collision)
                               : CollideFlat(local, ls, sweep, radius, t, collision);
}

bool MeshCollider::Shaped(bool identity) const {
    if (identity && untransformed_queries < 2 && ++untransformed_queries == 2) {
        shapes.resize(triangles.size());
        for (const MeshColliderNode* leaf : leaves)
            for (const int i : leaf->triangles) {
                const MeshInfo::Triangle& tr = triangles[size_t(i)];
                MakeTriangleShape(shapes[size_t(i)], vertices[size_t(tr.c0)], vertices[size_t(tr.c1)],
                                  vertices[size_t(tr.c2)]);
            }
    }
    return identity && untransformed_queries == 2;
}

namespace {

// One axis of the segment test: narrows [first, last] to where the segment is inside the slab.
inline void Slab(float a, float b, float o, float d, float inv_d, float grow, float& first, float& last,
                 bool& inside) {
    const float lo = a - grow, hi = b + grow;
    if (d == 0) {
        inside &= !(o < lo || o > hi);
        return;
    }
    const float s0 = (lo - o) * inv_d, s1 = (hi - o) * inv_d;
    const float near = s0 > s1 ? s1 : s0, far = s0 > s1 ? s0 : s1;
    first = near > first ? near : first;
    last = far < last ? far : last;
}

// Whether the segment o + s d, 0 <= s <= last, comes within grow of the box (by axes, so a
// little more than the rounded box). Anything not finite is never culled here. The slabs only
// narrow [first, last], so testing it once after all three axes decides as testing it after
// each would; with no early way out there is no branch to mispredict.
// Also gives entry, where along the segment the slabs begin.
inline bool SegmentReaches(const Box& box, const Vector& o, const Vector& d, const Vector& inv_d, float grow,
                           float last, float& entry) {
    float first = 0;
    bool inside = true;
    Slab(box.a.x, box.b.x, o.x, d.x, inv_d.x, grow, first, last, inside);
    Slab(box.a.y, box.b.y, o.y, d.y, inv_d.y, grow, first, last, inside);
    Slab(box.a.z, box.b.z, o.z, d.z, inv_d.z, grow, first, last, inside);
    entry = first;
    return inside & !(first > last);
}

inline bool SegmentReaches(const Box& box, const Vector& o, const Vector& d, const Vector& inv_d, float grow,
                           float last) {
    float entry;
    return SegmentReaches(box, o, d, inv_d, grow, last, entry);
}

#if !defined(__SSE2__)
// Lane k of a wide node's boxes.
inline Box LaneBox(const float (&lo)[3][4], const float (&hi)[3][4], int k) {
    Box box;
    box.a = Vector(lo[0][k], lo[1][k], lo[2][k]);
    box.b = Vector(hi[0][k], hi[1][k], hi[2][k]);
    return box;
}
#endif

// Overlap and SegmentReaches for the four lanes of a wide node, to the same bits. Returns the lanes that pass
// as a mask and where along the sweep each is first reached.
inline unsigned TestLanes(const float (&lo)[3][4], const float (&hi)[3][4], const Box& query, const Vector& o,
                          const Vector& d, const Vector& inv_d, float grow, float last, float (&first)[4]) {
#if defined(__SSE2__)
    // _mm_max_ps(a, b) is a > b ? a : b and _mm_min_ps(a, b) is a < b ? a : b: the operands are
    // ordered so that NaN falls as it does in the scalar tests.
    const float qa[3] = {query.a.x, query.a.y, query.a.z}, qb[3] = {query.b.x, query.b.y, query.b.z};
    const float oa[3] = {o.x, o.y, o.z}, da[3] = {d.x, d.y, d.z}, ia[3] = {inv_d.x, inv_d.y, inv_d.z};
    const __m128 g = _mm_set1_ps(grow);
    __m128 pass = _mm_castsi128_ps(_mm_set1_epi32(-1));
    __m128 near_all = _mm_setzero_ps(), far_all = _mm_set1_ps(last);
    for (int axis = 0; axis < 3; ++axis) {
        const __m128 l = _mm_load_ps(lo[axis]), h = _mm_load_ps(hi[axis]);
        const __m128 overlap_lo = _mm_max_ps(_mm_set1_ps(qa[axis]), l);
        const __m128 overlap_hi = _mm_min_ps(_mm_set1_ps(qb[axis]), h);
        pass = _mm_and_ps(pass, _mm_cmple_ps(overlap_lo, overlap_hi));
        const __m128 slab_lo = _mm_sub_ps(l, g), slab_hi = _mm_add_ps(h, g);
        const __m128 ov = _mm_set1_ps(oa[axis]);
        if (da[axis] == 0) {
            pass = _mm_andnot_ps(_mm_or_ps(_mm_cmplt_ps(ov, slab_lo), _mm_cmpgt_ps(ov, slab_hi)), pass);
            continue;
        }
        const __m128 inv = _mm_set1_ps(ia[axis]);
        const __m128 s0 = _mm_mul_ps(_mm_sub_ps(slab_lo, ov), inv);
        const __m128 s1 = _mm_mul_ps(_mm_sub_ps(slab_hi, ov), inv);
        near_all = _mm_max_ps(_mm_min_ps(s1, s0), near_all);
        far_all = _mm_min_ps(_mm_max_ps(s0, s1), far_all);
    }
    pass = _mm_andnot_ps(_mm_cmpgt_ps(near_all, far_all), pass);
    _mm_storeu_ps(first, near_all);
    return unsigned(_mm_movemask_ps(pass));
#else
    unsigned mask = 0;
    for (int k = 0; k < 4; ++k) {
        const Box box = LaneBox(lo, hi, k);
        mask |= unsigned(Overlap(box, query) & SegmentReaches(box, o, d, inv_d, grow, last, first[k])) << k;
    }
    return mask;
#endif
}

// Overlap alone for the four lanes of a wide node, to the same bits.
inline unsigned OverlapLanes(const float (&lo)[3][4], const float (&hi)[3][4], const Box& query) {
#if defined(__SSE2__)
    const float qa[3] = {query.a.x, query.a.y, query.a.z}, qb[3] = {query.b.x, query.b.y, query.b.z};
    __m128 pass = _mm_castsi128_ps(_mm_set1_epi32(-1));
    for (int axis = 0; axis < 3; ++axis) {
        const __m128 overlap_lo = _mm_max_ps(_mm_set1_ps(qa[axis]), _mm_load_ps(lo[axis]));
        const __m128 overlap_hi = _mm_min_ps(_mm_set1_ps(qb[axis]), _mm_load_ps(hi[axis]));
        pass = _mm_and_ps(pass, _mm_cmple_ps(overlap_lo, overlap_hi));
    }
    return unsigned(_mm_movemask_ps(pass));
#else
    unsigned mask = 0;
    for (int k = 0; k < 4; ++k) mask |= unsigned(Overlap(LaneBox(lo, hi, k), query)) << k;
    return mask;
#endif
}

} // namespace

bool MeshCollider::CollideFlat(const Box& query, const LocalSweep& local, const Line& sweep, float radius,
                               const Transform& t, Collision& collision) const {
    // Depth first, left before right, as a loop: a median split never nests this deep.
    int pending[64];
    int n_pending = 0;
    int best = -1;
    bool hit = false;
    int index = 0;
    for (;;) {
        const FlatNode& node = flat_nodes[size_t(index)];
        // A hit later than the best so far would not be kept, so the segment ends there. (Past a
        // hit recorded before the sweep's start, the whole sweep stays.)
        const float last = collision.time >= 0 ? collision.time : 1;
        if (Overlap(node.box, query) &&
            SegmentReaches(node.box, local.o, local.d, local.inv_d, local.grow, last)) {
            if (node.right >= 0) {
                assert(n_pending < 64);
                pending[n_pending++] = node.right;
                ++index;
                continue;
            }
            hit |= CollideLeaf(flat_triangles.data() + node.first, node.count, query, local, sweep, radius, t,
                               collision, best);
        }
        if (n_pending == 0) return hit;
        index = pending[--n_pending];
    }
}

bool MeshCollider::CollideWide(const Box& query, const LocalSweep& local, const Line& sweep, float radius,
                               const Transform& t, Collision& collision) const {
    // Nearest lane first, the others kept with where the sweep first reaches them: a lane that
    // lies beyond the best hit found by the time it comes up is passed over. A hit later than the
    // best would not be kept, so the segment ends there. (Past a hit recorded before the sweep's
    // start, the whole sweep stays.)
    struct Pending {
        int lane;
        float first;
    };
    // A level adds at most three; costed splits stop deep enough to keep within this.
    constexpr int max_pending = 128;
    Pending pending[max_pending + 4];
    int n_pending = 0;
    int best = -1; // the flat position of the triangle that holds the best hit
    bool hit = false;
    const auto last = [&] { return collision.time >= 0 ? collision.time : 1.0f; };
    int lane = 0;
    for (;;) {
        if (lane >= 0) {
            const WideNode& node = wide_nodes[size_t(lane)];
            float first[4] = {0, 0, 0, 0};
            unsigned pass = local.short_sweep ? OverlapLanes(node.lo, node.hi, query)
                                              : TestLanes(node.lo, node.hi, query, local.o, local.d,
                                                          local.inv_d, local.grow, last(), first);
            if (pass == 0) {
                // Nothing here: on with what is kept.
            } else if ((pass & (pass - 1)) == 0) {
                // One lane, the most common: straight on, the stack untouched.
                lane = node.lane[__builtin_ctz(pass)];
                continue;
            } else {
                // Far to near onto the stack, then on with the nearest.
                Pending* const order = pending + n_pending;
                int n = 0;
                for (; pass; pass &= pass - 1) {
                    const int k = __builtin_ctz(pass);
                    int at = n++;
                    for (; at > 0 && order[at - 1].first < first[k]; --at) order[at] = order[at - 1];
                    order[at] = {node.lane[k], first[k]};
                }
                n_pending += n - 1;
                assert(n_pending < max_pending);
                lane = order[n - 1].lane;
                continue;
            }
        } else {
            const int first = ~lane >> 5, count = ~lane & 31;
            hit |= CollideLeaf(query_triangles.data() + first, count, query, local, sweep, radius, t,
                               collision, best);
        }
        for (;;) {
            if (n_pending == 0) return hit;
            const Pending& next = pending[--n_pending];
            if (!(next.first > last())) {
                lane = next.lane;
                break;
            }
        }
    }
}

bool MeshCollider::HitTriangle(Collision& collision, const Line& sweep, float radius, int i,
                               const LocalSweep& local, const Transform& t) const {
    if (local.shaped) return TriangleCollide(collision, sweep, radius, shapes[size_t(i)], local.sizes);
    const MeshInfo::Triangle& tr = triangles[size_t(i)];
    const Vector& v0 = vertices[size_t(tr.c0)];
    const Vector& v1 = vertices[size_t(tr.c1)];
    const Vector& v2 = vertices[size_t(tr.c2)];
    return local.identity ? TriangleCollide(collision, sweep, radius, v0, v1, v2)
                          : TriangleCollide(collision, sweep, radius, t * v0, t * v1, t * v2);
}

bool MeshCollider::CollideLeaf(const FlatTriangle* run, int count, const Box& query, const LocalSweep& local,
                               const Line& sweep, float radius, const Transform& t, Collision& collision,
                               int& best) const {
    // The triangles' own bounds, kept from the build: the same test as on their corners.
    // They do not depend on the hits, so all are tested first, into a mask.
    unsigned reached = 0;
    for (int k = 0; k < count; ++k) reached |= unsigned(Overlap(run[k].bounds, query)) << k;
    bool hit = false;
    for (; reached; reached &= reached - 1) {
        const int k = __builtin_ctz(reached);
        const int i = run[k].position;
        const MeshInfo::Triangle& tr = triangles[size_t(i)];
        // An exact tie goes to the triangle that comes later in the flat order (the order of a
        // walk of the whole tree, left before right): one that comes earlier must be strictly
        // sooner to take the hit from the one kept.
        const int place = run[k].place;
        const float kept = collision.time;
        const bool earlier = place < best;
        if (earlier) collision.time = std::nextafter(kept, -std::numeric_limits<float>::infinity());
        if (HitTriangle(collision, sweep, radius, i, local, t)) {
            collision.surface = tr.surface;
            collision.triangle = tr.tri;
            best = place;
            hit = true;
        } else if (earlier) {
            collision.time = kept;
        }
    }
    return hit;
}

bool MeshCollider::TreesIntersect(const MeshCollider& other, const Transform& t) const {
    if (!root || !other.root) return false;
    if (!Overlap(Box::FromTransformedBox(t, root->box), other.root->box)) return false;
    Vector moved[max_leaf_triangles][3];
    for (const MeshColliderNode* l : leaves) {
        if (l->triangles.empty()) continue;
        const Box b = Box::FromTransformedBox(t, l->box);
        bool buffered = false;
        for (const MeshColliderNode* m : other.leaves) {
            if (m->triangles.empty() || !Overlap(m->box, b)) continue;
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

namespace {

// SegmentReaches for the ray of CollideRay, also giving where along the ray the slabs begin, so
// that a box waiting its turn can be dropped once a hit before it is known. With SSE2 the three
// slabs are worked out side by side: the same operations on each, so the same result.
#if defined(__SSE2__)
struct RaySlabs {
    __m128 o, inv_d, grow; // x, y, z and a lane left over
    __m128 moving, still;  // all ones on the axes where d != 0, where d == 0
};

RaySlabs MakeRaySlabs(const Vector& o, const Vector& d, const Vector& inv_d, float grow) {
    const auto lane = [](bool on) { return on ? -1 : 0; };
    return {_mm_setr_ps(o.x, o.y, o.z, 0), _mm_setr_ps(inv_d.x, inv_d.y, inv_d.z, 0), _mm_set1_ps(grow),
            _mm_castsi128_ps(_mm_setr_epi32(lane(d.x != 0), lane(d.y != 0), lane(d.z != 0), 0)),
            _mm_castsi128_ps(_mm_setr_epi32(lane(d.x == 0), lane(d.y == 0), lane(d.z == 0), 0))};
}

[[gnu::always_inline]] inline bool RayEntry(const Box& box, const RaySlabs& ray, float last, float& entry) {
    // (a.x, a.y, a.z, b.x) and (a.z, b.x, b.y, b.z) turned to (b.x, b.y, b.z, b.z): no read past
    // the box.
    const __m128 a = _mm_loadu_ps(&box.a.x);
    const __m128 tail = _mm_loadu_ps(&box.a.z);
    const __m128 b = _mm_shuffle_ps(tail, tail, _MM_SHUFFLE(3, 3, 2, 1));
    const __m128 lo = _mm_sub_ps(a, ray.grow), hi = _mm_add_ps(b, ray.grow);
    const __m128 s0 = _mm_mul_ps(_mm_sub_ps(lo, ray.o), ray.inv_d);
    const __m128 s1 = _mm_mul_ps(_mm_sub_ps(hi, ray.o), ray.inv_d);
    // Slab's s0 > s1 ? s1 : s0 and s0 > s1 ? s0 : s1; an axis without movement narrows nothing.
    const __m128 inf = _mm_set1_ps(__builtin_inff());
    const __m128 near = _mm_or_ps(_mm_and_ps(ray.moving, _mm_min_ps(s1, s0)),
                                  _mm_andnot_ps(ray.moving, _mm_sub_ps(_mm_setzero_ps(), inf)));
    const __m128 far = _mm_or_ps(_mm_and_ps(ray.moving, _mm_max_ps(s0, s1)), _mm_andnot_ps(ray.moving, inf));
    // x, then y, then z, each as Slab keeps first and last (NaN changes neither).
    __m128 first = _mm_max_ss(near, _mm_setzero_ps());
    first = _mm_max_ss(_mm_shuffle_ps(near, near, _MM_SHUFFLE(1, 1, 1, 1)), first);
    first = _mm_max_ss(_mm_shuffle_ps(near, near, _MM_SHUFFLE(2, 2, 2, 2)), first);
    __m128 end = _mm_min_ss(far, _mm_set_ss(last));
    end = _mm_min_ss(_mm_shuffle_ps(far, far, _MM_SHUFFLE(1, 1, 1, 1)), end);
    end = _mm_min_ss(_mm_shuffle_ps(far, far, _MM_SHUFFLE(2, 2, 2, 2)), end);
    const __m128 out = _mm_and_ps(ray.still, _mm_or_ps(_mm_cmplt_ps(ray.o, lo), _mm_cmpgt_ps(ray.o, hi)));
    entry = _mm_cvtss_f32(first);
    return (_mm_movemask_ps(out) == 0) & !(entry > _mm_cvtss_f32(end));
}
#else
struct RaySlabs {
    Vector o, d, inv_d;
    float grow;
};

RaySlabs MakeRaySlabs(const Vector& o, const Vector& d, const Vector& inv_d, float grow) {
    return {o, d, inv_d, grow};
}

inline bool RayEntry(const Box& box, const RaySlabs& ray, float last, float& entry) {
    return SegmentReaches(box, ray.o, ray.d, ray.inv_d, ray.grow, last, entry);
}
#endif

} // namespace

bool MeshCollider::CollideRay(const Line& ray, const Transform& t, Collision& collision) const {
    if (!root) return false;
    LocalSweep ls;
    const Box local = PrepareSweep(ray, 0, t, ls);
    ls.shaped = Shaped(ls.identity);

    // CollideTree visits leaves in flat order, and of two hits at the same time the later one
    // stays: here a tie goes to the larger place in flat_triangles, whatever the visiting order.
    int best = -1;
    bool hit = false;
    const auto bound = [&] { return collision.time >= 0 ? collision.time : 1; };
    const RaySlabs slabs = MakeRaySlabs(ls.o, ls.d, ls.inv_d, ls.grow);
    float last = bound();
    // A node's box holds its triangles' bounds: a triangle whose bounds meet the query box lies
    // under nodes that meet it too, so the nodes need only the test along the ray.
    const auto reaches = [&](const Box& box, float& entry) { return RayEntry(box, slabs, last, entry); };
    struct Pending {
        int index;
        float entry;
    };
    Pending pending[64];
    int n_pending = 0;
    int index = 0;
    float entry;
    if (!reaches(flat_nodes[0].box, entry)) return false;
    for (;;) {
        const FlatNode& node = flat_nodes[index];
        if (node.right >= 0) {
            float near_entry, far_entry;
            const bool l = reaches(flat_nodes[index + 1].box, near_entry);
            const bool r = reaches(flat_nodes[node.right].box, far_entry);
            if (l && r) {
                assert(n_pending < 64);
                if (far_entry < near_entry) {
                    pending[n_pending++] = {index + 1, near_entry};
                    index = node.right;
                } else {
                    pending[n_pending++] = {node.right, far_entry};
                    ++index;
                }
                continue;
            }
            if (l || r) {
                index = l ? index + 1 : node.right;
                continue;
            }
        } else {
            const FlatTriangle* const run = flat_triangles.data() + node.first;
            // Along the ray first, into a mask: it turns most of a leaf away. The query box then
            // keeps the sweep query's own choice of triangles.
            unsigned reached = 0;
            for (int k = 0; k < node.count; ++k) {
                float triangle_entry;
                reached |= unsigned(RayEntry(run[k].bounds, slabs, last, triangle_entry)) << k;
            }
            for (; reached; reached &= reached - 1) {
                const int k = __builtin_ctz(reached);
                if (!Overlap(run[k].bounds, local)) continue;
                const int i = run[k].position;
                const MeshInfo::Triangle& tr = triangles[i];
                Collision trial = collision;
                const bool h = HitTriangle(trial, ray, 0, i, ls, t);
                const int place = node.first + k;
                if (h && (trial.time < collision.time || place > best)) {
                    collision = trial;
                    collision.surface = tr.surface;
                    collision.triangle = tr.tri;
                    best = place;
                    hit = true;
                    last = bound();
                }
            }
        }
        for (;;) {
            if (n_pending == 0) return hit;
            const Pending& p = pending[--n_pending];
            if (!(p.entry > last)) {
                index = p.index;
                break;
            }
        }
    }
}

MeshCollider* CreateColTree(const MeshInfo& info) { return new MeshCollider(info); }

void DeleteColTree(MeshCollider* tree) { delete tree; }

namespace {

// Whether an edge of b crosses the inside of triangle a.
bool TriangleEdgesCross(const Vector (&a)[3], const Vector (&b)[3]) {
    const Plane f(a[0], a[1], a[2]);
    const Vector& n = f.n;
    if (!(n.Dot(n) > 0)) return false; // no area, no inside
    const Plane edges[3] = {Plane(a[0] + n, a[1], a[0]), Plane(a[1] + n, a[2], a[1]),
                            Plane(a[2] + n, a[0], a[2])};
    for (int i = 0; i < 3; ++i) {
        const Line edge(b[i], b[(i + 1) % 3] - b[i]);
        const float nd = n.Dot(edge.d);
        if (nd == 0) continue; // parallel edges never count
        const float s = -f.Distance(edge.o) / nd;
        if (!(s >= 0 && s <= 1)) continue;
        const Vector x = edge * s;
        if (edges[0].Distance(x) >= 0 && edges[1].Distance(x) >= 0 && edges[2].Distance(x) >= 0) return true;
    }
    return false;
}

} // namespace

bool TrianglesIntersect(const Vector (&a)[3], const Vector (&b)[3]) {
    return TriangleEdgesCross(a, b) || TriangleEdgesCross(b, a);
}

} // namespace lumo
