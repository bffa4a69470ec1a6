// Shared set-up of the text .X tests: files written as text in the test (after the 16-byte
// header), read from memory or saved in the test's own directory; an empty scene after each test.
#pragma once

#include <gtest/gtest.h>
#include <string>

#include "core/brush.h"
#include "core/entity.h"
#include "core/global.h"
#include "core/mesh.h"
#include "core/surface.h"
#include "loaders/text_x.h"
#include "support/test_path.h"

namespace text_x_test {

using namespace lumo;

inline const std::string header = "xof 0302txt 0032\n";

inline Mesh* ReadText(const std::string& text, Entity* parent = nullptr) {
    return ReadX(reinterpret_cast<const unsigned char*>(text.data()), text.size(), parent);
}
// A body under the usual header.
inline Mesh* Read(const std::string& body, Entity* parent = nullptr) {
    return ReadText(header + body, parent);
}

inline std::string Path(const std::string& name) { return lumo::test::TestFilePath(name); }

// Every triangle index of every surface names one of its vertices, and the arrays hold one entry
// per vertex.
inline void ExpectConsistent(const Mesh* m) {
    for (const Surface* s : m->surf_list) {
        ASSERT_EQ(s->tris.size(), static_cast<std::size_t>(s->no_tris) * 3);
        for (uint16_t i : s->tris) ASSERT_LT(int(i), s->no_verts);
        ASSERT_EQ(s->vert_coords.size(), static_cast<std::size_t>(s->no_verts) * 3);
        ASSERT_EQ(s->vert_norm.size(), static_cast<std::size_t>(s->no_verts) * 3);
        ASSERT_EQ(s->vert_tex_coords0.size(), static_cast<std::size_t>(s->no_verts) * 2);
    }
}

class TextXTest : public ::testing::Test {
  protected:
    void TearDown() override { Global::ClearWorld(1, 0, 1); }
};

} // namespace text_x_test
