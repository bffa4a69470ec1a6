// Small collision scenes for the tests: shapes as triangle collections, and a move resolved the
// way the world update does it (test every destination, respond, repeat).
#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/collision.h"
#include "core/mesh_collider.h"
#include "core/mesh_info.h"
#include "math/transform.h"
#include "math/vector.h"
#include "physics/collision_info.h"
#include "physics/hit_test.h"
#include "support/expect_vector.h"

namespace lumo::test {

// Appends a triangle whose front faces along (b - a) x (c - a).
inline void AddTriangle(MeshInfo& info, const Vector& a, const Vector& b, const Vector& c, int surface = 1) {
    const int first = int(info.vertices.size());
    for (const Vector& v : {a, b, c}) AddInfoVertex(info, v.x, v.y, v.z);
    const int tri = int(info.triangles.size());
    AddInfoTriangle(info, tri, first, first + 1, first + 2, surface);
}

// The quad a, b, c, d (in order around it) as two triangles facing along (b - a) x (c - a).
inline void AddQuad(MeshInfo& info, const Vector& a, const Vector& b, const Vector& c, const Vector& d) {
    AddTriangle(info, a, b, c);
    AddTriangle(info, a, c, d);
}

// The cube from -h to h on every axis, faces pointing out.
inline std::unique_ptr<MeshCollider> CubeTree(float h) {
    MeshInfo info;
    const auto corner = [h](int k) { return Vector(k & 1 ? h : -h, k & 2 ? h : -h, k & 4 ? h : -h); };
    static constexpr int faces[6][4] = {{0, 2, 3, 1}, {1, 3, 7, 5}, {5, 7, 6, 4},
                                        {4, 6, 2, 0}, {2, 6, 7, 3}, {0, 1, 5, 4}};
    for (const auto& f : faces) AddQuad(info, corner(f[0]), corner(f[1]), corner(f[2]), corner(f[3]));
    return std::make_unique<MeshCollider>(info);
}

// A large one-sided wall through point p facing along n, as a tree.
inline std::unique_ptr<MeshCollider> WallTree(const Vector& p, const Vector& n, float half = 50) {
    const Vector un = n.Normalized();
    const Vector helper = std::abs(un.y) < 0.9f ? Vector(0, 1, 0) : Vector(1, 0, 0);
    const Vector u = helper.Cross(un).Normalized();
    const Vector v = un.Cross(u);
    MeshInfo info;
    // u x v = n, so this winding faces along n.
    AddQuad(info, p - u * half - v * half, p + u * half - v * half, p + u * half + v * half,
            p - u * half + v * half);
    return std::make_unique<MeshCollider>(info);
}

struct Destination {
    int method = 2;
    Transform t;
    const MeshCollider* tree = nullptr;
    float radius = 1;
    float box[6] = {-1, -1, -1, 1, 1, 1};
};

struct MoveResult {
    bool moved = false; // a response step ran
    Vector final;
    std::vector<Vector> contacts, normals;
    std::vector<float> times;
};

// One mover's move through the destinations, as the world update resolves it.
inline MoveResult Move(const Vector& from, const Vector& to, const Vector& radii, int response,
                       const std::vector<Destination>& dests) {
    MoveResult result;
    CollisionInfo* info = CreateCollisionInfo(to, from, radii);
    for (;;) {
        Collision c;
        bool hit = false;
        for (const Destination& d : dests) {
            if (d.method != 2)
                SetCollisionDestination(*info, d.radius, d.box[0], d.box[1], d.box[2], d.box[3], d.box[4],
                                        d.box[5]);
            if (Collide(*info, c, d.t, d.tree, d.method)) hit = true;
        }
        if (!hit) break;
        result.contacts.emplace_back(hit_x, hit_y, hit_z);
        result.normals.emplace_back(hit_nx, hit_ny, hit_nz);
        result.times.push_back(hit_time);
        if (!CollisionResponse(*info, c, response)) break;
    }
    result.moved = CollisionFinalPosition(*info) == 1;
    result.final = result.moved ? Vector(final_x, final_y, final_z) : from;
    FreeCollisionInfo(info);
    return result;
}

} // namespace lumo::test
