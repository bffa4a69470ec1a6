// Picks of a closed height grid of 100,352 triangles seen from above, picked by its polygons: rays
// in the planes of its shared edges (x = 0 and z = 0 run through its middle) and along the boxes of
// its collision tree all hit it, where a search in double precision finds the grid.
#include <cmath>
#include <vector>

#include "../collision/height_grid.h"
#include "core/mesh_collider.h"
#include "core/surface.h"
#include "pick_fixture.h"

namespace lumo::test {
namespace {

constexpr int kCells = 224;
constexpr float kStep = 240.0f / kCells;

Mesh* GridMesh(const MeshInfo& info) {
    Mesh* mesh = Mesh::CreateMesh();
    Surface* s = mesh->CreateSurface();
    for (const Vector& v : info.vertices) s->AddVertex(v.x, v.y, v.z);
    for (const MeshInfo::Triangle& tr : info.triangles) s->AddTriangle(tr.c0, tr.c1, tr.c2);
    mesh->EntityPickMode(2);
    return mesh;
}

class SharedEdgePick : public PickTest {
  protected:
    void SetUp() override {
        PickTest::SetUp();
        info = HeightGrid(kCells, kStep);
        grid = GridMesh(info);
    }
    MeshInfo info;
    Mesh* grid = nullptr;

    // Where the grid lies under (x, z): the crossing of a vertical segment, by the oracle.
    double SurfaceY(const Oracle& oracle, double x, double z) const {
        const double t = oracle.Time({x, 10, z}, {0, -20, 0});
        return t <= 1 ? 10 - 20 * t : NAN;
    }
};

TEST_F(SharedEdgePick, CameraPicksAlongTheMiddleRowAndColumnAllHit) {
    Global::width = 640;
    Global::height = 480;
    // The camera takes its view from where it was made: under a pivot looking straight down.
    Pivot* eye = Pivot::CreatePivot();
    eye->PositionEntity(0, 40, 0);
    eye->RotateEntity(-90, 0, 0);
    Camera* cam = Camera::CreateCamera(eye);
    const Oracle oracle(info);

    std::vector<std::pair<float, float>> pixels;
    for (int y = 0; y < 480; ++y) pixels.emplace_back(320, float(y) + 0.5f);
    for (int x = 0; x < 640; ++x) pixels.emplace_back(float(x) + 0.5f, 240);
    for (int y = 0; y < 480; y += 16)
        for (int x = 0; x < 640; x += 16) pixels.emplace_back(float(x) + 0.5f, float(y) + 0.5f);
    int misses = 0;
    for (const auto& [x, y] : pixels) {
        if (Pick::CameraPick(cam, x, y) != grid) {
            ++misses;
            continue;
        }
        const Vector p = PickedPoint();
        EXPECT_NEAR(p.y, SurfaceY(oracle, p.x, p.z), 2e-4) << "pixel " << x << ", " << y;
    }
    EXPECT_EQ(misses, 0) << "of " << pixels.size() << " picks";
}

TEST_F(SharedEdgePick, LinePicksThroughEdgesAndNodeBoxesAllHitAtTheOraclesTime) {
    const Oracle oracle(info);
    // Every x and z where a box of the tree starts or ends, inside the rim.
    const MeshCollider tree(info);
    std::vector<float> xs, zs;
    for (const MeshColliderNode* leaf : tree.leaves)
        for (const float v : {leaf->box.a.x, leaf->box.b.x}) xs.push_back(v);
    for (const MeshColliderNode* leaf : tree.leaves)
        for (const float v : {leaf->box.a.z, leaf->box.b.z}) zs.push_back(v);
    for (std::vector<float>* list : {&xs, &zs}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
        std::erase_if(*list, [](float v) { return std::fabs(v) > 100; });
    }
    ASSERT_GT(xs.size(), 50u);
    struct Line3 {
        Vector from, move;
    };
    std::vector<Line3> lines;
    // Down each boundary plane and across the middle planes, straight and slanted.
    for (size_t i = 0; i < xs.size(); ++i) {
        const float x = xs[i], z = zs[(i * 7) % zs.size()];
        lines.push_back({Vector(x, 30, z), Vector(0, -60, 0)});
        lines.push_back({Vector(x, 30, z - 9), Vector(0, -60, 18)});
        lines.push_back({Vector(x, 30, 0), Vector(0, -60, 0)});
    }
    for (size_t i = 0; i < zs.size(); ++i) {
        const float z = zs[i], x = xs[(i * 5) % xs.size()];
        lines.push_back({Vector(x, 30, z), Vector(0, -60, 0)});
        lines.push_back({Vector(x - 12, 30, z), Vector(24, -60, 0)});
        lines.push_back({Vector(0, 30, z), Vector(0, -60, 0)});
    }
    int misses = 0;
    for (const Line3& l : lines) {
        const double want = oracle.Time(D(l.from), D(l.move));
        ASSERT_LE(want, 1);
        if (Pick::LinePick(l.from.x, l.from.y, l.from.z, l.move.x, l.move.y, l.move.z, 0) != grid) {
            ++misses;
            continue;
        }
        EXPECT_NEAR(Pick::PickedTime(), want, 1e-6) << "from " << l.from.x << ", " << l.from.z;
    }
    EXPECT_EQ(misses, 0) << "of " << lines.size() << " picks";
}

} // namespace
} // namespace lumo::test
