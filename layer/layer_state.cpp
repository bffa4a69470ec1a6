// The layer's module state and the cursors that follow the engine lists.
#include "layer/layer_state.h"

#include "flat/accessors.h"
#include "flat/ids.h"
#include "layer/orvex.h"
#include "layer/t_action.h"
#include "layer/t_camera.h"
#include "layer/t_entity.h"
#include "layer/t_light.h"
#include "layer/t_shadow_object.h"
#include "layer/t_terrain.h"
#include "layer/t_texture.h"

namespace lumo {

namespace {

// Made by the start-up and never destroyed: handles may still be let go during the program's exit.
LayerState* state = nullptr;

} // namespace

LayerState& Layer() {
    // A command before Graphics3D (which starts the layer) still finds its registries.
    if (!state) orvex();
    return *state;
}

bool LayerStarted() { return state != nullptr; }

void CreateLayerState() {
    if (!state) state = new LayerState;
}

void SyncCursors() {
    if (!state) return;
    using namespace flat;
    LayerState& L = *state;
    L.entity_list_id = StaticListSize(ENTITY_class, ENTITY_entity_list);
    L.animate_list_id = StaticListSize(ENTITY_class, ENTITY_animate_list);
    L.cam_list_id = StaticListSize(CAMERA_class, CAMERA_cam_list);
    L.light_list_id = StaticListSize(LIGHT_class, LIGHT_light_list);
    L.tex_list_id = StaticListSize(TEXTURE_class, TEXTURE_tex_list);
    L.ent_list_id = StaticListSize(PICK_class, PICK_ent_list);
    L.terrain_list_id = StaticListSize(TERRAIN_class, TERRAIN_terrain_list);
    L.shadow_list_id = StaticListSize(SHADOWOBJECT_class, SHADOWOBJECT_shadow_list);
    L.action_list_id = StaticListSize(ACTION_class, ACTION_action_list);
}

} // namespace lumo
