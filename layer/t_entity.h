// TEntity: the handle of an engine entity and the base of every entity handle type. It binds the
// entity's fields by address, mirrors the entity into the layer's lists and its children into its
// own child mirror, and drops all of that when the entity is freed.
#pragma once

#include <string>
#include <vector>

#include "layer/bound_field.h"
#include "layer/layer_state.h"
#include "layer/orvex.h"
#include "layer/ref.h"
#include "layer/t_handle.h"
#include "layer/t_list.h"

namespace lumo {

class Entity;
class TBrush;
class TMatrix;
class TSurface;
class TTexture;

class TEntity : public THandle {
  public:
    TList<TEntity> child_list;
    Ref<TEntity> parent;
    Ref<TMatrix> mat, rotmat;
    float *px = nullptr, *py = nullptr, *pz = nullptr;
    float *sx = nullptr, *sy = nullptr, *sz = nullptr;
    float *rx = nullptr, *ry = nullptr, *rz = nullptr;
    float *qw = nullptr, *qx = nullptr, *qy = nullptr, *qz = nullptr;
    Ref<TBrush> brush;
    int* order = nullptr;
    float* alpha_order = nullptr;
    int* hide = nullptr;
    float* cull_radius = nullptr;
    BoundPtr<const char> name, class_name;
    int *anim = nullptr, *anim_render = nullptr, *anim_mode = nullptr;
    float *anim_time = nullptr, *anim_speed = nullptr;
    int *anim_seq = nullptr, *anim_trans = nullptr, *anim_dir = nullptr;
    BoundPtr<int> anim_seqs_first, anim_seqs_last;
    int *no_seqs = nullptr, *anim_update = nullptr, *anim_list = nullptr;
    int* collision_type = nullptr;
    float *radius_x = nullptr, *radius_y = nullptr;
    float *box_x = nullptr, *box_y = nullptr, *box_z = nullptr;
    float *box_w = nullptr, *box_h = nullptr, *box_d = nullptr;
    int* no_collisions = nullptr;
    float *old_x = nullptr, *old_y = nullptr, *old_z = nullptr;
    float *old_pitch = nullptr, *old_yaw = nullptr, *old_roll = nullptr;
    float *new_x = nullptr, *new_y = nullptr, *new_z = nullptr;
    int* new_no = nullptr;
    Ref<TMatrix> old_mat;
    int* dynamic = nullptr;
    float *dynamic_x = nullptr, *dynamic_y = nullptr, *dynamic_z = nullptr;
    float *dynamic_yaw = nullptr, *dynamic_pitch = nullptr, *dynamic_roll = nullptr;
    int *pick_mode = nullptr, *obscurer = nullptr;
    Entity* instance = nullptr;
    int child_list_id = 0;

    // The last TForm result (bound by InitGlobals).
    inline static float *tformed_x = nullptr, *tformed_y = nullptr, *tformed_z = nullptr;

    TEntity() { child_list.owner = this; }
    ~TEntity() override;

    // Registry functions of every entity type.
    static Ref<TEntity> GetObject(const Entity* inst);
    // 0 for a null handle and for one whose engine entity is gone.
    static Entity* GetInstance(const Ref<TEntity>& obj);
    static void FreeObject(const Entity* inst);
    static void InitGlobals();

    // Binding (each subtype runs its own version, which runs these).
    virtual void InitFields();
    // Mirrors this handle into list (entity_list or animate_list here; subtypes add their own).
    virtual void AddList_(TListBase& list);
    // Rebuilds entity_list or animate_list.
    static void CopyList_(TListBase& list);
    // Child mirrors: appends the newest engine child of this entity (list is child_list), or this
    // handle to the root's mirror when the entity is top-level (list is the root's child_list).
    virtual void AddList(TListBase& list);
    // Rebuilds this entity's child mirror and settles pending_child_list.
    virtual void CopyList(TListBase& list);
    // Moves value's entity to the end of this entity's engine child list and mirrors it.
    virtual void ListPushBack(TListBase& list, const Ref<THandle>& value);

