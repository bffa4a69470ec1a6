// TTexture: binding, creation, the texture commands, the EXT render-to-texture path and the file and
// pixmap utilities.
#include "layer/t_texture.h"

#include <GL/glew.h>

#include <climits>
#include <cmath>

#include "flat/accessors.h"
#include "flat/casts.h"
#include "flat/entry_points.h"
#include "flat/flat.h"
#include "flat/ids.h"
#include "layer/layer_state.h"
#include "layer/mirror.h"
#include "layer/t_brush.h"
#include "layer/t_camera.h"
#include "layer/t_global.h"
#include "platform/system.h"

namespace lumo {

using namespace flat;

// Binds texture handles to engine textures, mirrors the engine's texture list and forwards the
// texture commands. Rendering to a texture goes to the engine when OpenGL 2.1 is present, and
// otherwise to the layer's own path over the EXT framebuffer functions. That path creates a
// framebuffer and renderbuffer pair on first use, which the handle owns and deletes when it
// retires. The remaining helpers find texture files, build absolute paths and prepare pixmaps
// before they become textures.
TMap& TTexture::Registry() { return Layer().texture_map; }

namespace {

Ref<TTexture> Lookup(Texture* obj) { return TTexture::GetObject(obj); }

// The three pointer tables are walked at binding and again at unbinding, so each field listed in
// them is also reset when the handle retires.
constexpr FieldRef<TTexture, int> kInts[] = {
    {&TTexture::flags, TEXTURE_flags},         {&TTexture::blend, TEXTURE_blend},
    {&TTexture::coords, TEXTURE_coords},       {&TTexture::width, TEXTURE_width},
    {&TTexture::height, TEXTURE_height},       {&TTexture::no_frames, TEXTURE_no_frames},
    {&TTexture::cube_face, TEXTURE_cube_face}, {&TTexture::cube_mode, TEXTURE_cube_mode},
};
constexpr FieldRef<TTexture, unsigned int> kUInts[] = {{&TTexture::texture, TEXTURE_texture}};
constexpr FieldRef<TTexture, float> kFloats[] = {
    {&TTexture::u_scale, TEXTURE_u_scale}, {&TTexture::v_scale, TEXTURE_v_scale},
    {&TTexture::u_pos, TEXTURE_u_pos},     {&TTexture::v_pos, TEXTURE_v_pos},
    {&TTexture::angle, TEXTURE_angle},
};
// The engine may replace its strings, so these are fetched on each read instead of being stored
// once.
constexpr BoundRef<TTexture, const char> kTexts[] = {{&TTexture::file, TEXTURE_file},
                                                     {&TTexture::file_abs, TEXTURE_file_abs}};
constexpr BoundRef<TTexture, unsigned int> kUIntArrays[] = {{&TTexture::frames, TEXTURE_frames}};

Camera* CameraInst(const Ref<TCamera>& cam) { return CameraOf(TEntity::GetInstance(cam)); }

// The EXT framebuffer entry points the layer's own path calls.
bool FboSupport() {
    // GLEW holds these as function pointers that stay null when the driver lacks them. One missing
    // pointer is enough to refuse the whole path, since calling it would crash.
    return glGenFramebuffersEXT && glGenRenderbuffersEXT && glBindFramebufferEXT && glBindRenderbufferEXT &&
           glFramebufferTexture2DEXT && glFramebufferRenderbufferEXT && glRenderbufferStorageEXT &&
           glGenerateMipmapEXT && glDeleteFramebuffersEXT && glDeleteRenderbuffersEXT;
}

bool PackedDepthStencil() { return GLEW_EXT_packed_depth_stencil != 0; }

// cube_face 0..5 as the faces rendering addresses; 0 for any other value.
GLenum CubeFaceTarget(int face) {
    // The index is the engine's own face number and not the order of the GL constants: face 1 is
    // positive Z and face 4 is negative Y.
    constexpr GLenum faces[] = {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
                                GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
                                GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Y};
    // A face of 6 or -1 gives 0, which CameraToTexEXT takes as a sign to attach nothing.
    return face >= 0 && face < 6 ? faces[face] : 0;
}

// The camera's view drawn into the bound framebuffer, then the shadow pass when shadows are on.
void RenderInto(const Ref<TCamera>& cam) {
    Camera* c = CameraInst(cam);
    CameraRender_(c);
    // The pointer is tested first because it is null until the globals are bound.
    if (TGlobal::Shadows_enabled && *TGlobal::Shadows_enabled == 1) ShadowObjectUpdate_(c);
}

void UnbindFramebuffer() {
    // Name 0 is the default framebuffer, so drawing after this goes to the window again.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
}

} // namespace

TTexture::TTexture() = default;

// Frees only the array that holds the two names. The GL objects are deleted by
// DeleteOwnFramebuffer, which Retire calls and which leaves the pointer null, so nothing is freed
// twice.
TTexture::~TTexture() { delete[] own_framebuffer_; }

void TTexture::InitFields() {
    Texture* t = instance;
    BindFields(*this, kInts, [t](int id) { return TextureFieldInt(t, id); });
    BindFields(*this, kUInts, [t](int id) { return TextureFieldUInt(t, id); });
    BindFields(*this, kFloats, [t](int id) { return TextureFieldFloat(t, id); });
    BindBoundFields(*this, kTexts,
                    [this](int id) { return exists ? TextureFieldString(instance, id) : nullptr; });
    BindBoundFields(*this, kUIntArrays,
                    [this](int id) { return exists ? TextureFieldUInt(instance, id) : nullptr; });
    // Gives the handle's own pair when there is one, else the engine's. The choice is made on each
    // read, so the field changes over as soon as OwnFramebuffer creates a pair and back when it is
    // deleted.
    framebuffer = BoundPtr<unsigned int>([this]() -> unsigned int* {
        if (!exists) return nullptr;
        return own_framebuffer_ ? own_framebuffer_ : TextureFieldUInt(instance, TEXTURE_framebuffer);
    });
    // Set before listing, so that the handle already counts as live when the mirror takes it in.
    exists = 1;
    AddList_();
}

void TTexture::UnbindFields() {
    StandInFields(*this, kInts);
    StandInFields(*this, kUInts);
    StandInFields(*this, kFloats);
}

void TTexture::Retire() {
    // The engine texture knows nothing of this pair, so freeing the texture would not release it.
    // It has to go with the handle.
    DeleteOwnFramebuffer();
    TRegistered::Retire();
}

void TTexture::AddList_() {
    LayerState& L = Layer();
    mirror::Append(L.tex_list, L.tex_list_id, TEXTURE_class, TEXTURE_tex_list, &StaticIterTexture, instance,
                   Self<TTexture>(), &Lookup, [](const Ref<TTexture>& t) { return t->instance; });
}

void TTexture::CopyList_() {
    LayerState& L = Layer();
    mirror::Rebuild(L.tex_list, L.tex_list_id, TEXTURE_class, TEXTURE_tex_list, &StaticIterTexture, &Lookup);
}

Ref<TTexture> TTexture::CreateTexture(int width, int height, int flags, int frames) {
    // If the engine returns a texture that already has a handle, that handle is given back, so one
    // texture does not end up with two. The two load methods do the same.
    return LookUpOrCreate(flat::CreateTexture(width, height, flags, frames));
}

Ref<TTexture> TTexture::LoadTexture(const std::string& file, int flags) {
    return LookUpOrCreate(flat::LoadTexture(file.c_str(), flags));
}

Ref<TTexture> TTexture::LoadAnimTexture(const std::string& file, int flags, int frame_width, int frame_height,
                                        int first_frame, int frame_count) {
    return LookUpOrCreate(
        flat::LoadAnimTexture(file.c_str(), flags, frame_width, frame_height, first_frame, frame_count));
}

void TTexture::BufferToTex(unsigned char* buffer, int frame) {
    flat::BufferToTex(LiveInstance(), buffer, frame);
}
void TTexture::TexToBuffer(unsigned char* buffer, int frame) {
    flat::TexToBuffer(LiveInstance(), buffer, frame);
}
void TTexture::BackBufferToTex(int frame) { flat::BackBufferToTex(LiveInstance(), frame); }

void TTexture::CameraToTex(const Ref<TCamera>& cam, int frame) {
    // The choice is made on each call from what GLEW found in the driver. The layer's own path
    // takes no notice of its second argument, so a plain 0 is passed.
    if (GLEW_VERSION_2_1)
        flat::CameraToTex(LiveInstance(), CameraInst(cam), frame);
    else
        CameraToTexEXT(cam, 0);
}

void TTexture::DepthBufferToTex(const Ref<TCamera>& cam) {
    if (GLEW_VERSION_2_1)
        flat::DepthBufferToTex(LiveInstance(), CameraInst(cam));
    else
        DepthBufferToTexEXT(cam, 0);
}

void TTexture::FreeTexture() {
    if (!exists) return;
    // Keeps this object alive while Retire gives up the references held elsewhere.
    const Ref<TTexture> keep = Self<TTexture>();
    flat::FreeTexture(instance);
    // The engine keeps the object while a brush slot holds it; the handle goes now either way.
    Retire();
    // Comes last, since the engine's texture list may have lost an entry by now.
    SyncCursors();
}

void TTexture::TextureBlend(int blend) { flat::TextureBlend(LiveInstance(), blend); }
void TTexture::TextureCoords(int coords) { flat::TextureCoords(LiveInstance(), coords); }
void TTexture::ScaleTexture(float u, float v) { flat::ScaleTexture(LiveInstance(), u, v); }
void TTexture::PositionTexture(float u, float v) { flat::PositionTexture(LiveInstance(), u, v); }
void TTexture::RotateTexture(float ang) { flat::RotateTexture(LiveInstance(), ang); }
int TTexture::TextureWidth() { return flat::TextureWidth(LiveInstance()); }
int TTexture::TextureHeight() { return flat::TextureHeight(LiveInstance()); }

std::string TTexture::TextureName() {
    const char* name = flat::TextureName(LiveInstance());
    // A std::string must not be built from a null pointer, so a missing name becomes an empty
    // string.
    return name ? name : "";
}

Ref<TTexture> TTexture::GetBrushTexture(const Ref<TBrush>& brush, int index) {
    // Only a lookup: a texture that has no handle yet gives null, and none is made for it.
    return GetObject(flat::GetBrushTexture(TBrush::GetInstance(brush), index));
}

void TTexture::ClearTextureFilters() { flat::ClearTextureFilters(); }
void TTexture::TextureFilter(const std::string& match_text, int flags) {
    flat::TextureFilter(match_text.c_str(), flags);
}
void TTexture::SetCubeFace(int face) { flat::SetCubeFace(LiveInstance(), face); }
void TTexture::SetCubeMode(int Mode) { flat::SetCubeMode(LiveInstance(), Mode); }
void TTexture::TextureFlags(int flags) { flat::TextureFlags(LiveInstance(), flags); }
void TTexture::FilterFlags() { TextureFilterFlags_(LiveInstance()); }

Ref<TTexture> TTexture::Copy() {
    Texture* copy = TextureCopy_(LiveInstance());
    // A copy is a new engine object, so it gets a new handle without a lookup. A failed copy gives
    // null.
    return copy ? CreateOwnType(copy) : nullptr;
}

Ref<TTexture> TTexture::TexInList() { return GetObject(TextureTexInList_(LiveInstance())); }

// ---- Render to texture over the EXT entry points ----

unsigned int* TTexture::OwnFramebuffer() {
    if (own_framebuffer_) return own_framebuffer_;
    // Element 0 is the framebuffer and element 1 the renderbuffer. Both callers check FboSupport
    // before coming here, as the two calls below need it.
    own_framebuffer_ = new unsigned int[2]{};
    glGenFramebuffersEXT(1, &own_framebuffer_[0]);
    glGenRenderbuffersEXT(1, &own_framebuffer_[1]);
    return own_framebuffer_;
}

void TTexture::DeleteOwnFramebuffer() {
    if (!own_framebuffer_) return;
    // Without the entry points the delete calls would go through null pointers, so only the array
    // is freed.
    if (FboSupport()) {
        glDeleteFramebuffersEXT(1, &own_framebuffer_[0]);
        glDeleteRenderbuffersEXT(1, &own_framebuffer_[1]);
    }
    delete[] own_framebuffer_;
    // Null makes a second call harmless and lets a later render create a fresh pair.
    own_framebuffer_ = nullptr;
}

void TTexture::CameraToTexEXT(const Ref<TCamera>& cam, int) {
    if (!exists || !CameraInst(cam) || !FboSupport()) return;
    TGlobal::camera_in_use = cam;
    // Bit 128 of the flags marks a cube map: flags of 137 (128 + 8 + 1) take the cube branch,
    // flags of 9 the plain one.
    const bool cube = (*flags & 128) != 0;
    const GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glBindTexture(target, *texture);
    // Texture storage is allocated only along with the pair. Doing so on each call would discard
    // earlier pictures, and a cube map is drawn one face per call, so the other five faces would
    // be lost.
    if (!own_framebuffer_) {
        OwnFramebuffer();
        if (cube) {
            // Every face gets the same size and format, so the order has no effect here. It is not
            // the numbering that CubeFaceTarget uses for the two Y faces.
            constexpr GLenum strip[] = {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
                                        GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
                                        GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y};
            for (GLenum face : strip)
                glTexImage2D(face, 0, GL_RGBA8, *width, *height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, *width, *height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        }
    }
    const unsigned int* pair = own_framebuffer_;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, pair[0]);
    const GLenum face = cube ? CubeFaceTarget(*cube_face) : GL_TEXTURE_2D;
    if (face) glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, face, *texture, 0);
    const bool packed = PackedDepthStencil();
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, pair[1]);
    // Storage is set again on each call from the current width and height, because the EXT rules
    // want all attachments to have the same size.
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, packed ? GL_DEPTH24_STENCIL8_EXT : GL_DEPTH_COMPONENT,
                             *width, *height);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, pair[1]);
    // With the packed format one renderbuffer serves as both depth and stencil. Otherwise it holds
    // depth alone and the framebuffer has no stencil.
    if (packed)
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                     pair[1]);
    RenderInto(cam);
    // Rendering binds other textures, so this one is bound again before its smaller levels are
    // built from the picture just drawn.
    glBindTexture(target, *texture);
    glGenerateMipmapEXT(target);
    UnbindFramebuffer();
}

