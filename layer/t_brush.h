// TBrush: the handle of an engine Brush, registered in brush_map: its bound values and one texture
// handle per slot, re-read whenever the engine may have changed the slots behind the handle.
#pragma once

#include <string>

#include "layer/bound_field.h"
#include "layer/orvex.h"
#include "layer/t_registered.h"

namespace lumo {

class Brush;
class TEntity;
class TSurface;
class TTexture;

class TBrush : public TRegistered<TBrush, Brush> {
  public:
    int* no_texs = nullptr;
    BoundPtr<const char> name;
    float *red = nullptr, *green = nullptr, *blue = nullptr, *alpha = nullptr, *shine = nullptr;
    int *blend = nullptr, *fx = nullptr;
    int* cache_frame = nullptr;
    Ref<TTexture> tex[8];

    static TMap& Registry();
    // Binds the values and re-reads the eight slots (look-up or creation of each texture's handle).
    void InitFields() override;
    void UnbindFields() override;

    Ref<TTexture> GetBrushTexture(int index = 0);
    // Frees a brush the application made (CreateBrush, LoadBrush, copies); refused on the brush of
    // an entity or a surface, which its owner frees. The slots' textures keep their handles.
    void FreeBrush();
    static Ref<TBrush> CreateBrush(float r = 255, float g = 255, float b = 255);
    static Ref<TBrush> LoadBrush(const std::string& file, int flags = 1, float u_scale = 1,
                                 float v_scale = 1);
    void BrushColor(float r, float g, float b);
    void BrushAlpha(float a);
    void BrushShininess(float s);
    void BrushTexture(const Ref<TTexture>& tex, int frame = 0, int index = 0);
    void BrushBlend(int blend);
    void BrushFX(int fx);
    static Ref<TBrush> GetEntityBrush(const Ref<TEntity>& ent);
    static Ref<TBrush> GetSurfaceBrush(const Ref<TSurface>& surf);
    Ref<TBrush> Copy();
    static int CompareBrushes(const Ref<TBrush>& brush1, const Ref<TBrush>& brush2);

    // True for a brush the application made and may free.
    bool FreeStanding() const { return free_standing_; }

  private:
    // The application's own brush handle for inst, marked free to free.
    static Ref<TBrush> Own(Brush* inst);
    bool free_standing_ = false;

  private:
    [[no_unique_address]] HandleLog<"TBrush"> handle_log_;
};

} // namespace lumo
