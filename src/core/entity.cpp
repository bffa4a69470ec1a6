// Entity: hierarchy, transforms and the world-matrix upkeep, space conversions, the base free and
// copy, and the appearance, naming, animation-state and collision-setting commands.
#include "core/entity.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "core/animation.h"
#include "core/check.h"
#include "core/collision_pair.h"
#include "core/free_observer.h"
#include "core/global.h"
#include "core/mesh.h"
#include "core/pick_list.h"
#include "core/seam.h"
#include "core/surface.h"

namespace lumo {

namespace {

// While FreeAllEntities runs: every entity freed so far, so that one freed by another's free is not
// freed again; the lists are emptied as a whole afterwards.
std::unordered_set<const Entity*>* freeing_all = nullptr;

// Top-level entities keep a null parent but sit in the root's child list.
ChildList& ChildListOf(Entity* parent) { return parent ? parent->child_list : Global::Root()->child_list; }

void ClearTranslation(Matrix& m) { m.grid[3][0] = m.grid[3][1] = m.grid[3][2] = 0.0f; }

float Dot(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Splits the rows of a 3x3 part into per-axis scales (keeping the signs of the given scales) and an
// orthonormal rotation. False when an axis has collapsed to zero length.
bool SplitScaleRotation(const Matrix& m, const float (&sign_of)[3], float (&scale)[3], Matrix& rot) {
    float r[3][3];
    for (int i = 0; i < 3; ++i) {
        const float row[3] = {m.grid[i][0], m.grid[i][1], m.grid[i][2]};
        const float len = Length3(row[0], row[1], row[2]);
        if (!(len > 1e-12f) || !std::isfinite(len)) return false;
        scale[i] = sign_of[i] < 0 ? -len : len;
        for (int c = 0; c < 3; ++c) r[i][c] = row[c] / scale[i];
    }
    // Gram-Schmidt, so that shear left over from non-uniform ancestors never enters rotmat.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < i; ++j) {
            const float d = Dot(r[i], r[j]);
            for (int c = 0; c < 3; ++c) r[i][c] -= d * r[j][c];
        }
        const float len = Length3(r[i][0], r[i][1], r[i][2]);
        if (!(len > 1e-12f)) return false;
        for (int c = 0; c < 3; ++c) r[i][c] /= len;
    }
    rot.LoadIdentity();
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c) rot.grid[i][c] = r[i][c];
    return true;
}

template <class F> void ForSelfAndChildren(Entity* ent, int recursive, F f) {
    f(ent);
    if (!recursive) return;
    for (Entity* child : ent->child_list) ForSelfAndChildren(child, recursive, f);
}

} // namespace

// ---- Hierarchy ----

Entity::~Entity() {
    LUMO_CHECK(!linked_, "an entity in the scene was deleted without Entity::FreeEntity");
    NotifyFreed(FreedKind::Entity, this);
    NotifyFreed(FreedKind::Matrix, &mat);
    NotifyFreed(FreedKind::Matrix, &rotmat);
    NotifyFreed(FreedKind::Matrix, &old_mat);
}

void Entity::AddParent(Entity* parent_ent) {
    linked_ = true;
    parent = parent_ent;
    if (parent) mat.Overwrite(parent->mat);
    ChildListOf(parent).push_back(this);
}

void Entity::DetachFromParent() { ChildListOf(parent).erase(this); }

void Entity::TakeOutOfSceneGraph() {
    if (taken_out_) return;
    ChildListOf(parent).erase(this);
    taken_out_ = true;
    taken_out_list.push_back(this);
    if (parent) ++parent->taken_out_children_;
}

void Entity::LeaveChildList() {
    if (!taken_out_) {
        ChildListOf(parent).erase(this);
        return;
    }
    taken_out_list.erase(this);
    taken_out_ = false;
    if (parent) --parent->taken_out_children_;
}

void Entity::ReleaseTakenOutChildren() {
    if (taken_out_children_ == 0) return;
    // They stay where they are in the world, now at the top.
    for (Entity* e : taken_out_list)
        if (e->parent == this) e->EntityParent(nullptr, 1);
    taken_out_children_ = 0;
}

