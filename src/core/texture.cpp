// Texture loading (image decode, frame cutting, cube strips), the load cache and filters, the
// per-texture settings, shared GL names, and filling textures from buffers, screen and cameras.
#include "core/texture.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <deque>
#include <new>
#include <stb/stb_image.h>
#include <vector>

#include "core/camera.h"
#include "core/file_stream.h"
#include "core/free_observer.h"
#include "core/global.h"
#include "core/seam.h"
#include "core/string_helper.h"
#include "core/texture_filter.h"

namespace lumo {

namespace {

// GL face of each strip segment, left to right, as the loader reads a six-face strip.
constexpr GLenum strip_faces[6] = {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
                                   GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
                                   GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y};

// GL face addressed by cube_face when rendering or uploading: the two Y faces come the other way.
constexpr GLenum cube_faces[6] = {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Z,
                                  GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
                                  GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Y};

// 0 when cube_face names no face.
GLenum CubeFace(int cube_face) { return cube_face >= 0 && cube_face < 6 ? cube_faces[cube_face] : 0; }

std::shared_ptr<unsigned int> OwnName(GLuint name) {
    return std::shared_ptr<unsigned int>(new unsigned int(name), [](unsigned int* p) {
        glDeleteTextures(1, p);
        delete p;
    });
}

std::shared_ptr<unsigned int[]> OwnFrames(int count) {
    unsigned int* names = new unsigned int[count]();
    glGenTextures(count, names);
    return std::shared_ptr<unsigned int[]>(names, [count](unsigned int* p) {
        glDeleteTextures(count, p);
        delete[] p;
    });
}

// Framebuffer name, then renderbuffer name.
std::shared_ptr<unsigned int[]> OwnFramebuffer() {
    unsigned int* pair = new unsigned int[2]();
    glGenFramebuffers(1, &pair[0]);
    glGenRenderbuffers(1, &pair[1]);
    return std::shared_ptr<unsigned int[]>(pair, [](unsigned int* p) {
        if (glDeleteFramebuffers) glDeleteFramebuffers(1, &p[0]);
        if (glDeleteRenderbuffers) glDeleteRenderbuffers(1, &p[1]);
        delete[] p;
    });
}

// Renders cam into the bound framebuffer, then the shadow pass when asked and shadows are on.
void RenderCamera(Camera* cam, bool shadow_pass) {
    cam->Render();
    if (shadow_pass && Global::Shadows_enabled == 1)
        if (auto pass = Seam().shadow_pass) pass(cam);
}

// Render to texture needs the framebuffer entry points, which exist only once GLEW has loaded them.
bool HaveFramebuffers() {
    return glGenFramebuffers && glGenRenderbuffers && glBindFramebuffer && glBindRenderbuffer &&
           glFramebufferTexture2D && glFramebufferRenderbuffer && glRenderbufferStorage && glGenerateMipmap &&
           glCheckFramebufferStatus;
}

// The largest side GL takes for a texture of these flags; with no context to ask, no limit.
int MaxTextureSize(int flags) {
    GLint size = 0;
    glGetIntegerv((flags & 128) ? GL_MAX_CUBE_MAP_TEXTURE_SIZE : GL_MAX_TEXTURE_SIZE, &size);
    return size > 0 ? size : INT_MAX;
}

// Whether the framebuffer's renderbuffer and the texture's storage can take width x height (a
// cube face must be square).
bool FramebufferCanHold(int width, int height, bool cube) {
    if (width < 1 || height < 1 || (cube && width != height)) return false;
    GLint buffer = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &buffer);
    return width <= MaxTextureSize(cube ? 128 : 0) && height <= MaxTextureSize(cube ? 128 : 0) &&
           width <= buffer && height <= buffer;
}

void UploadMipmapped(GLenum target, int w, int h, const unsigned char* pixels) {
    if (w <= 0 || h <= 0 || !pixels) return;
    gluBuild2DMipmaps(target, GL_RGBA, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

struct Image {
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    explicit Image(const std::string& path) {
        int channels = 0;
        if (!path.empty()) pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
        if (!pixels) width = height = 0;
    }
    ~Image() {
        if (pixels) stbi_image_free(pixels);
    }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
};

// The textures deleted last, each left in its own memory as an empty texture with no owner: a
// second FreeTexture on one (or any other stray call) then finds a live object and changes
// nothing. The oldest shell's memory is given back once more than this many wait.
constexpr std::size_t kept_shells = 1024;

std::deque<Texture*>& Shells() {
    // Never destroyed: textures may still go during the program's exit.
    static auto* const shells = new std::deque<Texture*>;
    return *shells;
}

} // namespace

Texture::~Texture() { NotifyFreed(FreedKind::Texture, this); }

void Texture::Retain(Texture* tex) {
    if (tex) ++tex->ref_count;
}

void Texture::Release(Texture* tex) {
    if (!tex || tex->shell || --tex->ref_count != 0) return;
    tex->~Texture(); // the GL names go with the last texture sharing them
    Texture* shell = new (tex) Texture;
    shell->shell = true;
    shell->owner_ref = false;
    shell->ref_count = 0;
    std::deque<Texture*>& shells = Shells();
    shells.push_back(shell);
    if (shells.size() > kept_shells) {
        Texture* oldest = shells.front();
        shells.pop_front();
        oldest->~Texture();
        ::operator delete(oldest);
    }
}

Texture* Texture::NewListed(const std::string& file, int flags, const FrameLayout& layout, bool& cached) {
    Texture* tex = new Texture;
    tex->file = ResolveTexturePath(file);
    tex->flags = flags;
    tex->layout = layout;
    tex->FilterFlags();
    if (Texture* hit = tex->TexInList()) {
        delete tex;
        cached = true;
        return hit;
    }
    cached = false;
    Texture::tex_list.push_back(tex);
    return tex;
}

Texture* Texture::LoadTexture(const std::string& file, int flags) {
    if (Global::BeforeGraphics3D("LoadTexture")) return nullptr;
    if (!(flags & 128)) return LoadAnimTexture(file, flags, 0, 0, 0, 1);

    bool cached = false;
    Texture* tex = NewListed(file, flags, FrameLayout{}, cached);
    if (cached) return tex;
    Image img(tex->file);

    GLuint name = 0;
    glGenTextures(1, &name);
    tex->texture = name;
    tex->name = OwnName(name);
    tex->no_frames = 1;
    tex->width = img.width / 6;
    tex->height = img.height;
    glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    if (img.pixels && tex->width > 0) {
        std::vector<unsigned char> face(static_cast<std::size_t>(tex->width) * tex->height * 4);
        for (int i = 0; i < 6; ++i) {
            CopyPixels(img.pixels, img.width, tex->width * i, 0, face.data(), tex->width, tex->height, 4);
            UploadMipmapped(strip_faces[i], tex->width, tex->height, face.data());
        }
    }
    return tex;
}

Texture* Texture::LoadAnimTexture(const std::string& file, int flags, int frame_width, int frame_height,
                                  int first_frame, int frame_count) {
    if (Global::BeforeGraphics3D("LoadAnimTexture")) return nullptr;
    bool cached = false;
    Texture* tex =
        NewListed(file, flags, FrameLayout{frame_width, frame_height, first_frame, frame_count}, cached);
    if (cached) return tex;
    Image img(tex->file);
    tex->width = img.width;
    tex->height = img.height;

    // Only frames that lie wholly inside the image are cut; a count that leaves fewer than three
    // is not an animation.
    int fit = 0;
    if (img.pixels && frame_width > 0 && frame_height > 0)
        fit = (img.width / frame_width) * (img.height / frame_height);
    int cut = std::min(frame_count, fit);

    if (frame_count > 2 && cut > 2) {
        int per_row = img.width / frame_width;
        tex->no_frames = cut;
        tex->frames = OwnFrames(cut);
        std::vector<unsigned char> frame(static_cast<std::size_t>(frame_width) * frame_height * 4);
        for (int i = 0; i < cut; ++i) {
            CopyPixels(img.pixels, img.width, frame_width * (i % per_row), frame_height * (i / per_row),
                       frame.data(), frame_width, frame_height, 4);
            glBindTexture(GL_TEXTURE_2D, tex->frames[i]);
            UploadMipmapped(GL_TEXTURE_2D, frame_width, frame_height, frame.data());
        }
        tex->texture = tex->frames[0];
        tex->width = frame_width;
        tex->height = frame_height;
        return tex;
    }

    GLuint name = 0;
    glGenTextures(1, &name);
    tex->texture = name;
    tex->name = OwnName(name);
    glBindTexture(GL_TEXTURE_2D, name);
    UploadMipmapped(GL_TEXTURE_2D, img.width, img.height, img.pixels);
    return tex;
}

Texture* Texture::CreateTexture(int width, int height, int flags) {
    if (Global::BeforeGraphics3D("CreateTexture")) return nullptr;
    // A size GL cannot hold would fail (or worse, abort in the driver) at the first render into
    // the texture; it is refused here, like any create that cannot be done.
    if (width < 1 || height < 1 || width > MaxTextureSize(flags) || height > MaxTextureSize(flags))
        return nullptr;
    Texture* tex = new Texture;
    tex->flags = flags;
    tex->FilterFlags();
    tex->width = width;
    tex->height = height;
    GLuint name = 0;
    glGenTextures(1, &name);
    tex->texture = name;
    tex->name = OwnName(name);
    return tex;
}

Texture* Texture::Copy() {
    Texture* tex = new Texture;
    tex->texture = texture;
    tex->file = file;
    tex->frames = frames;
    tex->flags = flags;
    tex->blend = blend;
    tex->coords = coords;
    tex->u_scale = u_scale;
    tex->v_scale = v_scale;
    tex->u_pos = u_pos;
    tex->v_pos = v_pos;
    tex->angle = angle;
    tex->file_abs = file_abs;
    tex->width = width;
    tex->height = height;
    tex->no_frames = no_frames;
    tex->framebuffer = framebuffer;
    tex->cube_face = cube_face;
    tex->cube_mode = cube_mode;
    tex->name = name;
    return tex;
}

void Texture::FreeTexture() {
    if (!owner_ref) return;
    owner_ref = false;
    auto it = std::find(tex_list.begin(), tex_list.end(), this);
    if (it != tex_list.end()) tex_list.erase(it);
    Release(this);
}

void Texture::TextureBlend(int blend_mode) { blend = blend_mode; }

void Texture::TextureCoords(int coords_set) { coords = coords_set; }

void Texture::ScaleTexture(float u, float v) {
    u_scale = 1.0f / u;
    v_scale = 1.0f / v;
}

void Texture::PositionTexture(float u, float v) {
    u_pos = -u;
    v_pos = -v;
}

void Texture::RotateTexture(float ang) { angle = ang; }

std::string Texture::TextureName() { return file; }

void Texture::TextureFilter(const std::string& match_text, int filter_flags) {
    lumo::TextureFilter filter;
    filter.text = match_text;
    filter.flags = filter_flags;
    lumo::TextureFilter::filter_list.push_back(filter);
}

void Texture::ClearTextureFilters() { lumo::TextureFilter::filter_list.clear(); }

Texture* Texture::TexInList() {
    for (Texture* tex : tex_list)
        if (tex->file == file && tex->flags == flags && tex->Serves(layout)) return tex;
    return nullptr;
}

bool Texture::Serves(const FrameLayout& wanted) const {
    if (frames && no_frames > 2) return layout == wanted;
    // Not cut: width x height is the whole image, which tells whether the load would cut frames.
    const bool cuts = wanted.count > 2 && wanted.width > 0 && wanted.height > 0 &&
                      int64_t(width / wanted.width) * (height / wanted.height) > 2;
    return !cuts;
}

void Texture::FilterFlags() {
    for (const lumo::TextureFilter& filter : lumo::TextureFilter::filter_list)
        if (Instr(file, filter.text) != 0) flags |= filter.flags;
}

void Texture::CopyPixels(const unsigned char* src, int src_width, int x, int y, unsigned char* dst, int w,
                         int h, int bytes_per_pixel) {
    std::size_t row = static_cast<std::size_t>(w) * bytes_per_pixel;
    for (int r = 0; r < h; ++r) {
        std::size_t from = static_cast<std::size_t>(bytes_per_pixel) *
                           (static_cast<std::size_t>(x) + static_cast<std::size_t>(src_width) * (y + r));
        std::memcpy(dst + row * r, src + from, row);
    }
}

void Texture::BufferToTex(const unsigned char* buffer, int /*frame*/) {
    if (flags & 128) {
        GLenum face = CubeFace(cube_face);
        if (!face) return;
        glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
        UploadMipmapped(face, width, height, buffer);
        return;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    UploadMipmapped(GL_TEXTURE_2D, width, height, buffer);
}

void Texture::TexToBuffer(unsigned char* buffer, int /*frame*/) {
    if (!buffer) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    if (w <= 0 || h <= 0) return;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (w == width && h == height) {
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, buffer);
        return;
    }
    // The stored image can differ from width x height (an image resized on upload to a power of
    // two); the caller's buffer holds width x height, so only the part that fits is handed out.
    std::vector<unsigned char> level(static_cast<std::size_t>(w) * h * 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
    int cols = std::min(w, width), rows = std::min(h, height);
    for (int r = 0; r < rows; ++r)
        std::memcpy(buffer + static_cast<std::size_t>(r) * width * 4,
                    level.data() + static_cast<std::size_t>(r) * w * 4, static_cast<std::size_t>(cols) * 4);
}

void Texture::BackBufferToTex(int /*frame*/) {
    GLenum target = GL_TEXTURE_2D;
    if (flags & 128) {
        target = CubeFace(cube_face);
        if (!target) return;
        glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    } else {
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    glCopyTexImage2D(target, 0, GL_RGBA, 0, 0, width, height, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, 1);
}

void Texture::CameraToTex(Camera* cam, int /*frame*/) {
    if (!cam || !HaveFramebuffers()) return;
    Global::camera_in_use = cam;
    bool cube = flags & 128;
    GLenum target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glBindTexture(target, texture);
    // A loaded texture can have any size (none at all when its file was missing): GL is given
    // only sizes it can hold, and nothing is drawn into a framebuffer that is not complete.
    const bool fits = FramebufferCanHold(width, height, cube);
    if (!framebuffer) {
        framebuffer = OwnFramebuffer();
        if (fits && cube) {
            for (GLenum face : strip_faces)
                glTexImage2D(face, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        } else if (fits) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer[0]);
    GLenum face = cube ? CubeFace(cube_face) : GL_TEXTURE_2D;
    if (face) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, face, texture, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, framebuffer[1]);
    if (fits) glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_STENCIL, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, framebuffer[1]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, framebuffer[1]);

    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        return;
    }
    RenderCamera(cam, true);

    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    // The render binds other textures; mipmaps are made for this one.
    glBindTexture(target, texture);
    glGenerateMipmap(target);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

void Texture::DepthBufferToTex(Camera* cam) {
    if (!cam) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, 0, 0, width, height, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
        return;
    }
    if (!HaveFramebuffers()) return;
    Global::camera_in_use = cam;
    glBindTexture(GL_TEXTURE_2D, texture);
    if (!framebuffer) {
        framebuffer = OwnFramebuffer();
        if (FramebufferCanHold(width, height, false))
            glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                         GL_UNSIGNED_INT, nullptr);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer[0]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, framebuffer[1]);

    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        return;
    }
    RenderCamera(cam, false);

    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGenerateMipmap(GL_TEXTURE_2D);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

} // namespace lumo
