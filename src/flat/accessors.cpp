// The accessors: one switch per accessor over the members it serves.
#include "flat/accessors.h"

#include <algorithm>
#include <iterator>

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
#include "flat/ids.h"
#include "physics/action.h"
#include "physics/pick.h"

namespace lumo::flat {

namespace {

// The element at *cursor, or the last one when the list is shorter (or the cursor negative);
// the cursor moves on by one even for an empty list.
template <typename List> auto ElementAt(const List& list, int* cursor) -> typename List::value_type {
    // Without a cursor there is no position to read or advance, so the result is null even for a
    // filled list.
    if (!cursor) return nullptr;
    const int n = int(list.size());
    // Past the end the last element repeats: with three elements, cursors 0 to 4 give the first,
    // second, third, third and third. A null result therefore doesn't mark the end, and a loop has
    // to take its length from the matching size function. For an empty list this is -1, which is
    // not used.
    const int at = *cursor >= 0 && *cursor < n ? *cursor : n - 1;
    ++*cursor;
    if (n == 0) return nullptr;
    // Containers with an index operator are read directly. The others are walked from the start on
    // each call, so going through such a list of n elements takes about n * n / 2 steps.
    if constexpr (requires { list[std::size_t(at)]; })
        return list[std::size_t(at)];
    else
        return *std::next(list.begin(), at);
}

// Gives the elements but not how many there are. The pointer goes stale when the vector
// reallocates, and for an empty vector it must not be read, nor does it have to be null.
template <typename T> T* First(std::vector<T>& v) { return v.data(); }

} // namespace

// ---------------------------------------------------------------------------------------------
// Statics

unsigned char* StaticChar(int class_id, int member) {
    // Hands out the address of the static itself, so the caller can write through it as well as
    // read.
    return class_id == SHADOWOBJECT_class && member == SHADOWOBJECT_top_caps ? &ShadowObject::top_caps
                                                                             : nullptr;
}

int* StaticInt(int class_id, int member) {
    // The class is matched first and the member only within that class, so a member number is
    // never tested against another class's ids.
    switch (class_id) {
    case GLOBAL_class:
        switch (member) {
        case GLOBAL_width:
            return &Global::width;
        case GLOBAL_height:
            return &Global::height;
        case GLOBAL_mode:
            return &Global::mode;
        case GLOBAL_depth:
            return &Global::depth;
        case GLOBAL_rate:
            return &Global::rate;
        case GLOBAL_vbo_enabled:
            return &Global::vbo_enabled;
        case GLOBAL_vbo_min_tris:
            return &Global::vbo_min_tris;
        case GLOBAL_Shadows_enabled:
            return &Global::Shadows_enabled;
        case GLOBAL_fog_enabled:
            return &Global::fog_enabled;
        case GLOBAL_alpha_enable:
            return &Global::alpha_enable;
        case GLOBAL_blend_mode:
            return &Global::blend_mode;
        case GLOBAL_fx1:
            return &Global::fx1;
        case GLOBAL_fx2:
            return &Global::fx2;
        }
        // Ends the class's case for an unknown member; without it control would run on into the
        // lights and test the member against their ids.
        return nullptr;
    case LIGHT_class:
        switch (member) {
        case LIGHT_light_no:
            return &Light::light_no;
        case LIGHT_no_lights:
            return &Light::no_lights;
        case LIGHT_max_lights:
            return &Light::max_lights;
        case LIGHT_gl_light:
            // No address is taken, unlike the counters above: the result points at the first of
            // several ints, not at a single one.
            return Light::gl_light;
        }
        return nullptr;
    case PICK_class:
        // A class with one int to serve needs no inner switch; another member gives null just the
        // same.
        return member == PICK_picked_triangle ? &Pick::picked_triangle : nullptr;
    case SHADOWOBJECT_class:
        switch (member) {
        case SHADOWOBJECT_parallel:
            return &ShadowObject::parallel;
        case SHADOWOBJECT_midStencilVal:
            return &ShadowObject::midStencilVal;
        }
        return nullptr;
    case TERRAIN_class:
        return member == TERRAIN_triangleindex ? &Terrain::triangleindex : nullptr;
    }
    // Reached when no case matches the class. A caller should test for null before using a pointer
    // from these functions.
    return nullptr;
}

// Each name is a variable of its own, so the address of an x must not be stepped forward to reach
// y and z; ask for each one.
float* StaticFloat(int class_id, int member) {
    switch (class_id) {
    case CAMERA_class:
        switch (member) {
        case CAMERA_projected_x:
            return &Camera::projected_x;
        case CAMERA_projected_y:
            return &Camera::projected_y;
        case CAMERA_projected_z:
            return &Camera::projected_z;
        }
        return nullptr;
    case ENTITY_class:
        switch (member) {
        case ENTITY_tformed_x:
            return &Entity::tformed_x;
        case ENTITY_tformed_y:
            return &Entity::tformed_y;
        case ENTITY_tformed_z:
            return &Entity::tformed_z;
        }
        return nullptr;
    case GLOBAL_class:
        switch (member) {
        case GLOBAL_ambient_red:
            return &Global::ambient_red;
        case GLOBAL_ambient_green:
            return &Global::ambient_green;
        case GLOBAL_ambient_blue:
            return &Global::ambient_blue;
        // The global speed, a separate value from the anim_speed that each entity carries and
        // EntityFieldFloat serves.
        case GLOBAL_anim_speed:
            return &Global::anim_speed;
        }
        return nullptr;
    case PICK_class:
        // Pick's results are shared statics, so these addresses stay the same while the values
        // behind them can change; copy the values to keep them.
        switch (member) {
        case PICK_picked_x:
            return &Pick::picked_x;
        case PICK_picked_y:
            return &Pick::picked_y;
        case PICK_picked_z:
            return &Pick::picked_z;
        case PICK_picked_nx:
            return &Pick::picked_nx;
        case PICK_picked_ny:
            return &Pick::picked_ny;
        case PICK_picked_nz:
            return &Pick::picked_nz;
        case PICK_picked_time:
            return &Pick::picked_time;
        }
        return nullptr;
    case SHADOWOBJECT_class:
        switch (member) {
        case SHADOWOBJECT_VolumeLength:
            return &ShadowObject::VolumeLength;
        case SHADOWOBJECT_light_x:
            return &ShadowObject::light_x;
        case SHADOWOBJECT_light_y:
            return &ShadowObject::light_y;
        case SHADOWOBJECT_light_z:
            return &ShadowObject::light_z;
        case SHADOWOBJECT_ShadowRed:
            return &ShadowObject::ShadowRed;
        case SHADOWOBJECT_ShadowGreen:
            return &ShadowObject::ShadowGreen;
        case SHADOWOBJECT_ShadowBlue:
            return &ShadowObject::ShadowBlue;
        case SHADOWOBJECT_ShadowAlpha:
            return &ShadowObject::ShadowAlpha;
        }
        return nullptr;
    }
    return nullptr;
}

// Gives the pointer's present value, not the address of the static, so the caller can change the
// camera but not which camera is in use. Null can mean a wrong id or no camera in use.
Camera* StaticCamera(int class_id, int member) {
    return class_id == GLOBAL_class && member == GLOBAL_camera_in_use ? Global::camera_in_use : nullptr;
}

Entity* StaticEntity(int class_id, int member) {
    // A null result doesn't tell an unknown member from a picked_ent that is itself null.
    return class_id == PICK_class && member == PICK_picked_ent ? Pick::picked_ent : nullptr;
}

Pivot* StaticPivot(int class_id, int member) {
    // root_ent is not declared as a Pivot, so the cast is checked at run time and gives null if
    // the object is of another type.
    return class_id == GLOBAL_class && member == GLOBAL_root_ent ? dynamic_cast<Pivot*>(Global::root_ent)
                                                                 : nullptr;
}

Surface* StaticSurface(int class_id, int member) {
    // Like picked_ent, this is a copy of the pointer as it stands now; ask again after the static
    // may have changed.
    return class_id == PICK_class && member == PICK_picked_surface ? Pick::picked_surface : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Static lists

int StaticListSize(int class_id, int list) {
    // Both numbers have to match, because a list id means something only together with its class.
    const auto pair = [&](int c, int l) { return class_id == c && list == l; };
    if (pair(ACTION_class, ACTION_action_list)) return int(Action::action_list.size());
    if (pair(CAMERA_class, CAMERA_cam_list)) return int(Camera::cam_list.size());
    if (pair(ENTITY_class, ENTITY_entity_list)) return int(Entity::entity_list.size());
    if (pair(ENTITY_class, ENTITY_animate_list)) return int(Entity::animate_list.size());
    if (pair(LIGHT_class, LIGHT_light_list)) return int(Light::light_list.size());
    if (pair(PICK_class, PICK_ent_list)) return int(Pick::ent_list.size());
    if (pair(SHADOWOBJECT_class, SHADOWOBJECT_shadow_list)) return int(ShadowObject::shadow_list.size());
    if (pair(TERRAIN_class, TERRAIN_terrain_list)) return int(Terrain::terrain_list.size());
    if (pair(TEXTURE_class, TEXTURE_tex_list)) return int(Texture::tex_list.size());
    // An unknown pair looks like an empty list, so a loop bounded by this size simply doesn't run.
    return 0;
}

Action* StaticIterAction(int class_id, int list, int* cursor) {
    // A wrong pair returns before ElementAt, so the cursor stays where it was; with the right pair
    // it moves on even if the list is empty.
    if (class_id != ACTION_class || list != ACTION_action_list) return nullptr;
    return ElementAt(Action::action_list, cursor);
}

Camera* StaticIterCamera(int class_id, int list, int* cursor) {
    // Start the cursor at 0 and make as many calls as StaticListSize reports for the same pair;
    // further calls repeat the last camera.
    if (class_id != CAMERA_class || list != CAMERA_cam_list) return nullptr;
    return ElementAt(Camera::cam_list, cursor);
}

// Chosen by element type rather than by class: two lists of Entity and one of Pick hold entities,
// so all three are served here.
Entity* StaticIterEntity(int class_id, int list, int* cursor) {
    if (class_id == ENTITY_class && list == ENTITY_entity_list) return ElementAt(Entity::entity_list, cursor);
    if (class_id == ENTITY_class && list == ENTITY_animate_list)
        return ElementAt(Entity::animate_list, cursor);
    // Pick's list comes under its own class id; asking for it under the entity class falls through
    // to null.
    if (class_id == PICK_class && list == PICK_ent_list) return ElementAt(Pick::ent_list, cursor);
    return nullptr;
}

ShadowObject* StaticIterShadowObject(int class_id, int list, int* cursor) {
    // The cursor is a position, not an iterator: if an element before it is removed between two
    // calls, the next call skips one.
    if (class_id != SHADOWOBJECT_class || list != SHADOWOBJECT_shadow_list) return nullptr;
    return ElementAt(ShadowObject::shadow_list, cursor);
}
Terrain* StaticIterTerrain(int class_id, int list, int* cursor) {
    // Each caller brings its own cursor, so two walks over the terrains can run side by side
    // without disturbing each other.
    if (class_id != TERRAIN_class || list != TERRAIN_terrain_list) return nullptr;
    return ElementAt(Terrain::terrain_list, cursor);
}

Texture* StaticIterTexture(int class_id, int list, int* cursor) {
    // The ids are the pair StaticListSize takes, so one class and list number serve both the count
    // and the walk.
    if (class_id != TEXTURE_class || list != TEXTURE_tex_list) return nullptr;
    return ElementAt(Texture::tex_list, cursor);
}

Light* StaticIterLight(int class_id, int list, int* cursor) {
    // The position counts through light_list, which is separate from the gl_light ints that
    // StaticInt serves.
    if (class_id != LIGHT_class || list != LIGHT_light_list) return nullptr;
    return ElementAt(Light::light_list, cursor);
}

// ---------------------------------------------------------------------------------------------
// Fields

int* ActionFieldInt(Action* obj, int member) { return obj && member == ACTION_act ? &obj->act : nullptr; }

// Mixes two shapes under one return type: frames is a single int, while flags is the start of an
// array.
int* AnimationKeysFieldInt(AnimationKeys* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case ANIMATIONKEYS_frames:
        return &obj->frames;
    case ANIMATIONKEYS_flags:
        return First(obj->flags);
    }
    return nullptr;
}

// Each track is a vector of its own, so a full key takes ten calls, one per component, read at the
// same index. A pointer lasts until its track is resized.
float* AnimationKeysFieldFloat(AnimationKeys* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case ANIMATIONKEYS_px:
        return First(obj->px);
    case ANIMATIONKEYS_py:
        return First(obj->py);
    case ANIMATIONKEYS_pz:
        return First(obj->pz);
    case ANIMATIONKEYS_sx:
        return First(obj->sx);
    case ANIMATIONKEYS_sy:
        return First(obj->sy);
    case ANIMATIONKEYS_sz:
        return First(obj->sz);
    case ANIMATIONKEYS_qw:
        return First(obj->qw);
    case ANIMATIONKEYS_qx:
        return First(obj->qx);
    case ANIMATIONKEYS_qy:
        return First(obj->qy);
    case ANIMATIONKEYS_qz:
        return First(obj->qz);
    }
    return nullptr;
}

