// Writes the ready-made B3D models of b3d_writer.h into a directory: b3d_writer <dir>.
#include "b3d_writer.h"

#include <cstdio>
#include <string>

// Builds four models in memory, then saves them in table order; the first failed save ends the run
// with 1 and leaves the earlier files in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: b3d_writer <dir>\n");
        return 2;
    }
    const std::string dir = argv[1];
    struct Out {
        const char* name;
        b3dwriter::Model model;
    };
    b3dwriter::Model bare = b3dwriter::Hierarchy();
    // Only the root loses its normals; its descendants keep flags 1.
    bare.nodes[0].mesh.flags = 0;
    // The strip's 8 vertices make 4 rows over height 2, so each of the 2 bones owns 4.
    const Out outs[] = {
        {"quad.b3d", b3dwriter::TwoBrushQuad("red.ppm", "green.ppm")},
        {"hierarchy.b3d", b3dwriter::Hierarchy()},
        {"boned.b3d", b3dwriter::BonedStrip(8, 2, 10)},
        {"bare.b3d", bare},
    };
    for (const Out& o : outs) {
        // The directory must already exist, since Save only opens the file.
        const std::string path = dir + "/" + o.name;
        if (!b3dwriter::Save(path, b3dwriter::Write(o.model))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
