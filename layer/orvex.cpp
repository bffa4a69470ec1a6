// The layer's module start-ups and module functions.
#include "layer/orvex.h"

#include <iterator>

#include "flat/flat.h"
#include "flat/free_observer.h"
#include "layer/free_listener.h"
#include "layer/layer_state.h"
#include "layer/t_brush.h"
#include "layer/t_global.h"
#include "layer/t_mesh.h"
#include "layer/t_plinth2d.h"
#include "layer/t_surface.h"
#include "layer/t_texture.h"
#include "platform/display.h"
#include "platform/system.h"

namespace lumo {

namespace {

// Every handle type of the layer, in registration order.
constexpr const char* kHandleTypes[] = {
    "TGlobal",        "TEntity",         "TCamera",   "TLight",   "TPivot",         "TMesh",
    "TSprite",        "TBone",           "TSurface",  "TTexture", "TTextureFilter", "TBrush",
    "TAnimation",     "TAnimationKeys",  "TPick",     "TVector",  "TMatrix",        "TQuaternion",
    "THardwareInfo",  "TPlinth2D",       "TUtility",  "TDebug",   "TMaterial",      "TShader",
    "TTerrain",       "TShadowObject",   "TStencil",  "TFluid",   "TBlob",          "TGeosphere",
    "TOcTree",        "TVoxelSprite",    "TGLShader", "TAction",  "TConstraint",    "TRigidBody",
    "TParticleBatch", "TParticleEmitter"};

// The vector is a function-local static, built on the first call, so it is usable however early
// another module's initialisation asks for it. RegisteredTypes returns this same vector, so a
// reference taken before the start-up shows the names once orvex has run.
std::vector<std::string>& Registered() {
    static std::vector<std::string> names;
    return names;
}

} // namespace

const std::vector<std::string>& RegisteredTypes() { return Registered(); }

// Joins both parts first so that the line reaches the log in one call. The separating space comes
// from the caller: "New " and "TEntity" give "New TEntity".
void WriteHandleLog(std::string_view what, std::string_view type_name) {
    std::string line(what);
    line += type_name;
    platform::DebugLog(line);
}

void orvexlib() { orvex(); } // orvex starts once

// The order matters. The flag is set before any work because Layer() calls orvex() while there is
// no state, and a nested call must return at once. CreateLayerState() must come before Layer()
// here: with the flag already set, Layer() could not make the state itself and would dereference
// null.
void orvex() {
    static bool started = false;
    if (started) return;
    started = true;
    CreateLayerState();
    LayerState& L = Layer();
    L.desktop_width = platform::DesktopWidth();
    L.desktop_height = platform::DesktopHeight();
    L.desktop_depth = platform::DesktopDepth();
    L.desktop_hertz = platform::DesktopHertz();
    // Installed once the state exists, since the observer finds handles through the registries in
    // it.
    flat::SetFreeObserver(&HandleObjectFreed);
    // assign replaces the whole content, so the names keep the order of kHandleTypes.
    Registered().assign(std::begin(kHandleTypes), std::end(kHandleTypes));
}

void orvexglgraphics() { orvex(); } // orvex starts once

// The start-up comes first so that the registries, desktop values and free observer are in place
// before the graphics call. The arguments pass through unchanged, and the result is 0 whatever
// happens in the call.
int Graphics3D(int width, int height, int depth, int Mode, int rate, int flags, int usecanvas) {
    orvexglgraphics();
    TGlobal::Graphics3D(width, height, depth, Mode, rate, flags, usecanvas);
    return 0;
}

int Text(int x, int y, const std::string& text) {
    TPlinth2D::Text(x, y, text);
    return 0;
}

int Begin2D() {
    TPlinth2D::Begin2D();
    return 0;
}

int End2D() {
    TPlinth2D::End2D();
    return 0;
}

int CopyList(TListBase& list) {
    TGlobal::CopyList(list);
    return 0;
}

int ListPushBack(TListBase& list, const Ref<THandle>& value, const Ref<TEntity>& ent) {
    TGlobal::ListPushBack(list, value, ent);
    return 0;
}

// Works on the engine brush behind the handle; no field of the handle is written here.
int BrushGLColor(const Ref<TBrush>& brush, float r, float g, float b, float a) {
    flat::BrushGLColor(TBrush::GetInstance(brush), r, g, b, a);
    return 0;
}

int BrushGLBlendFunc(const Ref<TBrush>& brush, int sfactor, int dfactor) {
    flat::BrushGLBlendFunc(TBrush::GetInstance(brush), sfactor, dfactor);
    return 0;
}

int TextureGLTexEnv(const Ref<TTexture>& tex, int target, int pname, int param) {
    flat::TextureGLTexEnv(TTexture::GetInstance(tex), target, pname, param);
    return 0;
}

// ---- Texture, surface and brush functions ----

int TextureFlags(const Ref<TTexture>& tex, int flags) {
    // A null tex throws NullObjectError from -> before the method is entered.
    tex->TextureFlags(flags);
    return 0;
}

int FreeSurface(const Ref<TSurface>& surf) {
    surf->FreeSurface();
    return 0;
}

int AddSurface(const Ref<TMesh>& mesh, const Ref<TSurface>& surf, int anim_surf) {
    // Only 0 selects surf_list; any other value, 1 or -1 alike, selects anim_surf_list. The list
    // is passed by name of the mesh's own member, so the mesh must be non-null even to choose it.
    mesh->ListPushBack(anim_surf == 0 ? mesh->surf_list : mesh->anim_surf_list, surf);
    return 0;
}

// The three copy functions throw NullObjectError for a null source instead of returning null.
Ref<TBrush> CopyBrush(const Ref<TBrush>& brush) { return brush->Copy(); }
Ref<TSurface> CopySurface(const Ref<TSurface>& surf) { return surf->Copy(); }
Ref<TTexture> CopyTexture(const Ref<TTexture>& tex) { return tex->Copy(); }

} // namespace lumo
