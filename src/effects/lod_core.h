// The level-of-detail core shared by terrains and geospheres: patch tests against a camera's
// frustum and a swept line, leaves gathered for a collision tree, and drawing one triangle buffer.
#pragma once

#include <vector>

#include "math/line.h"

namespace lumo {

class Camera;
class Entity;
class Matrix;
class MeshInfo;
class Shader;

// One drawn vertex: position x, y, z; normal x, y, z; texture u, v.
inline constexpr int lod_vertex_floats = 8;

// Squared distance between two points of three floats.
inline float Dist2(const float* a, const float* b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// Absolute value of the largest world scale factor; on ties the earlier of x, y, z wins.
float LargestWorldScale(const Entity& ent);

// Patches are spheres of radius r (world units) about a centre (x, y, z) in the entity's draw
// frame (the frame its buffer is drawn in), placed by mat.
//
// True when the sphere lies wholly behind one of the camera's frustum planes.
bool PatchOutsideFrustum(const Camera& cam, const Matrix& mat, float x, float y, float z, float r);
// True when the infinite line (world space) misses the sphere, or does not move at all.
bool LineMissesPatch(const Line& line, const Matrix& mat, float x, float y, float z, float r);

// Appends the triangle (a, b, c), corners in the draw frame, to a collision collection as local
// vertices (x, y, -z) and one triangle of surface 0 wound the other way round.
void AddLeafTriangle(MeshInfo& info, int tri, const float* a, const float* b, const float* c);

// Draws triangles from buffer (lod_vertex_floats per vertex) with ent's world matrix and brush and
// an optional shader material.
void DrawLodBuffer(Entity& ent, Shader* shader, const std::vector<float>& buffer, int triangles);

} // namespace lumo
