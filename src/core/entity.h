// Entity: the base of every scene object. The parent/child tree, the local transform and the
// eagerly kept world matrix, appearance, names, animation state and collision settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/brush.h"
#include "core/collision_impact.h"
#include "core/scene_heap.h"
#include "core/stable_list.h"
#include "math/matrix.h"
#include "math/vector.h"

namespace lumo {

class Camera;
class Entity;
class Surface;
class Texture;

// Where an entity sits in each kind of list it can be in (-1: in none); kept by StableList.
struct ListSlots {
    int entity = -1;  // Entity::entity_list
    int child = -1;   // its parent's child_list (or the root's)
    int animate = -1; // Entity::animate_list
    int type = -1;    // the list of its collision type
    int pick = -1;    // Pick::ent_list
};

template <int ListSlots::*Kind> struct EntitySlot { static int& Pos(Entity* e); };

using EntityList = StableList<Entity, EntitySlot<&ListSlots::entity>>;
using ChildList = StableList<Entity, EntitySlot<&ListSlots::child>>;
using AnimateList = StableList<Entity, EntitySlot<&ListSlots::animate>>;
using TypeList = StableList<Entity, EntitySlot<&ListSlots::type>>;
using PickList = StableList<Entity, EntitySlot<&ListSlots::pick>>;

// Coordinates: engine space is left-handed (z forward); matrices hold GL's frame, so a position
// enters a matrix with z negated. Angles are degrees.
//
// Invariant after every transform command: mat = scale(sx, sy, sz) x rotmat x translate(px, py, -pz)
// x parent->mat, for the entity and its whole subtree. rotmat is kept a pure rotation (the inverse
// transforms rely on it); scale lives in sx, sy, sz only.
//
// Lists are StableLists, so freeing any entity leaves them in O(1). Loops over them that may free
// entities walk by iterator, or by index re-checking the element (see Global::UpdateWorld).
class Entity : public SceneHeapObject {
  public:
    inline static EntityList entity_list; // every live created or copied entity (not the root)
    ChildList child_list;                 // direct children in attach order
    Entity* parent = nullptr;             // null: top-level, listed among the root's children

    Matrix mat;    // world matrix
    Matrix rotmat; // local rotation

    float px = 0, py = 0, pz = 0; // local position in the parent's space (z not negated)
    float sx = 1, sy = 1, sz = 1; // local scale
    float rx = 0, ry = 0, rz = 0; // carried by copies only
    float qw = 1, qx = 0, qy = 0, qz = 0;

    Brush brush; // the entity's own material

    int order = 0;
    float alpha_order = 0;
    int hide = 0;
    float cull_radius = 0;

    std::string name;
    std::string class_name;

    inline static AnimateList animate_list; // entities advanced by the world update
    int anim = 0;
    int anim_render = 0;
    int anim_mode = 0;
    float anim_time = 0;
    float anim_speed = 0;
    int anim_seq = 0;
    int anim_trans = 0;
    int anim_dir = 1;
    std::vector<int> anim_seqs_first{0}; // sequence 0 is the whole range
    std::vector<int> anim_seqs_last{0};
    int no_seqs = 0; // sequences added after sequence 0
    int anim_update = 0;
    int anim_list = 0; // 1 while in animate_list

    int collision_type = 0; // 0 none, 1..99
    float radius_x = 1, radius_y = 1;
    float box_x = -1, box_y = -1, box_z = -1;
    float box_w = 2, box_h = 2, box_d = 2;
    int no_collisions = 0;
    // The last world update's collisions; written through AddCollision and ClearCollisionRecords, so
    // that freeing an entity finds the records that name it without looking at every entity.
    std::vector<CollisionImpact> collision;

    float old_x = 0, old_y = 0, old_z = 0; // world position where the next sweep starts
    float old_pitch = 0, old_yaw = 0, old_roll = 0;
    float new_x = 0, new_y = 0, new_z = 0;
    int new_no = 0;
    Matrix old_mat; // world matrix at the previous render

    int dynamic = 0; // 1: a moving collision destination
    float dynamic_x = 0, dynamic_y = 0, dynamic_z = 0;
    float dynamic_yaw = 0, dynamic_pitch = 0, dynamic_roll = 0;

    int pick_mode = 0; // 0 none, 1 sphere, 2 polygons, 3 box
    int obscurer = 0;

    ListSlots list_slots;

    inline static float tformed_x = 0, tformed_y = 0, tformed_z = 0; // last TForm result

    static constexpr int max_collision_types = 100;

    Entity() = default;
    // Checks that an entity that was linked into the scene went through Entity::FreeEntity.
    // Tells the free observer of the entity and its embedded matrices.
    virtual ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // Virtual slots, in order.
    virtual Entity* CopyEntity(Entity* parent) = 0;
    // Unlinks from every list and frees the subtree. Every override runs it (an override that does
    // not is caught by the destructor's check), then deletes the object.
    virtual void FreeEntity();
    virtual void Update() {}
    virtual void Render() {}

