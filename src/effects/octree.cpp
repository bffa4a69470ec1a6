// OcTree: placing meshes and blocks in nodes, the per-camera walk that draws or lists them, the
// collision walk that gathers block triangles and wakes ordinary meshes, copies and frees.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "core/camera.h"
#include "core/mesh.h"
#include "core/mesh_collider.h"
#include "core/mesh_info.h"
#include "core/surface.h"
#include "effects/lod_core.h"
#include "effects/octree.h"
#include "physics/collision_info.h"

namespace lumo {

namespace {

// Every mesh some node names, so that a free of anything else costs nothing.
std::unordered_set<const Entity*> node_meshes;

// The world centre of a node, engine frame (z not mirrored).
Vector NodeCentre(const Matrix& mat, float x, float y, float z) {
    float wx = x, wy = y, wz = z;
    mat.TransformVec(wx, wy, wz, 1);
    return Vector(wx, wy, wz);
}

} // namespace

// The call goes to all eight children and each one's box test decides. Lower faces count as inside
// and upper ones as outside, so a point on a shared face lands in one octant. With root
// half-extents of 8, level 2 and point (3, 0, 0), the path is centre (4, 4, 4), then the node at
// (2, 2, 2) with half-extents 2. Nodes passed through keep their own mesh and distances.
void OcTreeChild::InsertOcTreeNode(Mesh* m, int level, float X, float Y, float Z, float Near, float Far,
                                   int block) {
    auto outside = [](float c, float centre, float half) { return c < centre - half || c >= centre + half; };
    if (outside(X, x, w) || outside(Y, y, h) || outside(Z, z, d)) return;
    if (level <= 0) {
        mesh = m;
        // A null mesh is accepted: it empties the node but still sets its distances.
        if (m) {
            if (block) {
                m->TakeOutOfSceneGraph();
            } else {
                m->hide = 1;
            }
            m->Alpha();
            node_meshes.insert(m);
        }
        near2 = Near * Near;
        far2 = Far * Far;
        is_block = block;
        return;
    }
    // Children are made eight at a time, so child[0] alone tells whether a node has any.
    if (child[0]) {
        for (OcTreeChild* c : child) c->InsertOcTreeNode(m, level - 1, X, Y, Z, Near, Far, block);
        return;
    }
    for (int i = 0; i < 8; ++i) {
        OcTreeChild* c = new OcTreeChild();
        c->w = w / 2, c->h = h / 2, c->d = d / 2;
        c->x = x + ((i & 1) ? c->w : -c->w);
        c->y = y + ((i & 2) ? c->h : -c->h);
        c->z = z + ((i & 4) ? c->d : -c->d);
        child[i] = c;
        c->InsertOcTreeNode(m, level - 1, X, Y, Z, Near, Far, block);
    }
}

void OcTreeChild::RenderOcTreeNode(Pass& pass) {
    const float r = w * pass.k;
    if (PatchOutsideFrustum(*pass.cam, *pass.mat, x, y, -z, r)) return;
    const float dx = x - pass.ex, dy = y - pass.ey, dz = -z - pass.ez;
    const float dist2 = dx * dx + dy * dy + dz * dz;
    // Distances are compared squared, in octree space. With Near and Far both 10, this node's mesh
    // is drawn beyond 10 and its children are visited within 10; at exactly 10 neither happens.
    if (dist2 > near2 && mesh) {
        if (is_block) {
            Matrix b;
            b.LoadIdentity();
            // Scales the block by the half-extents and moves it to the node's centre, so a mesh
            // spanning -1 to 1 fills the box. Multiplying by the octree's matrix then takes it to
            // world space.
            b.grid[0][0] = w, b.grid[1][1] = h, b.grid[2][2] = d;
            b.grid[3][0] = x, b.grid[3][1] = y, b.grid[3][2] = -z;
            b.Multiply2(*pass.mat);
            if (mesh->Alpha()) {
                // A stand-in sharing the block's surfaces draws it at this node from the sorted list.
                Mesh* temp = new Mesh();
                temp->class_name = "Mesh";
                temp->brush = mesh->brush;
                temp->order = mesh->order;
                temp->no_surfs = -1;
                temp->surf_list = mesh->surf_list;
                if (mesh->anim != 0) {
                    temp->anim = mesh->anim;
                    temp->anim_render = mesh->anim_render;
                    temp->anim_surf_list = mesh->anim_surf_list;
                }
                std::unordered_set<Surface*> held(temp->surf_list.begin(), temp->surf_list.end());
                held.insert(temp->anim_surf_list.begin(), temp->anim_surf_list.end());
                for (Surface* s : held) Surface::Retain(s);
                temp->mat = b;
                temp->alpha_order = temp->EntityDistanceSquared(pass.cam);
                Camera::RenderListAdd(temp);
                pass.temp_meshes->push_back(temp);
            } else {
                // One block may sit in many nodes, so its matrix is overwritten for each and it is
                // drawn at once, before the next node changes it.
                mesh->mat = b;
                mesh->Render();
            }
        } else {
            mesh->alpha_order = mesh->Alpha() ? mesh->EntityDistanceSquared(pass.cam) : 0.0f;
            Camera::RenderListAdd(mesh);
            // Drawing relies on the list entry just made, so the mesh goes back to hidden even if
            // a collision pass had woken it.
            mesh->hide = 1;
        }
    }
    if (child[0] && dist2 < far2)
        for (OcTreeChild* c : child) c->RenderOcTreeNode(pass);
}

void OcTreeChild::GatherOcTreeNode(Pass& pass) {
    // Growing the patch by the sweep's radius lets the moving sphere be tested as a plain line.
    const float r = w * pass.k + pass.sweep_radius;
    const Vector o = NodeCentre(*pass.mat, x, y, z) - pass.sweep.o;
    const Vector& dv = pass.sweep.d;
    const float a = dv.Dot(dv);
    // A sweep that does not move gathers nothing, and the divisions by a below need it non-zero.
    if (a == 0.0f) return;
    const float b = 2.0f * o.Dot(dv);
    const float q = o.Dot(o) - r * r;
    // Negative when the line passes farther than r from the centre. For o = (0, 5, 10), dv = (0,
    // 0, 10) and r = 4: a = 100, b = 200, q = 109, so disc = 40000 - 43600 = -3600, a miss.
    const float disc = b * b - 4.0f * a * q;
    if (disc < 0.0f) return;
    const float root = std::sqrt(disc);
    const float t = std::min((root - b) / (2.0f * a), (-b - root) / (2.0f * a));
    if (t > 1.0f) return;
    if (mesh && near2 < 1e-7f) {
        if (is_block) {
            for (const Surface* s : mesh->surf_list) {
                const int nv = std::min<int>(s->no_verts, int(s->vert_coords.size() / 3));
                for (int i = 0; i < nv; ++i) {
                    const float* v = &s->vert_coords[size_t(i) * 3];
                    // Mirroring z turns the triangles inside out, which is why their corners are
                    // added in reverse order below.
                    AddInfoVertex(*pass.info, v[0] * w + x, v[1] * h + y, -v[2] * d + z);
                }
                const int nt = std::min<int>(s->no_tris, int(s->tris.size() / 3));
                for (int i = 0; i < nt; ++i) {
                    const uint16_t* c = &s->tris[size_t(i) * 3];
                    AddInfoTriangle(*pass.info, i, pass.vertices + c[2], pass.vertices + c[1],
                                    pass.vertices + c[0], 0);
                }
                // Surface indices start at 0, so the running count offsets them: after a surface
                // of 8 vertices, the next one's index 0 becomes 8. It must grow only after the
                // triangles are added, and it carries over between nodes.
                pass.vertices += nv;
            }
        } else {
            mesh->hide = 0;
            pass.col_meshes->push_back(mesh);
        }
    }
    if (child[0])
        for (OcTreeChild* c : child) c->GatherOcTreeNode(pass);
}

OcTreeChild* OcTreeChild::CopyOcTreeNode() const {
    // The copy first holds the source's child pointers; the loop replaces each with a copy of its
    // own.
    OcTreeChild* c = new OcTreeChild(*this);
    if (!is_block) c->mesh = nullptr;
    for (int i = 0; i < 8; ++i) c->child[i] = child[i] ? child[i]->CopyOcTreeNode() : nullptr;
    return c;
}

void OcTreeChild::FreeOcTreeNode() {
    for (OcTreeChild*& c : child) {
        if (!c) continue;
        c->FreeOcTreeNode();
        delete c;
        c = nullptr;
    }
}

void OcTreeChild::ForgetMesh(const Mesh* m) {
    if (mesh == m) mesh = nullptr;
    // The whole tree is searched because one mesh may be placed in several nodes.
    for (OcTreeChild* c : child)
        if (c) c->ForgetMesh(m);
}

OcTree* OcTree::CreateOcTree(float w, float h, float d, Entity* parent) {
    OcTree* t = new OcTree();
    t->AddParent(parent);
    t->ResetColTree();
    t->Register();
    t->root_node.w = w, t->root_node.h = h, t->root_node.d = d;
    return t;
}

void OcTree::OctreeMesh(Mesh* mesh, int level, float X, float Y, float Z, float Near, float Far) {
    if (HasAncestor(mesh)) return;
    if (mesh) {
        // This happens before the box test, so a point outside the root box still leaves the mesh
        // hidden under the octree, in no node.
        mesh->EntityParent(this, 1);
        mesh->HideEntity();
    }
    root_node.InsertOcTreeNode(mesh, level, X, Y, Z, Near, Far, 0);
}

void OcTree::OctreeBlock(Mesh* mesh, int level, float X, float Y, float Z, float Near, float Far) {
    if (HasAncestor(mesh)) return;
    root_node.InsertOcTreeNode(mesh, level, X, Y, Z, Near, Far, 1);
}

// Ratio of the bounding sphere's radius to w. Every level halves all three extents, so one factor
// serves all nodes: extents 8, 4, 8 at scale 1 give sqrt(192) / 8 = 1.73, and a node with w = 4
// gets radius 6.93.
float OcTree::RadiusFactor() const {
    const float s = std::max({sx, sy, sz});
    const float m = std::max({root_node.w, root_node.h, root_node.d});
    return root_node.w != 0.0f ? std::sqrt(3.0f * (m * s) * (m * s)) / root_node.w : 0.0f;
}

void OcTree::DestroyTempMeshes() {
    for (Mesh* m : temp_meshes) delete m; // never listed anywhere; the surfaces are counted
    temp_meshes.clear();
}

void OcTree::UpdateTerrain() {
    DestroyTempMeshes();
    if (!eyepoint) return;
    TFormPoint(eyepoint->EntityX(1), eyepoint->EntityY(1), eyepoint->EntityZ(1), nullptr, this);
    OcTreeChild::Pass pass;
    pass.cam = eyepoint;
    pass.mat = &mat;
    pass.ex = tformed_x, pass.ey = tformed_y, pass.ez = -tformed_z;
    pass.k = RadiusFactor();
    pass.temp_meshes = &temp_meshes;
    root_node.RenderOcTreeNode(pass);
}

void OcTree::TreeCheck(CollisionInfo* info) {
    // Meshes woken by the previous check are hidden again first, so only those near the current
    // sweep stay awake.
    for (Mesh* m : col_meshes) m->hide = 1;
    col_meshes.clear();
    SetColTree(nullptr);
    MeshInfo collected;
    OcTreeChild::Pass pass;
    pass.mat = &mat;
    pass.k = RadiusFactor();
    pass.sweep = info ? info->sweep : Line();
    pass.sweep_radius = info ? std::max(info->radius, 0.0f) : 0.0f;
    pass.col_meshes = &col_meshes;
    pass.info = &collected;
    root_node.GatherOcTreeNode(pass);
    SetColTree(CreateColTree(collected));
}

OcTree* OcTree::CopyEntity(Entity* parent_ent) {
    OcTree* t = new OcTree();
    t->CopyEntityBase(this, parent_ent);
    OcTreeChild* root = root_node.CopyOcTreeNode();
    t->root_node = *root;
    // A node has no destructor that frees its children, so this deletes the emptied shell alone.
    delete root; // its children now belong to the copy's root
    t->ResetColTree();
    t->Register();
    return t;
}

void OcTree::FreeEntity() {
    DestroyTempMeshes();
    SetColTree(nullptr);
    root_node.FreeOcTreeNode();
    root_node.mesh = nullptr;
    col_meshes.clear();
    Unregister();
    Entity::FreeEntity();
    delete this;
}

void OcTree::EntityFreed(Entity* ent) {
    // Only meshes are ever put in the set, which makes the cast below valid; the pointer is then
    // used just for comparison.
    if (node_meshes.erase(ent) == 0) return;
    const Mesh* gone = static_cast<const Mesh*>(ent);
    for (Terrain* t : terrain_list) {
        OcTree* o = dynamic_cast<OcTree*>(t);
        if (!o) continue;
        o->root_node.ForgetMesh(gone);
        // Otherwise the next TreeCheck would write hide through a dangling pointer.
        std::erase(o->col_meshes, gone);
    }
}

} // namespace lumo
