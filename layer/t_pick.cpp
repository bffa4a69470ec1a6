// TPick: the pick mirror and the pick commands; results come back as the handles already made
// (never new ones).
#include "layer/t_pick.h"

#include "flat/accessors.h"
#include "flat/casts.h"
#include "flat/entry_points.h"
#include "flat/flat.h"
#include "flat/ids.h"
#include "layer/layer_state.h"
#include "layer/mirror.h"
#include "layer/t_camera.h"
#include "layer/t_surface.h"
#include "platform/display.h"

namespace lumo {

namespace {

// Runs the engine's pick commands and keeps the layer's mirror of the pickable entity list. Entity
// handles are turned into engine pointers on the way in, and results are looked up among the
// registered handles on the way out. The list and its cursor live in the layer state, where
// AddList_ extends them and CopyList_ rebuilds them.
Ref<TEntity> Lookup(Entity* e) { return TEntity::GetObject(e); }

} // namespace

// Binds the pick fields to the engine's static values by class and field id. The PickedX family
// below asks the engine directly and does not use these fields.
void TPick::InitGlobals() {
    using namespace flat;
    picked_x = StaticFloat(PICK_class, PICK_picked_x);
    picked_y = StaticFloat(PICK_class, PICK_picked_y);
    picked_z = StaticFloat(PICK_class, PICK_picked_z);
    picked_nx = StaticFloat(PICK_class, PICK_picked_nx);
    picked_ny = StaticFloat(PICK_class, PICK_picked_ny);
    picked_nz = StaticFloat(PICK_class, PICK_picked_nz);
    picked_time = StaticFloat(PICK_class, PICK_picked_time);
    picked_triangle = StaticInt(PICK_class, PICK_picked_triangle);
}

void TPick::AddList_(const Ref<TEntity>& h) {
    // The append below reads h->instance, so a null handle has to stop here.
    if (!h) return;
    LayerState& L = Layer();
    mirror::Append(L.ent_list, L.ent_list_id, flat::PICK_class, flat::PICK_ent_list, &flat::StaticIterEntity,
                   h->instance, h, &Lookup, [](const Ref<TEntity>& e) { return e->instance; });
}

void TPick::CopyList_() {
    LayerState& L = Layer();
    mirror::Rebuild(L.ent_list, L.ent_list_id, flat::PICK_class, flat::PICK_ent_list, &flat::StaticIterEntity,
                    &Lookup);
}

Ref<TEntity> TPick::CameraPick(const Ref<TCamera>& cam, float x, float y) {
    Camera* c = flat::CameraOf(TEntity::GetInstance(cam));
    const float height = static_cast<float>(platform::GraphicsHeight());
    // The vertical coordinate is flipped against the display height while x passes unchanged: at
    // height 600, a y of 450 becomes 150.
    return TEntity::GetObject(flat::CameraPick(c, x, height - y));
}

Ref<TEntity> TPick::EntityPick(const Ref<TEntity>& ent, float Range) {
    return TEntity::GetObject(flat::EntityPick(TEntity::GetInstance(ent), Range));
}

Ref<TEntity> TPick::LinePick(float x, float y, float z, float dx, float dy, float dz, float radius) {
    return TEntity::GetObject(flat::LinePick(x, y, z, dx, dy, dz, radius));
}

int TPick::EntityVisible(const Ref<TEntity>& src_ent, const Ref<TEntity>& dest_ent) {
    return flat::EntityVisible(TEntity::GetInstance(src_ent), TEntity::GetInstance(dest_ent));
}

float TPick::PickedX() { return flat::PickedX(); }
float TPick::PickedY() { return flat::PickedY(); }
float TPick::PickedZ() { return flat::PickedZ(); }
float TPick::PickedNX() { return flat::PickedNX(); }
float TPick::PickedNY() { return flat::PickedNY(); }
float TPick::PickedNZ() { return flat::PickedNZ(); }
float TPick::PickedTime() { return flat::PickedTime(); }
int TPick::PickedTriangle() { return flat::PickedTriangle(); }

// Stores the handle in picked_ent as well as returning it. The pick commands here do not touch
// picked_ent, so it changes when this is called, and a null result replaces the earlier handle.
Ref<TEntity> TPick::PickedEntity() { return picked_ent = TEntity::GetObject(flat::PickedEntity()); }

// Updates picked_surface in the same way, on the call and not on the pick.
Ref<TSurface> TPick::PickedSurface() { return picked_surface = TSurface::GetObject(flat::PickedSurface()); }

Ref<TEntity> TPick::Pick(float ax, float ay, float az, float bx, float by, float bz, float radius) {
    return TEntity::GetObject(flat::PickPick_(ax, ay, az, bx, by, bz, radius));
}

} // namespace lumo
