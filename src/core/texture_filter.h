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
    inline static std::vector<TextureFilter> filter_list;
};

} // namespace lumo
