// The reader against an independent one: Assimp's command-line "assimp info" on the same
// generated files must report the same node, vertex, triangle and bone counts. Skipped where the
// tool is not installed.
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

#include "b3d_fixture.h"

namespace b3dtest {
namespace {

struct Counts {
    long nodes = 0, vertices = 0, faces = 0, bones = 0;
    bool operator==(const Counts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Counts& c) {
    return out << "{nodes " << c.nodes << ", vertices " << c.vertices << ", faces " << c.faces << ", bones "
               << c.bones << "}";
}

bool HaveAssimp() { return std::system("assimp version > /dev/null 2>&1") == 0; }

// The summary lines of "assimp info": "Nodes:", "Vertices:", "Faces:", "Bones:".
Counts AssimpCounts(const std::string& path) {
    Counts c;
    const std::string cmd = "assimp info '" + path + "' 2>/dev/null";
    std::FILE* p = popen(cmd.c_str(), "r");
    if (!p) return c;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        std::istringstream in(line);
        std::string key;
        long value = 0;
        if (!(in >> key >> value)) continue;
        if (key == "Nodes:") c.nodes = value;
        if (key == "Vertices:") c.vertices = value;
        if (key == "Faces:") c.faces = value;
        if (key == "Bones:") c.bones = value;
    }
    pclose(p);
    return c;
}

// Vertices count as the other reader counts them: those that triangles use, per surface.
void AddCounts(const Entity* e, Counts& c) {
    ++c.nodes;
    if (const Mesh* m = dynamic_cast<const Mesh*>(e)) {
        for (const Surface* s : m->surf_list) {
            std::set<int> used;
            for (int t = 0; t < s->no_tris; ++t)
                for (int k = 0; k < 3; ++k) used.insert(s->TriangleVertex(t, k));
            c.vertices += static_cast<long>(used.size());
            c.faces += s->no_tris;
        }
        c.bones += static_cast<long>(m->bones.size());
    }
    for (const Entity* child : e->child_list) AddCounts(child, c);
}

using CrossCheckTest = B3DTest;

TEST_F(CrossCheckTest, CountsAgreeWithAnIndependentReader) {
    if (!HaveAssimp()) GTEST_SKIP() << "assimp is not installed";
    b3dwriter::Model quad = b3dwriter::TwoBrushQuad("", "");
    quad.textures.clear(); // textures would need a GL context
    for (b3dwriter::BrushDef& b : quad.brushes) b.textures = {-1};
    const struct {
        const char* name;
        b3dwriter::Model model;
    } files[] = {
        {"strip.b3d", b3dwriter::BonedStrip(8, 2, 10)},
        {"long_strip.b3d", b3dwriter::BonedStrip(200, 7, 30)},
        {"quad.b3d", quad},
        {"tree.b3d", b3dwriter::Hierarchy()},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = Save(f.model, f.name);
        const Counts theirs = AssimpCounts(path);
        std::vector<Entity*> made = LoadB3DNodes(path, nullptr);
        ASSERT_FALSE(made.empty());
        Counts ours;
        for (const Entity* e : made) AddCounts(e, ours);
        if (std::string(f.name) == "tree.b3d") {
            // Identical triangles may be merged into one mesh instance over there; compare nodes.
            EXPECT_EQ(ours.nodes, theirs.nodes);
        } else {
            EXPECT_EQ(ours, theirs);
        }
        Global::ClearWorld(1, 0, 1);
    }
}

} // namespace
} // namespace b3dtest
