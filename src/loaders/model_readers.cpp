// Model readers: the extension table, LoadMesh and LoadAnimMesh over it, and LoadAnimSeq (which
// takes a sequence from a B3D file).
#include "loaders/model_readers.h"

#include "core/animation.h"
#include "core/entity.h"
#include "core/mesh.h"
#include "loaders/b3d.h"
#include "loaders/md2.h"
#include "loaders/text_x.h"
#include "loaders/three_ds.h"

namespace lumo {

namespace {

// One row per reader; an unknown extension is read as B3D. .x files load as static meshes only
// (LoadAnimMesh reads them as B3D), MD2 files as animated meshes that LoadMesh collapses.
const ModelReader engine_readers[] = {
    {".3ds", &Load3DS, &Load3DS},
    {".x", &LoadX, nullptr},
    {".md2", nullptr, &LoadMD2},
    {"", nullptr, &LoadB3D},
};

std::span<const ModelReader> table = engine_readers;

bool EndsWith(const std::string& s, const char* ext) {
    const std::string e(ext);
    return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

// LoadMesh takes the first row that matches; LoadAnimMesh the first that matches and reads
// animated meshes.
const ModelReader* RowFor(const std::string& file, bool animated) {
    for (const ModelReader& row : table)
        if (EndsWith(file, row.extension) && (!animated || row.load_anim_mesh)) return &row;
    return nullptr;
}

} // namespace

std::span<const ModelReader> ModelReaders() { return table; }

ScopedModelReaders::ScopedModelReaders(std::vector<ModelReader> rows)
    : rows_(std::move(rows)), saved_(table) {
    table = rows_;
}

ScopedModelReaders::~ScopedModelReaders() { table = saved_; }

Mesh* Mesh::LoadMesh(const std::string& file, Entity* parent) {
    const ModelReader* row = RowFor(file, false);
    if (!row) return nullptr;
    if (row->load_mesh) return row->load_mesh(file, parent);

    Mesh* loaded = LoadAnimMesh(file, nullptr);
    if (!loaded) return nullptr;
    // A vertex-animated mesh (MD2) counts none of the surfaces it draws, so the collapse would copy
    // nothing: count them, so that the first frame (the vertices each surface counts) is copied.
    if (loaded->no_surfs < 0) loaded->no_surfs = static_cast<int>(loaded->surf_list.size());
    Mesh* mesh = loaded->CollapseAnimMesh(CreateMesh(parent));
    loaded->FreeEntity();
    return mesh;
}

Mesh* Mesh::LoadAnimMesh(const std::string& file, Entity* parent) {
    const ModelReader* row = RowFor(file, true);
    return row ? row->load_anim_mesh(file, parent) : nullptr;
}

int Animation::LoadAnimSeq(Entity* ent, const std::string& file) {
    if (!ent) return 0;
    const std::vector<Entity*> made = LoadB3DNodes(file, nullptr);
    const Mesh* first = made.empty() ? nullptr : dynamic_cast<const Mesh*>(made.front());
    const int n = AppendAnimSeq(ent, first);
    for (Entity* e : made) e->FreeEntity();
    return n;
}

int Entity::LoadAnimSeq(const std::string& file) { return Animation::LoadAnimSeq(this, file); }

} // namespace lumo
