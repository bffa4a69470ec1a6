// Global: the root pivot made at start-up, the fixed GL set-up, the world update and render loops,
// animation advance, collision rules and ClearWorld.
#include "core/global.h"

#include <GL/gl.h>
#include <algorithm>
#include <cstdlib>

#include "core/entity.h"
#include "core/pivot.h"
#include "core/texture.h"
#include "physics/action.h"
#include "physics/collisionpair.h"
#include "physics/collisionupdate.h"
#include "physics/constraint.h"
#include "physics/pick.h"
#include "physics/rigidbody.h"

namespace lumo {

Entity* Global::root_ent = new Pivot;

namespace {

template <class F> void Call(F* hook) {
    if (hook) hook();
}

// Visits every element of a list that the visit may shrink (an entity freed on the way): an index
// walk that steps on only when the element at the index is still the one just visited.
template <class T, class F> void ForEachSafe(std::vector<T*>& list, F visit) {
    for (std::size_t i = 0; i < list.size();) {
        T* item = list[i];
        visit(item);
        if (i < list.size() && list[i] == item) ++i;
    }
}

} // namespace

bool CompareEntityOrder(const Entity* a, const Entity* b) { return a->order > b->order; }

bool Global::Graphics3D() {
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glAlphaFunc(GL_GEQUAL, 0.5f);

    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_FOG);
    glEnable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_NORMALIZE);

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);

    const GLfloat ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    const GLfloat two_side = 0.0f;
    glLightModelfv(GL_LIGHT_MODEL_TWO_SIDE, &two_side);

    // Textures loaded from now on get colour and mipmapping.
    Texture::TextureFilter("", 9);

    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (version && std::strtod(version, nullptr) < 1.5) {
        vbo_enabled = 0;
        return true;
    }
    return false;
}

void Global::AmbientLight(float r, float g, float b) {
    ambient_red = r / 255.0f;
    ambient_green = g / 255.0f;
    ambient_blue = b / 255.0f;
}

CollisionPair* Global::Collisions(int src_type, int des_type, int col_method, int response) {
    for (CollisionPair* pair : CollisionPair::cp_list) {
        if (pair->src_type == src_type && pair->des_type == des_type) {
            pair->col_method = col_method;
            pair->response = response;
            return pair;
        }
    }
    CollisionPair* pair = new CollisionPair;
    pair->src_type = src_type;
    pair->des_type = des_type;
    pair->col_method = col_method;
    pair->response = response;
    CollisionPair::cp_list.push_back(pair);
    return pair;
}

void Global::ClearCollisions() {
    for (CollisionPair* pair : CollisionPair::cp_list) delete pair;
    CollisionPair::cp_list.clear();
}

// The brushes flag has no effect: free-standing brushes belong to whoever made them.
void Global::ClearWorld(int entities, int /*brushes*/, int textures) {
    if (entities) {
        std::vector<Entity*>& top = root_ent->child_list;
        while (!top.empty()) {
            Entity* ent = top.front();
            ent->FreeEntity();
            if (!top.empty() && top.front() == ent) top.erase(top.begin());
        }
        Entity::entity_list.clear();
        Entity::animate_list.clear();
        if (hooks.cam_list) hooks.cam_list->clear();
        ClearCollisions();
        if (hooks.pick_list) hooks.pick_list->clear();
    }
    if (textures) {
        std::vector<Texture*>& list = Texture::tex_list;
        while (!list.empty()) {
            Texture* tex = list.front();
            tex->FreeTexture();
            if (!list.empty() && list.front() == tex) list.erase(list.begin());
        }
    }
}

void EntityFreedEverywhere(Entity* ent) {
    Action::EntityFreed(ent);
    Constraint::EntityFreed(ent);
    RigidBody::EntityFreed(ent);
    CollisionEntityFreed(ent);
    Pick::EntityFreed(ent);
}

