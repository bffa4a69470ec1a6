// Light: creation against the eight GL slots, copies, freeing, and the per-render GL set-up that
// places each light by its world matrix in eye space.
#include "core/light.h"

#include <GL/glew.h>

#include <algorithm>

namespace lumo {

int Light::gl_light[8] = {GL_LIGHT0, GL_LIGHT1, GL_LIGHT2, GL_LIGHT3,
                          GL_LIGHT4, GL_LIGHT5, GL_LIGHT6, GL_LIGHT7};

namespace {

// GL drives eight lights whatever max_lights has been set to (it is writable from outside).
int SlotLimit() { return std::clamp(Light::max_lights, 0, 8); }

void LightValue(int s, GLenum pname, float v) {
    const float value[4] = {v, 0.0f, 0.0f, 0.0f};
    glLightfv(s, pname, value);
}

} // namespace

Light* Light::CreateLight(int type, Entity* parent) {
    if (no_lights >= SlotLimit()) return nullptr;
    Light* light = new Light;
    if (type <= 0) {
        light->light_type = static_cast<unsigned char>(-type);
        light->cast_shadow = 0;
    } else {
        light->light_type = static_cast<unsigned char>(type);
    }
    light->class_name = "Light";
    light->counted = true;
    ++no_lights;

    const int s = gl_light[no_lights - 1];
    glEnable(s);
    const float specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightfv(s, GL_SPECULAR, specular);
    if (light->light_type > 1) LightValue(s, GL_CONSTANT_ATTENUATION, 0.0f);
    if (light->light_type == 3) LightValue(s, GL_SPOT_EXPONENT, 10.0f);

    light_list.push_back(light);
    light->AddParent(parent);
    entity_list.push_back(light);
    light->MQ_Update();
    return light;
}

void Light::LightRange(float r) { range = 1.0f / r; }

void Light::LightColor(float r, float g, float b) {
    red = r / 255.0f;
    green = g / 255.0f;
    blue = b / 255.0f;
}

void Light::LightConeAngles(float inner, float outer) {
    inner_ang = inner / 2.0f;
    outer_ang = outer / 2.0f;
}

Light* Light::CopyEntity(Entity* parent) {
    Light* copy = new Light;
    copy->CopyEntityBase(this, parent);
    light_list.push_back(copy);
    copy->cast_shadow = cast_shadow;
    copy->light_type = light_type;
    copy->range = range;
    copy->red = red;
    copy->green = green;
    copy->blue = blue;
    copy->inner_ang = inner_ang;
    copy->outer_ang = outer_ang;
    return copy;
}

void Light::FreeEntity() {
    Entity::FreeEntity();
    // Every slot goes dark, not only the counted ones: a copy may hold a slot past no_lights.
    // The lights that remain switch their slots on again at their next Update.
    for (int i = 0; i < 8; ++i) glDisable(gl_light[i]);
    auto it = std::find(light_list.begin(), light_list.end(), this);
    if (it != light_list.end()) light_list.erase(it);
    if (counted) --no_lights;
    delete this;
}

void Light::Update() {
    ++light_no;
    if (light_no > no_lights || light_no < 1) light_no = 1;
    const int s = gl_light[std::min(light_no, 8) - 1];

    if (hide == 1) {
        glDisable(s);
        return;
    }
    glEnable(s);
    glPushMatrix();
    glMultMatrixf(&mat.grid[0][0]);

    const float position[4] = {0.0f, 0.0f, light_type <= 1 ? 1.0f : 0.0f, light_type <= 1 ? 0.0f : 1.0f};
    glLightfv(s, GL_POSITION, position);
    const float diffuse[4] = {red, green, blue, 1.0f};
    glLightfv(s, GL_DIFFUSE, diffuse);

    // The slot may have served another kind of light last frame, so each kind sets all of its
    // state, not only what differs from the GL defaults.
    const float specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glLightfv(s, GL_SPECULAR, specular);
    if (light_type > 1) {
        LightValue(s, GL_CONSTANT_ATTENUATION, 0.0f);
        LightValue(s, GL_LINEAR_ATTENUATION, range);
    } else {
        LightValue(s, GL_CONSTANT_ATTENUATION, 1.0f);
        LightValue(s, GL_LINEAR_ATTENUATION, 0.0f);
    }
    if (light_type == 3) {
        const float direction[4] = {0.0f, 0.0f, -1.0f, 0.0f};
        glLightfv(s, GL_SPOT_DIRECTION, direction);
        LightValue(s, GL_SPOT_CUTOFF, outer_ang);
        LightValue(s, GL_SPOT_EXPONENT, 10.0f);
    } else {
        LightValue(s, GL_SPOT_CUTOFF, 180.0f);
        LightValue(s, GL_SPOT_EXPONENT, 0.0f);
    }
    glPopMatrix();
}

} // namespace lumo
