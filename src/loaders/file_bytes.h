// The whole of a model file in memory, for the readers that parse it with a bounded cursor.
#pragma once

#include <string>
#include <vector>

namespace lumo {

class FileStream;

// Every byte from the start of the stream to its end; the stream is closed (and deleted) either way.
std::vector<unsigned char> ReadAllAndClose(FileStream* stream);

} // namespace lumo
