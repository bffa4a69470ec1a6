// TTexture: the handle of an engine Texture, registered in texture_map and mirrored into tex_list:
// its bound settings, the texture commands, a render-to-texture path over the EXT framebuffer
// entry points for contexts older than GL 2.1, and file and pixmap utilities for applications.
#pragma once

#include <string>

#include "layer/bound_field.h"
#include "layer/orvex.h"
#include "layer/t_registered.h"
#include "platform/pixmap.h"

namespace lumo {

class TBrush;
class TCamera;
class Texture;

class TTexture : public TRegistered<TTexture, Texture> {
  public:
    unsigned int* texture = nullptr;
    BoundPtr<const char> file;
    BoundPtr<unsigned int> frames;
    int *flags = nullptr, *blend = nullptr, *coords = nullptr;
    float *u_scale = nullptr, *v_scale = nullptr, *u_pos = nullptr, *v_pos = nullptr, *angle = nullptr;
    BoundPtr<const char> file_abs;
    int *width = nullptr, *height = nullptr, *no_frames = nullptr;
    // Framebuffer name, then renderbuffer name: the handle's own pair once the EXT path made one,
    // else the engine's (null until the engine renders into the texture).
    BoundPtr<unsigned int> framebuffer;
    int *cube_face = nullptr, *cube_mode = nullptr;

    TTexture();
    ~TTexture() override;
    TTexture(const TTexture&) = delete;
    TTexture& operator=(const TTexture&) = delete;

    static TMap& Registry();
    // Binds the handle and mirrors it into tex_list.
    void InitFields() override;
    void UnbindFields() override;
    // Also deletes the framebuffer pair the EXT path made.
    void Retire() override;
    // Appends this handle to tex_list when the engine lists its object (the cursor follows the engine).
    void AddList_();
    // Rebuilds tex_list from the engine list.
    static void CopyList_();
    // A new handle of this handle's own type for inst: what Copy makes.
    virtual Ref<TTexture> CreateOwnType(Texture* inst) { return CreateObject(inst); }

    // Creation: a texture the engine already has (a cached load) keeps its handle.
    static Ref<TTexture> CreateTexture(int width, int height, int flags = 9, int frames = 1);
    static Ref<TTexture> LoadTexture(const std::string& file, int flags = 9);
    static Ref<TTexture> LoadAnimTexture(const std::string& file, int flags, int frame_width,
                                         int frame_height, int first_frame, int frame_count);

    void BufferToTex(unsigned char* buffer, int frame = 0);
    void TexToBuffer(unsigned char* buffer, int frame = 0);
    void CameraToTex(const Ref<TCamera>& cam, int frame = 0);
    void DepthBufferToTex(const Ref<TCamera>& cam = nullptr);
    void FreeTexture();
    void TextureBlend(int blend);
    void TextureCoords(int coords);
    void ScaleTexture(float u_scale, float v_scale);
    void PositionTexture(float u_pos, float v_pos);
    void RotateTexture(float ang);
    int TextureWidth();
    int TextureHeight();
    std::string TextureName();
    static Ref<TTexture> GetBrushTexture(const Ref<TBrush>& brush, int index = 0);
    static void ClearTextureFilters();
    static void TextureFilter(const std::string& match_text, int flags);
    void SetCubeFace(int face);
    void SetCubeMode(int Mode);
    void BackBufferToTex(int frame = 0);
    Ref<TTexture> Copy();
    Ref<TTexture> TexInList();
    void FilterFlags();

    // 1 when file opens, else 0; a path that does not open is cut to its bare name in the caller's
    // variable and tried again.
    static int FileFind(std::string& file);
    static std::string FileAbs(const std::string& file);
    static platform::PixmapRef AdjustPixmap(const platform::PixmapRef& pixmap);
    // The smallest power of two at least n (1 for n <= 1); 0 above 2^30, where no int power of two is.
    static int Pow2Size(int n);
    static platform::PixmapRef ApplyAlpha(const platform::PixmapRef& pixmap);

    // Render to texture through the handle's own framebuffer pair; frame is not used. Nothing
    // happens without the EXT framebuffer entry points.
    void CameraToTexEXT(const Ref<TCamera>& cam, int frame = 0);
    void DepthBufferToTexEXT(const Ref<TCamera>& cam, int frame = 0);
    void TextureFlags(int flags);

  private:
    // The pair the EXT path made (null before), deleted with the texture by FreeTexture.
    unsigned int* own_framebuffer_ = nullptr;
    unsigned int* OwnFramebuffer();
    void DeleteOwnFramebuffer();

  private:
    [[no_unique_address]] HandleLog<"TTexture"> handle_log_;
};

} // namespace lumo
