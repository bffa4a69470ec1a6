// Fixture of the command tests: the handle tests' fixture (a clean world before and after each test,
// the mirror checker) with the display open, and the engine's list lengths for "nothing changed".
#pragma once

#include <cstddef>
#include <ostream>
#include <vector>

#include "handles/handle_fixture.h"

namespace lumo::test {

struct EngineCounts {
    std::vector<int> registries; // RegistrySizes()
    std::size_t entities = 0, textures = 0, actions = 0;
    bool operator==(const EngineCounts&) const = default;
};
std::ostream& operator<<(std::ostream& out, const EngineCounts& c);
EngineCounts Counts();

// Frees every brush the application owns (GetEntityBrush's copies, CreateBrush, LoadBrush), as an
// application does before it checks that nothing is left: the mirror checker knows only the brushes
// of entities and surfaces.
void FreeApplicationBrushes();

class CommandTest : public HandleTest {
  protected:
    static void SetUpTestSuite();
    void TearDown() override;
};

} // namespace lumo::test
