// Texture: one GL texture (or a set of animation frames, or a cube map) with the settings a brush
// layer draws it with, plus loading with a file-and-flags cache and the ways to fill it at run time.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace lumo {

class Camera;

// Lifetime. A texture starts with one owner reference (the program's, through the handle commands).
// Brush slots share it with two null-safe helpers and nothing else:
//   Texture::Retain(tex)   when a slot takes tex,
//   Texture::Release(tex)  when a slot lets go of it (slot replaced, brush copied over or destroyed).
// FreeTexture takes the texture out of tex_list and drops the owner reference (once; a second call
// is ignored, also after the object was deleted: see Release). The object, and the GL names no copy
// shares any more, are deleted when the last reference goes, so a brush never points at freed
// memory.
//
// Copy() shares the GL name, the frame array and the framebuffer pair with the original; those are
// counted separately and deleted with the last texture object that holds them.
class Texture {
  public:
    unsigned int texture = 0;                     // GL name to bind (frame 0 of an animated texture)
    inline static std::vector<Texture*> tex_list; // loaded textures in load order: the load cache
    std::string file;                             // resolved file name; empty for created textures
    std::shared_ptr<unsigned int[]> frames;       // one GL name per frame when no_frames > 2
    int flags = 0;
    int blend = 2;
    int coords = 0;
    float u_scale = 1.0f;
    float v_scale = 1.0f;
    float u_pos = 0.0f;
    float v_pos = 0.0f;
    float angle = 0.0f;
    std::string file_abs;
    int width = 0;
    int height = 0;
    int no_frames = 1;
    std::shared_ptr<unsigned int[]> framebuffer; // framebuffer, then its depth-stencil renderbuffer
    int cube_face = 0;
    int cube_mode = 1;

    static constexpr int max_tex_env = 12;
    int tex_env_target[max_tex_env] = {};
    int tex_env_pname[max_tex_env] = {};
    int tex_env_param[max_tex_env] = {};
    int tex_env_count = 0;

    Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    static Texture* LoadTexture(const std::string& file, int flags);
    static Texture* LoadAnimTexture(const std::string& file, int flags, int frame_width, int frame_height,
                                    int first_frame, int frame_count);
    static Texture* CreateTexture(int width, int height, int flags);
    Texture* Copy();
    void FreeTexture();

    void TextureBlend(int blend);
    void TextureCoords(int coords);
    void ScaleTexture(float u_scale, float v_scale);
    void PositionTexture(float u_pos, float v_pos);
    void RotateTexture(float ang);
    std::string TextureName();

    static void TextureFilter(const std::string& match_text, int flags);
    static void ClearTextureFilters();
    Texture* TexInList();
    void FilterFlags();

    // buffer holds width x height RGBA bytes; frame is accepted and has no effect.
    void BufferToTex(const unsigned char* buffer, int frame);
    void TexToBuffer(unsigned char* buffer, int frame);
    void BackBufferToTex(int frame);
    void CameraToTex(Camera* cam, int frame);
    void DepthBufferToTex(Camera* cam);

    // Copies a w x h block at (x, y) of an image src_width pixels wide into a packed buffer.
    static void CopyPixels(const unsigned char* src, int src_width, int x, int y, unsigned char* dst, int w,
                           int h, int bytes_per_pixel);

    static void Retain(Texture* tex);
    static void Release(Texture* tex);
    int RefCount() const { return ref_count; }

  protected:
    // Counted: only the last Release deletes a texture (and its kinds).
    virtual ~Texture();

  private:
    // The frames a load asked for. With file and flags it decides a cache hit: a texture cut into
    // frames serves only the same layout again; one that holds the whole image serves every load
    // that would cut no frames from it either.
    struct FrameLayout {
        int width = 0, height = 0, first = 0, count = 1;
        bool operator==(const FrameLayout&) const = default;
    };
    FrameLayout layout;
    bool Serves(const FrameLayout& wanted) const;
    // Resolves, filters and answers from the cache, or lists a new texture (cached false).
    static Texture* NewListed(const std::string& file, int flags, const FrameLayout& layout, bool& cached);

    int ref_count = 1;
    bool owner_ref = true;              // the program's reference, dropped by FreeTexture
    bool shell = false;                 // what is left of a deleted texture (see Release)
    std::shared_ptr<unsigned int> name; // deletes `texture` with the last copy that shares it
};

} // namespace lumo
