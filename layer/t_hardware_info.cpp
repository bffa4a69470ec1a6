// THardwareInfo: the driver record, filled from the GL texts and limits, and its report.
#include "layer/t_hardware_info.h"

#include <GL/glew.h>

#include <sstream>

#include "layer/layer_state.h"
#include "platform/system.h"

namespace lumo {

namespace {

// The default text source. glGetString gives null on an error, and GLString turns that into an
// empty text.
const char* GLStringOf(int name) {
    return reinterpret_cast<const char*>(glGetString(static_cast<GLenum>(name)));
}

// Never null, since SetStringSource swaps a null for GLStringOf, so GLString can call it without a
// check.
THardwareInfo::StringSource source = &GLStringOf;

using Info = THardwareInfo;

// The extension flags in the order they are searched.
struct ExtensionFlag {
    int* flag;
    const char* name;
};
// GetInfo writes 0 or 1 through every row on each call, so a second call also clears flags that
// the new extension text no longer supports.
const ExtensionFlag kExtensionFlags[] = {
    {&Info::tex_compression_support, "GL_ARB_texture_compression"},
    {&Info::s3tc_support, "GL_EXT_texture_compression_s3tc"},
    {&Info::anisotropic_support, "GL_EXT_texture_filter_anisotropic"},
    {&Info::multitexture_support, "GL_ARB_multitexture"},
    {&Info::tex_env_combine_support, "GL_EXT_texture_env_combine"},
    {&Info::cube_map_support, "GL_ARB_texture_cube_map"},
    {&Info::depth_texture_support, "GL_ARB_depth_texture"},
    {&Info::vbo_support, "GL_ARB_vertex_buffer_object"},
    {&Info::vertex_program_support, "GL_ARB_vertex_program"},
    {&Info::fragment_program_support, "GL_ARB_fragment_program"},
    {&Info::shader_support, "GL_ARB_shader_objects"},
    {&Info::vertex_shader_support, "GL_ARB_vertex_shader"},
    {&Info::fragment_shader_support, "GL_ARB_fragment_shader"},
    {&Info::glsl_100_support, "GL_ARB_shading_language_100"},
    {&Info::fbo_support, "GL_EXT_framebuffer_object"},
    {&Info::depth_stencil_support, "GL_EXT_packed_depth_stencil"},
};

int Has(const std::string& extensions, const char* name) {
    return extensions.find(name) != std::string::npos ? 1 : 0;
}

int Limit(GLenum name) {
    GLint value = 0; // stays 0 when no context answers
    glGetIntegerv(name, &value);
    return value;
}

} // namespace

void THardwareInfo::SetStringSource(StringSource s) { source = s ? s : &GLStringOf; }

std::string THardwareInfo::GLString(int name) {
    const char* text = source(name);
    return text ? text : "";
}

// Needs a current GL context to give useful values. The extension text must be stored before the
// loop that searches it, and the two adjustments below it rely on the finished flags.
int THardwareInfo::GetInfo() {
    gl_vendor = GLString(GL_VENDOR);
    gl_renderer = GLString(GL_RENDERER);
    gl_version = GLString(GL_VERSION);
    gl_extensions = GLString(GL_EXTENSIONS);
    for (const ExtensionFlag& e : kExtensionFlags) *e.flag = Has(gl_extensions, e.name);
    // Shader support needs the shader objects and both stages: with GL_ARB_shader_objects and
    // GL_ARB_vertex_shader present but no GL_ARB_fragment_shader, the flag goes from 1 back to 0.
    // This has to follow the loop, as the rows of the two stages come after the shader_support
    // row.
    if (!vertex_shader_support || !fragment_shader_support) shader_support = 0;
    // The EXT name was searched in the loop; the ARB name of the same feature is tried only when
    // that one was absent, so either sets the flag.
    if (!tex_env_combine_support) tex_env_combine_support = Has(gl_extensions, "GL_ARB_texture_env_combine");
    gl_max_tex_units = Limit(GL_MAX_TEXTURE_UNITS);
    gl_max_tex_size = Limit(GL_MAX_TEXTURE_SIZE);
    gl_max_lights = Limit(GL_MAX_LIGHTS);
    return 0;
}

std::vector<std::string> THardwareInfo::ExtensionLines(const std::string& extensions) {
    std::vector<std::string> lines;
    std::istringstream in(extensions);
    // getline ends at the end of the text without yielding an extra empty name, so "A B " gives
    // two lines, "A  B" gives three with an empty one in the middle, and an empty text gives none.
    for (std::string name; std::getline(in, name, ' ');) lines.push_back(name);
    return lines;
}

// The desktop figures come from the layer state and the rest from the record, so before GetInfo
// has run the texts are empty and the limits are 0.
std::vector<std::string> THardwareInfo::ReportLines() {
    const LayerState& L = Layer();
    const auto n = [](int v) { return std::to_string(v); };
    std::vector<std::string> lines = {
        "Lumo Hardwareinfo:",
        "",
        "Width:  " + n(L.desktop_width),
        "Height: " + n(L.desktop_height),
        "Depth:  " + n(L.desktop_depth),
        "Hertz:  " + n(L.desktop_hertz),
        "",
        "Vendor:         " + gl_vendor,
        "Renderer:       " + gl_renderer,
        "OpenGL-Version: " + gl_version,
        "",
        "Max Texture Units: " + n(gl_max_tex_units),
        "Max Texture Size:  " + n(gl_max_tex_size),
        "Max Lights:        " + n(gl_max_lights),
        "",
        "OpenGL Extensions:",
    };
    for (std::string& name : ExtensionLines(gl_extensions)) lines.push_back(std::move(name));
    lines.push_back("");
    lines.push_back("- Ready -");
    return lines;
}

int THardwareInfo::DisplayInfo(int LogFile) {
    const std::vector<std::string> lines = ReportLines();
    if (!LogFile) {
        for (const std::string& line : lines) platform::Print(line);
        return 0;
    }
    std::string text;
    // Every line gets its line end, the last included, and the whole text is then saved in one
    // call.
    for (const std::string& line : lines) text += line + "\r\n";
    // A log that cannot be opened (read-only directory, a directory of that name) is skipped.
    platform::SaveText(text, "LumoLog.txt");
    return 0;
}

} // namespace lumo