bool Entity::HasAncestor(const Entity* ent) const {
    for (const Entity* p = parent; p; p = p->parent)
        if (p == ent) return true;
    return false;
}

void Entity::EntityParent(Entity* new_parent, int glob) {
    // The root stays the root, and a tree never becomes its own descendant.
    if (this == Global::root_ent) return;
    if (new_parent && (new_parent == this || new_parent->HasAncestor(this))) return;

    float w[3] = {0, 0, 0};
    Matrix world3;
    if (glob) {
        const Vector at = ConvertPoint(0, 0, 0, this, nullptr);
        w[0] = at.x, w[1] = at.y, w[2] = at.z;
        MQ_GetMatrix(world3);
        ClearTranslation(world3);
    }

    // Taken out of the scene graph, it stays out: only the parent pointer moves.
    if (taken_out_) {
        if (parent) --parent->taken_out_children_;
    } else {
        DetachFromParent();
    }
    parent = nullptr;

    if (glob) {
        if (new_parent) {
            const Vector local = ConvertPoint(w[0], w[1], w[2], nullptr, new_parent);
            px = local.x, py = local.y, pz = local.z;
            Matrix q;
            new_parent->MQ_GetInvMatrix(q);
            ClearTranslation(q);
            world3.Multiply2(q);
        } else {
            px = w[0], py = w[1], pz = w[2];
        }
        // world3 is now the wanted local scale x rotation: keep the rotation pure and carry the
        // scale in sx, sy, sz, so the inverse transforms stay exact.
        const float old_scale[3] = {sx, sy, sz};
        float scale[3];
        Matrix rot;
        if (SplitScaleRotation(world3, old_scale, scale, rot)) {
            rotmat = rot;
            sx = scale[0], sy = scale[1], sz = scale[2];
        }
    }

    parent = new_parent;
    if (taken_out_) {
        if (new_parent) ++new_parent->taken_out_children_;
    } else {
        ChildListOf(new_parent).push_back(this);
    }
    MQ_Update();
}

Entity* Entity::GetChild(int n) const {
    if (n < 1 || n > CountChildren()) return nullptr;
    return child_list[n - 1];
}

Entity* Entity::FindChild(const std::string& child_name) const {
    for (Entity* child : child_list) {
        if (child->name == child_name) return child;
        if (Entity* found = child->FindChild(child_name)) return found;
    }
    return nullptr;
}

int Entity::CountAllChildren(int n) const {
    for (const Entity* child : child_list) n = child->CountAllChildren(n + 1);
    return n;
}

Entity* Entity::GetChildFromAll(int n, int& counter, Entity* start) const {
    const ChildList& list = start ? start->child_list : child_list;
    for (Entity* child : list) {
        if (++counter == n) return child;
        if (Entity* found = GetChildFromAll(n, counter, child)) return found;
    }
    return nullptr;
}

namespace {

// Below a visible entity a child is visible unless it hides itself: one flag per entity rather
// than a walk to the root.
void VisitVisibleChildren(Entity& ent, void (*callback)(Entity*, Camera*), Camera* cam,
                          void (*ahead)(Entity* const* next, std::size_t count)) {
    // Holes out first: ahead reads the entries after each child as one array of live entities.
    ent.child_list.compact();
    for (std::size_t i = 0; i < ent.child_list.size(); ++i) {
        if (ahead)
            if (Entity* const* live = ent.child_list.contiguous())
                ahead(live + i + 1, ent.child_list.size() - i - 1);
        Entity* child = ent.child_list[i];
        callback(child, cam);
        if (child->hide != 1) VisitVisibleChildren(*child, callback, cam, ahead);
    }
}

} // namespace

void Entity::ForEachVisibleChild(void (*callback)(Entity*, Camera*), Camera* cam,
                                 void (*ahead)(Entity* const* next, std::size_t count)) {
    if (!Hidden()) VisitVisibleChildren(*this, callback, cam, ahead);
}

// ---- Transforms ----

void Entity::PositionEntity(float x, float y, float z, int glob) {
    if (glob && parent) {
        const Vector local = ConvertPoint(x, y, z, nullptr, parent);
        x = local.x, y = local.y, z = local.z;
    }
    px = x, py = y, pz = z;
    MQ_Update();
}

