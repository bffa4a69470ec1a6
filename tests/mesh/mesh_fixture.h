// Shared set-up of the mesh tests: an empty world around every test, plus
// geometric measures computed independently of the code under test.
#pragma once

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>

#include "core/global.h"
#include "core/mesh.h"
#include "core/surface.h"

namespace lumo::test {

class MeshTest : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset() { Global::ClearWorld(1, 0, 0); }

    // Sum over all triangles of P0 . (P1 x P2) / 6 in engine coordinates and caller order:
    // positive for a closed surface whose triangles face outwards.
    static double SignedVolume(const Mesh& m) {
        double vol = 0;
        for (const Surface* s : m.surf_list) {
            for (int t = 0; t < s->CountTriangles(); ++t) {
                double p[3][3];
                for (int c = 0; c < 3; ++c) {
                    const int v = s->TriangleVertex(t, c);
                    p[c][0] = s->VertexX(v);
                    p[c][1] = s->VertexY(v);
                    p[c][2] = s->VertexZ(v);
                }
                const double cx = p[1][1] * p[2][2] - p[1][2] * p[2][1];
                const double cy = p[1][2] * p[2][0] - p[1][0] * p[2][2];
                const double cz = p[1][0] * p[2][1] - p[1][1] * p[2][0];
                vol += (p[0][0] * cx + p[0][1] * cy + p[0][2] * cz) / 6;
            }
        }
        return vol;
    }

    static int TotalVertices(const Mesh& m) {
        int n = 0;
        for (const Surface* s : m.surf_list) n += s->CountVertices();
        return n;
    }

    static int TotalTriangles(const Mesh& m) {
        int n = 0;
        for (const Surface* s : m.surf_list) n += s->CountTriangles();
        return n;
    }

    // A surface holding one triangle per entry of corners (three engine positions each).
    static Surface* AddTriangles(Mesh* m, std::initializer_list<std::array<float, 9>> corners) {
        Surface* s = m->CreateSurface();
        for (const auto& c : corners) {
            const int a = s->AddVertex(c[0], c[1], c[2]);
            const int b = s->AddVertex(c[3], c[4], c[5]);
            const int d = s->AddVertex(c[6], c[7], c[8]);
            s->AddTriangle(a, b, d);
        }
        return s;
    }
};

} // namespace lumo::test
