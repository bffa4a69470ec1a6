// The layer's module state: the nine registries, the list mirrors with their cursors and the light
// state arrays, created once by the layer's start-up (orvex) and kept for the whole process.
//
// A mirror holds, in engine order, the handles of the elements of its engine list that have one;
// its cursor is the engine list's length, set from the engine whenever the mirror changes.
#pragma once

#include <vector>

#include "layer/t_list.h"
#include "layer/t_map.h"
#include "layer/t_texture_filter.h"

namespace lumo {

class TAction;
class TCamera;
class TEntity;
class TLight;
class TShadowObject;
class TTerrain;
class TTexture;

struct LayerState {
    TList<TEntity> entity_list;
    TList<TEntity> animate_list;
    TMap entity_map;
    TList<TEntity> pending_child_list;
    TList<TCamera> cam_list;
    TList<TLight> light_list;
    float light_ambient[8][4] = {};
    float light_diffuse[8][4] = {};
    float light_specular[8][4] = {};
    float light_position[8][4] = {};
    float light_spot_direction[8][3] = {};
    float light_spot_exponent[8][1] = {};
    float light_spot_cutoff[8][1] = {};
    float light_constant_attenuation[8][1] = {};
    float light_linear_attenuation[8][1] = {};
    float light_quadratic_attenuation[8][1] = {};
    TMap surface_map;
    TList<TTexture> tex_list;
    TMap texture_map;
    TMap brush_map;
    TMap animkeys_map;
    TList<TEntity> ent_list;
    TMap matrix_map;
    int desktop_width = 0, desktop_height = 0, desktop_depth = 0, desktop_hertz = 0;
    TMap shader_map;
    TList<TTerrain> terrain_list;
    TList<TShadowObject> shadow_list;
    TMap shadow_map;
    TList<TAction> action_list;
    TMap action_map;
    std::vector<TTextureFilter> filter_list;

    int entity_list_id = 0;
    int animate_list_id = 0;
    int cam_list_id = 0;
    int light_list_id = 0;
    int tex_list_id = 0;
    int ent_list_id = 0;
    int terrain_list_id = 0;
    int shadow_list_id = 0;
    int action_list_id = 0;
};

// The state made by the start-up (orvex), which the first use runs when nothing did before.
LayerState& Layer();
bool LayerStarted();
// Made by orvex(); a second call does nothing.
void CreateLayerState();

// Every mirror cursor of the table set to its engine list's length.
void SyncCursors();

} // namespace lumo
