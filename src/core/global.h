// Global: the engine-wide state and the per-frame loops (UpdateWorld, RenderWorld), the fixed GL
// set-up, the ambient light, the collision rules and ClearWorld.
#pragma once

#include <vector>

namespace lumo {

class Camera;
class CollisionPair;
class Entity;
class Shader;

// Always part of the engine; the hooks below start out pointing at them, so that linking the world
// loops links them too (a unit reached only through a start-up registration could be left out).
void UpdateCollisions();
// Everything that must let go of a freed entity: actions, constraints, rigid bodies, collision
// records and pick results.
void EntityFreedEverywhere(Entity* ent);

// How the loops reach subsystems that live in other units. A null member is skipped. The owning
// unit fills its members once (or a later change replaces the call by a direct one).
struct WorldHooks {
    // UpdateWorld steps, in the order they run.
    void (*update_emitters)() = nullptr; // Update of every particle emitter, in list order
    void (*update_actions)() = nullptr;
    void (*update_constraints)() = nullptr;
    void (*update_rigid_bodies)() = nullptr;
    void (*update_collisions)() = &UpdateCollisions;

    // Mesh animation. Without is_mesh no entity counts as a mesh.
    bool (*is_mesh)(const Entity* ent) = nullptr;
    void (*animate_mesh)(Entity* mesh, float time, int first, int last) = nullptr;
    void (*animate_mesh2)(Entity* mesh, float time, int first, int last) = nullptr; // transition blend
    void (*animate_mesh3)(Entity* mesh) = nullptr; // pose from the bones' current transforms
    // EntityBlend on a mesh also sets the blend of every surface brush.
    void (*mesh_surface_blend)(Entity* mesh, int blend) = nullptr;

    // Cameras in creation order (Camera::cam_list); RenderWorld sorts it in place.
    std::vector<Camera*>* cam_list = nullptr;
    // The entity part of a camera (the conversion needs the complete Camera type).
    Entity* (*camera_entity)(Camera* cam) = nullptr;
    void (*shadow_update)(Camera* cam) = nullptr; // the stencil shadow pass for one camera

    // Pick candidates (Pick::ent_list), kept by the entity operations.
    std::vector<Entity*>* pick_list = nullptr;

    // Called by Entity::FreeEntity before the entity leaves its lists.
    void (*entity_freed)(Entity* ent) = &EntityFreedEverywhere;
};

class Global {
  public:
    inline static int width = 640;
    inline static int height = 480;
    inline static int mode = 0;
    inline static int depth = 0;
    inline static int rate = 0;
    inline static float ambient_red = 0.5f;
    inline static float ambient_green = 0.5f;
    inline static float ambient_blue = 0.5f;
    inline static Shader* ambient_shader = nullptr; // given to new surfaces and batches
    inline static int vbo_enabled = 1;
    inline static int vbo_min_tris = 0;
    inline static int Shadows_enabled = 0;
    inline static float anim_speed = 1.0f; // speed factor of the current UpdateWorld
    inline static int fog_enabled = 0;
    static Entity* root_ent; // the root pivot, made at start-up; lives for the whole run
    inline static Camera* camera_in_use = nullptr;
    // Render-state cache; -1 means not set yet, so the next draw sets it.
    inline static int alpha_enable = -1;
    inline static int blend_mode = -1;
    inline static int fx1 = -1;
    inline static int fx2 = -1;

    inline static WorldHooks hooks;

    // Needs a current GL context. True when buffer objects were switched off.
    static bool Graphics3D();
    static void AmbientLight(float r, float g, float b);
    static CollisionPair* Collisions(int src_type, int des_type, int col_method, int response);
    static void ClearCollisions();
    static void ClearWorld(int entities, int brushes, int textures);
    static void UpdateWorld(float speed = 1.0f);
    static void RenderWorld();
    static void UpdateEntityAnim(Entity* mesh);
};

// The ordering of the camera list: higher order first.
bool CompareEntityOrder(const Entity* a, const Entity* b);

} // namespace lumo
