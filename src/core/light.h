// Light: an entity that drives one of the eight fixed-function GL lights (directional, point or
// spot), placed by its world matrix in eye space at every camera render.
#pragma once

#include <vector>

#include "core/entity.h"

namespace lumo {

class Light : public Entity {
  public:
    inline static int light_no = 0;  // GL slot of the last Update, 1-based, wraps at no_lights
    inline static int no_lights = 0; // lights made by CreateLight and not yet freed
    inline static int max_lights = 8;
    static int gl_light[8];                       // GL_LIGHT0 .. GL_LIGHT7
    inline static std::vector<Light*> light_list; // created and copied lights, in creation order

    unsigned char cast_shadow = 1; // a one-byte flag the handle layer writes in place
    unsigned char light_type = 0;  // 1 directional, 2 point, 3 spot (0 acts as directional)
    float range = 0.001f;          // 1 / the range given: the linear attenuation
    float red = 1.0f, green = 1.0f, blue = 1.0f;
    float inner_ang = 0.0f;  // half the inner cone angle, degrees (kept, not used by GL)
    float outer_ang = 45.0f; // half the outer cone angle: the spot cut-off

    // Null when no_lights has reached max_lights. type <= 0 gives a light of type -type that casts
    // no shadow.
    static Light* CreateLight(int type, Entity* parent);

    void LightRange(float r);
    void LightColor(float r, float g, float b);
    void LightConeAngles(float inner, float outer);

    Light* CopyEntity(Entity* parent) override;
    void FreeEntity() override;
    // Configures the next GL slot from this light; needs the camera's view matrix as modelview.
    void Update() override;

  private:
    // Only lights made by CreateLight count against max_lights; copies are listed, not counted.
    bool counted = false;
};

} // namespace lumo
