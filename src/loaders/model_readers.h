// Model readers: the table that LoadMesh and LoadAnimMesh choose a reader from by the end of the
// file name. A reader adds one row to ModelReaderTable() in model_readers.cpp.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace lumo {

class Entity;
class Mesh;

struct ModelReader {
    using Read = Mesh* (*)(const std::string& file, Entity* parent);

    // Matched exactly and case-sensitively against the end of the file name; an empty extension
    // matches every name and so belongs last (the B3D reader's row).
    const char* extension;
    // What LoadMesh calls for this extension; null: LoadMesh collapses what LoadAnimMesh reads.
    Read load_mesh;
    // What LoadAnimMesh calls; null: LoadAnimMesh goes on to the next matching row.
    Read load_anim_mesh;
};

// The rows in the order they are tried.
std::span<const ModelReader> ModelReaders();

// For tests: replaces the table while in scope and puts the previous one back.
class ScopedModelReaders {
  public:
    explicit ScopedModelReaders(std::vector<ModelReader> rows);
    ~ScopedModelReaders();
    ScopedModelReaders(const ScopedModelReaders&) = delete;
    ScopedModelReaders& operator=(const ScopedModelReaders&) = delete;

  private:
    std::vector<ModelReader> rows_;
    std::span<const ModelReader> saved_;
};

} // namespace lumo
