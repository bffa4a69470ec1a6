// The layer's public header stands alone and brings no GL, SDL or X11 definitions with it.
#include "layer/lumo.h"

#if defined(GL_TRUE) || defined(GL_VERSION_1_1) || defined(SDL_INIT_VIDEO) || defined(None) || defined(Bool)
#error "layer/lumo.h pulls in a GL, SDL or X11 header"
#endif

#include <gtest/gtest.h>

namespace lumo::test {
namespace {

TEST(LayerHeader, StartUpsRunOnce) {
    orvexglgraphics();
    LayerState* state = &Layer();
    orvexglgraphics();
    orvex();
    orvexlib();
    EXPECT_EQ(&Layer(), state);
}

} // namespace
} // namespace lumo::test
