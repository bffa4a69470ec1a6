// TTextureFilter: one texture filter as an application may hold it. The layer keeps a list of them
// (filter_list) that nothing fills: the filter commands act on the engine's own list.
#pragma once

#include <string>

namespace lumo {

struct TTextureFilter {
    std::string Text;
    int flags = 0;
};

} // namespace lumo