void TTexture::DepthBufferToTexEXT(const Ref<TCamera>& cam, int) {
    if (!exists) return;
    glBindTexture(GL_TEXTURE_2D, *texture);
    // Having no camera selects a copy of what is already on the screen. That needs no framebuffer
    // objects, which is why FboSupport is tested only after this branch.
    if (!CameraInst(cam)) {
        // The top-left region of the screen.
        const int y = (TGlobal::height ? *TGlobal::height : 0) - *height;
        // OpenGL counts rows from the bottom, so y is the screen height less the texture height:
        // 600 and 256 give 344, and rows 344 to 599 are copied.
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, 0, y, *width, *height, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
        return;
    }
    if (!FboSupport()) return;
    TGlobal::camera_in_use = cam;
    if (!own_framebuffer_) {
        OwnFramebuffer();
        // The texture needs a depth format before it can be the depth attachment. It is allocated
        // once, with no initial data.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, *width, *height, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
    }
    const unsigned int* pair = own_framebuffer_;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, pair[0]);
    // The texture is the depth attachment; the colour goes to the renderbuffer, which nothing reads.
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, *texture, 0);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, pair[1]);
    // The colour buffer is there because a framebuffer whose draw buffer has no attachment is
    // incomplete under the EXT rules.
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, *width, *height);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, pair[1]);
    RenderInto(cam);
    glBindTexture(GL_TEXTURE_2D, *texture);
    glGenerateMipmapEXT(GL_TEXTURE_2D);
    UnbindFramebuffer();
}

