// Mesh: the entity that carries geometry as a list of surfaces. Its members are defined by purpose:
// mesh.cpp (lifetime, surfaces, bones), mesh_primitives.cpp, mesh_copy.cpp (copies, repeats,
// merging), mesh_ops.cpp (whole-mesh operations), mesh_bounds.cpp (bounds, transparency, the
// collision tree, intersection), mesh_render.cpp (drawing) and loaders/model_readers.cpp (loading).
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/entity.h"
#include "core/scene_heap.h"
#include "math/matrix.h"

namespace lumo {

class Bone;
class Brush;
class Mesh;
class MeshCollider;
class Surface;

// Kept in the scene heap beside the mesh: the render walk reads the list of every drawn mesh.
using SurfaceList = std::vector<Surface*, SceneAllocator<Surface*>>;

// Surfaces are shared by reference count (Surface::Retain/Release): a mesh holds one reference to
// every distinct surface it lists, and a repeat shares its source's surfaces and collision tree,
// so freeing either one never leaves the other with freed memory.
class Mesh : public Entity {
  public:
    int no_surfs = 0;       // -1: the mesh draws surfaces it does not count (a repeat, an MD2 mesh)
    int reset_col_tree = 0; // here, so that surf_list starts a cache line: the render walk reads it
    SurfaceList surf_list;
    SurfaceList anim_surf_list;         // animated positions, one per surface in the same order
    std::vector<Bone*> bones;           // not owned (bones are children)
    Matrix mat_sp;                      // used instead of mat by sprites
    MeshCollider* c_col_tree = nullptr; // shared with repeats
    int reset_bounds = 1;
    float min_x = 0, min_y = 0, min_z = 0; // engine coordinates, the mesh's own space
    float max_x = 0, max_y = 0, max_z = 0;
    // Every frame baked by RepeatMesh (N surfaces per frame). The posing of baked frames shows a
    // frame by copying its pointers to the front of anim_surf_list; this list keeps all of them.
    SurfaceList baked_surfs;

    Mesh();
    ~Mesh() override;

    static Mesh* CreateMesh(Entity* parent = nullptr);
    Surface* CreateSurface(const Brush* bru = nullptr);
    // The first bone makes the mesh boned: one animation surface per surface.
    Bone* CreateBone(Entity* parent_ent = nullptr);

    static Mesh* CreateQuad(Entity* parent = nullptr);
    static Mesh* CreatePlane(Entity* parent = nullptr);
    static Mesh* CreateCube(Entity* parent = nullptr);
    // Null unless 3 <= segments <= 100.
    static Mesh* CreateSphere(int segments = 8, Entity* parent = nullptr);
    static Mesh* CreateCylinder(int segments = 8, int solid = 1, Entity* parent = nullptr);
    static Mesh* CreateCone(int segments = 8, int solid = 1, Entity* parent = nullptr);

    // The reader is chosen by the end of the file name from the loaders' table
    // (loaders/model_readers.h), where these two are defined.
    static Mesh* LoadMesh(const std::string& file, Entity* parent = nullptr);
    static Mesh* LoadAnimMesh(const std::string& file, Entity* parent = nullptr);

    Mesh* CopyMesh(Entity* parent = nullptr);
    Mesh* RepeatMesh(Entity* parent = nullptr);
    // Merges this mesh and its descendants, each in world space, into mesh (a new bare mesh when
    // null). The sources keep their transformed vertices.
    Mesh* CollapseAnimMesh(Mesh* mesh = nullptr);
    void CollapseChildren(Entity* ent, Mesh* mesh);
    // Appends every bone below ent, depth first, pre-order.
    static void CopyBonesList(Entity* ent, std::vector<Bone*>& bone_list);

    Entity* CopyEntity(Entity* parent) override;
    void FreeEntity() override;
    void Update() override {}
    void Render() override;
    // Draws the mesh's geometry for the stencil shadow pass, with no material.
    void UpdateShadow();

    int CountSurfaces() const { return no_surfs; }
    Surface* GetSurface(int surf_no) const; // 1-based; null out of range
    float MeshWidth();
    float MeshHeight();
    float MeshDepth();
    int MeshesIntersect(Mesh* mesh2);
    // The boolean operation with this mesh as the first operand (see MeshCSG).
    Mesh* MeshCSG(Mesh* mesh2, int method_no);

    // Whole-mesh operations walk the counted surfaces, so they leave a repeat alone.
    void AddMesh(Mesh* mesh2);
    void FlipMesh();
    void PaintMesh(const Brush* bru);
    void MeshColor(float r, float g, float b, float a);
    void MeshRed(float r);
    void MeshGreen(float g);
    void MeshBlue(float b);
    void MeshAlpha(float a);
    void FitMesh(float x, float y, float z, float width, float height, float depth, int uniform = 0);
    void ScaleMesh(float sx, float sy, float sz);
    void RotateMesh(float pitch, float yaw, float roll);
    void PositionMesh(float px, float py, float pz);
    void TransformMesh(const Matrix& mat);
    void UpdateNormals();
    // Out-of-range vertex numbers are ignored; an out-of-range surface number means the last one.
    void SkinMesh(int surf_no_get, int vid, int bone1, float weight1, int bone2, float weight2, int bone3,
                  float weight3, int bone4, float weight4);

    void GetBounds();
    int Alpha();
    void TreeCheck();

  private:
    std::shared_ptr<MeshCollider> col_tree; // owns c_col_tree together with the repeats

    // The surfaces whole-mesh operations act on: the first no_surfs of surf_list.
    int CountedSurfaces() const;
    void SetColTree(std::shared_ptr<MeshCollider> tree);
    // Every distinct surface of the three lists: one reference each.
    std::unordered_set<Surface*> HeldSurfaces() const;
    void ReleaseSurfaces();
};

} // namespace lumo