void Entity::MoveEntity(float x, float y, float z) {
    rotmat.TransformVec(x, y, z, 0);
    px += x, py += y, pz += z;
    MQ_Update();
}

// Always in the parent's space; glob changes nothing.
void Entity::TranslateEntity(float x, float y, float z, int /*glob*/) {
    px += x, py += y, pz += z;
    MQ_Update();
}

void Entity::ScaleEntity(float x, float y, float z, int glob) {
    if (glob && parent) {
        const float ax = parent->EntityScaleX(1), ay = parent->EntityScaleY(1), az = parent->EntityScaleZ(1);
        if (ax != 0) x /= ax;
        if (ay != 0) y /= ay;
        if (az != 0) z /= az;
    }
    sx = x, sy = y, sz = z;
    MQ_Update();
}

void Entity::RotateEntity(float pitch, float yaw, float roll, int glob) {
    rotmat.LoadIdentity();
    rotmat.Rotate(pitch, yaw, roll);
    if (glob && parent) {
        // Undo the parent chain's rotation only (not its scale), so rotmat stays a pure rotation.
        Matrix q;
        ParentWorldRotation(q);
        q.Transpose();
        rotmat.Multiply2(q);
    }
    MQ_Update();
}

void Entity::TurnEntity(float pitch, float yaw, float roll, int glob) {
    if (pitch != 0) MQ_Turn(pitch, 1, 0, 0, glob);
    if (yaw != 0) MQ_Turn(yaw, 0, 1, 0, glob);
    if (roll != 0) MQ_Turn(roll, 0, 0, 1, glob);
    MQ_Update();
}

void Entity::PointEntity(Entity* target, float roll) {
    if (!target) return;
    const float ox = EntityX(1), oy = EntityY(1), oz = EntityZ(1);
    const float tx = target->EntityX(1), ty = target->EntityY(1), tz = target->EntityZ(1);
    const float d = ox - tx, e = oz - tz;
    const float pitch = ATan2Deg(ty - oy, std::sqrt(d * d + e * e));
    const float yaw = ATan2Deg(d, -e);
    RotateEntity(pitch, yaw, roll, 1);
}

void Entity::AlignToVector(float x, float y, float z, int axis, float rate) {
    if (axis < 1 || axis > 3) return;
    const float len = Length3(x, y, z);
    if (len < 1e-6f) return;

    float unit[3] = {0, 0, 0};
    unit[axis - 1] = 1;
    const Vector axis_now = ConvertNormal(unit[0], unit[1], unit[2], this, nullptr);
    Matrix turn;
    turn.FromToRotation(axis_now.x, axis_now.y, -axis_now.z, x / len, y / len, -z / len);
    if (rate < 1) {
        Matrix part;
        InterpolateMatrix(part, turn, rate);
        turn = part;
    }
    if (parent) {
        // The turn is a world-space one; rotmat lives in the parent's space.
        Matrix pw;
        ParentWorldRotation(pw);
        Matrix pw_t = pw;
        pw_t.Transpose();
        pw.Multiply2(turn);
        pw.Multiply2(pw_t);
        turn = pw;
    }
    rotmat.Multiply2(turn);
    MQ_Update();
}

void Entity::UpdateMat(int /*flag*/) { MQ_Update(); }

// ---- Queries ----

float Entity::EntityX(int glob) const { return glob ? mat.grid[3][0] : px; }
float Entity::EntityY(int glob) const { return glob ? mat.grid[3][1] : py; }
float Entity::EntityZ(int glob) const { return glob ? -mat.grid[3][2] : pz; }

void Entity::ParentWorldRotation(Matrix& out) const {
    out.LoadIdentity();
    for (const Entity* p = parent; p; p = p->parent) out.Multiply2(p->rotmat);
}

namespace {
// rotmat, or with glob the rotation chain up to the top (scale ignored).
Matrix ChainRotation(const Entity& e, int glob) {
    Matrix r = e.rotmat;
    if (glob)
        for (const Entity* p = e.parent; p; p = p->parent) r.Multiply2(p->rotmat);
    return r;
}
} // namespace

