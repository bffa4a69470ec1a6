// The layer's module: the handle type names orvex registers, and the handle log lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layer/lumo.h"
#include "platform/test_hooks.h"

namespace lumo::test {
namespace {

// Both start-up functions run before the check, so a type registered by each of them would appear
// twice and fail. The vectors must match in length and order, so a new handle type needs its name
// at the right place here.
TEST(LayerModule, OrvexRegistersEveryHandleTypeOnceInOrder) {
    orvex();
    orvexglgraphics();
    const std::vector<std::string> expected = {
        "TGlobal",        "TEntity",         "TCamera",   "TLight",   "TPivot",         "TMesh",
        "TSprite",        "TBone",           "TSurface",  "TTexture", "TTextureFilter", "TBrush",
        "TAnimation",     "TAnimationKeys",  "TPick",     "TVector",  "TMatrix",        "TQuaternion",
        "THardwareInfo",  "TPlinth2D",       "TUtility",  "TDebug",   "TMaterial",      "TShader",
        "TTerrain",       "TShadowObject",   "TStencil",  "TFluid",   "TBlob",          "TGeosphere",
        "TOcTree",        "TVoxelSprite",    "TGLShader", "TAction",  "TConstraint",    "TRigidBody",
        "TParticleBatch", "TParticleEmitter"};
    EXPECT_EQ(RegisteredTypes(), expected);
}

TEST(LayerModule, HandleLogLinesAreWrittenOnlyWhenSwitchedOn) {
    std::vector<std::string> lines;
    // The hook stores a string of its own for each line, as a view does not keep its text alive.
    platform::hooks::SetDebugLogHook([&](std::string_view line) { lines.emplace_back(line); });
    LogNew("TEntity"); // the switches are 0: nothing
    LogDel("TEntity");
    // The template argument switches logging on for this one call.
    LogNew<1>("TMesh");
    LogDel<1>("TQuaternion");
    // The hook refers to the local vector, so it must be removed before the test returns.
    platform::hooks::SetDebugLogHook(nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"New TMesh", "Del TQuaternion"}));
}

} // namespace
} // namespace lumo::test
