// The text .X reader: the mesh blocks of a DirectX model in text form, each transformed by its
// frame's matrix, read into one static mesh with one surface per material.
#pragma once

#include <cstddef>
#include <string>

namespace lumo {

class Entity;
class Mesh;

// Null when the file cannot be opened; a cube with no parent when its header is not text .X
// version "0302".
Mesh* LoadX(const std::string& file, Entity* parent);
// The same from the bytes of a whole file already in memory; why, when given, receives the reason
// a file is refused or cut short.
Mesh* ReadX(const unsigned char* data, std::size_t size, Entity* parent, std::string* why = nullptr);

} // namespace lumo