float Entity::EntityPitch(int glob) const { return ChainRotation(*this, glob).GetPitch(); }
float Entity::EntityYaw(int glob) const { return ChainRotation(*this, glob).GetYaw(); }
float Entity::EntityRoll(int glob) const { return ChainRotation(*this, glob).GetRoll(); }

float Entity::EntityScaleX(int glob) const { return glob ? WorldScale().x : sx; }
float Entity::EntityScaleY(int glob) const { return glob ? WorldScale().y : sy; }
float Entity::EntityScaleZ(int glob) const { return glob ? WorldScale().z : sz; }

// A missing other entity (address 0 from the flat interface) measures nothing: 0.
float Entity::EntityDistanceSquared(const Entity* other) const {
    if (!other) return 0;
    const float dx = mat.grid[3][0] - other->mat.grid[3][0];
    const float dy = mat.grid[3][1] - other->mat.grid[3][1];
    const float dz = mat.grid[3][2] - other->mat.grid[3][2];
    return dx * dx + dy * dy + dz * dz;
}

float Entity::EntityDistance(const Entity* other) const { return std::sqrt(EntityDistanceSquared(other)); }

float Entity::DeltaYaw(const Entity* target) const {
    if (!target) return 0;
    const float dx = target->EntityX(1) - EntityX(1);
    const float dz = target->EntityZ(1) - EntityZ(1);
    return -ATan2Deg(dx, dz) - EntityYaw(1);
}

float Entity::DeltaPitch(const Entity* target) const {
    if (!target) return 0;
    const float dx = target->EntityX(1) - EntityX(1);
    const float dy = target->EntityY(1) - EntityY(1);
    const float dz = target->EntityZ(1) - EntityZ(1);
    return ATan2Deg(dy, std::sqrt(dx * dx + dz * dz)) - EntityPitch(1);
}

namespace {
Vector Convert(float x, float y, float z, const Entity* src, const Entity* dst, int translate) {
    if (src) src->mat.TransformVec(x, y, z, translate);
    if (dst) {
        Matrix inv;
        dst->MQ_GetInvMatrix(inv);
        inv.TransformVec(x, y, z, translate);
    }
    return Vector(x, y, z);
}

void Store(const Vector& v) { Entity::tformed_x = v.x, Entity::tformed_y = v.y, Entity::tformed_z = v.z; }
} // namespace

Vector Entity::ConvertPoint(float x, float y, float z, const Entity* src, const Entity* dst) {
    return Convert(x, y, z, src, dst, 1);
}

Vector Entity::ConvertVector(float x, float y, float z, const Entity* src, const Entity* dst) {
    return Convert(x, y, z, src, dst, 0);
}

Vector Entity::ConvertNormal(float x, float y, float z, const Entity* src, const Entity* dst) {
    const Vector v = Convert(x, y, z, src, dst, 0);
    const float len = Length3(v.x, v.y, v.z);
    return len > 0 ? Vector(v.x / len, v.y / len, v.z / len) : Vector(0, 0, 0);
}

void Entity::TFormPoint(float x, float y, float z, const Entity* src, const Entity* dst) {
    Store(ConvertPoint(x, y, z, src, dst));
}

void Entity::TFormVector(float x, float y, float z, const Entity* src, const Entity* dst) {
    Store(ConvertVector(x, y, z, src, dst));
}

void Entity::TFormNormal(float x, float y, float z, const Entity* src, const Entity* dst) {
    Store(ConvertNormal(x, y, z, src, dst));
}

// ---- Matrix maintenance ----

// The hot path of every transform command: no allocation, one product per entity.
void Entity::MQ_GetMatrix(Matrix& out) const {
    const float s[3] = {sx, sy, sz};
    const float t[3] = {px, py, -pz};
    float l[4][4];
    for (int r = 0; r < 4; ++r) {
        const float f = r < 3 ? s[r] : 1.0f;
        for (int c = 0; c < 4; ++c) l[r][c] = f * rotmat.grid[r][c];
        for (int c = 0; c < 3; ++c) l[r][c] += l[r][3] * t[c]; // x translate(px, py, -pz)
    }
    if (parent) {
        detail::MatrixProduct(out.grid, l, parent->mat.grid);
    } else {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) out.grid[r][c] = l[r][c];
    }
}

