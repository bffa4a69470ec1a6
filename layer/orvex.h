// The layer's modules: the start-ups (orvexglgraphics, which every program runs first, chains to
// orvex, which makes the registries and mirrors; orvexlib chains to it as well) and the functions
// the modules give applications directly.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "layer/ref.h"

namespace lumo {

class TBrush;
class TEntity;
class THandle;
class TListBase;
class TMesh;
class TSurface;
class TTexture;

// Compile-time configuration of the layer.
constexpr int USE_DRAW2D = 1;
constexpr int USE_VBO = 1;
constexpr int VBO_MIN_TRIS = 250;
constexpr int LOG_NEW = 0;
constexpr int LOG_DEL = 0;

// The debug-log line of a handle's construction ("New TEntity") or destruction ("Del TEntity"), for
// the handle types that log: TEntity, TCamera, TLight, TPivot, TMesh, TSprite, TBone, TSurface,
// TTexture, TBrush, TAnimationKeys, TVector, TMatrix and TQuaternion. Nothing is compiled in while
// the switch is 0.
void WriteHandleLog(std::string_view what, std::string_view type_name);
template <int Enabled = LOG_NEW> inline void LogNew(std::string_view type_name) {
    if constexpr (Enabled != 0) WriteHandleLog("New ", type_name);
}
template <int Enabled = LOG_DEL> inline void LogDel(std::string_view type_name) {
    if constexpr (Enabled != 0) WriteHandleLog("Del ", type_name);
}

// A handle type's name as a template argument.
template <std::size_t N> struct HandleTypeName {
    char text[N];
    constexpr HandleTypeName(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
    }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

// A member of each logging handle type: its construction and destruction write the type's line,
// after the base type's and before it respectively. Empty, and free while the switches are 0.
template <HandleTypeName Name> struct HandleLog {
    HandleLog() { LogNew(Name.view()); }
    HandleLog(const HandleLog&) : HandleLog() {}
    HandleLog& operator=(const HandleLog&) { return *this; }
    ~HandleLog() { LogDel(Name.view()); }
};

// Each runs once; a second call returns at once.
void orvex();
void orvexlib();
void orvexglgraphics();
// The handle types' names, in the order orvex registered them (empty before it has run).
const std::vector<std::string>& RegisteredTypes();

// orvexglgraphics. Graphics3D runs the start-up first, so a program may begin with it.
int Graphics3D(int width, int height, int depth = 0, int Mode = 0, int rate = 60, int flags = -1,
               int usecanvas = 0);
int Text(int x, int y, const std::string& text);

// orvex.
int Begin2D();
int End2D();
int CopyList(TListBase& list);
int ListPushBack(TListBase& list, const Ref<THandle>& value, const Ref<TEntity>& ent);
int BrushGLColor(const Ref<TBrush>& brush, float r, float g, float b, float a);
int BrushGLBlendFunc(const Ref<TBrush>& brush, int sfactor, int dfactor);
int TextureGLTexEnv(const Ref<TTexture>& tex, int target, int pname, int param);

// orvex: texture, surface and brush functions.
int TextureFlags(const Ref<TTexture>& tex, int flags);
int FreeSurface(const Ref<TSurface>& surf);
// Appends surf to the mesh's surfaces (anim_surf 0) or animation surfaces, engine and mirror.
int AddSurface(const Ref<TMesh>& mesh, const Ref<TSurface>& surf, int anim_surf = 0);
Ref<TBrush> CopyBrush(const Ref<TBrush>& brush);
Ref<TSurface> CopySurface(const Ref<TSurface>& surf);
Ref<TTexture> CopyTexture(const Ref<TTexture>& tex);

} // namespace lumo
