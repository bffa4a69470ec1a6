// Flat commands of meshes, surfaces, sprites and bones.
#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "core/bone.h"
#include "core/brush.h"
#include "core/entity.h"
#include "core/mesh.h"
#include "core/mesh_csg.h"
#include "core/sprite.h"
#include "core/surface.h"
#include "flat/flat.h"
#include "flat/flat_util.h"

namespace lumo::flat {

using detail::Flag;

// ---- Creation and loading ----

Mesh* CreateMesh(Entity* parent) { return Mesh::CreateMesh(parent); }
// The creators are called on the class and need no existing object. The parent is not tested, so
// null is passed to the engine.
Mesh* CreateCube(Entity* parent) { return Mesh::CreateCube(parent); }
Mesh* CreateQuad(Entity* parent) { return Mesh::CreateQuad(parent); }
// The engine's plane has no divisions; the handle layer builds its own grid.
Mesh* CreatePlane(int, Entity* parent) { return Mesh::CreatePlane(parent); }
Mesh* CreateSphere(int segments, Entity* parent) { return Mesh::CreateSphere(segments, parent); }
Mesh* CreateCylinder(int segments, int solid, Entity* parent) {
    return Mesh::CreateCylinder(segments, Flag(solid), parent);
}
Mesh* CreateCone(int segments, int solid, Entity* parent) {
    return Mesh::CreateCone(segments, Flag(solid), parent);
}
// A model's textures need the context: before Graphics3D a load is refused as a whole, as a texture
// load is, instead of giving a model without them.
Mesh* LoadMesh(const char* file, Entity* parent) {
    // A null file name is refused first and quietly, without asking BeforeGraphics3D. That call
    // gets the command's name, and the mesh is loaded only when it returns false.
    return file && !BeforeGraphics3D("LoadMesh") ? Mesh::LoadMesh(file, parent) : nullptr;
}
Mesh* LoadAnimMesh(const char* file, Entity* parent) {
    return file && !BeforeGraphics3D("LoadAnimMesh") ? Mesh::LoadAnimMesh(file, parent) : nullptr;
}
Mesh* CopyMesh(Mesh* mesh, Entity* parent) { return mesh ? mesh->CopyMesh(parent) : nullptr; }
Mesh* RepeatMesh(Mesh* mesh, Entity* parent) { return mesh ? mesh->RepeatMesh(parent) : nullptr; }
// The lumo:: prefix is needed: inside this namespace the bare name would find this very function,
// which would then call itself without end. Neither mesh is tested before the call.
Mesh* MeshCSG(Mesh* m1, Mesh* m2, int method_no) { return lumo::MeshCSG(m1, m2, method_no); }
Surface* CreateSurface(Mesh* mesh, Brush* brush) { return mesh ? mesh->CreateSurface(brush) : nullptr; }
Bone* CreateBone(Mesh* mesh, Entity* parent_ent) { return mesh ? mesh->CreateBone(parent_ent) : nullptr; }

// ---- Whole-mesh operations and queries ----

void AddMesh(Mesh* mesh1, Mesh* mesh2) {
    // mesh1 is the mesh the member is called on and mesh2 its argument, so the order matters; both
    // must be there.
    if (mesh1 && mesh2) mesh1->AddMesh(mesh2);
}
void FlipMesh(Mesh* mesh) {
    if (mesh) mesh->FlipMesh();
}
void PaintMesh(Mesh* mesh, Brush* brush) {
    if (mesh) mesh->PaintMesh(brush);
}
void FitMesh(Mesh* mesh, float x, float y, float z, float width, float height, float depth, int uniform) {
    if (mesh) mesh->FitMesh(x, y, z, width, height, depth, Flag(uniform));
}
void ScaleMesh(Mesh* mesh, float sx, float sy, float sz) {
    if (mesh) mesh->ScaleMesh(sx, sy, sz);
}
void RotateMesh(Mesh* mesh, float pitch, float yaw, float roll) {
    if (mesh) mesh->RotateMesh(pitch, yaw, roll);
}
void PositionMesh(Mesh* mesh, float px, float py, float pz) {
    if (mesh) mesh->PositionMesh(px, py, pz);
}
void UpdateNormals(Mesh* mesh) {
    if (mesh) mesh->UpdateNormals();
}
void SkinMesh(Mesh* mesh, int surf_no_get, int vid, int bone1, float weight1, int bone2, float weight2,
              int bone3, float weight3, int bone4, float weight4) {
    // The four bone and weight pairs are always all passed, and neither the bone numbers nor the
    // sum of the weights is checked here.
    if (mesh)
        mesh->SkinMesh(surf_no_get, vid, bone1, weight1, bone2, weight2, bone3, weight3, bone4, weight4);
}
int CountSurfaces(Mesh* mesh) { return mesh ? mesh->CountSurfaces() : 0; }
Surface* GetSurface(Mesh* mesh, int surf_no) { return mesh ? mesh->GetSurface(surf_no) : nullptr; }
Surface* FindSurface(Mesh*, Brush*) { return nullptr; }
float MeshWidth(Mesh* mesh) { return mesh ? mesh->MeshWidth() : 0.0f; }
float MeshHeight(Mesh* mesh) { return mesh ? mesh->MeshHeight() : 0.0f; }
float MeshDepth(Mesh* mesh) { return mesh ? mesh->MeshDepth() : 0.0f; }
// A missing mesh counts as no intersection.
int MeshesIntersect(Mesh* mesh1, Mesh* mesh2) { return mesh1 && mesh2 ? mesh1->MeshesIntersect(mesh2) : 0; }

// ---- Surfaces ----

namespace {

// Takes surf out of mesh's lists (with the animation surface paired with it in the surface list)
// and lets go of the mesh's one reference to each that the mesh no longer lists.
void DetachSurface(Mesh& mesh, Surface* surf) {
    // The lambda refers to the mesh's live lists, so its answer changes as entries are erased
    // below. It is asked once before the changes and again after them, to learn whether a
    // reference must be given up.
    const auto holds = [&mesh](Surface* s) {
        for (const SurfaceList* list : {&mesh.surf_list, &mesh.anim_surf_list, &mesh.baked_surfs})
            if (std::find(list->begin(), list->end(), s) != list->end()) return true;
        return false;
    };
    // FreeSurface calls this for each mesh in the entity list. One that doesn't list the surface
    // has no reference to it, and without this return it would reach the last line and release one
    // it never had.
    if (!holds(surf)) return;
    Surface* paired = nullptr;
    const auto at = std::find(mesh.surf_list.begin(), mesh.surf_list.end(), surf);
    if (at != mesh.surf_list.end()) {
        // The index is taken before the erase, which invalidates the iterator, and is needed again
        // for the animation list. no_surfs drops only if the entry lay inside the counted range:
        // with a count of 3, removing index 1 leaves 2, while removing index 3 leaves it at 3. A
        // negative count is left alone.
        const size_t i = size_t(at - mesh.surf_list.begin());
        const bool counted = mesh.no_surfs >= 0 && int(i) < mesh.no_surfs;
        mesh.surf_list.erase(at);
        if (counted) --mesh.no_surfs;
        // The two lists are matched by position, so the same index must go from both. From A, B, C
        // and a, b, c, removing B leaves A, C and a, c; without this, C would be paired with b.
        // The animation list may be shorter, hence the test.
        if (i < mesh.anim_surf_list.size()) {
            paired = mesh.anim_surf_list[i];
            mesh.anim_surf_list.erase(mesh.anim_surf_list.begin() + std::ptrdiff_t(i));
        }
    }
    // Listed as an animation surface only (or as well): it goes from there too.
    std::erase(mesh.anim_surf_list, surf);
    // The mesh has lost geometry, so its bounds and collision tree are marked to be worked out
    // again.
    mesh.reset_bounds = 1;
    mesh.reset_col_tree = 1;
    // Each surface is released at most once per mesh, however many lists it was in. A surface
    // paired with itself is left to the next line, so it isn't released twice. One still listed,
    // for example in baked_surfs, which is not erased from here, keeps its reference.
    if (paired && paired != surf && !holds(paired)) Surface::Release(paired);
    if (!holds(surf)) Surface::Release(surf);
}

} // namespace

namespace detail {

namespace {
// The set is a local static, built on first use. It stores bare addresses and adds no reference of
// its own.
std::unordered_set<Surface*>& HeldCopies() {
    static std::unordered_set<Surface*> copies;
    return copies;
}
} // namespace

// Being a set, it holds a surface once, even if it is recorded twice.
void HoldCopy(Surface* surf) { HeldCopies().insert(surf); }
// erase returns how many entries went, 0 or 1, so this is true once for a held copy and false from
// then on. That keeps the copy's own reference from being released a second time. Only the address
// is compared; the surface is not read.
bool DropCopy(Surface* surf) { return HeldCopies().erase(surf) > 0; }

} // namespace detail

// The VBO is freed first, while the surface surely still exists, since any of the releases after
// it may be the last. The loop runs over a vector made from the entity list, and entities that are
// not meshes are skipped by the cast. After the call the caller must treat its pointer as dead,
// even if another holder keeps the surface alive.
void FreeSurface(Surface* surf) {
    if (!surf) return;
    surf->FreeVBO();
    // A listing mesh would draw the surface and free it again: every mesh lets go of it first,
    // then a copy's own reference goes, and the last reference deletes it. Other holders (a
    // shader, a batch) keep theirs.
    for (Entity* ent : Entity::entity_list.to_vector())
        if (Mesh* mesh = dynamic_cast<Mesh*>(ent)) DetachSurface(*mesh, surf);
    // A held copy that was also added to meshes stays alive through the loop thanks to this
    // reference. For a surface not made by SurfaceCopy_, DropCopy is false and nothing more is
    // released.
    if (detail::DropCopy(surf)) Surface::Release(surf);
}

void ClearSurface(Surface* surf, int clear_verts, int clear_tris) {
    if (surf) surf->ClearSurface(Flag(clear_verts), Flag(clear_tris));
}
int AddVertex(Surface* surf, float x, float y, float z, float u, float v, float w) {
    // The 0 for a null surface is an int like any other result of AddVertex, so callers can't use
    // it as an error mark.
    return surf ? surf->AddVertex(x, y, z, u, v, w) : 0;
}
// Indices are 16-bit in the triangle arrays.
int AddTriangle(Surface* surf, int v0, int v1, int v2) {
    // The casts keep the low 16 bits: 65535 stays as it is, 65536 becomes 0 and -1 becomes 65535.
    // Callers must keep vertex numbers within 0 to 65535.
    return surf ? surf->AddTriangle(uint16_t(v0), uint16_t(v1), uint16_t(v2)) : 0;
}
int CountVertices(Surface* surf) { return surf ? surf->CountVertices() : 0; }
int CountTriangles(Surface* surf) { return surf ? surf->CountTriangles() : 0; }
int TriangleVertex(Surface* surf, int tri_no, int corner) {
    return surf ? surf->TriangleVertex(tri_no, corner) : 0;
}
void VertexCoords(Surface* surf, int vid, float x, float y, float z) {
    if (surf) surf->VertexCoords(vid, x, y, z);
}
void VertexNormal(Surface* surf, int vid, float nx, float ny, float nz) {
    if (surf) surf->VertexNormal(vid, nx, ny, nz);
}
void VertexColor(Surface* surf, int vid, float r, float g, float b, float a) {
    if (surf) surf->VertexColor(vid, r, g, b, a);
}
void VertexTexCoords(Surface* surf, int vid, float u, float v, float w, int coord_set) {
    if (surf) surf->VertexTexCoords(vid, u, v, w, coord_set);
}
// The vertex getters pass vid on without a range check and give 0.0f when there is no surface.
float VertexX(Surface* surf, int vid) { return surf ? surf->VertexX(vid) : 0.0f; }
float VertexY(Surface* surf, int vid) { return surf ? surf->VertexY(vid) : 0.0f; }
float VertexZ(Surface* surf, int vid) { return surf ? surf->VertexZ(vid) : 0.0f; }
float VertexNX(Surface* surf, int vid) { return surf ? surf->VertexNX(vid) : 0.0f; }
float VertexNY(Surface* surf, int vid) { return surf ? surf->VertexNY(vid) : 0.0f; }
float VertexNZ(Surface* surf, int vid) { return surf ? surf->VertexNZ(vid) : 0.0f; }
float VertexRed(Surface* surf, int vid) { return surf ? surf->VertexRed(vid) : 0.0f; }
float VertexGreen(Surface* surf, int vid) { return surf ? surf->VertexGreen(vid) : 0.0f; }
float VertexBlue(Surface* surf, int vid) { return surf ? surf->VertexBlue(vid) : 0.0f; }
float VertexAlpha(Surface* surf, int vid) { return surf ? surf->VertexAlpha(vid) : 0.0f; }
// coord_set picks which set of texture coordinates is read, and is passed on as given.
float VertexU(Surface* surf, int vid, int coord_set) { return surf ? surf->VertexU(vid, coord_set) : 0.0f; }
float VertexV(Surface* surf, int vid, int coord_set) { return surf ? surf->VertexV(vid, coord_set) : 0.0f; }
float VertexW(Surface* surf, int vid, int coord_set) { return surf ? surf->VertexW(vid, coord_set) : 0.0f; }
void UpdateTexCoords(Surface* surf) {
    if (surf) surf->UpdateTexCoords();
}
Brush* GetSurfaceBrush(Surface* surf) { return surf ? surf->GetSurfaceBrush() : nullptr; }
void PaintSurface(Surface* surf, Brush* brush) {
    // A null brush goes through to the engine; only a null surface is stopped here.
    if (surf) surf->PaintSurface(brush);
}

// ---- Sprites ----

Sprite* CreateSprite(Entity* parent) { return Sprite::CreateSprite(parent); }
Sprite* LoadSprite(const char* tex_file, int tex_flag, Entity* parent) {
    // A null file name gives null without a call to the engine; the flags and the parent are
    // passed on untested.
    return tex_file ? Sprite::LoadSprite(tex_file, tex_flag, parent) : nullptr;
}
void RotateSprite(Sprite* sprite, float ang) {
    if (sprite) sprite->RotateSprite(ang);
}
void ScaleSprite(Sprite* sprite, float s_x, float s_y) {
    if (sprite) sprite->ScaleSprite(s_x, s_y);
}
void HandleSprite(Sprite* sprite, float h_x, float h_y) {
    if (sprite) sprite->HandleSprite(h_x, h_y);
}
void SpriteViewMode(Sprite* sprite, int mode) {
    // The mode is passed on as a plain int with no check of its range, as it is in
    // SpriteRenderMode.
    if (sprite) sprite->SpriteViewMode(mode);
}
void SpriteRenderMode(Sprite* sprite, int mode) {
    if (sprite) sprite->SpriteRenderMode(mode);
}

} // namespace lumo::flat
