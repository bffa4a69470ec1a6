// The full-screen quad that the shadow pass and the stencil masks fill their stencil area with, and
// the blending they switch on for it, kept in step with the mesh drawing's render-state cache.
#pragma once

namespace lumo {

// Projection and model-view both pushed; the model-view maps (0, 0)-(1, 1) onto the viewport, top
// left first. The projection is set to identity explicitly, so that the quad covers the viewport
// whatever the camera's range and zoom.
void BeginScreenQuad();
// Pops both matrices and leaves the model-view selected.
void EndScreenQuad();

// Front material of the quad: ambient and diffuse colours, black specular of alpha 0.5, shininess 0.
void ScreenQuadMaterial(const float ambient[4], const float diffuse[4]);

// Alpha blending on with (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), through the render-state cache, so
// that the next mesh that wants blending off or other factors sets them again.
void BlendForScreenQuad();

// Normal and colour arrays off through the cache, then the quad from a client array.
void DrawScreenQuad();

} // namespace lumo
