// Global: the engine-wide state, the ambient light, the collision rules and one mesh's animation
// step. The engine is single-threaded: every command runs on the thread that opened the graphics.
// Graphics3D, ClearWorld, UpdateWorld and RenderWorld call every subsystem and are defined by the
// world layer (src/world/world.cpp).
#pragma once

namespace lumo {

class Camera;
class CollisionPair;
class Entity;
class Shader;
struct AnimStep;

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
    // The root pivot: made by the start-up or the first entity that needs it (Root()), never
    // during static initialisation; lives for the whole run.
    inline static Entity* root_ent = nullptr;
    inline static Camera* camera_in_use = nullptr;
    // Render-state cache; -1 means not set yet, so the next draw sets it.
    inline static int alpha_enable = -1;
    inline static int blend_mode = -1;
    inline static int fx1 = -1;
    inline static int fx2 = -1;

    static Entity* Root();
    // Every setting and cached value above back to its start value; the root stays.
    static void ResetSettings();

    // Needs a current GL context; loads the GL entry points and starts the engine. True when
    // buffer objects were switched off.
    static bool Graphics3D();
    // Commands that upload to GL need the context and the entry points Graphics3D brings. Before
    // it, such a command calls this: one line on standard error naming the command, and true.
    static bool BeforeGraphics3D(const char* command);
    static void AmbientLight(float r, float g, float b);
    static CollisionPair* Collisions(int src_type, int des_type, int col_method, int response);
    static void ClearCollisions();
    static void ClearWorld(int entities, int brushes, int textures);
    static void UpdateWorld(float speed = 1.0f);
    static void RenderWorld();
    static void UpdateEntityAnim(Entity* mesh);
    // The control part of UpdateEntityAnim: advances the animation state by one update and says
    // which pose that update makes, without making it.
    static AnimStep AdvanceAnim(Entity& mesh);

  private:
    inline static bool graphics3d_done = false; // set by Graphics3D; the context stays for the run
};

// What one animation update poses: nothing, a frame of the sequence, a blend towards its first
// frame (time is the blend factor), or the mesh from its bones' current transforms.
struct AnimStep {
    enum Kind { none, frame, blend, bones } kind = none;
    float time = 0;
    int first = 0, last = 0;
};

// The ordering of the camera list: higher order first.
bool CompareEntityOrder(const Entity* a, const Entity* b);

} // namespace lumo
