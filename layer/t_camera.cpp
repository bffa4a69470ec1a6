// TCamera: binding and the cam_list mirror.
#include "layer/t_camera.h"

#include "flat/accessors.h"
#include "flat/casts.h"
#include "flat/flat.h"
#include "flat/ids.h"
#include "layer/layer_state.h"
#include "layer/mirror.h"
#include "layer/t_global.h"

namespace lumo {

using namespace flat;

namespace {

Ref<TCamera> Lookup(Camera* obj) { return RefCast<TCamera>(TEntity::GetObject(EntityOf(obj))); }

} // namespace

Ref<TCamera> TCamera::CreateObject(Entity* inst) { return Bind(inst, MakeRef<TCamera>()); }

Ref<TCamera> TCamera::CreateCamera(const Ref<TEntity>& parent_ent) {
    Ref<TCamera> h = CreateObject(EntityOf(flat::CreateCamera(GetInstance(parent_ent))));
    if (h) TGlobal::camera_in_use = h;
    return h;
}

void TCamera::InitFields() {
    TEntity::InitFields();
    AddList_(Layer().cam_list);
}

void TCamera::AddList_(TListBase& list) {
    TEntity::AddList_(list);
    LayerState& L = Layer();
    if (&list == &L.cam_list)
        mirror::Append(L.cam_list, L.cam_list_id, CAMERA_class, CAMERA_cam_list, &StaticIterCamera,
                       CameraOf(instance), Self<TCamera>(), &Lookup);
}

void TCamera::CopyList_(TListBase& list) {
    TEntity::CopyList_(list);
    LayerState& L = Layer();
    if (&list == &L.cam_list)
        mirror::Rebuild(L.cam_list, L.cam_list_id, CAMERA_class, CAMERA_cam_list, &StaticIterCamera, &Lookup);
}

Ref<TEntity> TCamera::CopyEntity(const Ref<TEntity>& parent_ent) {
    return CopyWith<TCamera>(parent_ent, &CreateObject);
}

} // namespace lumo