// Single floats inside the bone. The pointers live as long as the bone does, and writing through
// one runs no method of the bone.
float* BoneFieldFloat(Bone* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case BONE_n_px:
        return &obj->n_px;
    case BONE_n_py:
        return &obj->n_py;
    case BONE_n_pz:
        return &obj->n_pz;
    case BONE_n_sx:
        return &obj->n_sx;
    case BONE_n_sy:
        return &obj->n_sy;
    case BONE_n_sz:
        return &obj->n_sz;
    case BONE_n_rx:
        return &obj->n_rx;
    case BONE_n_ry:
        return &obj->n_ry;
    case BONE_n_rz:
        return &obj->n_rz;
    case BONE_n_qw:
        return &obj->n_qw;
    case BONE_n_qx:
        return &obj->n_qx;
    case BONE_n_qy:
        return &obj->n_qy;
    case BONE_n_qz:
        return &obj->n_qz;
    case BONE_kx:
        return &obj->kx;
    case BONE_ky:
        return &obj->ky;
    case BONE_kz:
        return &obj->kz;
    case BONE_kqw:
        return &obj->kqw;
    case BONE_kqx:
        return &obj->kqx;
    case BONE_kqy:
        return &obj->kqy;
    case BONE_kqz:
        return &obj->kqz;
    }
    return nullptr;
}

