// Writes the demos' media of media_writer.h into a directory: media_writer <dir>. The committed
// media/ is this tool's output; a test compares the two.
#include <cstdio>
#include <string>

#include "media_writer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: media_writer <dir>\n");
        return 2;
    }
    for (const media_writer::File& f : media_writer::AllFiles()) {
        const std::string path = std::string(argv[1]) + "/" + f.name;
        if (!b3dwriter::Save(path, f.bytes)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
