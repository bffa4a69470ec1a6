// TCamera: binding, the cam_list mirror, the camera commands and render entry points, and the fog
// a camera puts back after 2D drawing.
#include "layer/t_camera.h"

#include <GL/glew.h>

#include "flat/accessors.h"
#include "flat/casts.h"
#include "flat/entry_points.h"
#include "flat/flat.h"
#include "flat/ids.h"
#include "layer/layer_state.h"
#include "layer/mirror.h"
#include "layer/t_global.h"
#include "layer/t_mesh.h"
#include "layer/t_pick.h"
#include "layer/t_sprite.h"
#include "layer/t_surface.h"

namespace lumo {

using namespace flat;

namespace {

// Binds TCamera handles to engine cameras, keeps cam_list in step with the engine's camera list,
// and forwards the camera and render commands. InitFields binds the field tables and then asks
// AddList_ to extend the mirror; CopyList_ rebuilds it, and both use Lookup to get from an engine
// camera to its handle. Commands on a camera reach the engine through Cam. Projection results are
// shared by all cameras, so they must be read before the next CameraProject.
Ref<TCamera> Lookup(Camera* obj) { return RefCast<TCamera>(TEntity::GetObject(EntityOf(obj))); }

constexpr FieldRef<TCamera, int> kInts[] = {
    {&TCamera::vx, CAMERA_vx},
    {&TCamera::vy, CAMERA_vy},
    {&TCamera::vwidth, CAMERA_vwidth},
    {&TCamera::vheight, CAMERA_vheight},
    {&TCamera::proj_mode, CAMERA_proj_mode},
    {&TCamera::fog_mode, CAMERA_fog_mode},
    {&TCamera::project_enabled, CAMERA_project_enabled},
    {&TCamera::Viewport, CAMERA_viewport},
};
constexpr FieldRef<TCamera, float> kFloats[] = {
    {&TCamera::cls_r, CAMERA_cls_r},
    {&TCamera::cls_g, CAMERA_cls_g},
    {&TCamera::cls_b, CAMERA_cls_b},
    {&TCamera::range_near, CAMERA_range_near},
    {&TCamera::range_far, CAMERA_range_far},
    {&TCamera::zoom, CAMERA_zoom},
    {&TCamera::fog_r, CAMERA_fog_r},
    {&TCamera::fog_g, CAMERA_fog_g},
    {&TCamera::fog_b, CAMERA_fog_b},
    {&TCamera::fog_range_near, CAMERA_fog_range_near},
    {&TCamera::fog_range_far, CAMERA_fog_range_far},
    {&TCamera::mod_mat, CAMERA_mod_mat},
    {&TCamera::proj_mat, CAMERA_proj_mat},
    {&TCamera::frustum, CAMERA_frustum},
};
constexpr FieldRef<TCamera, unsigned char> kChars[] = {
    {&TCamera::cls_color, CAMERA_cls_color},
    {&TCamera::cls_zbuffer, CAMERA_cls_zbuffer},
};

} // namespace

Ref<TCamera> TCamera::CreateObject(Entity* inst) { return Bind(inst, MakeRef<TCamera>()); }

Ref<TCamera> TCamera::CreateCamera(const Ref<TEntity>& parent_ent) {
    Ref<TCamera> h = CreateObject(EntityOf(flat::CreateCamera(GetInstance(parent_ent))));
    // The newest camera becomes the one in use; if creation yields no handle, the previous one
    // stays.
    if (h) TGlobal::camera_in_use = h;
    return h;
}

// Until this has run, the three pointers are null. ProjectedX, ProjectedY and ProjectedZ do not
// depend on it, as they ask the engine directly.
void TCamera::InitGlobals() {
    projected_x = StaticFloat(CAMERA_class, CAMERA_projected_x);
    projected_y = StaticFloat(CAMERA_class, CAMERA_projected_y);
    projected_z = StaticFloat(CAMERA_class, CAMERA_projected_z);
}

void TCamera::InitFields() {
    // The entity part comes first; the camera's own tables and its list entry build on an instance
    // that is already bound.
    TEntity::InitFields();
    Camera* c = CameraOf(instance);
    BindFields(*this, kChars, [c](int id) { return CameraFieldChar(c, id); });
    BindFields(*this, kInts, [c](int id) { return CameraFieldInt(c, id); });
    BindFields(*this, kFloats, [c](int id) { return CameraFieldFloat(c, id); });
    // TEntity::InitFields knows nothing of cam_list, so the camera has to add itself to it here.
    AddList_(Layer().cam_list);
}

void TCamera::UnbindFields() {
    TEntity::UnbindFields();
    StandInFields(*this, kChars);
    StandInFields(*this, kInts);
    StandInFields(*this, kFloats);
}

void TCamera::AddList_(TListBase& list) {
    // The base handles the lists it knows; the camera's part below adds to that and does not
    // replace it.
    TEntity::AddList_(list);
    LayerState& L = Layer();
    // The list is picked by address, not by content: for another list, such as entity_list, only
    // the base call has an effect.
    if (&list == &L.cam_list)
        mirror::Append(L.cam_list, L.cam_list_id, CAMERA_class, CAMERA_cam_list, &StaticIterCamera,
                       CameraOf(instance), Self<TCamera>(), &Lookup,
                       [](const Ref<TCamera>& e) { return CameraOf(e->instance); });
}

void TCamera::CopyList_(TListBase& list) {
    // The same split as in AddList_, but static, so it rebuilds the mirror without needing a
    // camera handle.
    TEntity::CopyList_(list);
    LayerState& L = Layer();
    if (&list == &L.cam_list)
        mirror::Rebuild(L.cam_list, L.cam_list_id, CAMERA_class, CAMERA_cam_list, &StaticIterCamera, &Lookup);
}

// The commands take their pointer from here rather than from instance, so a retired handle passes
// null on and not the address of a camera that may be gone.
Camera* TCamera::Cam() const { return CameraOf(LiveInstance()); }

int TCamera::Update() {
    CameraUpdate_(Cam());
    return 0;
}

void TCamera::CameraViewport(int x, int y, int width, int height) {
    flat::CameraViewport(Cam(), x, y, width, height);
}

void TCamera::CameraClsColor(float r, float g, float b) { flat::CameraClsColor(Cam(), r, g, b); }

void TCamera::CameraClsMode(int cls_depth, int cls_zbuffer) {
    flat::CameraClsMode(Cam(), cls_depth, cls_zbuffer);
}

void TCamera::CameraRange(float nnear, float nfar) { flat::CameraRange(Cam(), nnear, nfar); }
void TCamera::CameraZoom(float zoom) { flat::CameraZoom(Cam(), zoom); }
void TCamera::CameraProjMode(int Mode) { flat::CameraProjMode(Cam(), Mode); }

// Goes through TPick with the handle itself rather than straight to the engine with Cam.
Ref<TEntity> TCamera::CameraPick(float x, float y) { return TPick::CameraPick(Self<TCamera>(), x, y); }

void TCamera::CameraFogMode(int Mode) { flat::CameraFogMode(Cam(), Mode); }
void TCamera::CameraFogColor(float r, float g, float b) { flat::CameraFogColor(Cam(), r, g, b); }
void TCamera::CameraFogRange(float nnear, float nfar) { flat::CameraFogRange(Cam(), nnear, nfar); }
void TCamera::CameraProject(float x, float y, float z) { flat::CameraProject(Cam(), x, y, z); }
float TCamera::ProjectedX() { return flat::ProjectedX(); }
float TCamera::ProjectedY() { return flat::ProjectedY(); }
float TCamera::ProjectedZ() { return flat::ProjectedZ(); }

// The entity is the first argument here and the camera the second, the reverse of EntityInFrustum
// below.
int TCamera::EntityInView(const Ref<TEntity>& ent) { return flat::EntityInView(GetInstance(ent), Cam()); }

void TCamera::Render() { CameraRender_(Cam()); }

void TCamera::UpdateSprite(const Ref<TSprite>& sprite) {
    CameraUpdateSprite_(Cam(), SpriteOf(GetInstance(sprite)));
}

void TCamera::AddTransformedSpriteToSurface(const Ref<TSprite>& sprite, const Ref<TSurface>& surf) {
    CameraAddTransformedSpriteToSurface_(Cam(), SpriteOf(GetInstance(sprite)), TSurface::GetInstance(surf));
}

void TCamera::RenderListAdd(const Ref<TMesh>& mesh) {
    CameraRenderListAdd_(Cam(), MeshOf(GetInstance(mesh)));
}

void TCamera::ExtractFrustum() { CameraExtractFrustum_(Cam()); }

float TCamera::EntityInFrustum(const Ref<TEntity>& ent) {
    return CameraEntityInFrustum_(Cam(), GetInstance(ent));
}

void TCamera::accPerspective(float fovy, float aspect, float zNear, float zFar, float pixdx, float pixdy,
                             float eyedx, float eyedy, float focus) {
    CameraaccPerspective_(Cam(), fovy, aspect, zNear, zFar, pixdx, pixdy, eyedx, eyedy, focus);
}

void TCamera::accFrustum(float left_, float right_, float bottom, float top, float zNear, float zFar,
                         float pixdx, float pixdy, float eyedx, float eyedy, float focus) {
    CameraaccFrustum_(Cam(), left_, right_, bottom, top, zNear, zFar, pixdx, pixdy, eyedx, eyedy, focus);
}

void TCamera::UpdateProjMatrix() { CameraUpdateProjMatrix_(Cam()); }

// Static, so the camera drawn for is the cam argument and Cam plays no part.
void TCamera::UpdateEntityRender(const Ref<TEntity>& ent, const Ref<TCamera>& cam) {
    CameraUpdateEntityRender_(GetInstance(ent), CameraOf(GetInstance(cam)));
}

void TCamera::UpdateFog() {
    if (!Live()) return;
    // The switch is shared by the whole engine and is not this camera's fog_mode. The pointer is
    // tested before it is read, so an unbound switch counts as off: null, 0 and 2 all lead to
    // glDisable.
    if (TGlobal::fog_enabled && *TGlobal::fog_enabled == 1) {
        glEnable(GL_FOG);
        // Linear mode is what makes the start and end distances count; the exponential modes use a
        // density instead. With a start of 10 and an end of 110, a fragment at distance 60 keeps
        // (110 - 60) / (110 - 10) = 0.5 of its own colour and takes the rest from the fog.
        glFogf(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, *fog_range_near);
        glFogf(GL_FOG_END, *fog_range_far);
        // Alpha 1, as the engine's camera update gives it.
        const float colour[4] = {*fog_r, *fog_g, *fog_b, 1.0f};
        glFogfv(GL_FOG_COLOR, colour);
    } else {
        // Has to be said outright: GL keeps its state, so fog left on by an earlier call would go
        // on tinting what is drawn next.
        glDisable(GL_FOG);
    }
}

} // namespace lumo