    // Hierarchy.
    void AddParent(Entity* parent_ent);
    // Refused (nothing changes) when new_parent is this entity or one of its descendants.
    void EntityParent(Entity* new_parent, int glob);
    // ent is this entity's parent, or that parent's, and so on up.
    bool HasAncestor(const Entity* ent) const;
    Entity* GetParent() const { return parent; }
    int CountChildren() const { return static_cast<int>(child_list.size()); }
    Entity* GetChild(int n) const; // 1-based
    Entity* FindChild(const std::string& child_name) const;
    int CountAllChildren(int n = 0) const;
    Entity* GetChildFromAll(int n, int& counter, Entity* start = nullptr) const;
    // Gives callback every child of a visible entity in the subtree, hidden or not: every ancestor
    // of what it is given is visible. ahead, when given, is shown the children after each one before
    // callback reaches it (next, count of them), to ask for their memory in time.
    void ForEachVisibleChild(void (*callback)(Entity*, Camera*), Camera* cam,
                             void (*ahead)(Entity* const* next, std::size_t count) = nullptr);

    // Transforms; each leaves the subtree's world matrices current.
    void PositionEntity(float x, float y, float z, int glob = 0);
    void MoveEntity(float x, float y, float z);
    void TranslateEntity(float x, float y, float z, int glob = 0);
    void ScaleEntity(float x, float y, float z, int glob = 0);
    void RotateEntity(float pitch, float yaw, float roll, int glob = 0);
    void TurnEntity(float pitch, float yaw, float roll, int glob = 0);
    void PointEntity(Entity* target, float roll = 0); // a null target changes nothing
    void AlignToVector(float x, float y, float z, int axis, float rate = 1);
    void UpdateMat(int flag = 0);

    // Queries.
    float EntityX(int glob = 0) const;
    float EntityY(int glob = 0) const;
    float EntityZ(int glob = 0) const;
    float EntityPitch(int glob = 0) const;
    float EntityYaw(int glob = 0) const;
    float EntityRoll(int glob = 0) const;
    float EntityScaleX(int glob = 0) const;
    float EntityScaleY(int glob = 0) const;
    float EntityScaleZ(int glob = 0) const;
    // sx, sy, sz times every ancestor's, each axis multiplied from the entity up (EntityScaleX(1)).
    Vector WorldScale() const;
    // A null other or target gives 0.
    float EntityDistanceSquared(const Entity* other) const;
    float EntityDistance(const Entity* other) const;
    float DeltaYaw(const Entity* target) const;
    float DeltaPitch(const Entity* target) const;

    // Between entity spaces; a null entity is world space. Results in tformed_x, _y, _z.
    static void TFormPoint(float x, float y, float z, const Entity* src, const Entity* dst);
    static void TFormVector(float x, float y, float z, const Entity* src, const Entity* dst);
    // A vector that transforms to length 0 gives (0, 0, 0).
    static void TFormNormal(float x, float y, float z, const Entity* src, const Entity* dst);
    // The same conversions for the engine's own use: they leave tformed_x, _y, _z alone, which only
    // the three commands above set.
    static Vector ConvertPoint(float x, float y, float z, const Entity* src, const Entity* dst);
    static Vector ConvertVector(float x, float y, float z, const Entity* src, const Entity* dst);
    static Vector ConvertNormal(float x, float y, float z, const Entity* src, const Entity* dst);
    static float TFormedX() { return tformed_x; }
    static float TFormedY() { return tformed_y; }
    static float TFormedZ() { return tformed_z; }

    // Matrix maintenance.
    void MQ_GetMatrix(Matrix& out) const;
    void MQ_Update();
    void UpdateChildren();
    void MQ_GetInvMatrix(Matrix& out) const;
    void MQ_Turn(float angle, float ax, float ay, float az, int glob);
    void MQ_GetScaleXYZ(float& x, float& y, float& z) const;

    // Material. Colours are 0..255 and stored divided by 255.
    void EntityColor(float r, float g, float b, int recursive = 0);
    void EntityColorAlpha(float r, float g, float b, float a, int recursive = 0);
    void EntityRed(float r, int recursive = 0);
    void EntityGreen(float g, int recursive = 0);
    void EntityBlue(float b, int recursive = 0);
    void EntityAlpha(float a, int recursive = 0);
    void EntityShininess(float s, int recursive = 0);
    void EntityBlend(int blend_mode, int recursive = 0);
    void EntityFX(int fx_flags, int recursive = 0);
    // A slot outside 0..7 is ignored.
    void EntityTexture(Texture* texture, int frame = 0, int slot = 0, int recursive = 0);
    void PaintEntity(const Brush* bru);
    Brush* GetEntityBrush() const; // the caller owns the result

    // Order, visibility, names.
    void EntityOrder(int order_no, int recursive = 0);
    void HideEntity() { hide = 1; }
    void ShowEntity() { hide = 0; }
    bool Hidden() const; // hidden itself or below a hidden ancestor
    // Out of its parent's child list (the root's when top-level); the parent pointer stays.
    void DetachFromParent();
    // Out of the scene graph for a subsystem that draws it itself (a stencil's mask meshes, an
    // octree's blocks): it leaves its parent's child list for a list of its own, so that it is
    // still owned by exactly one list and ClearWorld frees it with everything else. The parent
    // pointer stays and the entity still moves with its parent; EntityParent changes only that
    // pointer. Freeing the parent leaves it at the top, where it stood in the world.
    void TakeOutOfSceneGraph();
    bool TakenOutOfSceneGraph() const { return taken_out_; }
    void NameEntity(const std::string& new_name) { name = new_name; }
    std::string EntityName() const { return name; }
    std::string EntityClass() const { return class_name; }

