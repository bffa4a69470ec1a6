// The 3DS reader: the triangle objects of a 3D Studio file become the surfaces of one static mesh,
// and the faces a material names move to a surface of their own painted with that material.
#pragma once

#include <cstddef>
#include <string>

namespace lumo {

class Entity;
class Mesh;

// Null, with nothing created, when the file cannot be opened, does not start with the main chunk
// or the main chunk's length is not the file's size.
Mesh* Load3DS(const std::string& file, Entity* parent);
// The same from the bytes of a whole file already in memory; why, when given, receives the first
// reason the file was refused or cut short.
Mesh* Read3DS(const unsigned char* data, std::size_t size, Entity* parent, std::string* why = nullptr);

} // namespace lumo
