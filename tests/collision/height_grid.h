// A closed height grid as a triangle collection, and the earliest crossing of a segment with it
// worked out in double precision, for tests of rays through shared edges and corners.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "core/mesh_info.h"
#include "math/vector.h"

namespace lumo::test {

struct Vec3d {
    double x, y, z;
};
inline Vec3d Sub(const Vec3d& a, const Vec3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3d Cross(const Vec3d& a, const Vec3d& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Dot(const Vec3d& a, const Vec3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3d D(const Vector& v) { return {v.x, v.y, v.z}; }

// cells x cells squares of side step from (x0, z0), facing up, at the heights height(x, z); the
// diagonals alternate so that corners join four or eight triangles.
template <class Height> MeshInfo Grid(int cells, float step, float x0, float z0, Height height) {
    MeshInfo info;
    for (int i = 0; i <= cells; ++i)
        for (int j = 0; j <= cells; ++j) {
            const float x = x0 + i * step, z = z0 + j * step;
            AddInfoVertex(info, x, height(x, z), z);
        }
    const int row = cells + 1;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            const int a = i * row + j, b = a + 1, c = a + row + 1, d = a + row;
            const int tri = int(info.triangles.size());
            if ((i + j) % 2) {
                AddInfoTriangle(info, tri, a, b, c, 1);
                AddInfoTriangle(info, tri + 1, a, c, d, 1);
            } else {
                AddInfoTriangle(info, tri, a, b, d, 1);
                AddInfoTriangle(info, tri + 1, b, c, d, 1);
            }
        }
    return info;
}

// A grid centred on the origin whose heights roll so that no two neighbours share a plane.
inline MeshInfo HeightGrid(int cells, float step) {
    const float half = cells * step / 2;
    return Grid(cells, step, -half, -half, [](float x, float z) {
        return 0.4f * std::sin(1.3f * x + 0.2f) * std::cos(0.9f * z) + 0.07f * z;
    });
}

// The earliest front-face crossing of a segment o + t d, 0 <= t <= 1, in double precision, edges
// and corners included; 2 when there is none. Triangles are filed by the unit squares of x and z
// their bounds cover, so that a ray looks only at those near it.
class Oracle {
  public:
    explicit Oracle(const MeshInfo& info) : info_(info) {
        for (size_t i = 0; i < info.triangles.size(); ++i) {
            const MeshInfo::Triangle& tr = info.triangles[i];
            const Vector& a = info.vertices[tr.c0];
            const Vector& b = info.vertices[tr.c1];
            const Vector& c = info.vertices[tr.c2];
            for (int x = Cell(std::min({a.x, b.x, c.x})); x <= Cell(std::max({a.x, b.x, c.x})); ++x)
                for (int z = Cell(std::min({a.z, b.z, c.z})); z <= Cell(std::max({a.z, b.z, c.z})); ++z)
                    cells_[{x, z}].push_back(int(i));
        }
    }

    double Time(const Vec3d& o, const Vec3d& d) const {
        std::set<int> near;
        for (int x = Cell(std::min(o.x, o.x + d.x)); x <= Cell(std::max(o.x, o.x + d.x)); ++x)
            for (int z = Cell(std::min(o.z, o.z + d.z)); z <= Cell(std::max(o.z, o.z + d.z)); ++z) {
                const auto it = cells_.find({x, z});
                if (it != cells_.end()) near.insert(it->second.begin(), it->second.end());
            }
        double best = 2;
        for (const int i : near) best = std::min(best, TriangleTime(info_.triangles[size_t(i)], o, d));
        return best;
    }

  private:
    static int Cell(double v) { return int(std::floor(v)); }

    double TriangleTime(const MeshInfo::Triangle& tr, const Vec3d& o, const Vec3d& d) const {
        const Vec3d a = D(info_.vertices[tr.c0]), b = D(info_.vertices[tr.c1]), c = D(info_.vertices[tr.c2]);
        const Vec3d n = Cross(Sub(b, a), Sub(c, a));
        const double nd = Dot(n, d);
        if (!(nd < 0)) return 2;
        const double t = Dot(n, Sub(a, o)) / nd;
        if (t < 0 || t > 1) return 2;
        const Vec3d p = {o.x + d.x * t, o.y + d.y * t, o.z + d.z * t};
        // Inside when p is on the inner side of every edge, a little slack for the rounding here.
        const double tol = -1e-12 * Dot(n, n);
        const bool inside = Dot(Cross(Sub(b, a), Sub(p, a)), n) >= tol &&
                            Dot(Cross(Sub(c, b), Sub(p, b)), n) >= tol &&
                            Dot(Cross(Sub(a, c), Sub(p, c)), n) >= tol;
        return inside ? t : 2;
    }

    const MeshInfo& info_;
    std::map<std::pair<int, int>, std::vector<int>> cells_;
};

} // namespace lumo::test
