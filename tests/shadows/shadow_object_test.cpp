// Shadow objects without read-back: neighbour links, the triangles of a silhouette volume, static
// casters, the light's range, and what freeing casters and shadows leaves behind.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <vector>

#include "shadow_fixture.h"

namespace lumo::test {
namespace {

using ShadowObjectTest = ShadowTest;

using Point = std::array<float, 3>;

Point CornerOf(const ShadowTriangle& t, int c) { return {t.v[c * 3], t.v[c * 3 + 1], t.v[c * 3 + 2]}; }

// Builds so's volume for a light at (x, y, z) as the pass would.
void BuildVolume(ShadowObject* so, float x, float y, float z) {
    ShadowObject::light_x = x;
    ShadowObject::light_y = y;
    ShadowObject::light_z = z;
    ShadowObject::VolumeLength = 10;
    so->VCreated = false;
    so->UpdateCaster();
}

int VolumeTriangles(const ShadowObject* so) {
    int n = 0;
    for (const Surface* s : so->ShadowMesh->surf_list) n += s->no_tris;
    return n;
}

// Every directed edge of the volume's triangles, by corner positions, must be met by exactly one
// edge running the other way: the volume is closed.
bool VolumeClosed(const ShadowObject* so) {
    std::map<std::pair<Point, Point>, int> edges;
    for (const Surface* s : so->ShadowMesh->surf_list) {
        for (int t = 0; t < s->no_tris; ++t) {
            Point p[3];
            for (int c = 0; c < 3; ++c) {
                const int v = s->TriangleVertex(t, c);
                p[c] = {s->VertexX(v), s->VertexY(v), s->VertexZ(v)};
            }
            for (int c = 0; c < 3; ++c) ++edges[{p[c], p[(c + 1) % 3]}];
        }
    }
    for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        if (count != 1 || back == edges.end() || back->second != 1) return false;
    }
    return !edges.empty();
}

std::vector<float> VolumeCoords(const ShadowObject* so) { return so->ShadowVolume->vert_coords; }

TEST_F(ShadowObjectTest, EdgesFindTheTriangleAcrossThem) {
    struct Case {
        const char* name;
        Mesh* (*make)(Entity*);
        int triangles, open_edges;
    } cases[] = {
        {"cube", [](Entity* p) { return Mesh::CreateCube(p); }, 12, 0},
        {"quad", [](Entity* p) { return Mesh::CreateQuad(p); }, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShadowObject* so = ShadowObject::CreateShadow(c.make(nullptr), false);
        ASSERT_NE(so, nullptr);
        ASSERT_EQ(so->triangles.size(), static_cast<std::size_t>(c.triangles));
        EXPECT_EQ(so->cnt_tris, c.triangles - 1);
        int open = 0;
        for (std::size_t i = 0; i < so->triangles.size(); ++i) {
            const ShadowTriangle& t = so->triangles[i];
            for (int k = 0; k < 3; ++k) {
                if (t.edge_tri[k] == -1) {
                    ++open;
                    EXPECT_EQ(t.edge_ptr[k], nullptr);
                    continue;
                }
                const ShadowTriangle& n = so->triangles[t.edge_tri[k]];
                EXPECT_EQ(t.edge_ptr[k], &n);
                // The neighbour runs the same edge the other way and links back.
                int back = -1;
                for (int m = 0; m < 3; ++m)
                    if (n.edge_tri[m] == static_cast<int>(i)) back = m;
                ASSERT_NE(back, -1) << "triangle " << i << " edge " << k;
                EXPECT_EQ(CornerOf(t, k), CornerOf(n, (back + 1) % 3));
                EXPECT_EQ(CornerOf(t, (k + 1) % 3), CornerOf(n, back));
            }
        }
        EXPECT_EQ(open, c.open_edges);
    }
}

// The links as defined: every pair of triangles, the later one's open edges against the earlier
// one's in corner order, first match wins.
std::vector<std::array<int, 3>> PairwiseLinks(const std::vector<ShadowTriangle>& tris) {
    std::vector<std::array<int, 3>> links(tris.size(), {-1, -1, -1});
    for (std::size_t a = 0; a < tris.size(); ++a)
        for (std::size_t b = a + 1; b < tris.size(); ++b)
            for (int k = 0; k < 3; ++k) {
                if (links[b][k] != -1) continue;
                for (int m = 0; m < 3; ++m) {
                    if (links[a][m] != -1) continue;
                    if (CornerOf(tris[a], m) != CornerOf(tris[b], (k + 1) % 3) ||
                        CornerOf(tris[a], (m + 1) % 3) != CornerOf(tris[b], k))
                        continue;
                    links[a][m] = static_cast<int>(b);
                    links[b][k] = static_cast<int>(a);
                    break;
                }
            }
    return links;
}

// Triangles given by corner positions, one surface each group.
using Soup = std::vector<std::array<Point, 3>>;
Mesh* TriangleSoup(const std::vector<Soup>& surfaces) {
    Mesh* mesh = Mesh::CreateMesh(nullptr);
    for (const Soup& soup : surfaces) {
        Surface* s = mesh->CreateSurface();
        for (const auto& t : soup) {
            int v[3];
            for (int c = 0; c < 3; ++c) v[c] = s->AddVertex(t[c][0], t[c][1], t[c][2]);
            s->AddTriangle(v[0], v[1], v[2]);
        }
    }
    return mesh;
}

// The triangles of mesh's first surface, dealt alternately into two surfaces of a new mesh.
Mesh* DealIntoTwoSurfaces(Mesh* mesh) {
    const Surface* s = mesh->surf_list.front();
    std::vector<Soup> halves(2);
    for (int t = 0; t < s->no_tris; ++t) {
        std::array<Point, 3> tri;
        for (int c = 0; c < 3; ++c) {
            const int v = s->TriangleVertex(t, c);
            tri[c] = {s->VertexX(v), s->VertexY(v), s->VertexZ(v)};
        }
        halves[t % 2].push_back(tri);
    }
    return TriangleSoup(halves);
}

TEST_F(ShadowObjectTest, LinksMatchThePairwiseSearch) {
    const Point o{0, 0, 0}, up{0, 1, 0}, x{1, 0, 0}, z{0, 0, 1}, nx{-1, 0, 0}, nz{0, 0, -1};
    const Point minus_o{-0.0f, 0, -0.0f};
    struct Case {
        const char* name;
        Mesh* mesh;
    } cases[] = {
        {"cube", Mesh::CreateCube(nullptr)},
        {"sphere", Mesh::CreateSphere(16, nullptr)},
        {"sphere dealt into two surfaces", DealIntoTwoSurfaces(Mesh::CreateSphere(12, nullptr))},
        {"cylinder", Mesh::CreateCylinder(12, 1, nullptr)},
        // Four pages on one spine, both ways round: each spine edge keeps its first match.
        {"pages on a spine", TriangleSoup({{{o, up, x}, {up, o, z}, {o, up, nx}, {up, o, nz}, {up, o, x}}})},
        {"the same triangle twice and a sliver",
         TriangleSoup({{{o, x, up}, {o, x, up}, {x, o, up}, {o, o, x}, {x, o, o}}})},
        {"minus zero meets zero", TriangleSoup({{{o, up, x}, {up, minus_o, z}}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShadowObject* so = ShadowObject::CreateShadow(c.mesh, false);
        const auto want = PairwiseLinks(so->triangles);
        int linked = 0;
        for (std::size_t i = 0; i < want.size(); ++i) {
            for (int k = 0; k < 3; ++k) {
                ASSERT_EQ(so->triangles[i].edge_tri[k], want[i][k]) << "triangle " << i << " edge " << k;
                linked += want[i][k] != -1;
            }
        }
        EXPECT_GT(linked, 0);
    }
}

TEST_F(ShadowObjectTest, VolumeTrianglesFollowTheLitFaces) {
    // A cube of side 2 at (0, 1, 0): y from 0 to 2. The caps are made of the triangles turned away
    // from the light (the lit ones are culled), two per face; the side walls of two triangles per
    // edge between a lit and an unlit face.
    struct Case {
        const char* name;
        Point light;
        bool top_caps;
        int parallel;
        int triangles;
        bool closed;
    } cases[] = {
        {"top lit: 4 silhouette edges", {0, 4, 0}, true, 0, 4 * 2 + 10 + 10, true},
        {"bottom lit", {0, -4, 0}, true, 0, 4 * 2 + 10 + 10, true},
        {"top and +x lit: 6 edges", {4, 4, 0}, true, 0, 6 * 2 + 8 + 8, true},
        {"top, +x and -z lit: 6 edges", {4, 4, -4}, true, 0, 6 * 2 + 6 + 6, true},
        {"no top caps", {0, 4, 0}, false, 0, 4 * 2 + 10, false},
        {"parallel: no back cap", {0, 4, 0}, true, 1, 4 * 2 + 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Global::ClearWorld(1, 0, 0);
        Mesh* cube = Mesh::CreateCube(nullptr);
        cube->PositionEntity(0, 1, 0);
        ShadowObject* so = ShadowObject::CreateShadow(cube, false);
        ShadowObject::top_caps = c.top_caps;
        ShadowObject::parallel = c.parallel;
        BuildVolume(so, c.light[0], c.light[1], c.light[2]);
        EXPECT_EQ(VolumeTriangles(so), c.triangles);
        EXPECT_EQ(VolumeClosed(so), c.closed);
        so->FreeShadow();
    }
}

TEST_F(ShadowObjectTest, VolumeRunsFromTheCasterAwayFromTheLight) {
    // A cube turned and moved: the volume starts on the cube's corners in world space, and every
    // other vertex is a corner pushed away from the light to 1 + VolumeLength times its distance.
    Mesh* cube = Mesh::CreateCube(nullptr);
    cube->PositionEntity(3, 1, -2);
    cube->RotateEntity(0, 30, 0);
    std::vector<Point> corners;
    for (int i = 0; i < 8; ++i) {
        Entity::TFormPoint(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, cube, nullptr);
        corners.push_back({Entity::TFormedX(), Entity::TFormedY(), Entity::TFormedZ()});
    }
    auto is_corner = [&corners](Point p) {
        for (const Point& c : corners)
            if (std::fabs(c[0] - p[0]) < 1e-4f && std::fabs(c[1] - p[1]) < 1e-4f &&
                std::fabs(c[2] - p[2]) < 1e-4f)
                return true;
        return false;
    };
    ShadowObject* so = ShadowObject::CreateShadow(cube, false);
    const Point light{3, 6, -2};
    BuildVolume(so, light[0], light[1], light[2]);
    const Surface* s = so->ShadowVolume;
    ASSERT_GT(s->no_verts, 0);
    int on_caster = 0, extruded = 0;
    for (int v = 0; v < s->no_verts; ++v) {
        const Point p{s->VertexX(v), s->VertexY(v), s->VertexZ(v)};
        if (is_corner(p)) {
            ++on_caster;
            continue;
        }
        Point back;
        for (int i = 0; i < 3; ++i) back[i] = light[i] + (p[i] - light[i]) / (1 + ShadowObject::VolumeLength);
        EXPECT_TRUE(is_corner(back)) << "vertex " << v << " at " << p[0] << ", " << p[1] << ", " << p[2];
        EXPECT_LT(p[1], 0.0f) << "extruded downwards";
        ++extruded;
    }
    EXPECT_EQ(on_caster, extruded);
}

TEST_F(ShadowObjectTest, LargeVolumesSpillIntoMoreSurfaces) {
    // A sphere of 100 segments has 39,600 triangles; lit from far away about half of them give a
    // front and a back cap, 6 vertices each: more than one surface of 16-bit indices can hold.
    Mesh* sphere = Mesh::CreateSphere(100, nullptr);
    ShadowObject* so = ShadowObject::CreateShadow(sphere, false);
    BuildVolume(so, 0, 1e6f, 0);
    ASSERT_GE(so->ShadowMesh->surf_list.size(), 2u);
    int capped = 0;
    for (const ShadowTriangle& t : so->triangles) capped += t.culled ? 0 : 1;
    EXPECT_GT(capped * 6, ShadowObject::max_volume_verts);
    int triangles = 0;
    for (const Surface* s : so->ShadowMesh->surf_list) {
        EXPECT_LE(s->no_verts, ShadowObject::max_volume_verts);
        for (uint16_t i : s->tris) ASSERT_LT(i, s->no_verts);
        triangles += s->no_tris;
    }
    EXPECT_GE(triangles, capped * 2);

    // Built again without caps it fits in one surface, and the others are emptied.
    ShadowObject::top_caps = false;
    ShadowObject::parallel = 1;
    BuildVolume(so, 0, 1e6f, 0);
    EXPECT_GT(so->ShadowVolume->no_tris, 0);
    for (std::size_t i = 1; i < so->ShadowMesh->surf_list.size(); ++i)
        EXPECT_EQ(so->ShadowMesh->surf_list[i]->no_verts, 0);
}

TEST_F(ShadowObjectTest, SpilledVolumeKeepsEveryTrianglesPartWhole) {
    // A near light, so that every corner is pushed out by its own distance: the volume over several
    // surfaces has the walls and caps of every lit triangle, and each surface uses every vertex it
    // holds, so that no triangle's part is split between two surfaces or left unwritten.
    Mesh* sphere = Mesh::CreateSphere(100, nullptr);
    ShadowObject* so = ShadowObject::CreateShadow(sphere, false);
    BuildVolume(so, 0.5f, 3, -0.25f);
    ASSERT_GE(so->ShadowMesh->surf_list.size(), 2u);
    int expected = 0;
    for (const ShadowTriangle& t : so->triangles) {
        if (t.culled) continue;
        expected += 2;
        for (const ShadowTriangle* n : t.edge_ptr) expected += !n || n->culled ? 2 : 0;
    }
    EXPECT_EQ(VolumeTriangles(so), expected);
    for (const Surface* s : so->ShadowMesh->surf_list) {
        std::vector<bool> used(std::size_t(s->no_verts), false);
        for (uint16_t i : s->tris) {
            ASSERT_LT(i, s->no_verts);
            used[i] = true;
        }
        EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);
    }
}

TEST_F(ShadowObjectTest, AnimatedCasterCastsItsAnimatedPose) {
    // The animation surface holds the cube moved 5 along x; the volume follows it only while the
    // mesh is animated.
    for (int anim : {0, 1}) {
        SCOPED_TRACE(anim ? "animated" : "still");
        Global::ClearWorld(1, 0, 0);
        Mesh* cube = Mesh::CreateCube(nullptr);
        Surface* pose = cube->surf_list.front()->Copy();
        for (int v = 0; v < pose->no_verts; ++v)
            pose->VertexCoords(v, pose->VertexX(v) + 5, pose->VertexY(v), pose->VertexZ(v));
        cube->anim_surf_list.push_back(pose);
        cube->anim = anim;
        ShadowObject* so = ShadowObject::CreateShadow(cube, false);
        BuildVolume(so, 5 * anim, 4, 0);
        const Surface* s = so->ShadowVolume;
        ASSERT_GT(s->no_tris, 0);
        float min_x = 1e9f;
        for (int v = 0; v < s->no_verts; ++v) min_x = std::min(min_x, s->VertexX(v));
        EXPECT_FLOAT_EQ(min_x, anim ? 4.0f - 10 : -1.0f - 10) << "the far cap of the side away from x";
        so->FreeShadow();
    }
}

TEST_F(ShadowObjectTest, StaticCasterKeepsItsFirstVolume) {
    for (bool is_static : {true, false}) {
        SCOPED_TRACE(is_static ? "static" : "moving");
        Global::ClearWorld(1, 0, 0);
        TopCamera();
        PointLight(0, 4, 0);
        Mesh* cube = Mesh::CreateCube(nullptr);
        cube->PositionEntity(0, 1, 0);
        ShadowObject* so = ShadowObject::CreateShadow(cube, is_static);
        Global::RenderWorld();
        EXPECT_TRUE(so->VCreated);
        const std::vector<float> first = VolumeCoords(so);
        ASSERT_FALSE(first.empty());
        cube->MoveEntity(1, 0, 0);
        Global::RenderWorld();
        EXPECT_EQ(VolumeCoords(so) == first, is_static);
        so->FreeShadow();
    }
}

TEST_F(ShadowObjectTest, CastersAreSkippedOutOfRangeAndAtTheLight) {
    // The cube's origin is 3 from the light unless the light sits on it.
    struct Case {
        const char* name;
        Point light;
        float range;
        bool rendered;
    } cases[] = {
        {"in range", {0, 4, 0}, 4, true},
        {"out of range", {0, 4, 0}, 2, false},
        {"light at the caster's origin", {0, 1, 0}, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Global::ClearWorld(1, 0, 0);
        TopCamera();
        PointLight(c.light[0], c.light[1], c.light[2], c.range);
        Mesh* cube = Mesh::CreateCube(nullptr);
        cube->PositionEntity(0, 1, 0);
        ShadowObject* so = ShadowObject::CreateShadow(cube, false);
        ShadowObject::VolumeLength = 1000;
        Global::RenderWorld();
        EXPECT_EQ(so->Render, c.rendered);
        EXPECT_EQ(so->VCreated, c.rendered);
        EXPECT_TRUE(std::isfinite(ShadowObject::VolumeLength));
        so->FreeShadow();
    }
}

TEST_F(ShadowObjectTest, LightsThatCastNoShadowOrAreHiddenBuildNothing) {
    TopCamera();
    Light* no_cast = Light::CreateLight(-2, nullptr);
    no_cast->PositionEntity(0, 4, 0);
    Light* hidden = PointLight(0, 4, 0);
    hidden->HideEntity();
    ShadowObject* so = ShadowObject::CreateShadow(FlatCube(0, 1, 0), false);
    Global::RenderWorld();
    EXPECT_FALSE(so->VCreated);
    hidden->ShowEntity();
    Global::RenderWorld();
    EXPECT_TRUE(so->VCreated);
}

TEST_F(ShadowObjectTest, FreeingTheLastShadowSwitchesThePassOff) {
    ASSERT_EQ(ShadowObject::CreateShadow(nullptr, false), nullptr);
    EXPECT_EQ(Global::Shadows_enabled, 0);
    Mesh* a = Mesh::CreateCube(nullptr);
    Mesh* b = Mesh::CreateCube(nullptr);
    ShadowObject* sa = ShadowObject::CreateShadow(a, false);
    EXPECT_EQ(Global::Shadows_enabled, 1);
    EXPECT_EQ(ShadowObject::midStencilVal, 5); // 8 stencil bits
    ShadowObject* sb = ShadowObject::CreateShadow(b, false);
    const std::size_t entities = Entity::entity_list.size();
    sa->FreeShadow();
    EXPECT_EQ(Global::Shadows_enabled, 1);
    EXPECT_EQ(Entity::entity_list.size(), entities - 1); // its volume mesh went with it
    sb->FreeShadow();
    EXPECT_EQ(Global::Shadows_enabled, 0);
    EXPECT_TRUE(ShadowObject::shadow_list.empty());
}

TEST_F(ShadowObjectTest, RemovedShadowIsKeptButNotDrawn) {
    TopCamera();
    PointLight(0, 4, 0);
    Mesh* cube = FlatCube(0, 1, 0);
    ShadowObject* so = ShadowObject::CreateShadow(cube, false);
    ShadowObject::RemoveShadowfromMesh(cube);
    EXPECT_TRUE(ShadowObject::shadow_list.empty());
    EXPECT_EQ(so->Parent, cube);
    Global::RenderWorld();
    EXPECT_FALSE(so->VCreated);
    // Its caster freed while it is out of the list, it still lets go of it.
    cube->FreeEntity();
    EXPECT_EQ(so->Parent, nullptr);
    so->FreeShadow();
}

TEST_F(ShadowObjectTest, FreedCasterLeavesItsShadow) {
    struct Case {
        const char* name;
        void (*free_caster)(Mesh* caster);
    } cases[] = {
        {"FreeEntity", [](Mesh* caster) { caster->FreeEntity(); }},
        {"FreeEntity of its parent", [](Mesh* caster) { caster->GetParent()->FreeEntity(); }},
        {"ClearWorld", [](Mesh*) { Global::ClearWorld(1, 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Global::ClearWorld(1, 0, 0);
        Mesh* holder = Mesh::CreateMesh(nullptr);
        Mesh* caster = Mesh::CreateCube(holder);
        caster->PositionEntity(0, 1, 0);
        ShadowObject* so = ShadowObject::CreateShadow(caster, false);
        c.free_caster(caster);
        EXPECT_EQ(so->Parent, nullptr);
        EXPECT_EQ(Global::Shadows_enabled, 1);
        // The pass runs over the detached shadow without touching the freed caster.
        TopCamera();
        PointLight(0, 4, 0);
        Global::RenderWorld();
        EXPECT_FALSE(so->Render);
        so->UpdateCaster();
        EXPECT_EQ(so->ShadowVolume->no_tris, 0);
        so->FreeShadow();
        EXPECT_EQ(Global::Shadows_enabled, 0);
    }
}

} // namespace
} // namespace lumo::test
