// The command tests' fixture, over the handle tests' own (compiled into this program as well).
#include "commands_fixture.h"

#include "core/entity.h"
#include "core/texture.h"
#include "handles/handle_fixture.cpp"
#include "physics/action.h"

namespace lumo::test {

std::ostream& operator<<(std::ostream& out, const EngineCounts& c) {
    out << "registries";
    for (int n : c.registries) out << ' ' << n;
    return out << ", entities " << c.entities << ", textures " << c.textures << ", actions " << c.actions;
}

EngineCounts Counts() {
    return {RegistrySizes(), Entity::entity_list.size(), Texture::tex_list.size(),
            Action::action_list.size()};
}

void FreeApplicationBrushes() {
    std::vector<Ref<TBrush>> brushes;
    for (const auto& [key, h] : Layer().brush_map) brushes.push_back(RefCast<TBrush>(h));
    for (const Ref<TBrush>& b : brushes) FreeBrush(b); // refused for the brushes of entities and surfaces
}

void CommandTest::SetUpTestSuite() { Graphics3D(160, 120, 0, 2, 60, -1, 0); }

void CommandTest::TearDown() {
    FreeApplicationBrushes();
    HandleTest::TearDown();
}

} // namespace lumo::test
