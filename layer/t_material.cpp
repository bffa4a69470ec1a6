// TMaterial: creation and loading. A material handle runs the texture binding, so the inherited
// texture commands read the material's own fields.
#include "layer/t_material.h"

#include "flat/casts.h"
#include "flat/flat.h"

namespace lumo {

Ref<TMaterial> TMaterial::CreateObject(Material* inst) {
    // TTexture's creation would make a TTexture: the handle is made here as a material and then
    // registered and bound as a texture.
    Texture* tex = flat::TextureOf(inst);
    if (!tex) return nullptr;
    Ref<TMaterial> h = MakeRef<TMaterial>();
    Registry().Insert(tex, h);
    h->instance = tex;
    h->TTexture::InitFields();
    SyncCursors();
    return h;
}

Material* TMaterial::GetMaterial(const Ref<TMaterial>& obj) { return flat::MaterialOf(GetInstance(obj)); }

Ref<TMaterial> TMaterial::LoadMaterial(const std::string& filename, int flags, int frame_width,
                                       int frame_height, int first_frame, int frame_count) {
    return CreateObject(
        flat::LoadMaterial(filename.c_str(), flags, frame_width, frame_height, first_frame, frame_count));
}

} // namespace lumo
