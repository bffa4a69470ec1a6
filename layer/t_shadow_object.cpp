// TShadowObject: its registry, binding, mirror and the shadow commands.
#include "layer/t_shadow_object.h"

#include "flat/accessors.h"
#include "flat/casts.h"
#include "flat/entry_points.h"
#include "flat/flat.h"
#include "flat/ids.h"
#include "layer/bound_field.h"
#include "layer/entity_handle.h"
#include "layer/layer_state.h"
#include "layer/mirror.h"
#include "layer/t_camera.h"
#include "layer/t_mesh.h"
#include "layer/t_surface.h"

namespace lumo {

using namespace flat;

// Ties handles to engine shadow objects through two structures: shadow_map finds a handle by
// engine address, and shadow_list mirrors the engine's own list. CreateShadow makes the engine
// object, then CreateObject registers its handle and runs InitFields, which binds the fields and
// collects the handles of the parts. FreeShadow takes this apart again, handle first and engine
// object second.
TMap& TShadowObject::Registry() { return Layer().shadow_map; }

namespace {

// Finds a handle but does not make one; the mirror functions take its address.
Ref<TShadowObject> Lookup(ShadowObject* obj) { return TShadowObject::GetObject(obj); }

// Handles are looked up by entity address, so the mesh is converted on the way in and the handle
// cast back on the way out.
Ref<TMesh> MeshHandle(Mesh* mesh) { return RefCast<TMesh>(TEntity::GetObject(EntityOf(mesh))); }

// Binding and unbinding both walk these tables, so a field added here is covered by both.
constexpr FieldRef<TShadowObject, unsigned char> kChars[] = {
    {&TShadowObject::Render, SHADOWOBJECT_Render},
    {&TShadowObject::Static, SHADOWOBJECT_Static},
    {&TShadowObject::VCreated, SHADOWOBJECT_VCreated},
};
constexpr FieldRef<TShadowObject, int> kInts[] = {{&TShadowObject::cnt_tris, SHADOWOBJECT_cnt_tris}};

} // namespace

// The settings pointers are null until this has run, so it must come before their first use.
void TShadowObject::InitGlobals() {
    VolumeLength = StaticFloat(SHADOWOBJECT_class, SHADOWOBJECT_VolumeLength);
    top_caps = StaticChar(SHADOWOBJECT_class, SHADOWOBJECT_top_caps);
    parallel = StaticInt(SHADOWOBJECT_class, SHADOWOBJECT_parallel);
    light_x = StaticFloat(SHADOWOBJECT_class, SHADOWOBJECT_light_x);
    light_y = StaticFloat(SHADOWOBJECT_class, SHADOWOBJECT_light_y);
    light_z = StaticFloat(SHADOWOBJECT_class, SHADOWOBJECT_light_z);
    midStencilVal = StaticInt(SHADOWOBJECT_class, SHADOWOBJECT_midStencilVal);
    ShadowRed = StaticFloat(SHADOWOBJECT_class, SHADOWOBJECT_ShadowRed);
    ShadowGreen = StaticFloat(SHADOWOBJECT_class, SHADOWOBJECT_ShadowGreen);
    ShadowBlue = StaticFloat(SHADOWOBJECT_class, SHADOWOBJECT_ShadowBlue);
    ShadowAlpha = StaticFloat(SHADOWOBJECT_class, SHADOWOBJECT_ShadowAlpha);
}

void TShadowObject::InitFields() {
    // CreateObject sets instance before it calls InitFields.
    ShadowObject* so = instance;
    BindFields(*this, kChars, [so](int id) { return ShadowObjectFieldChar(so, id); });
    BindFields(*this, kInts, [so](int id) { return ShadowObjectFieldInt(so, id); });
    Parent = MeshHandle(ShadowObjectFieldMesh(so, SHADOWOBJECT_Parent));
    // The engine makes the shadow mesh itself: it may have no handle yet.
    ShadowMesh = RefCast<TMesh>(EntityHandle(EntityOf(ShadowObjectFieldMesh(so, SHADOWOBJECT_ShadowMesh))));
    // The volume surface may also be new to the layer at this point.
    ShadowVolume = TSurface::LookUpOrCreate(ShadowObjectFieldSurface(so, SHADOWOBJECT_ShadowVolume));
    // CreateObject has already registered the handle, so Lookup can find it by its address here.
    AddList_();
    exists = 1;
}

// Covers the bound pointers only; Parent, ShadowMesh and ShadowVolume keep their handles.
void TShadowObject::UnbindFields() {
    StandInFields(*this, kChars);
    StandInFields(*this, kInts);
}

void TShadowObject::AddList_() {
    LayerState& L = Layer();
    mirror::Append(L.shadow_list, L.shadow_list_id, SHADOWOBJECT_class, SHADOWOBJECT_shadow_list,
                   &StaticIterShadowObject, instance, Self<TShadowObject>(), &Lookup,
                   [](const Ref<TShadowObject>& s) { return s->instance; });
}

void TShadowObject::CopyList_(TListBase& list) {
    if (&list == &Layer().shadow_list)
        CopyList_();
    else
        list.Clear();
}

void TShadowObject::CopyList_() {
    LayerState& L = Layer();
    mirror::Rebuild(L.shadow_list, L.shadow_list_id, SHADOWOBJECT_class, SHADOWOBJECT_shadow_list,
                    &StaticIterShadowObject, &Lookup);
}

Ref<TShadowObject> TShadowObject::CreateShadow(const Ref<TMesh>& parent, int Static) {
    // Static is the parameter here, not the field of the same name.
    return CreateObject(flat::CreateShadow(MeshOf(TEntity::GetInstance(parent)), Static));
}

void TShadowObject::FreeShadow() {
    // A second call ends here, so the engine object is not freed twice.
    if (!exists) return;
    // Retire drops the registry's reference, which may be the last one; keep holds the handle
    // alive until the function returns.
    const Ref<TShadowObject> keep = Self<TShadowObject>();
    ShadowObject* inst = instance;
    // Retiring first means the address no longer leads to this handle when the engine frees the
    // object and the memory can be reused. The address was copied beforehand for the call below.
    Retire();
    flat::FreeShadow(inst);
    // Drops the references to handles of parts that went with the engine object; Parent is left as
    // it is.
    ShadowMesh = nullptr;
    ShadowVolume = nullptr;
    SyncCursors();
}

void TShadowObject::ShadowInit() { ShadowObjectShadowInit_(); }

void TShadowObject::RemoveShadowfromMesh(const Ref<TMesh>& M) {
    // This handle only decides whether anything happens; M determines whose shadow is removed.
    if (!LiveInstance()) return;
    ShadowObjectRemoveShadowfromMesh_(MeshOf(TEntity::GetInstance(M)));
    // The mirror keeps the handle until a rebuild; the cursor follows the engine.
    SyncCursors();
}

void TShadowObject::Update(const Ref<TCamera>& Cam) {
    ShadowObjectUpdate_(CameraOf(TEntity::GetInstance(Cam)));
}

void TShadowObject::RenderVolume() { ShadowObjectRenderVolume_(); }

void TShadowObject::UpdateAnim() { ShadowObjectUpdateAnim_(LiveInstance()); }

void TShadowObject::Init() { ShadowObjectInit_(LiveInstance()); }

void TShadowObject::InitShadow() { ShadowObjectInitShadow_(LiveInstance()); }

void TShadowObject::UpdateCaster() { ShadowObjectUpdateCaster_(LiveInstance()); }

void TShadowObject::ShadowRenderWorldZFail() { ShadowObjectShadowRenderWorldZFail_(); }

void TShadowObject::ResetShadow() { flat::ResetShadow(LiveInstance()); }

} // namespace lumo