AnimationKeys* BoneFieldAnimationKeys(Bone* obj, int member) {
    // The bone keeps ownership: the caller must not delete the result, and it goes stale when the
    // bone replaces its keys. A bone with no keys gives null.
    return obj && member == BONE_keys ? obj->keys.get() : nullptr;
}

// The matrices are stored inside the bone, so these are addresses into it; MatrixFieldFloat turns
// one into a pointer to its floats.
Matrix* BoneFieldMatrix(Bone* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case BONE_mat2:
        return &obj->mat2;
    case BONE_inv_mat:
        return &obj->inv_mat;
    case BONE_tform_mat:
        return &obj->tform_mat;
    }
    return nullptr;
}

// no_texs is served as a plain int, so writing it changes the number alone and leaves the texture
// slots as they are.
int* BrushFieldInt(Brush* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case BRUSH_no_texs:
        return &obj->no_texs;
    case BRUSH_blend:
        return &obj->blend;
    case BRUSH_fx:
        return &obj->fx;
    }
    return nullptr;
}

// GL names are unsigned; the slots read as ints of the same bits.
int* BrushFieldIntArray(Brush* obj, int member) {
    // C++ lets an unsigned object be read through its signed type, so this cast needs no copy and
    // writes reach the brush's own array.
    return obj && member == BRUSH_cache_frame ? reinterpret_cast<int*>(obj->cache_frame) : nullptr;
}

