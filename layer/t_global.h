// TGlobal: the engine-wide statics bound by address, opening the 3D display over the platform's
// window, and the world commands.
#pragma once

#include "layer/ref.h"

namespace lumo {

class TCamera;
class TEntity;
class THandle;
class TListBase;
class TMesh;
class TPivot;
class TShader;

class TGlobal {
  public:
    inline static int *width = nullptr, *height = nullptr, *mode = nullptr, *depth = nullptr, *rate = nullptr;
    inline static float *ambient_red = nullptr, *ambient_green = nullptr, *ambient_blue = nullptr;
    inline static Ref<TShader> ambient_shader;
    inline static int *vbo_enabled = nullptr, *vbo_min_tris = nullptr;
    inline static int* Shadows_enabled = nullptr;
    inline static float* anim_speed = nullptr;
    inline static int* fog_enabled = nullptr;
    inline static Ref<TPivot> root_ent;
    inline static Ref<TCamera> camera_in_use;
    inline static int *alpha_enable = nullptr, *blend_mode = nullptr, *fx1 = nullptr, *fx2 = nullptr;

    static void InitGlobals();
    static void CopyList(TListBase& list);
    static void ListPushBack(TListBase& list, const Ref<THandle>& value, const Ref<TEntity>& ent);

    // The buffers asked of the window for the flags given: a preset for -1..-6, else 2.
    static int GraphicsFlags(int flags);
    static void Graphics3D(int w, int h, int d = 0, int m = 0, int r = 60, int flags = -1, int usecanvas = 0);
    static void GraphicsInit();
    static void EnableStates();
    // The state the 2D drawing keeps while the engine renders: attributes, client attributes and
    // every matrix stack, pushed one level, and popped back.
    static void PushState();
    static void PopState();
    // The engine's GL defaults for the 3D drawing: the enables and the lighting, depth and alpha
    // test settings.
    static void ApplyDefaults();
    // Whether the GL has a colour matrix stack (probed once; Mesa has none).
    static bool ColorMatrixStack();

    static void Wireframe(int enable);
    static void AmbientLight(float r, float g, float b);
    static void ClearCollisions();
    static void Collisions(int src_no, int dest_no, int method_no, int response_no);
    static void ClearWorld(int entities = 1, int brushes = 1, int textures = 1);
    static void UpdateWorld(float anim_speed = 1);
    static void RenderWorld();
    static void RenderCamera(const Ref<TCamera>& cam);
    static void UpdateEntityAnim(const Ref<TMesh>& mesh);
};

} // namespace lumo
