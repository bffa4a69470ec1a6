// Mesh bounds, transparency, the collision tree and mesh intersection.
#include "core/mesh.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "core/animation.h"
#include "core/animation_keys.h"
#include "core/bone.h"
#include "core/brush.h"
#include "core/global.h"
#include "core/mesh_collider.h"
#include "core/mesh_csg.h"
#include "core/mesh_info.h"
#include "core/mesh_parts.h"
#include "core/surface.h"
#include "core/texture.h"

namespace lumo {

namespace {

// One condition is enough. Of the textures only slot 0 is looked at, and a null there is passed
// over before its flags are read.
bool BrushIsBlended(const Brush& b) {
    return b.alpha < 1.0f || b.blend == 2 || b.blend == 3 || (b.fx & 32) != 0 ||
           (b.tex[0] && (b.tex[0]->flags & 2) != 0);
}

} // namespace

// Widens lo and hi to take in every vertex of s.
void GrowBounds(const Surface& s, float lo[3], float hi[3]) {
    // A surface with no vertices leaves lo and hi as they were, so calls can be chained over many
    // surfaces.
    for (int v = 0; v < s.no_verts; ++v) {
        const float p[3] = {s.VertexX(v), s.VertexY(v), s.VertexZ(v)};
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], p[k]);
            hi[k] = std::max(hi[k], p[k]);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Bounds, transparency, collision tree, intersection

void Mesh::GetBounds() {
    // The box is cached: only a flag of 1 causes a new walk over the vertices, so code that moves
    // vertices has to set it.
    if (reset_bounds != 1) return;
    reset_bounds = 0;
    // The box starts inside out, so the first vertex replaces both ends.
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (const Surface* s : surf_list) GrowBounds(*s, lo, hi);
    min_x = lo[0];
    min_y = lo[1];
    min_z = lo[2];
    max_x = hi[0];
    max_y = hi[1];
    max_z = hi[2];
    // A negative cull_radius is left as it is. Otherwise it becomes half the diagonal of a cube
    // whose side is the longest extent: a 2 x 1 x 1 box gives e = 2 and a radius of sqrt(3), about
    // 1.73.
    if (cull_radius >= 0) {
        const float e = std::max({max_x - min_x, max_y - min_y, max_z - min_z});
        cull_radius = std::sqrt(3.0f * (e / 2) * (e / 2));
    }
}

float Mesh::MeshWidth() {
    GetBounds();
    return max_x - min_x;
}

float Mesh::MeshHeight() {
    GetBounds();
    return max_y - min_y;
}

float Mesh::MeshDepth() {
    GetBounds();
    return max_z - min_z;
}

int Mesh::Alpha() {
    const bool entity_blended = BrushIsBlended(brush);
    bool any = entity_blended;
    for (Surface* s : surf_list) {
        // A blended entity brush makes every surface blended, whatever its own brush says. The
        // loop has no early exit because each surface needs its own flag brought up to date.
        const int blended = entity_blended || BrushIsBlended(*s->brush) ? 1 : 0;
        // Written only when it changes: the render walk asks every frame.
        if (s->alpha_enable != blended) s->alpha_enable = blended;
        any = any || blended == 1;
    }
    return any ? 1 : 0;
}

void Mesh::TreeCheck() {
    if (reset_col_tree == 1) {
        // Repeats that share the old tree keep it; only this mesh lets go and builds anew.
        SetColTree(nullptr);
        reset_col_tree = 0;
    }
    if (c_col_tree) return;
    MeshInfo* info = NewMeshInfo();
    // The collection numbers vertices with full ints, so many surfaces never wrap.
    int offset = 0;
    for (size_t i = 0; i < surf_list.size(); ++i) {
        const Surface* s = surf_list[i];
        // A skipped surface adds no vertices, so offset rightly stays put, while surface_no still
        // counts its place in surf_list.
        if (s->no_tris == 0 || s->no_verts == 0) continue;
        const int surface_no = int(i) + 1;
        for (int t = 0; t < s->no_tris; ++t) {
            const int c0 = s->TriangleVertex(t, 0), c1 = s->TriangleVertex(t, 1),
                      c2 = s->TriangleVertex(t, 2);
            // A triangle left naming cleared vertices would reach into the next surface's.
            if (std::max({c0, c1, c2}) >= s->no_verts) continue;
            // With 4 vertices in the first surface, vertex 0 of the second becomes number 4. The
            // triangle keeps its number t within its own surface, even when earlier ones were
            // skipped.
            AddInfoTriangle(*info, t, offset + c0, offset + c1, offset + c2, surface_no);
        }
        // Vertices that no triangle uses are added as well; leaving one out would shift every
        // later number away from offset.
        for (int v = 0; v < s->no_verts; ++v)
            AddInfoVertex(*info, s->VertexX(v), s->VertexY(v), s->VertexZ(v));
        offset += s->no_verts;
    }
    // A mesh without triangles still gets a tree, an empty one, so later calls return early. The
    // info must outlive this call, as the tree is built from it.
    SetColTree(std::shared_ptr<MeshCollider>(CreateColTree(*info), DeleteColTree));
    DeleteMeshInfo(info);
}

namespace {

// Indexed by corner, then by axis, so p[c] can be passed on as one point.
struct WorldTri {
    float p[3][3];
};

// The mesh's triangles with their corners in world space, in caller order.
std::vector<WorldTri> WorldTriangles(const Mesh& mesh) {
    std::vector<WorldTri> out;
    for (const Surface* s : mesh.surf_list) {
        if (s->no_verts == 0 || s->no_tris == 0) continue;
        for (int t = 0; t < s->no_tris; ++t) {
            WorldTri w;
            for (int c = 0; c < 3; ++c) {
                const int v = s->TriangleVertex(t, c);
                // A null target entity means world space, which lets triangles of two differently
                // placed meshes be compared.
                const Vector p =
                    Entity::ConvertPoint(s->VertexX(v), s->VertexY(v), s->VertexZ(v), &mesh, nullptr);
                w.p[c][0] = p.x;
                w.p[c][1] = p.y;
                w.p[c][2] = p.z;
            }
            out.push_back(w);
        }
    }
    return out;
}

} // namespace

// Tests each triangle pair until one meets, with no bounds check first: two meshes of 1000
// triangles that stay apart cost a million pairs. A null mesh2 gives 0.
int Mesh::MeshesIntersect(Mesh* mesh2) {
    if (!mesh2) return 0;
    const std::vector<WorldTri> a = WorldTriangles(*this);
    const std::vector<WorldTri> b = WorldTriangles(*mesh2);
    for (const WorldTri& ta : a) {
        for (const WorldTri& tb : b) {
            // The second test swaps the triangles' roles and reverses their corners; a hit either
            // way counts.
            if (TriTriIntersect(ta.p[0], ta.p[1], ta.p[2], tb.p[0], tb.p[1], tb.p[2]) ||
                TriTriIntersect(tb.p[2], tb.p[1], tb.p[0], ta.p[2], ta.p[1], ta.p[0]))
                return 1;
        }
    }
    return 0;
}

// The lumo:: prefix is needed, since the plain name would find this member instead of the free
// function.
Mesh* Mesh::MeshCSG(Mesh* mesh2, int method_no) { return lumo::MeshCSG(this, mesh2, method_no); }

} // namespace lumo