// The colour parts are separate members; VoxelSprite::Render, for one, reads these same fields for
// its material colours, so a write shows at the next draw.
float* BrushFieldFloat(Brush* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case BRUSH_red:
        return &obj->red;
    case BRUSH_green:
        return &obj->green;
    case BRUSH_blue:
        return &obj->blue;
    case BRUSH_alpha:
        return &obj->alpha;
    case BRUSH_shine:
        return &obj->shine;
    }
    return nullptr;
}

const char* BrushFieldString(Brush* obj, int member) {
    // Points into the string itself: valid until the name changes or the brush goes away, so copy
    // it to keep it.
    return obj && member == BRUSH_name ? obj->name.c_str() : nullptr;
}

Texture* BrushFieldTexture(Brush* obj, int member, int slot) {
    // The limit is the size of the slot array, not no_texs, so a slot past the ones in use returns
    // whatever pointer is stored there.
    if (!obj || member != BRUSH_tex || slot < 0 || slot >= Brush::max_texs) return nullptr;
    return obj->tex[slot];
}

// The flags are single bytes, so their pointers must not be read as ints; that would take in the
// neighbouring members.
unsigned char* CameraFieldChar(Camera* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case CAMERA_cls_color:
        return &obj->cls_color;
    case CAMERA_cls_zbuffer:
        return &obj->cls_zbuffer;
    }
    return nullptr;
}

int* CameraFieldInt(Camera* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case CAMERA_vx:
        return &obj->vx;
    case CAMERA_vy:
        return &obj->vy;
    case CAMERA_vwidth:
        return &obj->vwidth;
    case CAMERA_vheight:
        return &obj->vheight;
    case CAMERA_proj_mode:
        return &obj->proj_mode;
    case CAMERA_fog_mode:
        return &obj->fog_mode;
    case CAMERA_project_enabled:
        return &obj->project_enabled;
    case CAMERA_viewport:
        // The viewport is handed out as the start of its ints, whereas vx, vy, vwidth and vheight
        // are single members.
        return obj->viewport;
    }
    return nullptr;
}

float* CameraFieldFloat(Camera* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case CAMERA_cls_r:
        return &obj->cls_r;
    case CAMERA_cls_g:
        return &obj->cls_g;
    case CAMERA_cls_b:
        return &obj->cls_b;
    case CAMERA_range_near:
        return &obj->range_near;
    case CAMERA_range_far:
        // VoxelSprite::Render takes this value as the distance scale for its detail levels, so
        // changing it also changes how soon the sprites coarsen.
        return &obj->range_far;
    case CAMERA_zoom:
        return &obj->zoom;
    case CAMERA_fog_r:
        return &obj->fog_r;
    case CAMERA_fog_g:
        return &obj->fog_g;
    case CAMERA_fog_b:
        return &obj->fog_b;
    case CAMERA_fog_range_near:
        return &obj->fog_range_near;
    case CAMERA_fog_range_far:
        return &obj->fog_range_far;
    case CAMERA_mod_mat:
        return obj->mod_mat;
    case CAMERA_proj_mat:
        return obj->proj_mat;
    case CAMERA_frustum:
        // Two-dimensional arrays lie row after row in memory, so the first element's address lets
        // the caller step through the whole frustum as one run of floats.
        return &obj->frustum[0][0];
    }
    return nullptr;
}

