// ShaderData: one persistent binding of a shader material. It keeps the addresses of the
// application's variables, read again at every draw.
#pragma once

#include <cstdint>
#include <string>

namespace lumo {

struct ShaderData {
    std::string name;
    // 0-3 UseFloat..UseFloat4, 4-7 UseInteger..UseInteger4, 9 UseSurface, 10-13 UseMatrix modes 0-3.
    int type = 0;
    // Variable addresses (types 0-7); for type 9 the surface (null: the one drawn) and the kind.
    std::uintptr_t vars[4] = {0, 0, 0, 0};

    template <class T> T* Var(int i) const { return reinterpret_cast<T*>(vars[i]); }
};

} // namespace lumo