void Entity::MQ_Update() {
    MQ_GetMatrix(mat);
    UpdateChildren();
}

void Entity::UpdateChildren() {
    for (Entity* child : child_list) child->MQ_Update();
    // Taken out of the scene graph, they still move with their parent.
    int left = taken_out_children_;
    for (auto it = taken_out_list.begin(); left > 0 && it != taken_out_list.end(); ++it) {
        if ((*it)->parent != this) continue;
        (*it)->MQ_Update();
        --left;
    }
}

void Entity::MQ_GetInvMatrix(Matrix& out) const {
    if (parent) {
        parent->MQ_GetInvMatrix(out);
    } else {
        out.LoadIdentity();
    }
    Matrix t;
    t.SetTranslate(-px, -py, pz);
    out.Multiply2(t);
    Matrix r = rotmat;
    r.Transpose();
    out.Multiply2(r);
    if (sx != 0 && sy != 0 && sz != 0) {
        Matrix s;
        s.Scale(1 / sx, 1 / sy, 1 / sz);
        out.Multiply2(s);
    }
}

void Entity::MQ_Turn(float angle, float ax, float ay, float az, int glob) {
    float x, y, z, w;
    Quaternion_FromAngleAxis(angle, ax, ay, az, x, y, z, w);
    Matrix q;
    q.FromQuaternion(x, y, z, w);
    if (glob) {
        rotmat.Multiply2(q); // about the parent's axes
    } else {
        rotmat.Multiply(q); // about the entity's own axes
    }
}

