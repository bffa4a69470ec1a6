// TSprite: the handle of an engine sprite, a mesh that faces the camera: its scale, handle, angle
// and modes, and the sprite commands.
#pragma once

#include <string>

#include "layer/orvex.h"
#include "layer/t_mesh.h"

namespace lumo {

class Sprite;

class TSprite : public TMesh {
  public:
    float* angle = nullptr;
    float *scale_x = nullptr, *scale_y = nullptr;
    float *handle_x = nullptr, *handle_y = nullptr;
    int *view_mode = nullptr, *render_mode = nullptr;

    ~TSprite() override;

    static Ref<TSprite> CreateObject(Entity* inst);
    static Ref<TSprite> CreateSprite(const Ref<TEntity>& parent_ent = nullptr);
    static Ref<TSprite> LoadSprite(const std::string& tex_file, int tex_flag = 1,
                                   const Ref<TEntity>& parent_ent = nullptr);

    // The mesh part, then the sprite fields. A mesh made from a sprite by CopyMesh or RepeatMesh
    // is no engine sprite: its sprite fields read the zeroed stand-in.
    void InitFields() override;
    void UnbindFields() override;
    Ref<TEntity> CreateOwnType(Entity* inst) override { return CreateObject(inst); }

    void SpriteRenderMode(int Mode);
    void RotateSprite(float ang);
    void ScaleSprite(float s_x, float s_y);
    void HandleSprite(float h_x, float h_y);
    void SpriteViewMode(int Mode);
    void SpriteTexCoords(int cell_x, int cell_y, int cell_w, int cell_h, int tex_w, int tex_h,
                         int uv_set = 0);
    void SpriteVertexColor(int v, float r, float g, float b);

  private:
    Sprite* SpriteInst() const;

  private:
    [[no_unique_address]] HandleLog<"TSprite"> handle_log_;
};

} // namespace lumo
