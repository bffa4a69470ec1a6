// Shared set-up of the shader tests: the render fixture's window and empty world, no program
// selected and no ambient shader, a scratch directory for source and image files, and clean-up of
// the shader materials a test makes.
#pragma once

#include <GL/glew.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/texture.h"
#include "effects/material.h"
#include "effects/program_object.h"
#include "effects/shader.h"
#include "effects/shader_object.h"
#include "render/render_fixture.h"

namespace lumo::test {

// A vertex shader that places vertices as fixed function does and passes the vertex colour on.
inline const char* kPlainVert = "varying vec4 c; void main() { c = gl_Color; gl_Position = ftransform(); }";

class ShaderTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (HasFatalFailure()) return;
        ResetPrograms();
        namespace fs = std::filesystem;
        dir = fs::temp_directory_path() / ("lumo_shaders_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    void TearDown() override {
        ResetPrograms();
        // The camera goes first: it is the camera in use the bindings read.
        Global::ClearWorld(1, 0, 0);
        for (Shader* s : shaders) delete s;
        shaders.clear();
        for (Material* m : materials) m->FreeTexture();
        materials.clear();
        // The engine keeps shaders and programs for the whole run; a test lets go of its own.
        while (!ShaderObject::shader_list.empty())
            ShaderObject::DeleteVertShader(ShaderObject::shader_list.back());
        for (ProgramObject* p : ProgramObject::program_list) {
            glDeleteProgram(p->program_id);
            delete p;
        }
        ProgramObject::program_list.clear();
        if (!dir.empty()) std::filesystem::remove_all(dir);
        RenderTest::TearDown();
    }

    static void ResetPrograms() {
        if (glUseProgram) glUseProgram(0);
        ProgramObject::current_program = 0;
        Global::ambient_shader = nullptr;
    }

    // A shader material from sources, freed after the test.
    Shader* MakeShader(const std::string& vsource, const std::string& fsource,
                       const std::string& name = "s") {
        Shader* s = Shader::CreateShaderMaterial(name);
        shaders.push_back(s);
        s->CreateShader(vsource, fsource);
        return s;
    }

    std::string WriteFile(const std::string& name, const std::string& text) const {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Runs ImageMagick's convert with args, writing a PNG32 called name into the scratch directory.
    std::string Convert(const std::string& name, const std::string& args) const {
        const std::string path = (dir / name).string();
        const std::string cmd = "convert " + args + " PNG32:'" + path + "' 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return path;
    }

    // A material freed after the test (null stays null).
    Material* Keep(Material* m) {
        if (m) materials.push_back(m);
        return m;
    }

    static GLint CurrentProgram() {
        GLint p = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &p);
        return p;
    }

    std::filesystem::path dir;
    std::vector<Shader*> shaders;
    std::vector<Material*> materials;
};

} // namespace lumo::test