// Writes go straight into the entity's memory: no setter runs and nothing that depends on the
// value is brought up to date here.
int* EntityFieldInt(Entity* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case ENTITY_order:
        return &obj->order;
    case ENTITY_hide:
        return &obj->hide;
    case ENTITY_anim:
        return &obj->anim;
    case ENTITY_anim_render:
        return &obj->anim_render;
    case ENTITY_anim_mode:
        return &obj->anim_mode;
    case ENTITY_anim_seq:
        return &obj->anim_seq;
    case ENTITY_anim_trans:
        return &obj->anim_trans;
    case ENTITY_anim_dir:
        return &obj->anim_dir;
    case ENTITY_anim_seqs_first:
        // The first and last values of the sequences are two parallel vectors, and either can move
        // in memory when it grows. Fetch these pointers again after sequences are added.
        return First(obj->anim_seqs_first);
    case ENTITY_anim_seqs_last:
        return First(obj->anim_seqs_last);
    case ENTITY_no_seqs:
        // A stored counter, not the length of the two vectors above; writing it resizes neither of
        // them.
        return &obj->no_seqs;
    case ENTITY_anim_update:
        return &obj->anim_update;
    case ENTITY_anim_list:
        return &obj->anim_list;
    case ENTITY_collision_type:
        return &obj->collision_type;
    case ENTITY_no_collisions:
        return &obj->no_collisions;
    case ENTITY_new_no:
        return &obj->new_no;
    case ENTITY_dynamic:
        return &obj->dynamic;
    case ENTITY_pick_mode:
        return &obj->pick_mode;
    case ENTITY_obscurer:
        return &obj->obscurer;
    }
    return nullptr;
}

// Position, scale and rotation parts are separate members, one call each. As with the ints, a
// write here leaves the entity's matrices untouched.
float* EntityFieldFloat(Entity* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case ENTITY_px:
        return &obj->px;
    case ENTITY_py:
        return &obj->py;
    case ENTITY_pz:
        return &obj->pz;
    case ENTITY_sx:
        return &obj->sx;
    case ENTITY_sy:
        return &obj->sy;
    case ENTITY_sz:
        return &obj->sz;
    case ENTITY_rx:
        return &obj->rx;
    case ENTITY_ry:
        return &obj->ry;
    case ENTITY_rz:
        return &obj->rz;
    case ENTITY_qw:
        return &obj->qw;
    case ENTITY_qx:
        return &obj->qx;
    case ENTITY_qy:
        return &obj->qy;
    case ENTITY_qz:
        return &obj->qz;
    case ENTITY_alpha_order:
        return &obj->alpha_order;
    case ENTITY_cull_radius:
        // CreateVoxelSprite stores a negative radius here, so a reader that wants a length should
        // not take the sign for granted.
        return &obj->cull_radius;
    case ENTITY_anim_time:
        return &obj->anim_time;
    // Belongs to this entity alone; the speed shared by the program comes from StaticFloat under
    // the global class.
    case ENTITY_anim_speed:
        return &obj->anim_speed;
    case ENTITY_radius_x:
        return &obj->radius_x;
    case ENTITY_radius_y:
        return &obj->radius_y;
    case ENTITY_box_x:
        return &obj->box_x;
    case ENTITY_box_y:
        return &obj->box_y;
    case ENTITY_box_z:
        return &obj->box_z;
    case ENTITY_box_w:
        return &obj->box_w;
    case ENTITY_box_h:
        return &obj->box_h;
    case ENTITY_box_d:
        return &obj->box_d;
    case ENTITY_old_x:
        return &obj->old_x;
    case ENTITY_old_y:
        return &obj->old_y;
    case ENTITY_old_z:
        return &obj->old_z;
    case ENTITY_old_pitch:
        return &obj->old_pitch;
    case ENTITY_old_yaw:
        return &obj->old_yaw;
    case ENTITY_old_roll:
        return &obj->old_roll;
    case ENTITY_new_x:
        return &obj->new_x;
    case ENTITY_new_y:
        return &obj->new_y;
    case ENTITY_new_z:
        return &obj->new_z;
    case ENTITY_dynamic_x:
        return &obj->dynamic_x;
    case ENTITY_dynamic_y:
        return &obj->dynamic_y;
    case ENTITY_dynamic_z:
        return &obj->dynamic_z;
    case ENTITY_dynamic_yaw:
        return &obj->dynamic_yaw;
    case ENTITY_dynamic_pitch:
        return &obj->dynamic_pitch;
    case ENTITY_dynamic_roll:
        return &obj->dynamic_roll;
    }
    return nullptr;
}

// Both results point into the entity's own strings and end with them, so a caller that outlives
// the entity or renames it needs a copy.
const char* EntityFieldString(Entity* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case ENTITY_name:
        return obj->name.c_str();
    case ENTITY_class_name:
        return obj->class_name.c_str();
    }
    return nullptr;
}

Entity* EntityFieldEntity(Entity* obj, int member) {
    // Returned by value, so this can't be used to move an entity; EntityPushBackEntity does that
    // through EntityParent. An entity without a parent gives null.
    return obj && member == ENTITY_parent ? obj->parent : nullptr;
}

Brush* EntityFieldBrush(Entity* obj, int member) {
    // The brush is part of the entity, so a valid entity always yields one, and the BrushField
    // functions can work on it directly.
    return obj && member == ENTITY_brush ? &obj->brush : nullptr;
}

// Addresses of the live matrices, not copies; what they hold can change under the caller when the
// entity moves.
Matrix* EntityFieldMatrix(Entity* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case ENTITY_mat:
        return &obj->mat;
    case ENTITY_rotmat:
        return &obj->rotmat;
    case ENTITY_old_mat:
        return &obj->old_mat;
    }
    return nullptr;
}

