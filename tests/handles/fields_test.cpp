// Bound pointers address the engine's own fields and statics: what a handle writes through them the
// engine reads at once, and the other way round. A member bound to the wrong identifier shows here.
#include <utility>
#include <vector>

#include "core/bone.h"
#include "core/camera.h"
#include "core/global.h"
#include "core/light.h"
#include "core/mesh.h"
#include "flat/flat.h"
#include "handle_fixture.h"
#include "physics/pick.h"

namespace lumo::test {
namespace {

using FieldsTest = HandleTest;
using Pairs = std::vector<std::pair<const void*, const void*>>; // bound pointer, engine field

// Compares addresses, not values: two different fields that both hold 0 would pass a comparison by
// value, while a pointer bound to the wrong member fails here at once. Pairs are counted from 0 in
// the message, so "camera pair 3" is the fourth row of that table.
void ExpectSame(const Pairs& pairs, const char* what) {
    for (std::size_t i = 0; i < pairs.size(); ++i)
        EXPECT_EQ(pairs[i].first, pairs[i].second) << what << " pair " << i;
}

// Covers the static pointers of several handle classes, which exist once per class and not once
// per handle, and then the replacement of the root handle.
TEST_F(FieldsTest, GlobalsAddressTheEngineStatics) {
    // Called here although SetUp makes sure the globals are bound, because SetUp skips the call
    // once a root handle exists.
    TGlobal::InitGlobals();
    // Where the engine side is an array, as with gl_light, the bound pointer must equal the
    // address of its first element.
    ExpectSame({{TGlobal::width, &Global::width},
                {TGlobal::height, &Global::height},
                {TGlobal::mode, &Global::mode},
                {TGlobal::depth, &Global::depth},
                {TGlobal::rate, &Global::rate},
                {TGlobal::ambient_red, &Global::ambient_red},
                {TGlobal::ambient_blue, &Global::ambient_blue},
                {TGlobal::vbo_enabled, &Global::vbo_enabled},
                {TGlobal::vbo_min_tris, &Global::vbo_min_tris},
                {TGlobal::Shadows_enabled, &Global::Shadows_enabled},
                {TGlobal::anim_speed, &Global::anim_speed},
                {TGlobal::fog_enabled, &Global::fog_enabled},
                {TGlobal::alpha_enable, &Global::alpha_enable},
                {TGlobal::blend_mode, &Global::blend_mode},
                {TGlobal::fx1, &Global::fx1},
                {TGlobal::fx2, &Global::fx2},
                {TCamera::projected_x, &Camera::projected_x},
                {TCamera::projected_z, &Camera::projected_z},
                {TLight::light_no, &Light::light_no},
                {TLight::gl_light, &Light::gl_light[0]},
                {TPick::picked_x, &Pick::picked_x},
                {TPick::picked_time, &Pick::picked_time},
                {TPick::picked_triangle, &Pick::picked_triangle},
                {TEntity::tformed_y, &Entity::tformed_y}},
               "global");
    EXPECT_EQ(TGlobal::root_ent->instance, Global::Root());
    // Each call makes a fresh root handle in place of the last.
    const Ref<TPivot> old_root = TGlobal::root_ent;
    // The registry must follow the change: looking up the engine root gives the new handle, and
    // the old one is retired. Refs to TGlobal::root_ent taken before a call to InitGlobals are
    // therefore stale after it.
    TGlobal::InitGlobals();
    EXPECT_NE(TGlobal::root_ent.get(), old_root.get());
    EXPECT_EQ(old_root->exists, 0);
    EXPECT_EQ(TEntity::GetObject(Global::Root()).get(), TGlobal::root_ent.get());
}

// Each kind is checked through the inherited fields as well as its own, since a camera handle also
// carries the pointers for position, ordering, animation and picking.
TEST_F(FieldsTest, EntityKindsBindTheirOwnFields) {
    const Ref<TCamera> cam = TCamera::CreateCamera();
    // The handle keeps its instance as a base pointer, so the cast is needed to reach the camera's
    // own members. It is valid because CreateCamera made the object.
    Camera* c = static_cast<Camera*>(cam->instance);
    // The matrix and brush members are handles in their own right. Their instances must point at
    // the parts embedded in this camera, not at copies, or a write through cam->mat would never
    // reach the engine.
    ExpectSame({{cam->px, &c->px},
                {cam->qz, &c->qz},
                {cam->order, &c->order},
                {cam->alpha_order, &c->alpha_order},
                {cam->anim_seqs_first, c->anim_seqs_first.data()},
                {cam->anim_list, &c->anim_list},
                {cam->box_d, &c->box_d},
                {cam->old_roll, &c->old_roll},
                {cam->new_no, &c->new_no},
                {cam->dynamic_roll, &c->dynamic_roll},
                {cam->pick_mode, &c->pick_mode},
                {cam->obscurer, &c->obscurer},
                {cam->mat->instance, &c->mat},
                {cam->old_mat->instance, &c->old_mat},
                {cam->brush->instance, &c->brush},
                {cam->vheight, &c->vheight},
                {cam->cls_zbuffer, &c->cls_zbuffer},
                {cam->fog_range_far, &c->fog_range_far},
                {cam->Viewport, &c->viewport[0]},
                {cam->frustum, &c->frustum[0][0]}},
               "camera");
    EXPECT_STREQ(cam->class_name, "Camera");

    const Ref<TLight> light = TLight::CreateLight(2);
    Light* l = static_cast<Light*>(light->instance);
    ExpectSame({{light->cast_shadow, &l->cast_shadow},
                {light->light_type, &l->light_type},
                {light->Range, &l->range},
                {light->blue, &l->blue},
                {light->outer_ang, &l->outer_ang}},
               "light");

    Mesh* mesh = flat::CreateMesh(nullptr);
    // The bone is made before the mesh is bound, so that binding the mesh creates the bone's
    // handle and m->bones[0] can be used below.
    Bone* bone = flat::CreateBone(mesh, mesh);
    const Ref<TMesh> m = TMesh::CreateObject(mesh);
    const Ref<TBone> b = m->bones[0];
    // The two kinds of ownership show in the table: keys is held by the bone through a pointer, so
    // its handle must hold what that pointer owns, while tform_mat is embedded and is matched by
    // its own address.
    ExpectSame({{m->no_surfs, &mesh->no_surfs},
                {m->mat_sp->instance, &mesh->mat_sp},
                {m->max_z, &mesh->max_z},
                {b->instance, bone},
                {b->n_qz, &bone->n_qz},
                {b->kqz, &bone->kqz},
                {b->keys->instance, bone->keys.get()},
                {b->tform_mat->instance, &bone->tform_mat}},
               "mesh and bone");

    // Written through the handle, read by the engine.
    *cam->zoom = 2.5f;
    // Exact equality is right here, since 2.5 has an exact float representation and nothing
    // computes with it in between.
    EXPECT_EQ(c->zoom, 2.5f);
}

} // namespace
} // namespace lumo::test
