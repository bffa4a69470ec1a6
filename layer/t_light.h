// TLight: the handle of an engine light, mirrored into light_list as well as the entity mirrors.
#pragma once

#include "layer/orvex.h"
#include "layer/t_entity.h"

namespace lumo {

class TLight : public TEntity {
  public:
    unsigned char *cast_shadow = nullptr, *light_type = nullptr;
    float* Range = nullptr;
    float *red = nullptr, *green = nullptr, *blue = nullptr;
    float *inner_ang = nullptr, *outer_ang = nullptr;

    inline static int *light_no = nullptr, *no_lights = nullptr, *max_lights = nullptr, *gl_light = nullptr;
    static void InitGlobals();

    static Ref<TLight> CreateObject(Entity* inst);
    static Ref<TLight> CreateLight(int light_type = 1, const Ref<TEntity>& parent_ent = nullptr);

    void InitFields() override;
    void UnbindFields() override;
    void AddList_(TListBase& list) override;
    static void CopyList_(TListBase& list);

    Ref<TEntity> CreateOwnType(Entity* inst) override { return CreateObject(inst); }
    // The engine's per-render light set-up.
    int Update() override;

    void LightRange(float Range);
    void LightColor(float red, float green, float blue);
    void LightConeAngles(float inner_ang, float outer_ang);

    // Copy the GL state of the engine's lights (rows 0 to no_lights - 1) into the light-state
    // arrays, and back. Positions and directions come back in eye space, so the round trip puts the
    // lights where they were only under an identity modelview matrix.
    static void GetLightValues();
    static void SetLightValues();

  private:
    [[no_unique_address]] HandleLog<"TLight"> handle_log_;
};

} // namespace lumo