// These are byte-sized members, which is why light_type is served here and not by an int accessor.
unsigned char* LightFieldChar(Light* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case LIGHT_cast_shadow:
        return &obj->cast_shadow;
    case LIGHT_light_type:
        return &obj->light_type;
    }
    return nullptr;
}

// Gives null for a null light as well as for an unknown member, so one test covers both.
float* LightFieldFloat(Light* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case LIGHT_range:
        return &obj->range;
    case LIGHT_red:
        return &obj->red;
    case LIGHT_green:
        return &obj->green;
    case LIGHT_blue:
        return &obj->blue;
    case LIGHT_inner_ang:
        return &obj->inner_ang;
    case LIGHT_outer_ang:
        return &obj->outer_ang;
    }
    return nullptr;
}

float* MatrixFieldFloat(Matrix* obj, int member) {
    // The start of the whole grid, rows lying one after another. VoxelSprite::Render passes the
    // same address of an entity's mat to glMultMatrixf, which reads sixteen floats from it.
    return obj && member == MATRIX_grid ? &obj->grid[0][0] : nullptr;
}

int* MeshFieldInt(Mesh* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case MESH_no_surfs:
        // A stored count, apart from the length MeshListSize reports; MeshPushBackSurface appends
        // to a list without changing it.
        return &obj->no_surfs;
    case MESH_reset_col_tree:
        return &obj->reset_col_tree;
    case MESH_reset_bounds:
        // CreateVoxelSprite clears this after writing its bounds by hand. A caller that sets the
        // six bounds through MeshFieldFloat has to deal with the flag itself.
        return &obj->reset_bounds;
    }
    return nullptr;
}

// The six limits are single members. A voxel sprite holds -1 and 1 in them, the cube its slices
// fill.
float* MeshFieldFloat(Mesh* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case MESH_min_x:
        return &obj->min_x;
    case MESH_min_y:
        return &obj->min_y;
    case MESH_min_z:
        return &obj->min_z;
    case MESH_max_x:
        return &obj->max_x;
    case MESH_max_y:
        return &obj->max_y;
    case MESH_max_z:
        return &obj->max_z;
    }
    return nullptr;
}

Matrix* MeshFieldMatrix(Mesh* obj, int member) {
    // Lives inside the mesh and is not among the matrices EntityFieldMatrix serves, so it has to
    // be asked for here.
    return obj && member == MESH_mat_sp ? &obj->mat_sp : nullptr;
}

std::vector<Bone*>* MeshFieldBones(Mesh* obj, int member) {
    // The one accessor that gives out the container itself, so the caller can resize it.
    // MeshListSize and the bone functions below use the same member id and see such changes at
    // once.
    return obj && member == MESH_bones ? &obj->bones : nullptr;
}

unsigned char* ShadowObjectFieldChar(ShadowObject* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    // Here Render is a byte the object stores, not a method, so its address can be taken like that
    // of the other two.
    case SHADOWOBJECT_Render:
        return &obj->Render;
    case SHADOWOBJECT_Static:
        return &obj->Static;
    case SHADOWOBJECT_VCreated:
        return &obj->VCreated;
    }
    return nullptr;
}

int* ShadowObjectFieldInt(ShadowObject* obj, int member) {
    // Gives the address, so the count can be written too; that changes only this number.
    return obj && member == SHADOWOBJECT_cnt_tris ? &obj->cnt_tris : nullptr;
}

// Both meshes come back as the stored pointers and no reference is taken on them, so the result is
// good only while the shadow object's own pointers are.
Mesh* ShadowObjectFieldMesh(ShadowObject* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case SHADOWOBJECT_Parent:
        return obj->Parent;
    case SHADOWOBJECT_ShadowMesh:
        return obj->ShadowMesh;
    }
    return nullptr;
}

Surface* ShadowObjectFieldSurface(ShadowObject* obj, int member) {
    // Null can mean a wrong id or an object whose volume pointer is null.
    return obj && member == SHADOWOBJECT_ShadowVolume ? obj->ShadowVolume : nullptr;
}

// The two modes are plain ints and are not checked here, so a write can store a number outside the
// range its readers expect.
int* SpriteFieldInt(Sprite* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case SPRITE_view_mode:
        return &obj->view_mode;
    case SPRITE_render_mode:
        return &obj->render_mode;
    }
    return nullptr;
}

// Scale and handle are pairs of separate members; take x and y with two calls.
float* SpriteFieldFloat(Sprite* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case SPRITE_angle:
        return &obj->angle;
    case SPRITE_scale_x:
        return &obj->scale_x;
    case SPRITE_scale_y:
        return &obj->scale_y;
    case SPRITE_handle_x:
        return &obj->handle_x;
    case SPRITE_handle_y:
        return &obj->handle_y;
    }
    return nullptr;
}

uint16_t* SurfaceFieldUShort(Surface* obj, int member) {
    // The length is not always three per triangle: a voxel sprite's surface holds four indices per
    // quad and then the lists of its coarser levels.
    return obj && member == SURFACE_tris ? First(obj->tris) : nullptr;
}

