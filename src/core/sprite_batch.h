// SpriteBatch: the per-render surface that collects the quads of every batched sprite sharing one
// texture, blend and order, and the mesh that draws it. Batches live for one camera render; the
// storage of their arrays is kept for the next one.
#pragma once

#include <vector>

namespace lumo {

class Camera;
class Mesh;
class Surface;
class Texture;

class SpriteBatch {
  public:
    Surface* surf = nullptr; // owned
    Mesh* mesh = nullptr;    // owned; made after the scene walk
    Texture* tex = nullptr;  // slot 0 of the sprites' brush; may be null (drawn untextured)
    int blend = 0;
    int order = 0;
    // Whether the quads must carry the normals and UV set 1 that nothing else in the batch draw
    // reads: a shader material may read them, a texture on UV set 1 reads the second set.
    bool unread_arrays = true;

    inline static std::vector<SpriteBatch*> batch_list; // in creation order

    // 16-bit triangle indices: a batch surface takes at most this many vertices, then a second
    // batch with the same key starts.
    static constexpr int max_verts = 65536;

    SpriteBatch() = default;
    SpriteBatch(const SpriteBatch&) = delete;
    SpriteBatch& operator=(const SpriteBatch&) = delete;

    // The surface of the batch for these three values with room for one more quad; a new batch
    // when there is none.
    static Surface* GetSpriteBatch(Texture* tex, int blend, int order);
    // The same, as the batch record.
    static SpriteBatch* FindSpriteBatch(Texture* tex, int blend, int order);
    // A mesh outside every entity list that draws surf with the batch's texture, blend and order.
    Mesh* CreateBatchMesh();
    // Frees every batch (mesh, surface, record) and empties the list.
    static void ClearBatches();

    // After the scene walk: the mesh of every batch goes on the camera's render list.
    static void ListBatches(Camera* cam);
};

} // namespace lumo