    // Picking and collisions.
    void EntityPickMode(int mode, int obscurer_flag = 0);
    // Types outside -99..99 are ignored.
    void EntityType(int type, int recursive = 0);
    int GetEntityType() const { return collision_type; }
    void EntityRadius(float rx_, float ry_ = 0);
    void EntityBox(float x, float y, float z, float w, float h, float d);
    void ResetEntity();
    // Appends a record (no_collisions is the caller's); the entity it names will know of it.
    CollisionImpact& AddCollision(const CollisionImpact& rec);
    // No records, count 0.
    void ClearCollisionRecords();
    int CountCollisions() const { return no_collisions; }
    // n counts from 1; out of range gives 0 or null.
    float CollisionX(int n) const;
    float CollisionY(int n) const;
    float CollisionZ(int n) const;
    float CollisionNX(int n) const;
    float CollisionNY(int n) const;
    float CollisionNZ(int n) const;
    float CollisionTime(int n) const;
    Entity* CollisionEntity(int n) const;
    Surface* CollisionSurface(int n) const;
    int CollisionTriangle(int n) const;
    Entity* EntityCollided(int type) const;

    // Animation state; sequence numbers outside 0..no_seqs are ignored (0 for the queries).
    void Animate(int mode, float speed = 1, int seq = 0, int trans = 0);
    void SetAnimTime(float time, int seq = 0);
    int AnimLength() const;
    float AnimTime() const;
    // Sequence editing; the work is done by the animation unit.
    int ExtractAnimSeq(int first_frame, int last_frame, int seq = 0);
    int LoadAnimSeq(const std::string& file); // defined with the readers (loaders/model_readers.cpp)
    int AddAnimSeq(int length);
    void SetAnimKey(float frame, int pos_key = 1, int rot_key = 1, int scale_key = 1);

    // The part of CopyEntity common to every kind, run on the new object: the source's children are
    // copied under it first, then it is attached under parent_ent (passed unchanged) and listed, the
    // shared fields are copied and mat = src's mat x the new parent's mat.
    void CopyEntityBase(const Entity* src, Entity* parent_ent);

    bool ValidSeq(int seq) const;

    // Frees every entity under the root, first child first, in time linear in their number; the
    // entity, animation, collision-type and pick lists end up empty. ClearWorld's entity part.
    static void FreeAllEntities();
    // True for an entity FreeAllEntities has freed while it is still running (the lists still name it).
    static bool FreedByFreeAll(const Entity* ent);

  private:
    bool linked_ = false;        // attached to a parent or the root, until Entity::FreeEntity
    bool taken_out_ = false;     // in taken_out_list instead of a child list
    int taken_out_children_ = 0; // entities taken out whose parent pointer names this one
    // Entities taken out of the scene graph: the list that owns them while no child list does.
    inline static ChildList taken_out_list;
    // Leaves whichever list holds it: its parent's child list, the root's or taken_out_list.
    void LeaveChildList();
    // Entities taken out of the scene graph that name this one as parent forget it.
    void ReleaseTakenOutChildren();
    // This entity's records stop counting towards the entities they name.
    void ForgetOwnRecords();

    // Who names whom in collision records, each pair once, kept from both ends with the index of
    // the other end's entry, so that adding, forgetting and freeing need no lookup table.
    struct RecordLink {
        Entity* other;
        std::uint32_t at; // index of the matching entry in other's opposite list
    };
    std::vector<RecordLink> named_;   // entities this one's records name
    std::vector<RecordLink> held_by_; // entities whose records name this one
    // Removes entry i of list, whose partner lies in partner_list of its other end.
    static void DropLink(std::vector<RecordLink>& list, std::size_t i,
                         std::vector<RecordLink> Entity::*partner_list);
    friend void CollisionEntityFreed(Entity* ent);

    const CollisionImpact* Impact(int n) const;
    // Parent's world rotation (the product of the rotmats up the chain); identity at the top.
    void ParentWorldRotation(Matrix& out) const;
};

template <int ListSlots::*Kind> int& EntitySlot<Kind>::Pos(Entity* e) { return e->list_slots.*Kind; }

// Collision records of other entities that name ent lose that name (entity and surface); the
// records themselves and their count stay. Run when ent is freed.
void CollisionEntityFreed(Entity* ent);

// Inline: the render walk asks it of every mesh it tests against the frustum.
inline Vector Entity::WorldScale() const {
    Vector s(sx, sy, sz);
    for (const Entity* p = parent; p; p = p->parent) {
        s.x *= p->sx;
        s.y *= p->sy;
        s.z *= p->sz;
    }
    return s;
}

} // namespace lumo