    // A new handle of this handle's own type, registered and bound for inst (null for 0): what
    // copies and other handle-making methods use, so that a copy keeps its source's type.
    virtual Ref<TEntity> CreateOwnType(Entity* inst) = 0;
    // The engine copy of this entity under parent_ent, with a handle of this handle's type.
    virtual Ref<TEntity> CopyEntity(const Ref<TEntity>& parent_ent = nullptr);
    virtual int Update() = 0;

    // Drops the handle and its mirrors, then frees the engine entity and its subtree.
    virtual void FreeEntity();
    // Drops this handle and those of its descendants from every registry and mirror.
    void FreeEntityList();

    void Retire() override;
    void UnbindFields() override;

    // Transform. The layer's pitch is the engine's negated (RotateEntity, TurnEntity, EntityPitch,
    // DeltaPitch); yaw, roll and every other angle pass unchanged.
    void PositionEntity(float x, float y, float z, int glob = 0);
    void MoveEntity(float x, float y, float z);
    void TranslateEntity(float x, float y, float z, int glob = 0);
    void ScaleEntity(float x, float y, float z, int glob = 0);
    void RotateEntity(float x, float y, float z, int glob = 0);
    void TurnEntity(float x, float y, float z, int glob = 0);
    void PointEntity(const Ref<TEntity>& target_ent, float roll = 0);
    void AlignToVector(float x, float y, float z, int axis, float rate = 1);
    float EntityX(int glob = 0);
    float EntityY(int glob = 0);
    float EntityZ(int glob = 0);
    float EntityPitch(int glob = 0);
    float EntityYaw(int glob = 0);
    float EntityRoll(int glob = 0);
    float EntityScaleX(int glob = 0);
    float EntityScaleY(int glob = 0);
    float EntityScaleZ(int glob = 0);
    float EntityDistance(const Ref<TEntity>& ent2);
    float EntityDistanceSquared(const Ref<TEntity>& ent2);
    float DeltaYaw(const Ref<TEntity>& ent2);
    float DeltaPitch(const Ref<TEntity>& ent2);
    // Entry (row, col) of the world matrix, row 3 the translation; 0 outside rows and columns
    // 0..3 and on a retired handle.
    float GetMatElement(int row, int col);
    static void TFormPoint(float x, float y, float z, const Ref<TEntity>& src_ent,
                           const Ref<TEntity>& dest_ent);
    static void TFormVector(float x, float y, float z, const Ref<TEntity>& src_ent,
                            const Ref<TEntity>& dest_ent);
    static void TFormNormal(float x, float y, float z, const Ref<TEntity>& src_ent,
                            const Ref<TEntity>& dest_ent);
    static float TFormedX();
    static float TFormedY();
    static float TFormedZ();
    void UpdateMat(unsigned char load_identity = 0);
    static void UpdateChildren(const Ref<TEntity>& ent_p);
    void MQ_Update();
    void MQ_GetInvMatrix(const Ref<TMatrix>& mat0);
    void MQ_GetMatrix(const Ref<TMatrix>& mat3);
    void MQ_GetScaleXYZ(float& width, float& height, float& depth);
    void MQ_Turn(float ang, float vx, float vy, float vz, int glob = 0);

    // Animation.
    int AddAnimSeq(int length);
    void SetAnimKey(float frame, int pos_key = 1, int rot_key = 1, int scale_key = 1);
    int LoadAnimSeq(const std::string& file);
    int ExtractAnimSeq(int first_frame, int last_frame, int seq = 0);
    void Animate(int Mode = 1, float speed = 1, int seq = 0, int trans = 0);
    // A time of exactly 0 does nothing.
    void SetAnimTime(float time, int seq = 0);
    int AnimSeq();
    int AnimLength();
    float AnimTime();
    int Animating();

    // Appearance and naming. EntityTexture and PaintEntity bind the brush handles again, so that
    // their texture slots show the engine's new textures.
    void EntityColor(float red, float green, float blue);
    void EntityAlpha(float alpha);
    void EntityShininess(float shine);
    void EntityTexture(const Ref<TTexture>& tex, int frame = 0, int index = 0);
    void EntityBlend(int blend);
    void EntityFX(int fx);
    void PaintEntity(const Ref<TBrush>& bru);
    Ref<TBrush> GetEntityBrush();
    void EntityOrder(int order);
    // A camera shown becomes the camera in use.
    void ShowEntity();
    void HideEntity();
    int Hidden();
    void MeshCullRadius(float radius);
    void NameEntity(const std::string& name);
    std::string EntityName();
    std::string EntityClass();

