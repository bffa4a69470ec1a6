// ShaderObject: reading GLSL sources, compiling them, and deleting shaders again.
#include "effects/shader_object.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/file_stream.h"
#include "effects/program_object.h"

namespace lumo {

namespace {

// Shorter sources cannot hold a main function; they are refused before GL sees them.
constexpr long min_source = 13;

bool HaveShaderEntryPoints() {
    return glCreateShader && glShaderSource && glCompileShader && glGetShaderiv && glDeleteShader;
}

} // namespace

ShaderObject* ShaderObject::CreateVertShader(const std::string& file) { return FromFile(file, 1); }
ShaderObject* ShaderObject::CreateFragShader(const std::string& file) { return FromFile(file, 2); }

ShaderObject* ShaderObject::CreateVertShaderFromString(const std::string& source) {
    if (static_cast<long>(source.size()) < min_source) return nullptr;
    return Compile(source.c_str(), 1);
}

ShaderObject* ShaderObject::CreateFragShaderFromString(const std::string& source) {
    if (static_cast<long>(source.size()) < min_source) return nullptr;
    return Compile(source.c_str(), 2);
}

ShaderObject* ShaderObject::FromFile(const std::string& file, int type) {
    const std::string path = ResolveResourcePath(file);
    if (path.empty()) return nullptr;
    FileStream* stream = OpenDocumentFile(path);
    if (!stream) return nullptr;
    std::fseek(stream->file, 0, SEEK_END);
    const long size = std::ftell(stream->file);
    if (size < min_source) {
        stream->CloseFile();
        return nullptr;
    }
    std::fseek(stream->file, 0, SEEK_SET);
    // Never more than the size measured, whatever the file holds by now.
    std::vector<char> source(static_cast<size_t>(size) + 1, '\0');
    const size_t got = std::fread(source.data(), 1, static_cast<size_t>(size), stream->file);
    source[got] = '\0';
    stream->CloseFile();
    ShaderObject* s = Compile(source.data(), type);
    if (s) s->file = file;
    return s;
}

ShaderObject* ShaderObject::Compile(const char* source, int type) {
    if (!HaveShaderEntryPoints()) return nullptr;
    const GLuint id = glCreateShader(type == 1 ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    if (id == 0) return nullptr;
    glShaderSource(id, 1, &source, nullptr);
    glCompileShader(id);
    GLint compiled = GL_FALSE;
    glGetShaderiv(id, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        glDeleteShader(id);
        return nullptr;
    }
    ShaderObject* s = new ShaderObject;
    s->shader_id = id;
    s->type = type;
    shader_list.push_back(s);
    return s;
}

void ShaderObject::DeleteVertShader(ShaderObject* s) { Delete(s); }
void ShaderObject::DeleteFragShader(ShaderObject* s) { Delete(s); }

// Both lists of every program let go, so that deleting a shader through the other kind's call
// leaves no program holding the freed object.
void ShaderObject::Delete(ShaderObject* s) {
    if (!s) return;
    shader_list.erase(std::remove(shader_list.begin(), shader_list.end(), s), shader_list.end());
    for (ProgramObject* p : ProgramObject::program_list) {
        p->DetachVertShader(s);
        p->DetachFragShader(s);
    }
    if (glDeleteShader) glDeleteShader(s->shader_id);
    delete s;
}

} // namespace lumo
