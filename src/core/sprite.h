// Sprite: a mesh of one textured quad that turns to face the camera, and its placement for each
// camera render (the turned draw matrix, the quad appended to a batch surface).
#pragma once

#include <string>

#include "core/mesh.h"

namespace lumo {

class Camera;
class Sprite;
class Surface;

// The quad spans -1 to 1 on x and y (z 0), vertices 0 to 3 at the bottom left, top left, top right
// and bottom right, UV (0, 0) at the top left. Copies share the quad surface (reference counted, so
// it is freed with its last user).
class Sprite : public Mesh {
  public:
    float angle = 0; // roll about the view axis, degrees
    float scale_x = 1, scale_y = 1;
    float handle_x = 0, handle_y = 0; // the quad point placed at the sprite's position
    int view_mode = 1;   // 1 face the camera, 2 free, 3 camera yaw and pitch, 4 upright (camera yaw)
    int render_mode = 1; // 1 drawn alone, 2 batched quad, 3 particle point

    Sprite() = default;

    static Sprite* CreateSprite(Entity* parent = nullptr);
    // Blended additively unless flags ask for alpha (2) or masking (4).
    static Sprite* LoadSprite(const std::string& file, int flags = 1, Entity* parent = nullptr);

    // These store only; they act at the next render.
    void RotateSprite(float ang) { angle = ang; }
    void ScaleSprite(float x, float y) {
        scale_x = x;
        scale_y = y;
    }
    void HandleSprite(float x, float y) {
        handle_x = x;
        handle_y = y;
    }
    void SpriteViewMode(int mode) { view_mode = mode; }
    void SpriteRenderMode(int mode) { render_mode = mode; }

    // The cell (cell_x, cell_y, cell_w, cell_h) of a tex_w x tex_h image, in pixels, becomes the quad's
    // UVs in UV set uv_set. A zero texture size is ignored.
    void SpriteTexCoords(int cell_x, int cell_y, int cell_w, int cell_h, int tex_w, int tex_h,
                         int uv_set = 0);
    void SpriteVertexColor(int vertex, float r, float g, float b);

    Entity* CopyEntity(Entity* parent) override;
    void FreeEntity() override;
};

// Placement for one camera render. UpdateSprite turns the sprite's world matrix by its view mode
// and builds mat_sp from it; AddTransformedSpriteToSurface appends the quad placed with mat_sp to a
// batch surface, with the sprite's UVs and colours.
void UpdateSprite(const Camera& cam, Sprite& sprite);
// The render traversal's step for a sprite that passed culling, by render mode: placed and drawn
// alone (1), added to a sprite batch (2), handed to the particle batches (3). False keeps it off the
// render list.
bool PlaceSprite(Sprite& sprite, Camera& cam);
void AddTransformedSpriteToSurface(const Sprite& sprite, Surface& surf);
// The same quad; without unread_arrays the surface gets no normals and no UV set 1 (a batch that
// no shader and no second UV set reads: its normal array is off, full bright).
void AppendSpriteQuad(const Sprite& sprite, Surface& surf, bool unread_arrays);

} // namespace lumo