    // Hierarchy. EntityParent changes the engine only: parent keeps the handle of the binding and
    // GetParent asks the engine.
    void EntityParent(const Ref<TEntity>& parent_ent, int glob = 1);
    Ref<TEntity> GetParent();
    void AddParent(const Ref<TEntity>& parent_ent);
    int CountChildren();
    Ref<TEntity> GetChild(int child_no);
    Ref<TEntity> FindChild(const std::string& child_name);
    static int CountAllChildren(const Ref<TEntity>& ent, int no_children = 0);
    // The handle of a descendant the engine made without one (a loaded model's part) is made here.
    Ref<TEntity> GetChildFromAll(int child_no, int& no_children, const Ref<TEntity>& ent = nullptr);
    // Appends the ancestors' handles, nearest first, up to the first one without a handle.
    void ListParents(TList<TEntity>& list);

    // Collision and picking.
    void EntityRadius(float radius_x, float radius_y = 0);
    void EntityBox(float x, float y, float z, float w, float h, float d);
    void EntityType(int type_no, int recursive = 0);
    int GetEntityType();
    void ResetEntity();
    void EntityPickMode(int pick_mode_no, int obscurer_no = 1);
    Ref<TEntity> EntityCollided(int type_no);
    int CountCollisions();
    float CollisionX(int index);
    float CollisionY(int index);
    float CollisionZ(int index);
    float CollisionNX(int index);
    float CollisionNY(int index);
    float CollisionNZ(int index);
    float CollisionTime(int index);
    Ref<TEntity> CollisionEntity(int index);
    // Look-up only: a surface without a handle gives null.
    Ref<TSurface> CollisionSurface(int index);
    int CollisionTriangle(int index);
    Ref<TEntity> EntityPick(float Range);
    // This entity takes no part in the next two.
    Ref<TEntity> LinePick(float x, float y, float z, float dx, float dy, float dz, float radius = 0);
    int EntityVisible(const Ref<TEntity>& src_ent, const Ref<TEntity>& dest_ent);

  protected:
    // Binds this handle's brush again, and that of every handle in its child mirror.
    void RebindBrushes(bool children);
    // Registers h under inst in entity_map (retiring a handle there before), sets instance and
    // runs h's InitFields. Null for 0.
    template <class T> static Ref<T> Bind(Entity* inst, Ref<T> h);
    // What a subtype drops besides the entity part: its own mirror entries and part handles.
    virtual void FreeOwnParts() {}
    // The subtype's own mirrors emptied (the handle is retired).
    virtual void ClearOwnMirrors() {}
    // The handle of an engine copy of this entity (null for none): of this handle's type, with the
    // pick step.
    Ref<TEntity> AdoptCopy(Entity* copy);
    void AfterCopy(const Ref<TEntity>& copy);
    // The child mirror rebuilt from the engine; notes this handle as pending when a child lacks one.
    void RebuildChildMirror();
    static void SettlePending();
    bool Live() const { return exists != 0 && instance != nullptr; }
    // The engine address while the handle is live, else null: methods pass it to the flat
    // functions, whose null rule then covers retired handles. Only methods that read bound
    // pointers themselves test Live().
    Entity* LiveInstance() const { return Live() ? instance : nullptr; }
    // The handles whose child mirrors hold this one.
    std::vector<TEntity*> MirroringParents() const;
    // child_list_id from the engine's child count.
    void SyncChildCursor();

  private:
    bool retiring_ = false;

  private:
    [[no_unique_address]] HandleLog<"TEntity"> handle_log_;
};

void RegisterEntityHandle(Entity* inst, const Ref<THandle>& h);

template <class T> Ref<T> TEntity::Bind(Entity* inst, Ref<T> h) {
    if (!inst) return nullptr;
    RegisterEntityHandle(inst, h);
    h->instance = inst;
    h->InitFields();
    // The command that made the object may have made others (a copy's subtree, a loaded model).
    SyncCursors();
    return h;
}

} // namespace lumo
