// MeshCollider: a bounding-box tree over a triangle collection, queried by swept spheres
// (polygon collisions and picks) and against other trees.
#pragma once

#include <memory>
#include <vector>

#include "core/collision.h"
#include "core/mesh_info.h"
#include "math/box.h"
#include "math/line.h"
#include "math/transform.h"
#include "math/vector.h"

namespace lumo {

struct Collision;

struct MeshColliderNode {
    Box box;                                       // starts empty
    std::unique_ptr<MeshColliderNode> left, right; // null in a leaf
    std::vector<int> triangles;                    // positions in the tree's triangle array; leaves only
};

// The arrays are the tree's own copies and are read as they were at the build: the boxes and
// the triangles' worked-out shapes are not redone when they change.
class MeshCollider {
  public:
    std::vector<Vector> vertices;
    std::vector<MeshInfo::Triangle> triangles;
    std::unique_ptr<MeshColliderNode> root;
    std::vector<MeshColliderNode*> leaves; // in the order they were made

    MeshCollider() = default;
    MeshCollider(const MeshCollider&) = delete;
    MeshCollider& operator=(const MeshCollider&) = delete;

    // Builds the tree over copies of the collection's arrays.
    explicit MeshCollider(const MeshInfo& info);

    // The sweep query: t maps the tree's local space to test space. Records the earliest
    // triangle hit (with its surface and triangle numbers) in collision. Allocates only in the
    // queries that make what later ones walk (see queries below).
    bool CollideTree(const Line& sweep, float radius, const Transform& t, Collision& collision) const;
    // Whether any triangle of this tree, moved by t, intersects a triangle of other.
    bool TreesIntersect(const MeshCollider& other, const Transform& t) const;

    // CollideTree for a sweep of radius 0 (a pick's ray), to the same result: children nearest
    // first, each skipped once the best hit so far comes before it, triangles culled by their
    // bounds along the ray too. Allocates only where CollideTree does (the triangles' shapes).
    bool CollideRay(const Line& ray, const Transform& t, Collision& collision) const;

  private:
    // By triangle position, for triangles in the tree; tests where the tree was built use them.
    // Worked out once the tree is queried there a second time (Shaped): a tree built for one
    // query (a terrain's) never pays for them.
    mutable std::vector<TriangleShape> shapes;
    mutable int untransformed_queries = 0;
    bool Shaped(bool identity) const; // counts an untransformed query; whether shapes are ready

    // The node tree again, flat: nodes in depth-first order (a node's left child follows it),
    // each leaf's triangles side by side with their bounds. A tree's first queries walk it.
    struct FlatNode {
        Box box;
        int right;        // index of the right child; -1 in a leaf
        int first, count; // the leaf's run in its triangle array
    };
    struct FlatTriangle {
        Box bounds;
        int position; // in triangles
        int place;    // in flat_triangles: the order of a walk of the whole tree, which breaks ties
    };
    std::vector<FlatNode> flat_nodes;
    std::vector<FlatTriangle> flat_triangles;
    // What later queries walk, made once the tree has been queried often enough to pay for it
    // (queries counts them): the same triangles regrouped by where they lie
    // (split where the volumes a query must reach say it meets the fewest triangles), so that a
    // sweep turns away whole groups such as a floor it passes over. Its nodes, laid out as
    // flat_nodes over query_triangles, are kept with every other level folded in: a wide node
    // holds the boxes of up to four descendants (grandchildren, or a child that is a leaf), axis
    // by axis, to be tested together. A lane names a wide node (>= 0) or a leaf (~ (first << 5 |
    // count), its run in query_triangles); an unused lane has an empty box. Wide node 0 stands
    // for the root.
    struct alignas(64) WideNode {
        float lo[3][4], hi[3][4];
        int lane[4];
    };
    mutable std::vector<FlatTriangle> query_triangles;
    mutable std::vector<WideNode> wide_nodes;
    mutable int queries = 0;

    // Per-build working arrays, indexed by triangle position (centres and bounds) or by place
    // in the list being split (keyed).
    struct Keyed {
        float key;
        int position;
    };
    struct BuildScratch {
        std::vector<Vector> centres;
        std::vector<Box> bounds;
        std::vector<Keyed> keyed;
    };
    // The sweep brought into the tree's space, for the segment-against-node-box test.
    struct LocalSweep {
        Vector o, d, inv_d; // inv_d is 0 on an axis the sweep does not move along
        float grow;         // what the sweep's sphere can reach from its centre, in local units
        SweepSizes sizes;   // of the sweep in test space, for the triangle test
        bool identity;      // local space is test space
        bool shaped;        // and the triangles' shapes are worked out
        bool short_sweep;   // no longer than grow: the wide walk tests node boxes alone
    };
    std::unique_ptr<MeshColliderNode> CreateNode(int* first, int n, BuildScratch& scratch);
    void Flatten(const MeshColliderNode& node, const BuildScratch& scratch);
    // Fills ls for a sweep of radius in test space (t maps local space there) and returns the
    // sweep's box in local space; leaves ls.shaped to the caller.
    static Box PrepareSweep(const Line& sweep, float radius, const Transform& t, LocalSweep& ls);
    void BuildQueryTree() const;
    int SplitQueryNode(std::vector<FlatNode>& query_nodes, int first, int n, int depth, float reach) const;
    int Widen(const std::vector<FlatNode>& query_nodes, int node) const;
    bool CollideFlat(const Box& query, const LocalSweep& local, const Line& sweep, float radius,
                     const Transform& t, Collision& collision) const;
    bool CollideWide(const Box& query, const LocalSweep& local, const Line& sweep, float radius,
                     const Transform& t, Collision& collision) const;
    // The sweep against triangle i (a position in triangles), recorded in collision if kept.
    bool HitTriangle(Collision& collision, const Line& sweep, float radius, int i, const LocalSweep& local,
                     const Transform& t) const;
    bool CollideLeaf(const FlatTriangle* run, int count, const Box& query, const LocalSweep& local,
                     const Line& sweep, float radius, const Transform& t, Collision& collision,
                     int& best) const;
};

MeshCollider* CreateColTree(const MeshInfo& info);
void DeleteColTree(MeshCollider* tree);

bool TrianglesIntersect(const Vector (&a)[3], const Vector (&b)[3]);

} // namespace lumo
