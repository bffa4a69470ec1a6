// TGlobal: binding the engine statics, the graphics set-up and the world commands.
#include "layer/t_global.h"

#include <GL/glew.h>

#include "flat/accessors.h"
#include "flat/casts.h"
#include "flat/entry_points.h"
#include "flat/flat.h"
#include "flat/ids.h"
#include "layer/layer_state.h"
#include "layer/t_action.h"
#include "layer/t_camera.h"
#include "layer/t_hardware_info.h"
#include "layer/t_light.h"
#include "layer/t_mesh.h"
#include "layer/t_pick.h"
#include "layer/t_pivot.h"
#include "layer/t_plinth2d.h"
#include "layer/t_shader.h"
#include "layer/t_shadow_object.h"
#include "layer/t_terrain.h"
#include "layer/t_texture.h"
#include "platform/display.h"

namespace lumo {

using namespace flat;

namespace {

// The matrix stacks saved for 2D drawing; the colour stack only where the GL has one.
constexpr GLenum kSavedStacks[] = {GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE, GL_COLOR};

// Runs step on every saved stack in turn, made current first.
template <class Step> void OnSavedStacks(Step step) {
    // The answer is taken before the loop because the first probe itself switches the matrix mode.
    const bool color = TGlobal::ColorMatrixStack();
    for (GLenum stack : kSavedStacks) {
        if (stack == GL_COLOR && !color) continue;
        // Push and pop act on the current matrix mode, hence the switch. The mode stays on the
        // last stack visited: GL_COLOR where that exists, else GL_TEXTURE.
        glMatrixMode(stack);
        step();
    }
}

// The root handle, bound again when the engine's root is not the one it stands for: Graphics3D as
// the first command binds the statics before the engine has made its root.
void BindRoot() {
    Entity* root = EntityOf(StaticPivot(GLOBAL_class, GLOBAL_root_ent));
    if (!TGlobal::root_ent || TGlobal::root_ent->instance != root)
        TGlobal::root_ent = TPivot::CreateObject(root);
}

} // namespace

// Must run before anything reads or writes through these pointers, which are null until then.
// Graphics3D therefore calls it before storing the size and mode.
void TGlobal::InitGlobals() {
    width = StaticInt(GLOBAL_class, GLOBAL_width);
    height = StaticInt(GLOBAL_class, GLOBAL_height);
    mode = StaticInt(GLOBAL_class, GLOBAL_mode);
    depth = StaticInt(GLOBAL_class, GLOBAL_depth);
    rate = StaticInt(GLOBAL_class, GLOBAL_rate);
    ambient_red = StaticFloat(GLOBAL_class, GLOBAL_ambient_red);
    ambient_green = StaticFloat(GLOBAL_class, GLOBAL_ambient_green);
    ambient_blue = StaticFloat(GLOBAL_class, GLOBAL_ambient_blue);
    vbo_enabled = StaticInt(GLOBAL_class, GLOBAL_vbo_enabled);
    vbo_min_tris = StaticInt(GLOBAL_class, GLOBAL_vbo_min_tris);
    Shadows_enabled = StaticInt(GLOBAL_class, GLOBAL_Shadows_enabled);
    anim_speed = StaticFloat(GLOBAL_class, GLOBAL_anim_speed);
    fog_enabled = StaticInt(GLOBAL_class, GLOBAL_fog_enabled);
    // A fresh root handle; it replaces (and retires) the one of an earlier call.
    root_ent = TPivot::CreateObject(EntityOf(StaticPivot(GLOBAL_class, GLOBAL_root_ent)));
    alpha_enable = StaticInt(GLOBAL_class, GLOBAL_alpha_enable);
    blend_mode = StaticInt(GLOBAL_class, GLOBAL_blend_mode);
    fx1 = StaticInt(GLOBAL_class, GLOBAL_fx1);
    fx2 = StaticInt(GLOBAL_class, GLOBAL_fx2);
    TCamera::InitGlobals();
    TEntity::InitGlobals();
    TLight::InitGlobals();
    TPick::InitGlobals();
    TShadowObject::InitGlobals();
    TTerrain::InitGlobals();
}

// Picks the rebuild by the list's address, not its contents. A list that is none of the layer's
// own, such as a child_list, matches no branch and is left as it is; child mirrors go through the
// entity's own CopyList.
void TGlobal::CopyList(TListBase& list) {
    LayerState& L = Layer();
    if (&list == &L.cam_list)
        TCamera::CopyList_(list);
    else if (&list == &L.entity_list || &list == &L.animate_list)
        TEntity::CopyList_(list);
    else if (&list == &L.light_list)
        TLight::CopyList_(list);
    else if (&list == &L.ent_list)
        TPick::CopyList_();
    else if (&list == &L.shadow_list)
        TShadowObject::CopyList_();
    else if (&list == &L.terrain_list)
        TTerrain::CopyList_(list);
    else if (&list == &L.tex_list)
        TTexture::CopyList_();
}

void TGlobal::ListPushBack(TListBase& list, const Ref<THandle>& value, const Ref<TEntity>& ent) {
    ent->ListPushBack(list, value);
}

// Each preset is a sum that includes 2: -1 gives 2+4+8+16+32 = 62, -2 leaves out the 32 for 30,
// and -3 to -6 add just one of 4, 8, 16 or 32. Other values, positive ones included, give 2, so a
// ready-made mask is not passed through.
int TGlobal::GraphicsFlags(int flags) {
    switch (flags) {
    case -1:
        return 62;
    case -2:
        return 30;
    case -3:
        return 6;
    case -4:
        return 10;
    case -5:
        return 18;
    case -6:
        return 34;
    default:
        return 2;
    }
}

void TGlobal::Graphics3D(int w, int h, int d, int m, int r, int flags, int usecanvas) {
    flags = GraphicsFlags(flags);
    InitGlobals();
    *width = w;
    *height = h;
    *depth = d;
    *mode = m;
    *rate = r;
    platform::SetGraphicsDriver(platform::GLDraw2DDriver(), flags);
    if (usecanvas == 0) platform::Graphics(w, h, d, r, flags);
    GraphicsInit();
    flat::Graphics3D(w, h, d, m, r);
    BindRoot();
}

// The first call needs a current GL context, since its answer is kept in present for the rest of
// the run. -1 means not probed yet.
bool TGlobal::ColorMatrixStack() {
    static int present = -1;
    if (present < 0) {
        // Drains errors left by earlier calls, so that the one read after glMatrixMode can only
        // come from the probe.
        while (glGetError() != GL_NO_ERROR) {
        }
        GLint before = GL_MODELVIEW;
        glGetIntegerv(GL_MATRIX_MODE, &before);
        glMatrixMode(GL_COLOR);
        present = glGetError() == GL_NO_ERROR ? 1 : 0;
        // A successful probe has left the mode on GL_COLOR, so the mode found before is put back.
        glMatrixMode(static_cast<GLenum>(before));
    }
    return present == 1;
}

void TGlobal::GraphicsInit() {
    flat::TextureFilter("", 9);
    glewInit();
    THardwareInfo::GetInfo();
    *vbo_enabled = THardwareInfo::vbo_support;

    PushState();
    ApplyDefaults();
    TPlinth2D::graphics_ready = true;
}

// Pair each call with a PopState. The GL guarantees only two levels on the projection and texture
// stacks, so a second push without a pop between may overflow.
void TGlobal::PushState() {
    glPushAttrib(0xFFFFF);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    OnSavedStacks([] { glPushMatrix(); });
}

void TGlobal::PopState() {
    glPopClientAttrib();
    // Comes before the matrix pops because it also restores the active texture unit: each unit has
    // its own texture matrix stack, and the pop must reach the one that was pushed.
    glPopAttrib();
    OnSavedStacks([] { glPopMatrix(); });
}

void TGlobal::ApplyDefaults() {
    EnableStates();
    // Adds the specular part after texturing, so that a dark texture does not dull the highlights.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glClearDepth(1.0);
    // Lets a surface drawn again at the same depth pass, which the GL's initial GL_LESS would
    // reject.
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    // Where the alpha test is enabled, alpha 0.5 passes and 0.49 is dropped. The test itself is
    // not switched on here.
    glAlphaFunc(GL_GEQUAL, 0.5f);
}

void TGlobal::EnableStates() {
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_FOG);
    glEnable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    // Rescales normals to unit length after the modelview transform; a scaled entity would
    // otherwise be lit wrongly.
    glEnable(GL_NORMALIZE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
}

void TGlobal::Wireframe(int enable) { flat::Wireframe(enable); }

void TGlobal::AmbientLight(float r, float g, float b) { flat::AmbientLight(r, g, b); }

void TGlobal::ClearCollisions() { flat::ClearCollisions(); }

void TGlobal::Collisions(int src_no, int dest_no, int method_no, int response_no) {
    flat::Collisions(src_no, dest_no, method_no, response_no);
}

void TGlobal::ClearWorld(int entities, int brushes, int textures) {
    // The engine tells the layer of each object it frees (the free observer), so the handles of
    // the cleared subtrees, their parts and the textures retire as they go; the mirrors are then
    // rebuilt from what the engine kept.
    flat::ClearWorld(entities, brushes, textures);
    LayerState& L = Layer();
    if (entities) {
        TEntity::CopyList_(L.entity_list);
        TEntity::CopyList_(L.animate_list);
        TCamera::CopyList_(L.cam_list);
        TLight::CopyList_(L.light_list);
        TPick::CopyList_();
        TTerrain::CopyList_(L.terrain_list);
        // Emptied before the root's CopyList, which settles this list, so that no entry from
        // before the clear is worked on.
        L.pending_child_list.Clear();
        if (root_ent) root_ent->CopyList(root_ent->child_list);
    }
    if (textures) TTexture::CopyList_();
    SyncCursors();
}

void TGlobal::UpdateWorld(float speed) {
    flat::UpdateWorld(speed);
    SyncCursors();
}

// Drawing needs the window and GL context Graphics3D opens: before it, a render says so instead of
// calling GL without a context.
void TGlobal::RenderWorld() {
    if (!flat::BeforeGraphics3D("RenderWorld")) flat::RenderWorld();
}

void TGlobal::RenderCamera(const Ref<TCamera>& cam) {
    if (!flat::BeforeGraphics3D("RenderCamera")) CameraRender_(CameraOf(TEntity::GetInstance(cam)));
}

void TGlobal::UpdateEntityAnim(const Ref<TMesh>& mesh) {
    GlobalUpdateEntityAnim_(MeshOf(TEntity::GetInstance(mesh)));
}

} // namespace lumo