void Global::UpdateWorld(float speed) {
    anim_speed = speed;
    Call(hooks.update_emitters);
    Call(hooks.update_actions);
    ForEachSafe(Entity::animate_list, [](Entity* ent) {
        if (hooks.is_mesh && hooks.is_mesh(ent)) UpdateEntityAnim(ent);
    });
    Call(hooks.update_constraints);
    Call(hooks.update_rigid_bodies);
    Call(hooks.update_collisions);
}

void Global::UpdateEntityAnim(Entity* mesh) {
    if (!mesh) return;
    Entity& m = *mesh;
    if (!m.anim || m.anim_update != 1) return;
    // The sequence number is writable from outside; an unknown one animates nothing.
    if (!m.ValidSeq(m.anim_seq)) return;
    const int first = m.anim_seqs_first[m.anim_seq];
    const int last = m.anim_seqs_last[m.anim_seq];
    const float step = m.anim_speed * anim_speed;

    // Transition: anim_time runs from 0 towards 1 as the blend factor.
    if (m.anim_trans > 0) {
        --m.anim_trans;
        const bool final_step = m.anim_trans == 1;
        if (m.anim_trans > 0) {
            m.anim_time += (1 - m.anim_time) / static_cast<float>(m.anim_trans);
            if (hooks.animate_mesh2) hooks.animate_mesh2(mesh, m.anim_time, first, last);
            if (final_step) m.anim_time = static_cast<float>(first);
            return;
        }
        // A one-frame transition has no blend step: the sequence simply starts at its first frame.
        m.anim_time = static_cast<float>(first);
    }

    if (m.anim_mode == 4) {
        if (hooks.animate_mesh3) hooks.animate_mesh3(mesh);
        return;
    }

    if (hooks.animate_mesh) hooks.animate_mesh(mesh, m.anim_time, first, last);
    switch (m.anim_mode) {
    case 0: // posed once
        m.anim_update = 0;
        break;
    case 1: // loop
        m.anim_time += step;
        if (m.anim_time > last) m.anim_time = first + (m.anim_time - last);
        break;
    case 2: // ping-pong
        if (m.anim_dir == 1) {
            m.anim_time += step;
            if (m.anim_time > last) {
                m.anim_time -= step;
                m.anim_dir = -1;
            }
        }
        if (m.anim_dir == -1) {
            m.anim_time -= step;
            if (m.anim_time < first) {
                m.anim_time += step;
                m.anim_dir = 1;
            }
        }
        break;
    case 3: // one shot: the next update poses the last frame once and stops
        m.anim_time += step;
        if (m.anim_time > last) {
            m.anim_time = static_cast<float>(last);
            m.anim_mode = 0;
        }
        break;
    default:
        break;
    }
}

void Global::RenderWorld() {
    if (!hooks.cam_list || !hooks.camera_entity) return;
    std::vector<Camera*>& cams = *hooks.cam_list;
    Entity* (*entity_of)(Camera*) = hooks.camera_entity;
    // Insertion sort: stable like the order the cameras need, and unlike std::stable_sort it takes
    // no buffer from the heap every frame (there are only a few cameras).
    for (std::size_t i = 1; i < cams.size(); ++i) {
        Camera* cam = cams[i];
        std::size_t j = i;
        for (; j > 0 && CompareEntityOrder(entity_of(cam), entity_of(cams[j - 1])); --j)
            cams[j] = cams[j - 1];
        cams[j] = cam;
    }

    ForEachSafe(cams, [entity_of](Camera* cam) {
        camera_in_use = cam;
        Entity* ent = entity_of(cam);
        if (!ent->Hidden()) ent->Render();
    });

    if (Shadows_enabled == 1) {
        ForEachSafe(cams, [entity_of](Camera* cam) {
            camera_in_use = cam;
            if (!entity_of(cam)->Hidden() && hooks.shadow_update) hooks.shadow_update(cam);
        });
    }
}

} // namespace lumo