// ---- Utilities ----

int TTexture::FileFind(std::string& file) {
    // The path is tried as given first, and on success file is left unchanged.
    if (auto s = platform::OpenFile(file)) {
        s->Close();
        return 1;
    }
    // Cuts the caller's string down to the bare name, first at backslashes and then at slashes:
    // C:\art/wood.png becomes art/wood.png and then wood.png. The string stays cut even when the
    // second search fails.
    for (const char sep : {'\\', '/'}) {
        std::string::size_type at;
        while ((at = file.find(sep)) != std::string::npos) file.erase(0, at + 1);
    }
    auto s = platform::OpenStream(file);
    if (!s) {
        platform::DebugLog("ERROR: Cannot find texture: " + file);
        return 0;
    }
    s->Close();
    return 1;
}

std::string TTexture::FileAbs(const std::string& file) {
    // A colon anywhere or a leading slash of either kind makes the path absolute. With /game as
    // the current directory, art\wood.png becomes /game/art/wood.png, and an empty name gives
    // /game/.
    const bool absolute =
        file.find(':') != std::string::npos || (!file.empty() && (file[0] == '/' || file[0] == '\\'));
    std::string out = absolute ? file : platform::CurrentDir() + "/" + file;
    for (char& c : out)
        if (c == '\\') c = '/';
    return out;
}