void Entity::MQ_GetScaleXYZ(float& x, float& y, float& z) const {
    Matrix m;
    MQ_GetMatrix(m);
    float axes[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    float out[3];
    for (int i = 0; i < 3; ++i) {
        m.TransformVec(axes[i][0], axes[i][1], axes[i][2], 0);
        out[i] = Length3(axes[i][0], axes[i][1], axes[i][2]);
    }
    x = out[0], y = out[1], z = out[2];
}

// ---- Free and copy ----

void Entity::FreeEntity() {
    Seam().entity_freed(this);
    if (freeing_all) {
        // Everything goes: the lists are emptied at the end, and no record outlives its entity.
        freeing_all->insert(this);
        LeaveChildList();
        parent = nullptr;
        const ChildList children = std::move(child_list);
        for (Entity* child : children)
            if (!freeing_all->count(child)) child->FreeEntity();
        anim_list = 0;
        linked_ = false;
        return;
    }
    CollisionEntityFreed(this);
    entity_list.erase(this);
    if (anim_list) {
        animate_list.erase(this);
        anim_list = 0;
    }
    if (collision_type != 0)
        if (auto* list = CollisionPair::EntList(collision_type)) list->erase(this);
    if (pick_mode != 0) Pick::ent_list.erase(this);
    LeaveChildList();
    parent = nullptr;
    ReleaseTakenOutChildren();
    while (!child_list.empty()) {
        Entity* child = child_list.front();
        child->FreeEntity();
        // A kind that failed to unlink itself must not stall the loop.
        if (!child_list.empty() && child_list.front() == child) child_list.erase(child);
    }
    linked_ = false;
}

bool Entity::FreedByFreeAll(const Entity* ent) { return freeing_all && freeing_all->count(ent) > 0; }

void Entity::FreeAllEntities() {
    std::unordered_set<const Entity*> freed;
    freed.reserve(entity_list.size() + 1);
    freeing_all = &freed;
    // First child first, as one FreeEntity after the other would; an entity freed by an earlier one's
    // free (a particle by its emitter) is skipped. Then what was taken out of the scene graph, whose
    // parents may be gone by then: no parent pointer of theirs is followed.
    for (Entity* ent : taken_out_list) ent->parent = nullptr;
    const ChildList top = std::move(Global::Root()->child_list);
    const ChildList taken_out = std::move(taken_out_list);
    for (Entity* ent : top)
        if (!freed.count(ent)) ent->FreeEntity();
    for (Entity* ent : taken_out)
        if (!freed.count(ent)) ent->FreeEntity();
    freeing_all = nullptr;
    entity_list.clear();
    animate_list.clear();
    for (TypeList& list : CollisionPair::ent_lists) list.clear();
    Pick::ent_list.clear();
}

void Entity::CopyEntityBase(const Entity* src, Entity* parent_ent) {
    // Children first, while this copy is unplaced (identity mat): each keeps its source's world matrix.
    for (std::size_t i = 0; i < src->child_list.size(); ++i) src->child_list[i]->CopyEntity(this);

    AddParent(parent_ent);
    entity_list.push_back(this);

    px = src->px, py = src->py, pz = src->pz;
    sx = src->sx, sy = src->sy, sz = src->sz;
    rx = src->rx, ry = src->ry, rz = src->rz;
    qw = src->qw, qx = src->qx, qy = src->qy, qz = src->qz;
    rotmat = src->rotmat;
    name = src->name;
    class_name = src->class_name;
    order = src->order;
    cull_radius = src->cull_radius;
    radius_x = src->radius_x, radius_y = src->radius_y;
    box_x = src->box_x, box_y = src->box_y, box_z = src->box_z;
    box_w = src->box_w, box_h = src->box_h, box_d = src->box_d;
    collision_type = src->collision_type;
    pick_mode = src->pick_mode;
    obscurer = src->obscurer;
    hide = 0;

    if (collision_type != 0)
        if (auto* list = CollisionPair::EntList(collision_type)) list->push_back(this);
    if (pick_mode != 0) Pick::ent_list.push_back(this);

    // Placed from the source's world matrix, not from the local fields: loaded nodes may hold
    // their pose in mat alone.
    mat = src->mat;
    if (parent) mat.Multiply2(parent->mat);
}

// ---- Material ----

void Entity::EntityColor(float r, float g, float b, int recursive) {
    ForSelfAndChildren(this, recursive, [&](Entity* e) { e->brush.BrushColor(r, g, b); });
}

void Entity::EntityColorAlpha(float r, float g, float b, float a, int recursive) {
    ForSelfAndChildren(this, recursive, [&](Entity* e) {
        e->brush.BrushColor(r, g, b);
        e->brush.alpha = a;
    });
}

void Entity::EntityRed(float r, int recursive) {
    ForSelfAndChildren(this, recursive, [&](Entity* e) { e->brush.red = r / 255.0f; });
}

void Entity::EntityGreen(float g, int recursive) {
    ForSelfAndChildren(this, recursive, [&](Entity* e) { e->brush.green = g / 255.0f; });
}

void Entity::EntityBlue(float b, int recursive) {
    ForSelfAndChildren(this, recursive, [&](Entity* e) { e->brush.blue = b / 255.0f; });
}

void Entity::EntityAlpha(float a, int recursive) {
    ForSelfAndChildren(this, recursive, [&](Entity* e) { e->brush.alpha = a; });
}

void Entity::EntityShininess(float s, int recursive) {
    ForSelfAndChildren(this, recursive, [&](Entity* e) { e->brush.shine = s; });
}

void Entity::EntityBlend(int blend_mode, int recursive) {
    ForSelfAndChildren(this, recursive, [&](Entity* e) {
        e->brush.blend = blend_mode;
        if (Mesh* mesh = dynamic_cast<Mesh*>(e))
            for (Surface* s : mesh->surf_list) s->brush->blend = blend_mode;
    });
}

void Entity::EntityFX(int fx_flags, int recursive) {
    ForSelfAndChildren(this, recursive, [&](Entity* e) { e->brush.fx = fx_flags; });
}

void Entity::EntityTexture(Texture* texture, int frame, int slot, int recursive) {
    ForSelfAndChildren(this, recursive, [&](Entity* e) { e->brush.BrushTexture(texture, frame, slot); });
}

// Every brush value, the custom blend pair included, so a painted blend mode 6 draws as it should.
void Entity::PaintEntity(const Brush* bru) {
    if (bru) brush = *bru;
}

Brush* Entity::GetEntityBrush() const { return brush.Copy(); }

// ---- Order, visibility ----

void Entity::EntityOrder(int order_no, int recursive) {
    ForSelfAndChildren(this, recursive, [&](Entity* e) { e->order = order_no; });
}

bool Entity::Hidden() const {
    for (const Entity* e = this; e; e = e->parent)
        if (e->hide == 1) return true;
    return false;
}

// ---- Picking and collisions ----

void Entity::EntityPickMode(int mode, int obscurer_flag) {
    if (pick_mode == 0 && mode != 0) Pick::ent_list.push_back(this);
    if (pick_mode != 0 && mode == 0) Pick::ent_list.erase(this);
    pick_mode = mode;
    obscurer = obscurer_flag;
}

void Entity::EntityType(int type, int recursive) {
    if (type <= -max_collision_types || type >= max_collision_types) return;
    if (type < 0) {
        dynamic = 1;
        type = -type;
    }
    if (collision_type != 0 && collision_type != type)
        if (auto* list = CollisionPair::EntList(collision_type)) list->erase(this);
    if (type != 0 && type != collision_type)
        if (auto* list = CollisionPair::EntList(type)) list->push_back(this);
    collision_type = type;
    old_x = EntityX(1), old_y = EntityY(1), old_z = EntityZ(1);
    if (recursive)
        for (Entity* child : child_list) child->EntityType(type, 1);
}

void Entity::EntityRadius(float rx_, float ry_) {
    radius_x = rx_;
    radius_y = ry_ == 0 ? rx_ : ry_;
}

void Entity::EntityBox(float x, float y, float z, float w, float h, float d) {
    box_x = x, box_y = y, box_z = z;
    box_w = w, box_h = h, box_d = d;
}

void Entity::ResetEntity() {
    ClearCollisionRecords();
    old_x = EntityX(1), old_y = EntityY(1), old_z = EntityZ(1);
}

const CollisionImpact* Entity::Impact(int n) const {
    if (n < 1 || n > no_collisions || n > static_cast<int>(collision.size())) return nullptr;
    return &collision[n - 1];
}

float Entity::CollisionX(int n) const { return Impact(n) ? Impact(n)->x : 0; }
float Entity::CollisionY(int n) const { return Impact(n) ? Impact(n)->y : 0; }
float Entity::CollisionZ(int n) const { return Impact(n) ? Impact(n)->z : 0; }
float Entity::CollisionNX(int n) const { return Impact(n) ? Impact(n)->nx : 0; }
float Entity::CollisionNY(int n) const { return Impact(n) ? Impact(n)->ny : 0; }
float Entity::CollisionNZ(int n) const { return Impact(n) ? Impact(n)->nz : 0; }
float Entity::CollisionTime(int n) const { return Impact(n) ? Impact(n)->time : 0; }
Entity* Entity::CollisionEntity(int n) const { return Impact(n) ? Impact(n)->ent : nullptr; }
Surface* Entity::CollisionSurface(int n) const { return Impact(n) ? Impact(n)->surf : nullptr; }
int Entity::CollisionTriangle(int n) const { return Impact(n) ? Impact(n)->tri : 0; }

// A record may name an entity freed since the update that made it, so records are only compared
// against the live entities of the type list, never followed.
Entity* Entity::EntityCollided(int type) const {
    const TypeList* list = type != 0 ? CollisionPair::EntList(type) : nullptr;
    if (!list) return nullptr;
    for (int n = 1; n <= no_collisions; ++n) {
        const CollisionImpact* hit = Impact(n);
        if (hit && std::find(list->begin(), list->end(), hit->ent) != list->end()) return hit->ent;
    }
    for (Entity* other : *list) {
        for (int n = 1; n <= other->no_collisions; ++n) {
            const CollisionImpact* hit = other->Impact(n);
            if (hit && hit->ent == this) return other;
        }
    }
    return nullptr;
}

// ---- Animation state ----

bool Entity::ValidSeq(int seq) const {
    return seq >= 0 && seq <= no_seqs && seq < static_cast<int>(anim_seqs_first.size()) &&
           seq < static_cast<int>(anim_seqs_last.size());
}

void Entity::Animate(int mode, float speed, int seq, int trans) {
    if (!ValidSeq(seq)) return;
    anim_mode = mode;
    anim_speed = speed;
    anim_seq = seq;
    anim_trans = trans;
    anim_time = static_cast<float>(anim_seqs_first[seq]);
    anim_update = 1;
    if (trans > 0) anim_time = 0; // the blend factor of the transition
    if (!anim_list) {
        anim_list = 1;
        animate_list.push_back(this);
    }
}

int Entity::ExtractAnimSeq(int first_frame, int last_frame, int seq) {
    return Animation::ExtractAnimSeq(this, first_frame, last_frame, seq);
}

int Entity::AddAnimSeq(int length) { return Animation::AddAnimSeq(this, length); }

void Entity::SetAnimKey(float frame, int pos_key, int rot_key, int scale_key) {
    Animation::SetAnimKey(this, frame, pos_key, rot_key, scale_key);
}

void Entity::SetAnimTime(float time, int seq) {
    if (!ValidSeq(seq)) return;
    anim_mode = -1;
    anim_speed = 0;
    anim_seq = seq;
    anim_trans = 0;
    anim_update = 0;
    const float first = static_cast<float>(anim_seqs_first[seq]);
    const float last = static_cast<float>(anim_seqs_last[seq]);
    const float len = last - first;
    float t = time + first;
    // Whole lengths are taken off at once (a huge time must not loop for ever); a time past the end
    // by an exact multiple lands on last, one before the start on first, as stepping would.
    if (len > 0) {
        if (t > last) {
            float r = std::fmod(t - first, len);
            if (r <= 0) r += len;
            t = first + r;
        } else if (t < first) {
            float r = std::fmod(t - first, len);
            if (r < 0) r += len;
            t = first + r;
        }
    }
    if (Mesh* mesh = dynamic_cast<Mesh*>(this))
        Animation::AnimateMesh(mesh, t, anim_seqs_first[seq], anim_seqs_last[seq]);
    anim_time = t;
}

int Entity::AnimLength() const {
    if (!ValidSeq(anim_seq)) return 0;
    return anim_seqs_last[anim_seq] - anim_seqs_first[anim_seq];
}

float Entity::AnimTime() const {
    if (anim_trans > 0 || anim_mode == 0 || !ValidSeq(anim_seq)) return 0;
    return anim_time - static_cast<float>(anim_seqs_first[anim_seq]);
}

CollisionImpact& Entity::AddCollision(const CollisionImpact& rec) {
    CollisionImpact& kept = collision.emplace_back(rec);
    Entity* const named = kept.ent;
    // A mover names few entities in one update: a short scan finds a link already made.
    if (!named || named == this) return kept;
    for (const RecordLink& link : named_)
        if (link.other == named) return kept;
    named_.push_back({named, std::uint32_t(named->held_by_.size())});
    named->held_by_.push_back({this, std::uint32_t(named_.size() - 1)});
    return kept;
}

void Entity::ClearCollisionRecords() {
    ForgetOwnRecords();
    collision.clear();
    no_collisions = 0;
}

void Entity::DropLink(std::vector<RecordLink>& list, std::size_t i,
                      std::vector<RecordLink> Entity::*partner_list) {
    if (i + 1 != list.size()) {
        list[i] = list.back();
        // The moved entry's partner points at its new place.
        ((list[i].other)->*partner_list)[list[i].at].at = std::uint32_t(i);
    }
    list.pop_back();
}

void Entity::ForgetOwnRecords() {
    for (const RecordLink& link : named_) DropLink(link.other->held_by_, link.at, &Entity::named_);
    named_.clear();
}

void CollisionEntityFreed(Entity* ent) {
    if (!ent) return;
    // Only the entities whose records name ent are looked at, each once.
    for (const Entity::RecordLink& link : ent->held_by_) {
        Entity* holder = link.other;
        for (CollisionImpact& rec : holder->collision) {
            if (rec.ent != ent) continue;
            rec.ent = nullptr;
            rec.surf = nullptr;
        }
        Entity::DropLink(holder->named_, link.at, &Entity::held_by_);
    }
    ent->held_by_.clear();
    ent->ForgetOwnRecords();
}

} // namespace lumo
