// THardwareInfo: what the GL driver offers (its texts, extension flags and limits), read once the
// context exists, and the plain-text report of it on the console or in "LumoLog.txt".
#pragma once

#include <string>
#include <vector>

namespace lumo {

class THardwareInfo {
  public:
    // The GL text for a glGetString name, null when there is none. Tests put a fake in place of
    // the GL's; null restores the GL's.
    using StringSource = const char* (*)(int name);
    static void SetStringSource(StringSource source);
    // The current source's text for name, "" for a null one.
    static std::string GLString(int name);

    inline static std::string gl_vendor, gl_renderer, gl_version, gl_extensions;
    inline static int tex_compression_support = 0, s3tc_support = 0, anisotropic_support = 0,
                      multitexture_support = 0, tex_env_combine_support = 0, cube_map_support = 0,
                      depth_texture_support = 0, vbo_support = 0, vertex_program_support = 0,
                      fragment_program_support = 0, shader_support = 0, vertex_shader_support = 0,
                      fragment_shader_support = 0, glsl_100_support = 0, fbo_support = 0,
                      depth_stencil_support = 0;
    inline static int gl_max_tex_units = 0, gl_max_tex_size = 0, gl_max_lights = 0;

    static int GetInfo();
    // LogFile true writes "LumoLog.txt" in the working directory (CR LF line ends), replacing it;
    // false prints each line.
    static int DisplayInfo(int LogFile);

    // The names of a space-separated extension text, one per line; a last name without a space
    // after it is a line too, and two adjacent spaces give an empty one.
    static std::vector<std::string> ExtensionLines(const std::string& extensions);
    // The report's lines from the record as it stands.
    static std::vector<std::string> ReportLines();
};

} // namespace lumo