int TTexture::Pow2Size(int n) {
    // 2^30 is the largest power of two an int can hold. A greater n would make the doubling
    // overflow, so 0 reports that there is no answer.
    if (n > (1 << 30)) return 0;
    int t = 1;
    while (t < n) t *= 2;
    // The smallest power of two not below n: 300 gives 512, 256 stays 256, and zero or a negative
    // n gives 1.
    return t;
}

platform::PixmapRef TTexture::AdjustPixmap(const platform::PixmapRef& pixmap) {
    const int w = Pow2Size(platform::PixmapWidth(pixmap));
    const int h = Pow2Size(platform::PixmapHeight(pixmap));
    // A zero size means that Pow2Size found no fit, and the pixmap is then returned as it came.
    if (!pixmap || w == 0 || h == 0) return pixmap;
    // A pixmap that already fits is returned itself, not a copy. One of 300 by 200 goes on to be
    // resized to 512 by 256.
    if (w == platform::PixmapWidth(pixmap) && h == platform::PixmapHeight(pixmap)) return pixmap;
    return platform::ResizePixmap(pixmap, w, h);
}

platform::PixmapRef TTexture::ApplyAlpha(const platform::PixmapRef& pixmap) {
    // Converting first gives each pixel the one layout that the shifts below rely on, with alpha
    // in the top byte.
    const platform::PixmapRef rgba = platform::ConvertPixmap(pixmap, platform::PF_RGBA8888);
    if (!rgba) return nullptr;
    const int w = platform::PixmapWidth(rgba), h = platform::PixmapHeight(rgba);
    platform::PixmapRef out = platform::CreatePixmap(w, h, platform::PF_RGBA8888);
    if (!out) return nullptr;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = platform::ReadPixel(rgba, x, y);
            const std::uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            // Alpha is the mean of the three colours, rounded down: 200, 100 and 50 add up to 350
            // and give 116. Black becomes fully transparent and white fully opaque.
            const auto a = static_cast<std::uint32_t>(std::floor((double(r) + g + b) / 3.0));
            // The mask keeps the colour and drops the old alpha, which has no influence on the
            // result.
            platform::WritePixel(out, x, y, (a << 24) | (p & 0xffffff));
        }
    return out;
}

} // namespace lumo
