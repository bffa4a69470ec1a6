// The MD2 reader: a vertex-animated model (header "IDP2", version 8) read into one mesh whose
// surface holds every keyframe one after the other, with one animation surface for the pose.
#pragma once

#include <cstddef>
#include <string>

namespace lumo {

class Entity;
class Mesh;

// Null, with nothing created, when the file cannot be opened, its header is wrong, or a count or
// table of the header does not fit the file. Skins are not loaded.
Mesh* LoadMD2(const std::string& file, Entity* parent);
// The same from the bytes of a whole file already in memory; why, when given, receives the reason
// a file is refused.
Mesh* ReadMD2(const unsigned char* data, std::size_t size, Entity* parent, std::string* why = nullptr);

} // namespace lumo
