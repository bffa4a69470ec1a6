// World: the start-up, Graphics3D's fixed GL state, the world update and render loops, ClearWorld and
// freeing an entity everywhere.
#include "world/world.h"

#include <GL/glew.h>

#include <cstdlib>

#include "core/camera.h"
#include "core/entity.h"
#include "core/global.h"
#include "core/light.h"
#include "core/mesh.h"
#include "core/pick_list.h"
#include "core/seam.h"
#include "core/sprite_batch.h"
#include "core/texture.h"
#include "effects/effects.h"
#include "physics/action.h"
#include "physics/collision_update.h"
#include "physics/constraint.h"
#include "physics/hit_test.h"
#include "physics/pick.h"
#include "physics/rigid_body.h"
#include "world/list_walk.h"

namespace lumo {

void StartEngine() {
    if (SeamRegistered()) return;
    SeamEntries entries;
    entries.entity_freed = &EntityFreedEverywhere;
    RegisterEffects(entries);
    RegisterSeam(entries);
    Global::Root();
}

void EntityFreedEverywhere(Entity* ent) {
    Action::EntityFreed(ent);
    Constraint::EntityFreed(ent);
    RigidBody::EntityFreed(ent);
    Pick::EntityFreed(ent);
    EffectsEntityFreed(ent);
}

void ResetEngine() {
    Global::ClearWorld(1, 0, 0);
    Action::UpdateActions(); // deletes the actions that freeing every entity ended
    SpriteBatch::ClearBatches();
    Camera::render_list.clear();
    Global::ResetSettings();
    Light::light_no = 0;
    Entity::tformed_x = Entity::tformed_y = Entity::tformed_z = 0;
    Camera::projected_x = Camera::projected_y = Camera::projected_z = 0;
    Pick::picked_x = Pick::picked_y = Pick::picked_z = 0;
    Pick::picked_nx = Pick::picked_ny = Pick::picked_nz = 0;
    Pick::picked_time = 0;
    Pick::picked_ent = nullptr;
    Pick::picked_surface = nullptr;
    Pick::picked_triangle = 0;
    hit_x = hit_y = hit_z = 0;
    hit_nx = hit_ny = hit_nz = 0;
    hit_time = 0;
    hit_surface = hit_triangle = 0;
    final_x = final_y = final_z = 0;
}

bool Global::Graphics3D() {
    glewInit(); // the result is not needed: entry points that did not load stay null and are checked
    StartEngine();
    Root(); // it exists once Graphics3D has run, whatever started the engine before
    graphics3d_done = true;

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

// The brushes flag has no effect: free-standing brushes belong to whoever made them.
void Global::ClearWorld(int entities, int /*brushes*/, int textures) {
    StartEngine();
    if (entities) {
        Entity::FreeAllEntities();
        Camera::cam_list.clear();
        ClearCollisions();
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

void Global::UpdateWorld(float speed) {
    StartEngine();
    anim_speed = speed;
    UpdateEffects();
    Action::UpdateActions();
    ForEachSafe(Entity::animate_list, [](Entity* ent) {
        if (dynamic_cast<Mesh*>(ent)) UpdateEntityAnim(ent);
    });
    Constraint::UpdateConstraints();
    RigidBody::UpdateRigidBodies();
    UpdateCollisions();
}

void Global::RenderWorld() {
    StartEngine();
    std::vector<Camera*>& cams = Camera::cam_list;
    // Insertion sort: stable like the order the cameras need, and unlike std::stable_sort it takes
    // no buffer from the heap every frame (there are only a few cameras).
    for (std::size_t i = 1; i < cams.size(); ++i) {
        Camera* cam = cams[i];
        std::size_t j = i;
        for (; j > 0 && CompareEntityOrder(cam, cams[j - 1]); --j) cams[j] = cams[j - 1];
        cams[j] = cam;
    }

    ForEachSafe(cams, [](Camera* cam) {
        camera_in_use = cam;
        if (!cam->Hidden()) cam->Render();
    });

    if (Shadows_enabled == 1) {
        void (*const shadow_pass)(Camera*) = Seam().shadow_pass;
        ForEachSafe(cams, [shadow_pass](Camera* cam) {
            camera_in_use = cam;
            if (!cam->Hidden() && shadow_pass) shadow_pass(cam);
        });
    }
}

} // namespace lumo
