// The B3D reader: a tagged-chunk model file (textures, brushes, a node hierarchy of meshes and
// bones, vertices, triangles, bone weights and keyframes) read into the scene.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lumo {

class Entity;
class FileStream;
class Mesh;
class Surface;

// The file's first node when it is a mesh, else null (the entities made stay in the scene). Null
// when the file cannot be opened or nests its nodes deeper than the reader follows (then nothing
// is made).
Mesh* LoadB3D(const std::string& file, Entity* parent);

// Every entity the file put at the top of its hierarchy, the first node first: what a caller frees
// to take the whole load back out of the scene. Empty when nothing was made.
std::vector<Entity*> LoadB3DNodes(const std::string& file, Entity* parent);
// The same from the bytes of a whole file already in memory. why, when given, receives the first
// reason the file was refused or cut short ("" for a whole, readable file).
std::vector<Entity*> ReadB3D(const unsigned char* data, std::size_t size, Entity* parent,
                             std::string* why = nullptr);

// The next four bytes as characters; the position is restored. Fewer at the end of the file.
std::string PeekTag(FileStream* stream);
// Bytes up to a NUL (not included) or the end of the file.
std::string ReadCString(FileStream* stream);
// 1 for the ten chunk tags the reader knows (PHYS among them), else 0.
int KnownB3DTag(const std::string& tag);
// TEXS 1, BRUS 2, NODE 3, ANIM 4, MESH 5, VRTS 6, TRIS 7, BONE 8, KEYS 9; anything else 0.
int B3DTagId(const std::string& tag);
// Keeps only vertices vmin .. vmax and renumbers the triangles from 0; vmin and vmax keep the
// file's numbering. Triangles that use a vertex outside that range are dropped.
void TrimSurface(Surface* surface);

} // namespace lumo
