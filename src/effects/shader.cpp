// Shader: creation, compiling through the program, samplers, immediate values and persistent
// bindings, program selection with the ambient shader, and the per-draw switch on and off.
#include "effects/shader.h"

#include <GL/glew.h>

#include "core/camera.h"
#include "core/global.h"
#include "core/surface.h"
#include "core/texture.h"
#include "core/texture_state.h"
#include "effects/material.h"
#include "effects/program_object.h"
#include "effects/shader_object.h"
#include "math/matrix.h"

namespace lumo {

namespace {

// Units that have fixed-function texture state (coordinate arrays, matrices, enables). Samplers on
// higher slots still get their uniform but no unit set-up.
int FixedFunctionUnits() {
    // The query runs once, on the first call, and its answer serves every later one, so a GL
    // context must be current by then.
    static int units = [] {
        GLint n = 0;
        glGetIntegerv(GL_MAX_TEXTURE_COORDS, &n);
        // At least one unit is reported, so slot 0 still gets its set-up when the query yields
        // nothing.
        return n > 0 ? n : 1;
    }();
    return units;
}

// GL keeps two selectors: the first steers binds, enables and texture matrices, the second the
// coordinate arrays. They must move together, or a sampler's coordinates would land on another
// unit.
void SelectUnit(int i) {
    glActiveTexture(GL_TEXTURE0 + i);
    glClientActiveTexture(GL_TEXTURE0 + i);
}

// Acts on the texture bound to target on the active unit, so it must follow the bind. GL stores
// filters in the texture object, so they outlast the draw.
void Filters(GLenum target, GLint mag, GLint min) {
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
}

// Coordinates of a sampler: a buffer only when the surface is drawn from its buffers, else the
// client array when it holds every vertex. False when neither can serve.
bool TexCoordSource(const Surface& surf, bool is_3d, int set) {
    const bool buffers = surf.vbo_enabled == 1 && surf.no_tris >= Global::vbo_min_tris && surf.vbo_id[0] != 0;
    // A negative count becomes 0 before the cast, which would otherwise wrap it to a huge number.
    const size_t verts = static_cast<size_t>(surf.no_verts > 0 ? surf.no_verts : 0);
    if (is_3d) {
        // The buffer copy of UV set 1 holds two floats per vertex; three per vertex live only in
        // the client array, after UpdateTexCoords.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        // For 100 vertices the array must hold 300 floats; one filled with two per vertex holds
        // 200 and is refused, since GL would read past its end.
        if (verts == 0 || surf.vert_tex_coords1.size() < verts * 3) return false;
        glTexCoordPointer(3, GL_FLOAT, 0, surf.vert_tex_coords1.data());
        return true;
    }
    if (buffers) {
        // Buffer 1 holds UV set 0 and buffer 2 holds UV set 1.
        glBindBuffer(GL_ARRAY_BUFFER, surf.vbo_id[set == 0 ? 1 : 2]);
        glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
        // The pointer call has already recorded the buffer, so unbinding loses nothing and later
        // client pointers are read as addresses again.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return true;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const std::vector<float>& uv = set == 0 ? surf.vert_tex_coords0 : surf.vert_tex_coords1;
    if (verts == 0 || uv.size() < verts * 2) return false;
    // GL keeps only the address and reads it at the draw, so the vector must not be resized in
    // between.
    glTexCoordPointer(2, GL_FLOAT, 0, uv.data());
    return true;
}

} // namespace

// Gives back the references taken by UseSurface and SetSampler. The type check matters because the
// address slots of other bindings point at the application's own variables.
Shader::~Shader() {
    for (const ShaderData& b : bindings)
        if (b.type == 9) Surface::Release(b.Var<Surface>(0));
    for (Sampler*& s : samplers) {
        if (!s) continue;
        Texture::Release(s->texture);
        delete s;
        s = nullptr;
    }
}

Shader* Shader::CreateShaderMaterial(const std::string& name) {
    Shader* shader = new Shader;
    shader->name = name.empty() ? "NoName" : name;
    shader->id = id_counter;
    // The program's name carries the id so that shaders of equal name differ: the first shader
    // made, if unnamed, is called NoName but its program NoName0.
    shader->program = ProgramObject::Create(shader->name + std::to_string(shader->id));
    ++id_counter;
    return shader;
}

// The two kinds are handled independently: if one gives no shader object, the other is still
// attached.
void Shader::LoadShader(const std::string& vfile, const std::string& ffile) {
    if (!program) return;
    if (!vfile.empty()) {
        if (ShaderObject* s = ShaderObject::CreateVertShader(vfile)) program->AttachVertShader(s);
    }
    if (!ffile.empty()) {
        if (ShaderObject* s = ShaderObject::CreateFragShader(ffile)) program->AttachFragShader(s);
    }
}

void Shader::CreateShader(const std::string& vsource, const std::string& fsource) {
    if (!program) return;
    if (!vsource.empty()) {
        if (ShaderObject* s = ShaderObject::CreateVertShaderFromString(vsource)) program->AttachVertShader(s);
    }
    if (!fsource.empty()) {
        if (ShaderObject* s = ShaderObject::CreateFragShaderFromString(fsource)) program->AttachFragShader(s);
    }
}

void Shader::ShaderTexture(const std::string& name, int index, Texture* tex) {
    SetSampler(name, index, tex, 0);
}

void Shader::ShaderMaterial(const std::string& name, int index, Material* mat) {
    SetSampler(name, index, mat, 1);
}

// Shared by ShaderTexture and ShaderMaterial. Refused input returns before anything is allocated
// or retained.
void Shader::SetSampler(const std::string& name, int index, Texture* tex, int is_material) {
    if (!tex || index < 0 || index >= max_samplers) return;
    Sampler* s = new Sampler{name, tex, index, is_material};
    // Retained before the old sampler is released, so that binding the same texture to its slot
    // again cannot drop its last reference in between.
    Texture::Retain(tex);
    if (Sampler* old = samplers[index]) {
        Texture::Release(old->texture);
        delete old;
    }
    samplers[index] = s;
    samplers_changed = true;
    // Counts calls, not occupied slots: binding slot 3 twice adds 2 while one sampler is held.
    ++tex_count;
}

// GL writes uniforms to the program in use, so this and the setters below switch to the program,
// write, and switch back. The value is sent once; a persistent binding of the same name overwrites
// it at the next TurnOn.
void Shader::SetFloat(const std::string& name, float v1) {
    ActivateProgram();
    if (program) program->SetFloat(name, v1);
    RestoreProgram();
}

void Shader::SetFloat2(const std::string& name, float v1, float v2) {
    ActivateProgram();
    if (program) program->SetFloat2(name, v1, v2);
    RestoreProgram();
}

void Shader::SetFloat3(const std::string& name, float v1, float v2, float v3) {
    ActivateProgram();
    if (program) program->SetFloat3(name, v1, v2, v3);
    RestoreProgram();
}

void Shader::SetFloat4(const std::string& name, float v1, float v2, float v3, float v4) {
    ActivateProgram();
    if (program) program->SetFloat4(name, v1, v2, v3, v4);
    RestoreProgram();
}

void Shader::SetInteger(const std::string& name, int v1) {
    ActivateProgram();
    if (program) program->SetUniform1i(name, v1);
    RestoreProgram();
}

void Shader::SetInteger2(const std::string& name, int v1, int v2) {
    ActivateProgram();
    if (program) program->SetUniform2i(name, v1, v2);
    RestoreProgram();
}

void Shader::SetInteger3(const std::string& name, int v1, int v2, int v3) {
    ActivateProgram();
    if (program) program->SetUniform3i(name, v1, v2, v3);
    RestoreProgram();
}

void Shader::SetInteger4(const std::string& name, int v1, int v2, int v3, int v4) {
    ActivateProgram();
    if (program) program->SetUniform4i(name, v1, v2, v3, v4);
    RestoreProgram();
}

// The binding is stored only after every address has been checked, so a null one leaves no
// half-filled entry. ShaderData has room for four addresses, the most a caller may pass.
void Shader::Bind(const std::string& name, int type, std::initializer_list<const void*> vars) {
    ShaderData b;
    b.name = name;
    b.type = type;
    int i = 0;
    for (const void* v : vars) {
        // A binding with a missing variable would be read through null at the next draw.
        if (!v) return;
        b.vars[i++] = reinterpret_cast<std::uintptr_t>(v);
    }
    bindings.push_back(b);
}

// The type number encodes kind and count, and SendBinding relies on it to read the addresses back:
// n floats give n - 1 and n integers n + 3, so three floats are 2 and three integers 6.
void Shader::UseFloat(const std::string& name, float* v1) { Bind(name, 0, {v1}); }
void Shader::UseFloat2(const std::string& name, float* v1, float* v2) { Bind(name, 1, {v1, v2}); }
void Shader::UseFloat3(const std::string& name, float* v1, float* v2, float* v3) {
    Bind(name, 2, {v1, v2, v3});
}
void Shader::UseFloat4(const std::string& name, float* v1, float* v2, float* v3, float* v4) {
    Bind(name, 3, {v1, v2, v3, v4});
}
void Shader::UseInteger(const std::string& name, int* v1) { Bind(name, 4, {v1}); }
void Shader::UseInteger2(const std::string& name, int* v1, int* v2) { Bind(name, 5, {v1, v2}); }
void Shader::UseInteger3(const std::string& name, int* v1, int* v2, int* v3) { Bind(name, 6, {v1, v2, v3}); }
void Shader::UseInteger4(const std::string& name, int* v1, int* v2, int* v3, int* v4) {
    Bind(name, 7, {v1, v2, v3, v4});
}

// Bypasses Bind, which drops null addresses, because a null surface is a valid choice here.
void Shader::UseSurface(const std::string& name, Surface* surf, int vbo) {
    ShaderData b;
    b.name = name;
    b.type = 9;
    // Held until the shader goes: the surface's mesh may be freed first.
    Surface::Retain(surf);
    b.vars[0] = reinterpret_cast<std::uintptr_t>(surf);
    // The array kind itself, not an address; SendBinding casts it back to int.
    b.vars[1] = static_cast<std::uintptr_t>(vbo);
    bindings.push_back(b);
}

void Shader::UseMatrix(const std::string& name, int mode) {
    if (mode < 0 || mode > 3) return;
    ShaderData b;
    b.name = name;
    // No address is stored, as the matrices are looked up at the draw. Mode 3 becomes type 13.
    b.type = 10 + mode;
    bindings.push_back(b);
}

// The ambient shader records itself in current_program and skips the switch when it is already
// there. Any other shader leaves current_program alone, which is how RestoreProgram can tell that
// there is something to go back to.
void Shader::ActivateProgram() {
    if (!program) return;
    const int id = static_cast<int>(program->program_id);
    if (this == Global::ambient_shader) {
        if (id == ProgramObject::current_program) return;
        ProgramObject::current_program = id;
    }
    glUseProgram(program->program_id);
}

void Shader::RestoreProgram() {
    if (!program) return;
    // For the ambient shader the ids are equal after ActivateProgram, so its program stays in use.
    if (static_cast<int>(program->program_id) != ProgramObject::current_program) program->RestoreCurrent();
}

// Sends one binding with the values its variables hold now. Called from TurnOn, which has checked
// that program is not null and put it in use.
void Shader::SendBinding(const ShaderData& b, const Matrix* mat, Surface* surf, const float* vbuffer) {
    ProgramObject& p = *program;
    const Camera* cam = Global::camera_in_use;
    switch (b.type) {
    case 0:
        p.SetFloat(b.name, *b.Var<float>(0));
        break;
    case 1:
        p.SetFloat2(b.name, *b.Var<float>(0), *b.Var<float>(1));
        break;
    case 2:
        p.SetFloat3(b.name, *b.Var<float>(0), *b.Var<float>(1), *b.Var<float>(2));
        break;
    case 3:
        p.SetFloat4(b.name, *b.Var<float>(0), *b.Var<float>(1), *b.Var<float>(2), *b.Var<float>(3));
        break;
    case 4:
        p.SetUniform1i(b.name, *b.Var<int>(0));
        break;
    case 5:
        p.SetUniform2i(b.name, *b.Var<int>(0), *b.Var<int>(1));
        break;
    case 6:
        p.SetUniform3i(b.name, *b.Var<int>(0), *b.Var<int>(1), *b.Var<int>(2));
        break;
    case 7:
        p.SetUniform4i(b.name, *b.Var<int>(0), *b.Var<int>(1), *b.Var<int>(2), *b.Var<int>(3));
        break;
    case 9: {
        const int kind = static_cast<int>(b.vars[1]);
        // The binding's own surface comes first, then the surface being drawn, and the raw vertex
        // buffer only when there is neither.
        if (Surface* own = b.Var<Surface>(0)) {
            p.SetSurfaceAttribute(b.name, own, kind);
        } else if (surf) {
            p.SetSurfaceAttribute(b.name, surf, kind);
        } else {
            p.SetBufferAttribute(b.name, vbuffer, kind);
        }
        break;
    }
    case 10:
        // Without a world matrix nothing is sent, and the uniform keeps its last value.
        if (mat) p.SetUniformMatrix4(b.name, &mat->grid[0][0]);
        break;
    case 11:
    case 13: {
        // The view matrix needs only a camera; view x world needs the object's matrix too.
        if (!cam || (b.type == 13 && !mat)) break;
        Matrix view;
        cam->mat.GetInverse(view);
        if (b.type == 13) view.Multiply(*mat); // the world matrix applied first
        p.SetUniformMatrix4(b.name, &view.grid[0][0]);
        break;
    }
    case 12:
        if (cam) p.SetUniformMatrix4(b.name, cam->proj_mat);
        break;
    default:
        break;
    }
}

// Sets up the fixed-function state of each occupied unit. It dereferences surf, so the caller must
// rule out null.
void Shader::SetUpSamplers(Surface* surf) {
    const int units = FixedFunctionUnits();
    bool tex_gen = false;
    // With 8 units, a sampler in slot 8 or above is passed over here, though TurnOn still sends
    // its uniform.
    for (int i = 0; i < max_samplers && i < units; ++i) {
        const Sampler* s = samplers[i];
        if (!s) continue;
        const Texture& t = *s->texture;
        const bool is_3d = s->is_material == 1;
        SelectUnit(i);

        if (is_3d) {
            glEnable(GL_TEXTURE_3D);
            glBindTexture(GL_TEXTURE_3D, t.texture);
            const bool mip = t.flags & 8;
            Filters(GL_TEXTURE_3D, GL_LINEAR, mip ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        } else {
            glEnable(GL_TEXTURE_2D);
            // A cube-map name cannot be bound to the 2D target.
            glBindTexture(GL_TEXTURE_2D, (t.flags & 128) ? 0 : t.texture);
            const bool mip = t.flags & 8;
            // Without flag 8 a 2D texture is sampled unfiltered, whereas a 3D one stays linear
            // either way.
            Filters(GL_TEXTURE_2D, mip ? GL_LINEAR : GL_NEAREST, mip ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
        }

        // The alpha test is one switch for the whole context, not one per unit, so the highest
        // slot handled here decides it.
        if (t.flags & 4) {
            glEnable(GL_ALPHA_TEST);
        } else {
            glDisable(GL_ALPHA_TEST);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (t.flags & 16) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (t.flags & 32) ? GL_CLAMP_TO_EDGE : GL_REPEAT);

        // The result for one unit is passed on to the call for the next occupied one.
        tex_gen = TextureGeneration(t, t.texture, tex_gen);

        TextureEnvironmentOf(t.blend);

        // TexCoordSource has set the pointer when it returns true. Otherwise the array must be
        // off, or the draw would read through a pointer left from earlier.
        if (TexCoordSource(*surf, is_3d, t.coords == 0 ? 0 : 1)) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        glMatrixMode(GL_TEXTURE);
        LoadTextureMatrix(t);
    }
    // The active unit stays at the last sampler's until TurnOff selects unit 0.
    glMatrixMode(GL_MODELVIEW);
}

// The program goes in use first because the uniforms that follow are written to it.
void Shader::TurnOn(const Matrix* mat, Surface* surf, const float* vbuffer) {
    ActivateProgram();
    if (program) {
        for (const ShaderData& b : bindings) SendBinding(b, mat, surf, vbuffer);
    }
    // A program keeps its uniform values between draws, so the slots are sent only after
    // SetSampler has changed one.
    if (samplers_changed) {
        if (program) {
            for (const Sampler* s : samplers) {
                if (s) program->SetUniform1i(s->name, s->slot);
            }
        }
        samplers_changed = false;
    }
    if (surf) SetUpSamplers(surf);
}

void Shader::TurnOff() {
    RestoreProgram();
    const int units = FixedFunctionUnits();
    bool any = false;
    for (int i = 0; i < max_samplers && i < units; ++i) {
        const Sampler* s = samplers[i];
        if (!s) continue;
        any = true;
        SelectUnit(i);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(s->is_material == 1 ? GL_TEXTURE_3D : GL_TEXTURE_2D);
        // Switched off whatever the texture used; disabling a state that is already off does
        // nothing.
        glDisable(GL_TEXTURE_CUBE_MAP);
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
        glDisable(GL_TEXTURE_GEN_R);
    }
    // If no unit was visited, the loop changed no selector or matrix mode.
    if (any) {
        SelectUnit(0);
        glMatrixMode(GL_MODELVIEW);
    }
    if (program) {
        // Surface bindings are the ones that feed vertex attributes; an array left enabled would
        // be read by the next draw too.
        for (const ShaderData& b : bindings) {
            if (b.type != 9) continue;
            const int loc = program->GetAttribLocation(b.name);
            // A name the program does not use has location -1, which the cast would turn into a
            // huge index.
            if (loc >= 0) glDisableVertexAttribArray(static_cast<GLuint>(loc));
        }
    }
}

} // namespace lumo
