// Assimp's command-line tool as an independent second reader and writer of model files: "assimp
// export" makes fixtures from small models the tests write, "assimp info" reports what it reads.
// Tests skip where the tool is not installed.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace lumo::test {

inline bool HaveAssimp() { return std::system("assimp version > /dev/null 2>&1") == 0; }

// Converts by the output's extension; true when the file was written.
inline bool AssimpExport(const std::string& in, const std::string& out) {
    const std::string cmd = "assimp export '" + in + "' '" + out + "' > /dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// The summary of "assimp info": counts and the bounding box (in the tool's own axes).
struct AssimpInfo {
    long meshes = 0, vertices = 0, faces = 0;
    float min[3] = {0, 0, 0}, max[3] = {0, 0, 0};
};

inline AssimpInfo AssimpInfoOf(const std::string& path) {
    AssimpInfo info;
    const std::string cmd = "assimp info '" + path + "' 2>/dev/null";
    std::FILE* p = popen(cmd.c_str(), "r");
    if (!p) return info;
    char line[512];
    while (std::fgets(line, sizeof line, p)) {
        std::string text = line;
        const auto point = [&text](const char* key, float* out) {
            if (text.rfind(key, 0) != 0) return;
            const std::size_t open = text.find('(');
            if (open == std::string::npos) return;
            std::istringstream in(text.substr(open + 1));
            in >> out[0] >> out[1] >> out[2];
        };
        point("Minimum point", info.min);
        point("Maximum point", info.max);
        std::istringstream in(text);
        std::string key;
        long value = 0;
        if (!(in >> key >> value)) continue;
        if (key == "Meshes:") info.meshes = value;
        if (key == "Vertices:") info.vertices = value;
        if (key == "Faces:") info.faces = value;
    }
    pclose(p);
    return info;
}

} // namespace lumo::test
