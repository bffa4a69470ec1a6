// The whole of a model file in memory, for the readers that parse it with a bounded cursor.
#pragma once

#include <string>
#include <vector>

namespace lumo {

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

} // namespace lumo
