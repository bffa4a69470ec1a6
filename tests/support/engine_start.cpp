// Every test program starts the engine before its first test, as an application's Graphics3D does
// (without the GL part), so that tests of any layer can make and free entities.
#include <gtest/gtest.h>

#include "world/world.h"

namespace lumo::test {
namespace {

class EngineStart : public ::testing::Environment {
  public:
    void SetUp() override { StartEngine(); }
};

[[maybe_unused]] ::testing::Environment* const engine_start =
    ::testing::AddGlobalTestEnvironment(new EngineStart);

} // namespace
} // namespace lumo::test
