// The accessors against the members they must reach. The numbers here are written out by hand, not
// taken from the engine's identifier header, so a wrong or shifted identifier shows.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/animation_keys.h"
#include "core/bone.h"
#include "core/brush.h"
#include "core/camera.h"
#include "core/entity.h"
#include "core/global.h"
#include "core/light.h"
#include "core/mesh.h"
#include "core/pivot.h"
#include "core/sprite.h"
#include "core/surface.h"
#include "core/texture.h"
#include "effects/shadow_object.h"
#include "effects/terrain.h"
#include "flat/accessors.h"
#include "flat_fixture.h"
#include "physics/action.h"
#include "physics/pick.h"

namespace lumo::test {
namespace {

using namespace lumo::flat;
using AccessorTest = FlatTest;

// One typed accessor and what it must answer. The wrapper get takes just a member identifier and
// returns an untyped address, so accessors with different result types fit into one table. The map
// served holds the identifiers the accessor must answer, each with the expected address;
// CheckField demands null for an identifier that is not in it. The table therefore fixes what an
// accessor reaches as well as what it must refuse.
struct FieldCase {
    std::string name;
    int max_id; // the class's last member identifier
    std::function<const void*(int)> get;
    std::map<int, const void*> served;
};

// Goes from 0 to one past the last identifier, so the numbers just outside the class are tried
// too. For ActionFieldInt, with a last identifier of 2, this asks for 0, 1, 2 and 3, and only 2
// may give an address.
void CheckField(const FieldCase& c) {
    for (int id = 0; id <= c.max_id + 1; ++id) {
        const auto it = c.served.find(id);
        const void* want = it == c.served.end() ? nullptr : it->second;
        // Addresses are compared, not values: two members that hold the same number would hide a
        // swapped identifier.
        EXPECT_EQ(c.get(id), want) << c.name << " member " << id;
    }
}

// Builds one object of each class and checks the accessors on it. The members of a class share one
// run of identifiers, split between accessors by type, so an accessor must refuse a member of
// another type: camera member 7 is a float, which CameraFieldFloat answers with the address of
// cls_r and CameraFieldInt with null.
TEST_F(AccessorTest, FieldAccessorsReachTheirMembersAndNothingElse) {
    Mesh* mesh = Mesh::CreateCube();
    Surface* surf = mesh->GetSurface(1);
    // Gives both vectors storage. The data() of an empty vector may be null, and an accessor that
    // does not serve the member at all would then pass.
    surf->vert_bone1_no = {1, 2};
    surf->vert_weight2 = {0.5f};
    Camera* cam = Camera::CreateCamera(nullptr);
    Light* light = Light::CreateLight(1, nullptr);
    Sprite* sprite = Sprite::CreateSprite(nullptr);
    Bone* bone = mesh->CreateBone(nullptr);
    // The bone keeps ownership of the keys; this plain pointer is good only as long as the bone
    // lives.
    AnimationKeys* keys = bone->keys.get();
    // Has to come before the table is built, because the table stores the data() addresses and a
    // later resize could move the arrays.
    keys->Resize(3);
    Brush* brush = Brush::CreateBrush(1, 2, 3);
    Texture* tex = Texture::CreateTexture(4, 4, 1);
    Action* act = Action::CreateAction(mesh, ACT_MOVEBY, 1, 0, 0, 0.5f);
    // The table below takes the address of act->act, so a null action has to stop the test here.
    ASSERT_NE(act, nullptr);
    // The entity accessors are tried on the mesh through its base class. Entity members have their
    // own numbering, apart from that of Mesh: 7 is py for EntityFieldFloat, but reset_col_tree for
    // MeshFieldInt.
    Entity* e = mesh;

    // Plain members are expected by their own address, and fixed arrays by their first element.
    // Numeric vectors, strings and smart pointers are expected by what they hold: surface member 3
    // is vert_coords.data(), not the address of the vector. The bones of a mesh differ, as there
    // the vector itself is handed out. A new row needs the form that its accessor returns, or the
    // comparison fails even when the right member is reached.
    const std::vector<FieldCase> cases = {
        {"ActionFieldInt", 2, [&](int m) { return (const void*)ActionFieldInt(act, m); }, {{2, &act->act}}},
        {"AnimationKeysFieldInt",
         12,
         [&](int m) { return (const void*)AnimationKeysFieldInt(keys, m); },
         {{1, &keys->frames}, {2, keys->flags.data()}}},
        {"AnimationKeysFieldFloat",
         12,
         [&](int m) { return (const void*)AnimationKeysFieldFloat(keys, m); },
         {{3, keys->px.data()},
          {4, keys->py.data()},
          {5, keys->pz.data()},
          {6, keys->sx.data()},
          {7, keys->sy.data()},
          {8, keys->sz.data()},
          {9, keys->qw.data()},
          {10, keys->qx.data()},
          {11, keys->qy.data()},
          {12, keys->qz.data()}}},
        {"BoneFieldFloat",
         24,
         [&](int m) { return (const void*)BoneFieldFloat(bone, m); },
         {{1, &bone->n_px},  {2, &bone->n_py},  {3, &bone->n_pz},  {4, &bone->n_sx}, {5, &bone->n_sy},
          {6, &bone->n_sz},  {7, &bone->n_rx},  {8, &bone->n_ry},  {9, &bone->n_rz}, {10, &bone->n_qw},
          {11, &bone->n_qx}, {12, &bone->n_qy}, {13, &bone->n_qz}, {18, &bone->kx},  {19, &bone->ky},
          {20, &bone->kz},   {21, &bone->kqw},  {22, &bone->kqx},  {23, &bone->kqy}, {24, &bone->kqz}}},
        {"BoneFieldAnimationKeys",
         24,
         [&](int m) { return (const void*)BoneFieldAnimationKeys(bone, m); },
         {{14, keys}}},
        {"BoneFieldMatrix",
         24,
         [&](int m) { return (const void*)BoneFieldMatrix(bone, m); },
         {{15, &bone->mat2}, {16, &bone->inv_mat}, {17, &bone->tform_mat}}},
        {"BrushFieldInt",
         11,
         [&](int m) { return (const void*)BrushFieldInt(brush, m); },
         {{1, &brush->no_texs}, {8, &brush->blend}, {9, &brush->fx}}},
        {"BrushFieldIntArray",
         11,
         [&](int m) { return (const void*)BrushFieldIntArray(brush, m); },
         {{10, brush->cache_frame}}},
        {"BrushFieldFloat",
         11,
         [&](int m) { return (const void*)BrushFieldFloat(brush, m); },
         {{3, &brush->red}, {4, &brush->green}, {5, &brush->blue}, {6, &brush->alpha}, {7, &brush->shine}}},
        {"BrushFieldString",
         11,
         [&](int m) { return (const void*)BrushFieldString(brush, m); },
         {{2, brush->name.c_str()}}},
        {"CameraFieldChar",
         29,
         [&](int m) { return (const void*)CameraFieldChar(cam, m); },
         {{10, &cam->cls_color}, {11, &cam->cls_zbuffer}}},
        {"CameraFieldInt",
         29,
         [&](int m) { return (const void*)CameraFieldInt(cam, m); },
         {{3, &cam->vx},
          {4, &cam->vy},
          {5, &cam->vwidth},
          {6, &cam->vheight},
          {15, &cam->proj_mode},
          {16, &cam->fog_mode},
          {22, &cam->project_enabled},
          {25, &cam->viewport[0]}}},
        {"CameraFieldFloat",
         29,
         [&](int m) { return (const void*)CameraFieldFloat(cam, m); },
         {{7, &cam->cls_r},
          {8, &cam->cls_g},
          {9, &cam->cls_b},
          {12, &cam->range_near},
          {13, &cam->range_far},
          {14, &cam->zoom},
          {17, &cam->fog_r},
          {18, &cam->fog_g},
          {19, &cam->fog_b},
          {20, &cam->fog_range_near},
          {21, &cam->fog_range_far},
          {23, &cam->mod_mat[0]},
          {24, &cam->proj_mat[0]},
          {29, &cam->frustum[0][0]}}},
        {"EntityFieldInt",
         73,
         [&](int m) { return (const void*)EntityFieldInt(e, m); },
         {{20, &e->order},
          {22, &e->hide},
          {27, &e->anim},
          {28, &e->anim_render},
          {29, &e->anim_mode},
          {32, &e->anim_seq},
          {33, &e->anim_trans},
          {34, &e->anim_dir},
          {35, e->anim_seqs_first.data()},
          {36, e->anim_seqs_last.data()},
          {37, &e->no_seqs},
          {38, &e->anim_update},
          {39, &e->anim_list},
          {40, &e->collision_type},
          {49, &e->no_collisions},
          {60, &e->new_no},
          {62, &e->dynamic},
          {69, &e->pick_mode},
          {70, &e->obscurer}}},
        {"EntityFieldFloat",
         73,
         [&](int m) { return (const void*)EntityFieldFloat(e, m); },
         {{6, &e->px},           {7, &e->py},           {8, &e->pz},
          {9, &e->sx},           {10, &e->sy},          {11, &e->sz},
          {12, &e->rx},          {13, &e->ry},          {14, &e->rz},
          {15, &e->qw},          {16, &e->qx},          {17, &e->qy},
          {18, &e->qz},          {21, &e->alpha_order}, {23, &e->cull_radius},
          {30, &e->anim_time},   {31, &e->anim_speed},  {41, &e->radius_x},
          {42, &e->radius_y},    {43, &e->box_x},       {44, &e->box_y},
          {45, &e->box_z},       {46, &e->box_w},       {47, &e->box_h},
          {48, &e->box_d},       {51, &e->old_x},       {52, &e->old_y},
          {53, &e->old_z},       {54, &e->old_pitch},   {55, &e->old_yaw},
          {56, &e->old_roll},    {57, &e->new_x},       {58, &e->new_y},
          {59, &e->new_z},       {63, &e->dynamic_x},   {64, &e->dynamic_y},
          {65, &e->dynamic_z},   {66, &e->dynamic_yaw}, {67, &e->dynamic_pitch},
          {68, &e->dynamic_roll}}},
        {"EntityFieldString",
         73,
         [&](int m) { return (const void*)EntityFieldString(e, m); },
         {{24, e->name.c_str()}, {25, e->class_name.c_str()}}},
        {"EntityFieldEntity",
         73,
         [&](int m) { return (const void*)EntityFieldEntity(bone, m); },
         {{3, bone->parent}}},
        {"EntityFieldBrush",
         73,
         [&](int m) { return (const void*)EntityFieldBrush(e, m); },
         {{19, &e->brush}}},
        {"EntityFieldMatrix",
         73,
         [&](int m) { return (const void*)EntityFieldMatrix(e, m); },
         {{4, &e->mat}, {5, &e->rotmat}, {61, &e->old_mat}}},
        {"LightFieldChar",
         13,
         [&](int m) { return (const void*)LightFieldChar(light, m); },
         {{6, &light->cast_shadow}, {7, &light->light_type}}},
        {"LightFieldFloat",
         13,
         [&](int m) { return (const void*)LightFieldFloat(light, m); },
         {{8, &light->range},
          {9, &light->red},
          {10, &light->green},
          {11, &light->blue},
          {12, &light->inner_ang},
          {13, &light->outer_ang}}},
        {"MatrixFieldFloat",
         1,
         [&](int m) { return (const void*)MatrixFieldFloat(&e->mat, m); },
         {{1, &e->mat.grid[0][0]}}},
        {"MeshFieldInt",
         14,
         [&](int m) { return (const void*)MeshFieldInt(mesh, m); },
         {{1, &mesh->no_surfs}, {7, &mesh->reset_col_tree}, {8, &mesh->reset_bounds}}},
        {"MeshFieldFloat",
         14,
         [&](int m) { return (const void*)MeshFieldFloat(mesh, m); },
         {{9, &mesh->min_x},
          {10, &mesh->min_y},
          {11, &mesh->min_z},
          {12, &mesh->max_x},
          {13, &mesh->max_y},
          {14, &mesh->max_z}}},
        {"MeshFieldMatrix",
         14,
         [&](int m) { return (const void*)MeshFieldMatrix(mesh, m); },
         {{5, &mesh->mat_sp}}},
        {"MeshFieldBones",
         14,
         [&](int m) { return (const void*)MeshFieldBones(mesh, m); },
         {{4, &mesh->bones}}},
        {"SpriteFieldInt",
         7,
         [&](int m) { return (const void*)SpriteFieldInt(sprite, m); },
         {{6, &sprite->view_mode}, {7, &sprite->render_mode}}},
        {"SpriteFieldFloat",
         7,
         [&](int m) { return (const void*)SpriteFieldFloat(sprite, m); },
         {{1, &sprite->angle},
          {2, &sprite->scale_x},
          {3, &sprite->scale_y},
          {4, &sprite->handle_x},
          {5, &sprite->handle_y}}},
        {"SurfaceFieldUShort",
         26,
         [&](int m) { return (const void*)SurfaceFieldUShort(surf, m); },
         {{8, surf->tris.data()}}},
        {"SurfaceFieldInt",
         26,
         [&](int m) { return (const void*)SurfaceFieldInt(surf, m); },
         {{1, &surf->no_verts},
          {2, &surf->no_tris},
          {9, surf->vert_bone1_no.data()},
          {10, surf->vert_bone2_no.data()},
          {11, surf->vert_bone3_no.data()},
          {12, surf->vert_bone4_no.data()},
          {20, &surf->vert_array_size},
          {21, &surf->tri_array_size},
          {22, &surf->vmin},
          {23, &surf->vmax},
          {24, &surf->vbo_enabled},
          {25, &surf->reset_vbo},
          {26, &surf->alpha_enable}}},
        {"SurfaceFieldUInt",
         26,
         [&](int m) { return (const void*)SurfaceFieldUInt(surf, m); },
         {{19, &surf->vbo_id[0]}}},
        {"SurfaceFieldFloat",
         26,
         [&](int m) { return (const void*)SurfaceFieldFloat(surf, m); },
         {{3, surf->vert_coords.data()},
          {4, surf->vert_norm.data()},
          {5, surf->vert_tex_coords0.data()},
          {6, surf->vert_tex_coords1.data()},
          {7, surf->vert_col.data()},
          {13, surf->vert_weight1.data()},
          {14, surf->vert_weight2.data()},
          {15, surf->vert_weight3.data()},
          {16, surf->vert_weight4.data()}}},
        {"SurfaceFieldBrush",
         26,
         [&](int m) { return (const void*)SurfaceFieldBrush(surf, m); },
         {{17, surf->brush.get()}}},
        {"SurfaceFieldShader",
         26,
         [&](int m) { return (const void*)SurfaceFieldShader(surf, m); },
         {{18, surf->ShaderMat}}},
        {"TextureFieldInt",
         19,
         [&](int m) { return (const void*)TextureFieldInt(tex, m); },
         {{5, &tex->flags},
          {6, &tex->blend},
          {7, &tex->coords},
          {14, &tex->width},
          {15, &tex->height},
          {16, &tex->no_frames},
          {18, &tex->cube_face},
          {19, &tex->cube_mode}}},
        {"TextureFieldUInt",
         19,
         [&](int m) { return (const void*)TextureFieldUInt(tex, m); },
         {{1, &tex->texture}, {4, tex->frames.get()}, {17, tex->framebuffer.get()}}},
        {"TextureFieldFloat",
         19,
         [&](int m) { return (const void*)TextureFieldFloat(tex, m); },
         {{8, &tex->u_scale}, {9, &tex->v_scale}, {10, &tex->u_pos}, {11, &tex->v_pos}, {12, &tex->angle}}},
        {"TextureFieldString",
         19,
         [&](int m) { return (const void*)TextureFieldString(tex, m); },
         {{3, tex->file.c_str()}, {13, tex->file_abs.c_str()}}},
    };
    // The rows hold addresses inside the objects, and their lambdas refer to the local pointers,
    // so this loop must run before the brush and the texture are freed below.
    for (const FieldCase& c : cases) CheckField(c);

    // A null object reaches nothing, whatever the member.
    EXPECT_EQ(EntityFieldFloat(nullptr, 6), nullptr);
    EXPECT_EQ(SurfaceFieldInt(nullptr, 1), nullptr);
    EXPECT_EQ(TextureFieldString(nullptr, 3), nullptr);

    // Slots 0 to 7 only.
    brush->BrushTexture(tex, 0, 7);
    // This accessor takes a slot beside the member. Member 11 with slot 7 gives the texture put
    // there, and the unused slot 0 gives null. So do 8 and -1, which lie outside the array, and
    // member 10, which is cache_frame.
    EXPECT_EQ(BrushFieldTexture(brush, 11, 7), tex);
    EXPECT_EQ(BrushFieldTexture(brush, 11, 0), nullptr);
    EXPECT_EQ(BrushFieldTexture(brush, 11, 8), nullptr);
    EXPECT_EQ(BrushFieldTexture(brush, 11, -1), nullptr);
    EXPECT_EQ(BrushFieldTexture(brush, 10, 7), nullptr);
    // The brush still names the texture in slot 7, so it goes first and no brush is left pointing
    // to a freed texture.
    brush->FreeBrush();
    tex->FreeTexture();
}

// An unset name comes out as an empty text and not as null, so a caller can read the result
// without a check as long as the entity is not null.
TEST_F(AccessorTest, TextsAreTheObjectsOwnAndEmptyWhenUnset) {
    Entity* e = Pivot::CreatePivot(nullptr);
    const char* name = EntityFieldString(e, 24);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "");
    e->NameEntity("door");
    // The address is fetched again after the renaming, because assigning to a string may move its
    // characters. The earlier pointer in name must not be read any more.
    EXPECT_STREQ(EntityFieldString(e, 24), "door");
}

// The counterpart of FieldCase for static members, where no object is passed. The key is a pair of
// class and member identifier, such as 21 and 1 for Global::width, and get takes the same two
// numbers.
struct StaticCase {
    std::string name;
    std::function<const void*(int, int)> get;
    std::map<std::pair<int, int>, const void*> served;
};

// Each accessor is asked for 60 classes times 75 members, 4500 pairs, and must give null for those
// not in its map. A static member served under a second pair, or by an accessor of another type,
// is found this way.
TEST_F(AccessorTest, StaticAccessorsServeTheirPairsOnly) {
    Camera* cam = Camera::CreateCamera(nullptr);
    // StaticCamera and StaticEntity return the object that a global pointer names, not the address
    // of that pointer. Both globals are therefore set before the table is built; left at null,
    // their pairs would look the same as pairs not served.
    Global::camera_in_use = cam;
    Pick::picked_ent = cam;
    // The camera and Global::root_ent are copied into the table as they are now, so neither may be
    // replaced before the loop has ended. The other rows hold addresses of static members, which
    // stay put for the whole run.
    const std::vector<StaticCase> cases = {
        {"StaticInt",
         [](int c, int m) { return (const void*)StaticInt(c, m); },
         {{{21, 1}, &Global::width},
          {{21, 2}, &Global::height},
          {{21, 3}, &Global::mode},
          {{21, 4}, &Global::depth},
          {{21, 5}, &Global::rate},
          {{21, 10}, &Global::vbo_enabled},
          {{21, 11}, &Global::vbo_min_tris},
          {{21, 12}, &Global::Shadows_enabled},
          {{21, 14}, &Global::fog_enabled},
          {{21, 17}, &Global::alpha_enable},
          {{21, 18}, &Global::blend_mode},
          {{21, 19}, &Global::fx1},
          {{21, 20}, &Global::fx2},
          {{25, 1}, &Light::light_no},
          {{25, 2}, &Light::no_lights},
          {{25, 3}, &Light::max_lights},
          {{25, 4}, &Light::gl_light[0]},
          {{35, 11}, &Pick::picked_triangle},
          {{46, 11}, &ShadowObject::parallel},
          {{46, 15}, &ShadowObject::midStencilVal},
          {{51, 2}, &Terrain::triangleindex}}},
        {"StaticFloat",
         [](int c, int m) { return (const void*)StaticFloat(c, m); },
         {{{6, 26}, &Camera::projected_x},
          {{6, 27}, &Camera::projected_y},
          {{6, 28}, &Camera::projected_z},
          {{12, 71}, &Entity::tformed_x},
          {{12, 72}, &Entity::tformed_y},
          {{12, 73}, &Entity::tformed_z},
          {{21, 6}, &Global::ambient_red},
          {{21, 7}, &Global::ambient_green},
          {{21, 8}, &Global::ambient_blue},
          {{21, 13}, &Global::anim_speed},
          {{35, 2}, &Pick::picked_x},
          {{35, 3}, &Pick::picked_y},
          {{35, 4}, &Pick::picked_z},
          {{35, 5}, &Pick::picked_nx},
          {{35, 6}, &Pick::picked_ny},
          {{35, 7}, &Pick::picked_nz},
          {{35, 8}, &Pick::picked_time},
          {{46, 9}, &ShadowObject::VolumeLength},
          {{46, 12}, &ShadowObject::light_x},
          {{46, 13}, &ShadowObject::light_y},
          {{46, 14}, &ShadowObject::light_z},
          {{46, 16}, &ShadowObject::ShadowRed},
          {{46, 17}, &ShadowObject::ShadowGreen},
          {{46, 18}, &ShadowObject::ShadowBlue},
          {{46, 19}, &ShadowObject::ShadowAlpha}}},
        {"StaticChar",
         [](int c, int m) { return (const void*)StaticChar(c, m); },
         {{{46, 10}, &ShadowObject::top_caps}}},
        {"StaticCamera", [](int c, int m) { return (const void*)StaticCamera(c, m); }, {{{21, 16}, cam}}},
        {"StaticEntity", [](int c, int m) { return (const void*)StaticEntity(c, m); }, {{{35, 9}, cam}}},
        {"StaticPivot",
         [](int c, int m) { return (const void*)StaticPivot(c, m); },
         {{{21, 15}, Global::root_ent}}},
    };
    for (const StaticCase& c : cases) {
        // The limits 59 and 74 lie above the highest class and member in the table, 51 and 73, so
        // pairs past the served range are tried as well.
        for (int cls = 0; cls <= 59; ++cls) {
            for (int m = 0; m <= 74; ++m) {
                const auto it = c.served.find({cls, m});
                EXPECT_EQ(c.get(cls, m), it == c.served.end() ? nullptr : it->second)
                    << c.name << "(" << cls << ", " << m << ")";
            }
        }
    }
    // Takes the test's camera out of the globals, so nothing follows them to it later. The pair
    // 21, 16 is still served, but its answer is now null: a caller cannot tell an unset camera
    // from an unknown pair by the result alone.
    Global::camera_in_use = nullptr;
    Pick::picked_ent = nullptr;
    EXPECT_EQ(StaticCamera(21, 16), nullptr);
}

// The accessor gives the address of Global::width itself, so a caller's write changes the engine
// at once, with no setter in between.
TEST_F(AccessorTest, AnAddressWritesThroughToTheEngine) {
    int* width = StaticInt(21, 1);
    ASSERT_NE(width, nullptr);
    // Global::width is shared by the whole process, so the old value is kept and put back at the
    // end for the tests that follow.
    const int before = Global::width;
    *width = 123;
    // An EXPECT and not an ASSERT, so the width is restored below even when this check fails.
    EXPECT_EQ(Global::width, 123);
    Global::width = before;
}

// Walks a list through an element accessor from the given cursor.
template <typename F> std::pair<const void*, int> Step(F iter, int cursor) {
    // The call moves cursor, so it is finished before the pair is built from both values. The
    // cursor is a copy, and the caller's number stays as it was.
    const void* got = iter(&cursor);
    return {got, cursor};
}

// An element accessor returns the element at the cursor and adds 1 to the cursor. A cursor outside
// the list, below 0 or past the end, gives the last element. With three children, cursor 1 gives
// the second and leaves 2, while -1 and 5 both give the third and leave 0 and 6. A caller must
// therefore stop by the list size, as a null result marks only an empty list or a pair not served.
TEST_F(AccessorTest, CursorWalksOverListsOfZeroOneAndThree) {
    for (int len : {0, 1, 3}) {
        // The global entity_list is compared by exact size and order below, so entities of the
        // round before must be gone.
        Global::ClearWorld(1, 0, 0);
        std::vector<Entity*> made;
        for (int i = 0; i < len; ++i) made.push_back(Pivot::CreatePivot(nullptr));
        Entity* parent = Pivot::CreatePivot(nullptr);
        std::vector<Entity*> kids;
        for (int i = 0; i < len; ++i) kids.push_back(Pivot::CreatePivot(parent));

        ASSERT_EQ(EntityListSize(parent, 2), len);
        // Before the start, the first, the second, one past the end and further past it. For short
        // lists some of these coincide or already lie outside.
        for (int cursor : {-1, 0, 1, len, len + 2}) {
            // At the cursor, or the last element when the list is shorter; always one step on.
            const int at = cursor >= 0 && cursor < len ? cursor : len - 1;
            // The empty list is handled first: at is then -1, which would be no valid index into
            // kids.
            const void* want = len == 0 ? nullptr : kids[size_t(at)];
            const auto got = Step([&](int* c) { return EntityIterEntity(parent, 2, c); }, cursor);
            EXPECT_EQ(got.first, want) << "child_list of " << len << ", cursor " << cursor;
            EXPECT_EQ(got.second, cursor + 1);

            // entity_list holds the made pivots first, then the parent and its children.
            std::vector<Entity*> all = made;
            all.push_back(parent);
            all.insert(all.end(), kids.begin(), kids.end());
            const int n = int(all.size());
            // The root pivot is not in entity_list. With three children the list holds 3 made
            // pivots, the parent and 3 children, 7 in all.
            ASSERT_EQ(StaticListSize(12, 1), n);
            // The parent is in the list in each round, so n is at least 1 and no empty case is
            // needed here.
            const int at_all = cursor >= 0 && cursor < n ? cursor : n - 1;
            const auto got_all = Step([](int* c) { return StaticIterEntity(12, 1, c); }, cursor);
            EXPECT_EQ(got_all.first, all[size_t(at_all)]);
            EXPECT_EQ(got_all.second, cursor + 1);
        }
    }
    // Empty lists: no element, the cursor still moves.
    EXPECT_EQ(StaticListSize(1, 1), 0);
    EXPECT_EQ(Step([](int* c) { return StaticIterAction(1, 1, c); }, 0),
              (std::pair<const void*, int>{nullptr, 1}));
    // A pair not served leaves the cursor as it was.
    EXPECT_EQ(Step([](int* c) { return StaticIterEntity(6, 1, c); }, 4),
              (std::pair<const void*, int>{nullptr, 4}));
    // Null comes back both here and from the empty action list above, but the cursor tells them
    // apart: there it went from 0 to 1, here it stays at 4.
    EXPECT_EQ(Step([](int* c) { return StaticIterCamera(6, 2, c); }, 4),
              (std::pair<const void*, int>{nullptr, 4}));
    EXPECT_EQ(StaticListSize(6, 2), 0); // the render list has no accessor
}

// Fills the engine's lists through its ordinary calls and then expects the accessors to show the
// same objects. The sizes of 1 hold only if those lists are empty when the test starts.
TEST_F(AccessorTest, StaticListsAreTheEngineLists) {
    Camera* cam = Camera::CreateCamera(nullptr);
    Light* light = Light::CreateLight(1, nullptr);
    Mesh* mesh = Mesh::CreateCube();
    // Setting a pick mode is what puts the mesh into the pick list, which is read below as 35, 1.
    mesh->EntityPickMode(2);
    mesh->Animate(1);
    // Set back to 0 before each use, because an element accessor moves it on. A leftover 1 would
    // go unnoticed: a cursor past the end gives the last element, which in a list of one is the
    // expected object anyway.
    int c = 0;
    EXPECT_EQ(StaticListSize(6, 1), 1);
    EXPECT_EQ(StaticIterCamera(6, 1, &c), cam);
    c = 0;
    EXPECT_EQ(StaticListSize(25, 5), 1);
    EXPECT_EQ(StaticIterLight(25, 5, &c), light);
    c = 0;
    EXPECT_EQ(StaticListSize(35, 1), 1);
    EXPECT_EQ(StaticIterEntity(35, 1, &c), mesh);
    c = 0;
    // Compared with the engine's own list and not with a fixed number, so the check holds however
    // many entries Animate leads to.
    EXPECT_EQ(StaticListSize(12, 26), int(Entity::animate_list.size()));
    Action* act = Action::CreateAction(mesh, ACT_MOVEBY, 1, 0, 0, 0.5f);
    c = 0;
    EXPECT_EQ(StaticListSize(1, 1), 1);
    EXPECT_EQ(StaticIterAction(1, 1, &c), act);
    EXPECT_EQ(StaticListSize(52, 2), int(Texture::tex_list.size()));
}

// Member 2 of a mesh is surf_list, 3 is anim_surf_list and 4 is bones, and each element accessor
// serves only lists of its own type. The two push backs differ: a pushed surface is merely shared
// with the second mesh, while a pushed entity moves to its new parent.
TEST_F(AccessorTest, MeshListsAndPushBacks) {
    Mesh* mesh = Mesh::CreateCube();
    Bone* bone = mesh->CreateBone(nullptr);
    int c = 0;
    EXPECT_EQ(MeshListSize(mesh, 2), 1);
    EXPECT_EQ(MeshIterSurface(mesh, 2, &c), mesh->surf_list[0]);
    c = 0;
    EXPECT_EQ(MeshListSize(mesh, 3), int(mesh->anim_surf_list.size()));
    EXPECT_EQ(MeshListSize(mesh, 4), 1);
    EXPECT_EQ(MeshIterBone(mesh, 4, &c), bone);
    c = 0;
    // Member 4 is a list, but one of bones, so the surface accessor treats it like an unknown
    // member and leaves the cursor at 0.
    EXPECT_EQ(MeshIterSurface(mesh, 4, &c), nullptr);
    EXPECT_EQ(c, 0);

    // A pushed surface counts nothing, and both meshes may go without freeing it twice.
    Mesh* other = Mesh::CreateMesh();
    MeshPushBackSurface(other, 2, mesh->surf_list[0]);
    EXPECT_EQ(other->surf_list.size(), 1u);
    // The push adds to surf_list alone. Code that goes by no_surfs does not see the shared
    // surface, while code that walks surf_list does.
    EXPECT_EQ(other->no_surfs, 0);
    // Member 5 is the matrix mat_sp and no list, so the call must add nothing.
    MeshPushBackSurface(other, 5, mesh->surf_list[0]);
    EXPECT_EQ(other->surf_list.size(), 1u);
    // The mesh that only borrowed the surface goes first. If it freed the surface, the original
    // mesh would be left with a dead pointer in its list.
    other->FreeEntity();
    mesh->FreeEntity();

    Entity* parent = Pivot::CreatePivot(nullptr);
    Entity* child = Pivot::CreatePivot(nullptr);
    // Must do more than append: the child was made at the top level, so it has to leave the root's
    // list and get its new parent, or it would stand in two child lists at once.
    EntityPushBackEntity(parent, 2, child);
    EXPECT_EQ(parent->child_list, (std::vector<Entity*>{child}));
    EXPECT_EQ(child->parent, parent);
    // The child left the top level, so freeing the parent frees it once.
    EXPECT_EQ(std::count(Global::Root()->child_list.begin(), Global::Root()->child_list.end(), child), 0);
    // Member 3 is the parent pointer and not a list, so the child is not added a second time.
    EntityPushBackEntity(parent, 3, child);
    EXPECT_EQ(parent->child_list.size(), 1u);
    EntityPushBackEntity(child, 2, parent); // into its own subtree: refused
    // Taking the parent in would make the two entities each other's children, and a walk down the
    // child lists would never end.
    EXPECT_EQ(child->child_list.size(), 0u);
    // The refusal has to come before anything is changed: the parent is still at the top level and
    // was not taken out of its old place.
    EXPECT_EQ(parent->parent, Global::Root());
    parent->FreeEntity();
}

} // namespace
} // namespace lumo::test
