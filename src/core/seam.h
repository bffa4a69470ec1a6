// Seam: the few calls that core and physics make into the layers above them, registered once by
// the engine's start-up (StartEngine in src/world, run by Graphics3D and the world loops).
//
// Inside a layer, and from a layer to the ones below it, code calls directly. Only what a lower
// layer must reach in a higher one goes through here:
//   - required: the world's clean-up of a freed entity (actions, constraints, rigid bodies, picks,
//     emitters). Using the seam before it is registered fails a required check (core/check.h).
//   - optional: the effects subsystems. RegisterEffects (src/effects/effects.cpp) fills what is built;
//     a null entry means that subsystem is not part of the engine yet, and the caller then skips it
//     (each entry says what that skip means).
// Terrain kinds need no entry: they derive from TerrainKind (core/terrain_kind.h), whose virtuals the
// render traversal, collisions and picks call.
//
// Adding an effects entry: declare it below with a comment on what null means, fill it in
// RegisterEffects, and call it as Seam().entry. Tests that replace an entry use ScopedSeam.
#pragma once

namespace lumo {

class Camera;
class Entity;
class Matrix;
class Shader;
class Sprite;
class Surface;

struct SeamEntries {
    // ---- Required (the world layer) ----
    // Everything above core that must let go of a freed entity; run by Entity::FreeEntity before the
    // entity leaves its lists.
    void (*entity_freed)(Entity* ent) = nullptr;

    // ---- Optional (the effects layer); null: not built ----
    // Particles: a visible sprite of render mode 3 goes to the particle batch of its texture, blend
    // and order (null: such sprites are not drawn).
    void (*add_particle)(Sprite* sprite) = nullptr;
    // Shader materials around one surface of Mesh::Render (null: shader materials draw as plain
    // surfaces). mat is the mesh's draw matrix.
    void (*shader_on)(Shader* shader, const Matrix& mat, Surface* surf) = nullptr;
    void (*shader_off)(Shader* shader) = nullptr;
    // The stencil shadow pass for one camera, run while Global::Shadows_enabled is 1 after the
    // camera rendered (RenderWorld, CameraToTex). Null: no shadows are drawn.
    void (*shadow_pass)(Camera* cam) = nullptr;
};

// The registered entries; a required check that the start-up has registered them.
const SeamEntries& Seam();
bool SeamRegistered();
// The start-up's registration: the first call wins, later ones are ignored.
void RegisterSeam(const SeamEntries& entries);

// For tests: replaces the entries while in scope and puts the previous ones back.
class ScopedSeam {
  public:
    explicit ScopedSeam(const SeamEntries& entries);
    ~ScopedSeam();
    ScopedSeam(const ScopedSeam&) = delete;
    ScopedSeam& operator=(const ScopedSeam&) = delete;

  private:
    SeamEntries saved_;
    bool was_registered_;
};

} // namespace lumo
