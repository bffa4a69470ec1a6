// TextureFilter: flags added to every texture loaded afterwards whose file name contains a text.
#pragma once

#include <string>
#include <vector>

namespace lumo {

class TextureFilter {
  public:
    std::string text;
    int flags = 0;

    // In insertion order; the graphics set-up adds ("", 9).
    static std::vector<TextureFilter> filter_list;
};

// Defined after the class: a static member of the class's own type needs it complete.
inline std::vector<TextureFilter> TextureFilter::filter_list;

} // namespace lumo
