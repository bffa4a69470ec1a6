// ParticleBatch: a mesh that draws every render-mode-3 sprite of one texture, blend and order as
// one array of GL point sprites, with an optional trail of earlier frames' points.
#pragma once

#include <vector>

#include "core/mesh.h"

namespace lumo {

class Texture;

// The one surface holds the points of the frames still on show: vert_coords in GL space (z
// negated) and vert_col in RGBA, oldest first. Batch settings live in the mesh's own fields: the
// texture in brush slot 0, blend and order as usual, the colour step in the brush colour (each
// channel + 2, so that 0 means "unset" nowhere), the per-frame movement in px, py, pz.
//
// Batches are entities under the root, freed like meshes; a freed batch leaves batch_list.
class ParticleBatch : public Mesh {
  public:
    inline static std::vector<ParticleBatch*> batch_list; // every live batch, in creation order

    int trail = 1; // frames a point stays; below 1 counts as 1

    ParticleBatch();

    // The first batch of batch_list with these three values, else a new one.
    static ParticleBatch* FindOrCreate(Texture* tex, int blend, int order);

    // The batch of sprite's texture (slot 0), blend and order. Colour 0-255, alpha as is.
    static void ParticleColor(Entity* sprite, float r, float g, float b, float a);
    static void ParticleVector(Entity* sprite, float x, float y, float z);
    static void ParticleTrail(Entity* sprite, int length);

    // The render traversal's step for a visible sprite of render mode 3: its point and colour
    // join the batch of its texture, blend and order.
    static void AddParticle(Entity* sprite);

    void FreeEntity() override;
    void Render() override;

  private:
    static ParticleBatch* BatchOf(Entity* sprite);
    // The trail's colour step and drift, then the oldest 1/trail of the points go.
    void Age();
};

} // namespace lumo