int* SurfaceFieldInt(Surface* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    // Counters and vectors are served side by side here. Writing no_verts or no_tris doesn't
    // resize the arrays, and raising one past the data would send readers beyond the end.
    case SURFACE_no_verts:
        return &obj->no_verts;
    case SURFACE_no_tris:
        return &obj->no_tris;
    case SURFACE_vert_bone1_no:
        // The four bone numbers of a vertex sit at the same index in four separate vectors, in
        // step with the four weights SurfaceFieldFloat serves.
        return First(obj->vert_bone1_no);
    case SURFACE_vert_bone2_no:
        return First(obj->vert_bone2_no);
    case SURFACE_vert_bone3_no:
        return First(obj->vert_bone3_no);
    case SURFACE_vert_bone4_no:
        return First(obj->vert_bone4_no);
    case SURFACE_vert_array_size:
        return &obj->vert_array_size;
    case SURFACE_tri_array_size:
        return &obj->tri_array_size;
    case SURFACE_vmin:
        return &obj->vmin;
    case SURFACE_vmax:
        return &obj->vmax;
    case SURFACE_vbo_enabled:
        return &obj->vbo_enabled;
    case SURFACE_reset_vbo:
        // Editing vertices through the array pointers doesn't touch this flag, so a caller has to
        // set it along with the edit; UploadStack does so right before UpdateVBO.
        return &obj->reset_vbo;
    case SURFACE_alpha_enable:
        return &obj->alpha_enable;
    }
    return nullptr;
}

unsigned int* SurfaceFieldUInt(Surface* obj, int member) {
    // The start of an array of buffer names. For a voxel sprite, Render binds slot 0 for
    // positions, 2 for texture coordinates, 3 for normals, 4 for colours and 5 for indices.
    return obj && member == SURFACE_vbo_id ? obj->vbo_id : nullptr;
}

// These are flat arrays with several floats per vertex: AddSlice appends three for a position,
// three for a normal and four for a colour, so vertex 2 has its position at 6 to 8 and its colour
// at 8 to 11.
float* SurfaceFieldFloat(Surface* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case SURFACE_vert_coords:
        return First(obj->vert_coords);
    case SURFACE_vert_norm:
        return First(obj->vert_norm);
    case SURFACE_vert_tex_coords0:
        return First(obj->vert_tex_coords0);
    case SURFACE_vert_tex_coords1:
        // The number of floats per vertex depends on who filled the set; a voxel sprite stores
        // three, for a 3D texture.
        return First(obj->vert_tex_coords1);
    case SURFACE_vert_col:
        return First(obj->vert_col);
    case SURFACE_vert_weight1:
        return First(obj->vert_weight1);
    case SURFACE_vert_weight2:
        return First(obj->vert_weight2);
    case SURFACE_vert_weight3:
        return First(obj->vert_weight3);
    case SURFACE_vert_weight4:
        return First(obj->vert_weight4);
    }
    return nullptr;
}

Brush* SurfaceFieldBrush(Surface* obj, int member) {
    // The surface holds its brush through an owning pointer, unlike an entity, whose brush is a
    // member. The result can be null and is not the caller's to delete.
    return obj && member == SURFACE_brush ? obj->brush.get() : nullptr;
}

Shader* SurfaceFieldShader(Surface* obj, int member) {
    // The stored pointer as it is, null for a surface with no shader; assigning a shader can't be
    // done through it.
    return obj && member == SURFACE_ShaderMat ? obj->ShaderMat : nullptr;
}

// The level table by its first element; the heights as the array pointer the terrain holds.
float* TerrainFieldFloat(Terrain* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case TERRAIN_size:
        return &obj->size;
    case TERRAIN_vsize:
        return &obj->vsize;
    case TERRAIN_level2dzsize:
        // A table held in the terrain, so it stays put as long as the terrain does, while the
        // heights below move if their vector is resized.
        return obj->level2dzsize;
    case TERRAIN_height:
        return First(obj->height);
    }
    return nullptr;
}

Camera* TerrainFieldCamera(Terrain* obj, int member) {
    // Gives the camera the terrain points at, which need not be the one StaticCamera returns.
    return obj && member == TERRAIN_eyepoint ? obj->eyepoint : nullptr;
}

Shader* TerrainFieldShader(Terrain* obj, int member) {
    // The counterpart of SurfaceFieldShader: a terrain keeps its own shader pointer, apart from
    // those of surfaces.
    return obj && member == TERRAIN_ShaderMat ? obj->ShaderMat : nullptr;
}

int* TextureFieldInt(Texture* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case TEXTURE_flags:
        // VoxelSprite::Render tests two bits of this: 4 turns the alpha test on and 8 chooses
        // linear filtering with mipmaps, so a write takes effect at the next draw.
        return &obj->flags;
    case TEXTURE_blend:
        // The number VoxelSprite::Render passes to TextureEnvironmentOf; values it has no case for
        // give plain modulate.
        return &obj->blend;
    case TEXTURE_coords:
        return &obj->coords;
    case TEXTURE_width:
        return &obj->width;
    case TEXTURE_height:
        return &obj->height;
    case TEXTURE_no_frames:
        return &obj->no_frames;
    case TEXTURE_cube_face:
        return &obj->cube_face;
    case TEXTURE_cube_mode:
        return &obj->cube_mode;
    }
    return nullptr;
}

