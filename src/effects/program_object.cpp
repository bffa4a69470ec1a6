// ProgramObject: creating and linking programs, the uniform/attribute table, and the value and
// vertex-array setters.
#include "effects/program_object.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/global.h"
#include "core/surface.h"
#include "effects/shader_object.h"

namespace lumo {

namespace {

// GLEW leaves an entry point null when the driver lacks it, so this tests the pointers themselves.
// Create is the gate: it makes no object unless they are all present, which is why the linking and
// lookup methods call them without testing again.
bool HaveProgramEntryPoints() {
    return glCreateProgram && glAttachShader && glDetachShader && glLinkProgram && glValidateProgram &&
           glGetProgramiv && glUseProgram && glGetActiveUniform && glGetActiveAttrib &&
           glGetUniformLocation && glGetAttribLocation;
}

// Truncated towards zero and kept to 16 bits; values no int can hold give 0.
GLshort ToShort(float v) {
    // The comparison is negated so that NaN, for which every comparison is false, also lands on 0,
    // as do the infinities.
    if (!(std::fabs(v) < 2147483648.0f)) return 0;
    // The wide integer comes first because converting a float straight to a short it does not fit
    // is undefined. Going through 16 unsigned bits then wraps instead of clamping: 40000.7 becomes
    // 40000 and ends as -25536, while -1.5 becomes -1 and stays -1.
    return static_cast<GLshort>(static_cast<std::uint16_t>(static_cast<std::int64_t>(v)));
}

// Takes out the first match only and keeps the order of the rest; an item that is not in the list
// changes nothing.
template <class T> void Remove(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

// Where each surface attribute kind comes from.
struct SurfaceArray {
    // A pointer to member, so that one static table serves every surface; SetSurfaceAttribute
    // applies it to the surface it is given.
    std::vector<float> Surface::*array;
    int components;
    int width; // floats per vertex in the array
    // Index into the surface's vbo_id.
    int buffer;
    // The bit of reset_vbo that marks this array's buffer as stale. Both UV sets share bit 2, and
    // both colour kinds share bit 8.
    int dirty_bit;
};

const SurfaceArray* SurfaceKind(int kind) {
    // Row order is the kind number less one. Kinds 5 and 6 read the same four-float colour array
    // and differ only in how many components reach the shader.
    static const SurfaceArray kinds[6] = {
        {&Surface::vert_coords, 3, 3, 0, 1},      {&Surface::vert_tex_coords0, 2, 2, 1, 2},
        {&Surface::vert_tex_coords1, 2, 2, 2, 2}, {&Surface::vert_norm, 3, 3, 3, 4},
        {&Surface::vert_col, 3, 4, 4, 8},         {&Surface::vert_col, 4, 4, 4, 8},
    };
    return kind >= 1 && kind <= 6 ? &kinds[kind - 1] : nullptr;
}

} // namespace

// The new program has no shaders and an empty type_map, so SetFloat to SetFloat4 ignore every name
// until a first attach has linked.
ProgramObject* ProgramObject::Create(const std::string& name) {
    if (!HaveProgramEntryPoints()) return nullptr;
    const GLuint id = glCreateProgram();
    if (id == 0) return nullptr;
    ProgramObject* p = new ProgramObject;
    p->program_id = id;
    p->name = name;
    program_list.push_back(p);
    return p;
}

// Leaves current_program alone, so that RestoreCurrent can go back to the material's program after
// a temporary switch.
void ProgramObject::Activate() { glUseProgram(program_id); }

void ProgramObject::RestoreCurrent() { glUseProgram(static_cast<GLuint>(current_program)); }

int ProgramObject::AttachVertShader(ShaderObject* s) { return Attach(s, vert_shaders); }
int ProgramObject::AttachFragShader(ShaderObject* s) { return Attach(s, frag_shaders); }

// Every attach links the whole program again. A successful link resets all uniforms to their
// initial values and may move locations, so values belong after the last attach.
int ProgramObject::Attach(ShaderObject* s, std::vector<ShaderObject*>& list) {
    if (!s) return 0;
    glAttachShader(program_id, s->shader_id);
    glLinkProgram(program_id);
    glValidateProgram(program_id);
    GLint linked = GL_FALSE;
    glGetProgramiv(program_id, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        // Left attached, the shader would fail every later link too.
        glDetachShader(program_id, s->shader_id);
        // The program is back to its earlier set of shaders, so type_map is still right and is not
        // rebuilt. Uniform values set before the attempt are lost all the same when this link
        // succeeds.
        glLinkProgram(program_id);
        return 0;
    }
    // The link is recorded on both sides, program and shader; Detach must undo both.
    list.push_back(s);
    s->programs.push_back(this);
    // Active names exist only as a result of linking, so the table is rebuilt after the success
    // check.
    RefreshTypeMap();
    return 1;
}

void ProgramObject::DetachVertShader(ShaderObject* s) { Detach(s, vert_shaders); }
void ProgramObject::DetachFragShader(ShaderObject* s) { Detach(s, frag_shaders); }

// A shader missing from this particular list is ignored, so a fragment shader passed to
// DetachVertShader stays attached. There is no relink: the program keeps running its last linked
// code, and type_map keeps describing it, until the next attach.
void ProgramObject::Detach(ShaderObject* s, std::vector<ShaderObject*>& list) {
    if (!s || std::find(list.begin(), list.end(), s) == list.end()) return;
    glDetachShader(program_id, s->shader_id);
    Remove(list, s);
    Remove(s->programs, this);
}

void ProgramObject::RefreshTypeMap() {
    type_map.clear();
    // GL's uniform and attribute queries have the same signature, so one loop serves both, with
    // the code to store for each kept in the row.
    const struct {
        GLenum count, max_length;
        void (*get)(GLuint, GLuint, GLsizei, GLsizei*, GLint*, GLenum*, GLchar*);
        int value;
    } kinds[2] = {{GL_ACTIVE_UNIFORMS, GL_ACTIVE_UNIFORM_MAX_LENGTH, glGetActiveUniform, 1},
                  {GL_ACTIVE_ATTRIBUTES, GL_ACTIVE_ATTRIBUTE_MAX_LENGTH, glGetActiveAttrib, 2}};
    for (const auto& k : kinds) {
        GLint n = 0, max_length = 0;
        glGetProgramiv(program_id, k.count, &n);
        glGetProgramiv(program_id, k.max_length, &max_length);
        // GL's maximum already counts the terminating null. The lower bound keeps the buffer
        // non-empty when nothing is active: a maximum of 0 still gives 2 characters.
        std::vector<GLchar> text(static_cast<size_t>(std::max(max_length, 1)) + 1, '\0');
        for (GLint i = 0; i < n; ++i) {
            GLsizei length = 0;
            GLint size = 0;
            GLenum type = 0;
            k.get(program_id, static_cast<GLuint>(i), static_cast<GLsizei>(text.size()), &length, &size,
                  &type, text.data());
            // The reported length excludes the null, so the key carries no padding. Names are kept
            // exactly as GL spells them; an array listed as `lights[0]` is found only under that
            // spelling.
            type_map[std::string(text.data(), static_cast<size_t>(std::max(length, 0)))] = k.value;
        }
    }
}

// Asked of GL on each call, not cached, so a relink cannot leave a stale location. An inactive
// name gives -1, which the glUniform calls silently ignore.
int ProgramObject::GetUniformLocation(const std::string& name) {
    return glGetUniformLocation(program_id, name.c_str());
}

int ProgramObject::GetAttribLocation(const std::string& name) {
    return glGetAttribLocation(program_id, name.c_str());
}

// 0 matches no case in the SetFloat switches, which is how unknown names are dropped.
int ProgramObject::Kind(const std::string& name) const {
    auto it = type_map.find(name);
    return it == type_map.end() ? 0 : it->second;
}

// Built-in attributes are active but have no location; GL would refuse the call anyway.
#define LUMO_ATTRIB(call)                                                                                    \
    do {                                                                                                     \
        const GLint loc = GetAttribLocation(name);                                                           \
        if (loc >= 0) call;                                                                                  \
    } while (0)

void ProgramObject::SetFloat(const std::string& name, float v1) {
    switch (Kind(name)) {
    case 1:
        glUniform1f(GetUniformLocation(name), v1);
        break;
    case 2:
        // Sets the constant value used while no array is enabled for this attribute. GL fills the
        // components not given with 0, 0 and 1.
        LUMO_ATTRIB(glVertexAttrib1f(loc, v1));
        break;
    }
}

void ProgramObject::SetFloat2(const std::string& name, float v1, float v2) {
    switch (Kind(name)) {
    case 1:
        glUniform2f(GetUniformLocation(name), v1, v2);
        break;
    case 2:
        LUMO_ATTRIB(glVertexAttrib2f(loc, v1, v2));
        break;
    }
}

void ProgramObject::SetFloat3(const std::string& name, float v1, float v2, float v3) {
    switch (Kind(name)) {
    case 1:
        glUniform3f(GetUniformLocation(name), v1, v2, v3);
        break;
    case 2:
        LUMO_ATTRIB(glVertexAttrib3f(loc, v1, v2, v3));
        break;
    }
}

void ProgramObject::SetFloat4(const std::string& name, float v1, float v2, float v3, float v4) {
    switch (Kind(name)) {
    case 1:
        glUniform4f(GetUniformLocation(name), v1, v2, v3, v4);
        break;
    case 2:
        LUMO_ATTRIB(glVertexAttrib4f(loc, v1, v2, v3, v4));
        break;
    }
}

// Bypasses type_map. The location comes from this program, but GL writes to whichever program is
// current, so the two must be the same. Samplers are set this way too, with the texture unit's
// number.
void ProgramObject::SetUniform1i(const std::string& name, int v1) {
    glUniform1i(GetUniformLocation(name), v1);
}
void ProgramObject::SetUniform2i(const std::string& name, int v1, int v2) {
    glUniform2i(GetUniformLocation(name), v1, v2);
}
void ProgramObject::SetUniform3i(const std::string& name, int v1, int v2, int v3) {
    glUniform3i(GetUniformLocation(name), v1, v2, v3);
}
void ProgramObject::SetUniform4i(const std::string& name, int v1, int v2, int v3, int v4) {
    glUniform4i(GetUniformLocation(name), v1, v2, v3, v4);
}

// The count of 1 in this family means one element: v must hold as many values as the digit in the
// name, and only the first element of a uniform array is reached.
void ProgramObject::SetUniform1iv(const std::string& name, const int* v) {
    glUniform1iv(GetUniformLocation(name), 1, v);
}
void ProgramObject::SetUniform2iv(const std::string& name, const int* v) {
    glUniform2iv(GetUniformLocation(name), 1, v);
}
void ProgramObject::SetUniform3iv(const std::string& name, const int* v) {
    glUniform3iv(GetUniformLocation(name), 1, v);
}
void ProgramObject::SetUniform4iv(const std::string& name, const int* v) {
    glUniform4iv(GetUniformLocation(name), 1, v);
}
void ProgramObject::SetUniform1fv(const std::string& name, const float* v) {
    glUniform1fv(GetUniformLocation(name), 1, v);
}
void ProgramObject::SetUniform2fv(const std::string& name, const float* v) {
    glUniform2fv(GetUniformLocation(name), 1, v);
}
void ProgramObject::SetUniform3fv(const std::string& name, const float* v) {
    glUniform3fv(GetUniformLocation(name), 1, v);
}
void ProgramObject::SetUniform4fv(const std::string& name, const float* v) {
    glUniform4fv(GetUniformLocation(name), 1, v);
}
// GL_FALSE means the values are read column by column: 4 here, then 9 and 16 for the larger
// matrices.
void ProgramObject::SetUniformMatrix2(const std::string& name, const float* m) {
    glUniformMatrix2fv(GetUniformLocation(name), 1, GL_FALSE, m);
}
void ProgramObject::SetUniformMatrix3(const std::string& name, const float* m) {
    glUniformMatrix3fv(GetUniformLocation(name), 1, GL_FALSE, m);
}
void ProgramObject::SetUniformMatrix4(const std::string& name, const float* m) {
    glUniformMatrix4fv(GetUniformLocation(name), 1, GL_FALSE, m);
}

// The integer is not normalised: 300.9 reaches the shader as 300.0. A uniform's name has no
// attribute location, so it sets nothing.
void ProgramObject::SetAttribute1s(const std::string& name, float v1) {
    LUMO_ATTRIB(glVertexAttrib1s(loc, ToShort(v1)));
}
void ProgramObject::SetAttribute2s(const std::string& name, float v1, float v2) {
    LUMO_ATTRIB(glVertexAttrib2s(loc, ToShort(v1), ToShort(v2)));
}
void ProgramObject::SetAttribute3s(const std::string& name, float v1, float v2, float v3) {
    LUMO_ATTRIB(glVertexAttrib3s(loc, ToShort(v1), ToShort(v2), ToShort(v3)));
}
void ProgramObject::SetAttribute4s(const std::string& name, float v1, float v2, float v3, float v4) {
    LUMO_ATTRIB(glVertexAttrib4s(loc, ToShort(v1), ToShort(v2), ToShort(v3), ToShort(v4)));
}
void ProgramObject::SetAttribute1d(const std::string& name, double v1) {
    LUMO_ATTRIB(glVertexAttrib1d(loc, v1));
}
void ProgramObject::SetAttribute2d(const std::string& name, double v1, double v2) {
    LUMO_ATTRIB(glVertexAttrib2d(loc, v1, v2));
}
void ProgramObject::SetAttribute3d(const std::string& name, double v1, double v2, double v3) {
    LUMO_ATTRIB(glVertexAttrib3d(loc, v1, v2, v3));
}
void ProgramObject::SetAttribute4d(const std::string& name, double v1, double v2, double v3, double v4) {
    LUMO_ATTRIB(glVertexAttrib4d(loc, v1, v2, v3, v4));
}

#undef LUMO_ATTRIB

void ProgramObject::SetSurfaceAttribute(const std::string& name, Surface* surf, int kind) {
    // With a buffer bound, GL would take a client pointer for an offset into that buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const SurfaceArray* source = SurfaceKind(kind);
    const GLint loc = GetAttribLocation(name);
    if (!surf || !source || loc < 0) return;
    // Kind 5 takes three floats of every four, so it must step 16 bytes to skip alpha; 0 means
    // tightly packed.
    const GLsizei stride = kind == 5 ? 16 : 0;

    // The buffer serves only while the surface is drawn from buffers and this array's copy is
    // current; a surface below vbo_min_tris has none, and buffer 0 would mean address 0.
    const bool current = surf->reset_vbo != -1 && !(surf->reset_vbo & source->dirty_bit);
    const bool from_buffer = surf->vbo_enabled == 1 && surf->no_tris >= Global::vbo_min_tris &&
                             surf->vbo_id[source->buffer] != 0 && current;
    // Must follow the test of `current`, which would otherwise always fail here. Until the bit is
    // cleared, later calls sharing it use the client array: after kind 2 sets bit 2, kind 3 no
    // longer takes the buffer.
    if (surf->vbo_enabled == 1) surf->reset_vbo |= source->dirty_bit;
    if (from_buffer) {
        glBindBuffer(GL_ARRAY_BUFFER, surf->vbo_id[source->buffer]);
        glVertexAttribPointer(static_cast<GLuint>(loc), source->components, GL_FLOAT, GL_FALSE, stride,
                              nullptr);
        // The attribute has already captured its buffer, so unbinding does not affect it.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    } else {
        const std::vector<float>& arr = surf->*(source->array);
        // Measured by array width, not components: 100 vertices need 400 colour floats even for
        // kind 5.
        if (surf->no_verts <= 0 || arr.size() < static_cast<size_t>(surf->no_verts) * source->width) return;
        // GL keeps only the address and reads it at draw time, so the vector must not be resized
        // or freed before then.
        glVertexAttribPointer(static_cast<GLuint>(loc), source->components, GL_FLOAT, GL_FALSE, stride,
                              arr.data());
    }
    glEnableVertexAttribArray(static_cast<GLuint>(loc));
}

void ProgramObject::SetBufferAttribute(const std::string& name, const float* buffer, int kind) {
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    int offset = 0, components = 0;
    switch (kind) {
    case 1:
        offset = 0;
        components = 3;
        break;
    case 2:
    // The vertex has a single UV pair, so both UV kinds read it.
    case 3:
        offset = 6;
        components = 2;
        break;
    case 4:
        offset = 3;
        components = 3;
        break;
    default:
        return;
    }
    const GLint loc = GetAttribLocation(name);
    if (!buffer || loc < 0) return;
    // 32 bytes are the 8 floats of one vertex: the UV of vertex 2 starts at float 2 * 8 + 6 = 22.
    // The buffer's length is not known here, and it must outlive the draw.
    glVertexAttribPointer(static_cast<GLuint>(loc), components, GL_FLOAT, GL_FALSE, 32, buffer + offset);
    glEnableVertexAttribArray(static_cast<GLuint>(loc));
}

} // namespace lumo
