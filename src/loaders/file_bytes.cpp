// The whole of a model file in memory, for the readers that parse it with a bounded cursor.
#include "loaders/file_bytes.h"

#include <cstdio>

#include "core/file_stream.h"

namespace lumo {

std::vector<unsigned char> ReadAllAndClose(FileStream* stream) {
    std::vector<unsigned char> bytes;
    if (!stream) return bytes;
    if (std::fseek(stream->file, 0, SEEK_END) == 0) {
        const long end = std::ftell(stream->file);
        if (end > 0) {
            bytes.resize(static_cast<std::size_t>(end));
            std::rewind(stream->file);
            bytes.resize(std::fread(bytes.data(), 1, bytes.size(), stream->file));
        }
    }
    stream->CloseFile();
    return bytes;
}

void ReportRefusal(const std::string& file, const std::string& reason) {
    if (!reason.empty()) std::fprintf(stderr, "%s: %s\n", file.c_str(), reason.c_str());
}

} // namespace lumo
