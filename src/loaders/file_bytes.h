// The whole of a model file in memory, for the readers that parse it with a bounded cursor.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lumo {

class Entity;
class FileStream;

// Every byte from the start of the stream to its end; the stream is closed (and deleted) either way.
std::vector<unsigned char> ReadAllAndClose(FileStream* stream);

// Writes "file: reason" as one line on standard error when there is a reason: a refused or cut
// short model file says why, beside the lines the opens print on standard output.
void ReportRefusal(const std::string& file, const std::string& reason);

// Keeps the first reason a reader gives (later ones follow from it); a null target keeps none.
inline void NoteReason(std::string* why, const std::string& reason) {
    if (why && why->empty()) *why = reason;
}

// A reader of a whole file in memory: what it made, and why it refused or stopped short.
template <class Made>
using ModelRead = Made (*)(const unsigned char* data, std::size_t size, Entity* parent, std::string* why);

// The load every reader shares: the opened stream (null when the file did not open, which has
// printed its line) read whole, handed to read, and the reason reported. Nothing for no stream.
template <class Made>
Made LoadModelFile(FileStream* stream, const std::string& file, Entity* parent, ModelRead<Made> read) {
    if (!stream) return Made{};
    const std::vector<unsigned char> bytes = ReadAllAndClose(stream);
    std::string why;
    Made made = read(bytes.data(), bytes.size(), parent, &why);
    ReportRefusal(file, why);
    return made;
}

} // namespace lumo