// The GL name's address, but the frame and framebuffer arrays as the pointers the texture holds.
unsigned int* TextureFieldUInt(Texture* obj, int member) {
    // The last two arrays belong to the texture through owning pointers: they are null until
    // allocated, and the caller must not free them.
    if (!obj) return nullptr;
    switch (member) {
    case TEXTURE_texture:
        return &obj->texture;
    case TEXTURE_frames:
        return obj->frames.get();
    case TEXTURE_framebuffer:
        return obj->framebuffer.get();
    }
    return nullptr;
}

// Offsets, scales and the angle are single floats. Writing one changes the number alone; no GL
// call is made here.
float* TextureFieldFloat(Texture* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case TEXTURE_u_scale:
        return &obj->u_scale;
    case TEXTURE_v_scale:
        return &obj->v_scale;
    case TEXTURE_u_pos:
        return &obj->u_pos;
    case TEXTURE_v_pos:
        return &obj->v_pos;
    case TEXTURE_angle:
        return &obj->angle;
    }
    return nullptr;
}

// file and file_abs are separate strings, so changing one leaves a pointer to the other valid.
const char* TextureFieldString(Texture* obj, int member) {
    if (!obj) return nullptr;
    switch (member) {
    case TEXTURE_file:
        return obj->file.c_str();
    case TEXTURE_file_abs:
        return obj->file_abs.c_str();
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Member lists

int EntityListSize(Entity* obj, int list) {
    // Counts direct children only, as grandchildren are in their own parents' lists. A null entity
    // counts as having none.
    return obj && list == ENTITY_child_list ? int(obj->child_list.size()) : 0;
}

Entity* EntityIterEntity(Entity* obj, int list, int* cursor) {
    // If a child is moved away during the walk, the later ones shift down one place, so a plain
    // count from 0 would miss the next child.
    return obj && list == ENTITY_child_list ? ElementAt(obj->child_list, cursor) : nullptr;
}

// Ends with the child in one list, whatever parent it had before. A null argument or another list
// id does nothing and reports nothing.
void EntityPushBackEntity(Entity* obj, int list, Entity* child) {
    // A move, not a second listing: a child in two child lists would be freed twice. Moving into
    // its own subtree is refused.
    if (obj && child && list == ENTITY_child_list) child->EntityParent(obj, 0);
}

// Takes the lengths from the vectors themselves, so they match what the iterators below can reach
// even where no_surfs differs.
int MeshListSize(Mesh* obj, int list) {
    if (!obj) return 0;
    switch (list) {
    case MESH_surf_list:
        return int(obj->surf_list.size());
    case MESH_anim_surf_list:
        return int(obj->anim_surf_list.size());
    case MESH_bones:
        return int(obj->bones.size());
    }
    return 0;
}

Surface* MeshIterSurface(Mesh* obj, int list, int* cursor) {
    if (!obj) return nullptr;
    switch (list) {
    case MESH_surf_list:
        // Hands out the listed pointer without taking a reference; a caller that keeps the surface
        // beyond the mesh's life has to retain it.
        return ElementAt(obj->surf_list, cursor);
    case MESH_anim_surf_list:
        return ElementAt(obj->anim_surf_list, cursor);
    }
    return nullptr;
}

Bone* MeshIterBone(Mesh* obj, int list, int* cursor) {
    // Null for a wrong list leaves the cursor alone, while an empty bone list moves it on, as in
    // the static iterators.
    return obj && list == MESH_bones ? ElementAt(obj->bones, cursor) : nullptr;
}

void MeshPushBackSurface(Mesh* obj, int list, Surface* surf) {
    if (!obj || !surf) return;
    // The list is settled before anything else happens, so an unknown id leaves both the lists and
    // the reference count unchanged.
    SurfaceList* to = list == MESH_surf_list        ? &obj->surf_list
                      : list == MESH_anim_surf_list ? &obj->anim_surf_list
                                                    : nullptr;
    if (!to) return;
    // One reference per distinct surface a mesh lists, as the mesh lets go of them.
    const auto holds = [surf](const SurfaceList& v) {
        return std::find(v.begin(), v.end(), surf) != v.end();
    };
    // This has to be worked out before the push, or the new entry would always be found and no
    // reference ever taken. A surface already in surf_list and now added to anim_surf_list is
    // listed twice but keeps its single reference.
    const bool held = holds(obj->surf_list) || holds(obj->anim_surf_list) || holds(obj->baked_surfs);
    to->push_back(surf);
    if (!held) Surface::Retain(surf);
}

void MeshPushBackBone(Mesh* obj, int list, Bone* bone) {
    // Bones are appended as given, with no reference taken and no search for a duplicate, so
    // pushing one twice lists it twice.
    if (obj && list == MESH_bones) obj->bones.push_back(bone);
}

} // namespace lumo::flat
