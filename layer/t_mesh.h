// TMesh: the handle of an engine mesh, with mirrors of its surface, animation-surface and bone
// lists, bound before the entity part.
#pragma once

#include <string>

#include "layer/orvex.h"
#include "layer/t_entity.h"

namespace lumo {

class Mesh;
class TBone;
class TBrush;
class TSurface;

class TMesh : public TEntity {
  public:
    // Points into the engine mesh and is null until InitFields binds it; ListPushBack increments
    // the engine's count through it.
    int* no_surfs = nullptr;
    TList<TSurface> surf_list;
    TList<TSurface> anim_surf_list;
    TList<TBone> bones;
    // This mesh's handle for its matrix, retired along with the mesh's own parts in FreeOwnParts.
    Ref<TMatrix> mat_sp;
    int* reset_col_tree = nullptr;
    int* reset_bounds = nullptr;
    float *min_x = nullptr, *min_y = nullptr, *min_z = nullptr;
    float *max_x = nullptr, *max_y = nullptr, *max_z = nullptr;
    // One cursor per mirror, holding the size of the engine list when it was last followed. It can
    // exceed the mirror's length when the engine lists an element twice.
    int surf_list_id = 0, anim_surf_list_id = 0, bones_id = 0;

    // Out of line, so that subtypes need not see TSurface and TBone to be destroyed.
    ~TMesh() override;

    static Ref<TMesh> CreateObject(Entity* inst);
    // A bone of this mesh under parent_ent; the mirrors are not extended.
    Ref<TBone> CreateBone(const Ref<TEntity>& parent_ent = nullptr);
    // A square grid of divisions x divisions cells, 50000 across, in the x-z plane. 0 or fewer
    // divisions give one empty surface; more than 255 are taken as 255, so that the corners fit
    // the 16-bit indices.
    static Ref<TMesh> CreatePlane(int divisions = 1, const Ref<TEntity>& parent_ent = nullptr);
    static Ref<TMesh> CreateQuad(const Ref<TEntity>& parent_ent = nullptr);
    static Ref<TMesh> MeshCSG(const Ref<TMesh>& m1, const Ref<TMesh>& m2, int method_no = 1);
    int MeshesIntersect(const Ref<TMesh>& mesh2);
    Ref<TMesh> RepeatMesh(const Ref<TEntity>& parent_ent = nullptr);
    void SkinMesh(int surf_no_get, int vid, int bone1, float weight1 = 1, int bone2 = 0, float weight2 = 0,
                  int bone3 = 0, float weight3 = 0, int bone4 = 0, float weight4 = 0);
    static Ref<TMesh> CreateMesh(const Ref<TEntity>& parent_ent = nullptr);
    static Ref<TMesh> LoadMesh(const std::string& file, const Ref<TEntity>& parent_ent = nullptr);
    static Ref<TMesh> LoadAnimMesh(const std::string& file, const Ref<TEntity>& parent_ent = nullptr);
    static Ref<TMesh> CreateCube(const Ref<TEntity>& parent_ent = nullptr);
    static Ref<TMesh> CreateSphere(int segments = 8, const Ref<TEntity>& parent_ent = nullptr);
    static Ref<TMesh> CreateCylinder(int segments = 8, int solid = 1,
                                     const Ref<TEntity>& parent_ent = nullptr);
    static Ref<TMesh> CreateCone(int segments = 8, int solid = 1, const Ref<TEntity>& parent_ent = nullptr);
    Ref<TMesh> CopyMesh(const Ref<TEntity>& parent_ent = nullptr);
    // Adds the receiver's surfaces to mesh2.
    void AddMesh(const Ref<TMesh>& mesh2);
    void FlipMesh();
    // Paints every surface and re-binds the mirrored surfaces' brush handles.
    void PaintMesh(const Ref<TBrush>& bru);
    void FitMesh(float x, float y, float z, float width, float height, float depth, int uniform = 0);
    void ScaleMesh(float sx, float sy, float sz);
    void RotateMesh(float pitch, float yaw, float roll);
    void PositionMesh(float px, float py, float pz);
    void UpdateNormals();
    // A new surface; the surface mirror is not extended.
    Ref<TSurface> CreateSurface(const Ref<TBrush>& brush = nullptr);
    float MeshWidth();
    float MeshHeight();
    float MeshDepth();
    int CountSurfaces();
    // The registered handle of surface surf_no (from 1), null when it has none.
    Ref<TSurface> GetSurface(int surf_no);
    // The first mirrored surface whose brush equals brush.
    Ref<TSurface> FindSurface(const Ref<TBrush>& brush);
    // Sums over the engine's surfaces, with or without handles.
    int CountVertices();
    int CountTriangles();
    static void CopyBonesList(const Ref<TEntity>& ent);
    Ref<TMesh> CollapseAnimMesh(const Ref<TMesh>& mesh = nullptr);
    Ref<TMesh> CollapseChildren(const Ref<TEntity>& ent0, const Ref<TMesh>& mesh);
    void TransformMesh(const Ref<TMatrix>& mat);
    void GetBounds();
    int Alpha();
    void MeshColor(float r, float g, float b, float a);
    void MeshRed(float r);
    void MeshGreen(float g);
    void MeshBlue(float b);
    void MeshAlpha(float a);
    void TreeCheck();
    void Render();
    void UpdateShadow();

    // Every mesh handle's mirror cursors set to its engine lists' lengths (after a surface left them).
    static void SyncMirrorCursors();

    void InitFields() override;
    void UnbindFields() override;
    void AddList(TListBase& list) override;
    void CopyList(TListBase& list) override;
    void ListPushBack(TListBase& list, const Ref<THandle>& value) override;

    Ref<TEntity> CreateOwnType(Entity* inst) override { return CreateObject(inst); }
    // Nothing: the engine mesh's own update does nothing either.
    int Update() override { return 0; }

  protected:
    // A mesh handle of the receiver's own type for a new engine mesh, or the registered one.
    Ref<TMesh> OwnTypeOrRegistered(Mesh* mesh);
    void FreeOwnParts() override;
    void ClearOwnMirrors() override;
    // The engine mesh.
    Mesh* MeshInst() const;

  private:
    [[no_unique_address]] HandleLog<"TMesh"> handle_log_;
};

} // namespace lumo
