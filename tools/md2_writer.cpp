// Writes a few small MD2 models of md2_writer.h into a directory: md2_writer <dir>.
#include <cstdio>
#include <string>

#include "md2_writer.h"

// Saves two models built by the same Quad call with arguments 1 and 3, stopping with status 1 at
// the first failed save; a wrong argument count returns 2 before any model is built.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: md2_writer <dir>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const struct {
        const char* name;
        md2_writer::Model model;
    } outs[] = {{"still.md2", md2_writer::Quad(1)}, {"moving.md2", md2_writer::Quad(3)}};
    for (const auto& o : outs) {
        const std::string path = dir + "/" + o.name;
        if (!md2_writer::Save(path, md2_writer::Write(o.model))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
