// Reading GL state back in tests: one integer or float, and the depths of the stacks that the 2D/3D
// switch pushes and pops.
#pragma once

#include <GL/gl.h>
#include <ostream>

namespace lumo::test {

inline GLint GetInt(GLenum what) {
    GLint v = -1;
    glGetIntegerv(what, &v);
    return v;
}

inline float GetFloat(GLenum what) {
    float v = -1;
    glGetFloatv(what, &v);
    return v;
}

struct StackDepths {
    GLint attrib = -1, client = -1, modelview = -1, projection = -1, texture = -1;
    bool operator==(const StackDepths&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const StackDepths& d) {
    return out << "{attrib " << d.attrib << ", client " << d.client << ", modelview " << d.modelview
               << ", projection " << d.projection << ", texture " << d.texture << "}";
}

inline StackDepths ReadStackDepths() {
    return {GetInt(GL_ATTRIB_STACK_DEPTH), GetInt(GL_CLIENT_ATTRIB_STACK_DEPTH),
            GetInt(GL_MODELVIEW_STACK_DEPTH), GetInt(GL_PROJECTION_STACK_DEPTH),
            GetInt(GL_TEXTURE_STACK_DEPTH)};
}

} // namespace lumo::test
