// TTexture: its registry.
#include "layer/t_texture.h"

#include "flat/accessors.h"
#include "flat/ids.h"
#include "layer/layer_state.h"
#include "layer/mirror.h"

namespace lumo {

TMap& TTexture::Registry() { return Layer().texture_map; }

namespace {

// Looks up without creating, so a texture that has no handle gives null.
Ref<TTexture> Lookup(Texture* obj) { return TTexture::GetObject(obj); }

} // namespace

// CreateObject has already registered the handle and set instance by now; AddList_ depends on both
// to match this handle to its engine texture.
void TTexture::InitFields() {
    exists = 1;
    AddList_();
}

void TTexture::AddList_() {
    LayerState& L = Layer();
    mirror::Append(L.tex_list, L.tex_list_id, flat::TEXTURE_class, flat::TEXTURE_tex_list,
                   &flat::StaticIterTexture, instance, Self<TTexture>(), &Lookup,
                   [](const Ref<TTexture>& t) { return t->instance; });
}

// Works on the same tex_list_id cursor as AddList_, so later appends carry on from the rebuilt
// state.
void TTexture::CopyList_() {
    LayerState& L = Layer();
    mirror::Rebuild(L.tex_list, L.tex_list_id, flat::TEXTURE_class, flat::TEXTURE_tex_list,
                    &flat::StaticIterTexture, &Lookup);
}

} // namespace lumo
