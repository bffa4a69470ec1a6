// The GL-order 4x4 helpers, the general inverse and point projection, checked against GLU and GLM.
#include <gtest/gtest.h>

#include <GL/glu.h>
#include <algorithm>
#include <array>

#include "oracle.h"
#include <glm/gtc/matrix_transform.hpp>

namespace lumo::test {
namespace {

using Grid = std::array<float, 16>;

// The copy keeps GLM's column-major order, so the element in column c and row r is at c * 4 + r.
Grid Flat(const glm::mat4& m) {
    Grid g;
    std::copy_n(glm::value_ptr(m), 16, g.begin());
    return g;
}

// A camera set-up as the renderer makes it: a look-at modelview and a perspective projection.
struct Camera {
    Grid modelview = Flat(glm::lookAt(glm::vec3(3, 4, 10), glm::vec3(0, 1, 0), glm::vec3(0, 1, 0)));
    // The window of the frustum is 1 by 0.75, the same 4:3 shape as the 800 x 600 viewport. The
    // near plane is at 1 and the far plane at 50.
    Grid projection = Flat(glm::frustum(-0.5f, 0.5f, -0.375f, 0.375f, 1.0f, 50.0f));
    int viewport[4] = {10, 20, 800, 600};
};

// GLU takes its matrices in double, while the engine's helpers take float.
std::array<double, 16> Doubles(const Grid& g) {
    std::array<double, 16> d;
    std::copy(g.begin(), g.end(), d.begin());
    return d;
}

TEST(Invert, MatchesOracleIncludingRowSwaps) {
    Grid swapped = Flat(glm::mat4(1));
    // Columns 0 and 2 swapped and scaled: the first pivot must come from another row.
    swapped[0] = 0, swapped[2] = 2, swapped[8] = 3, swapped[10] = 0;
    struct Case {
        const char* name;
        Grid m;
    } cases[] = {
        {"modelview", Camera().modelview},
        {"perspective", Camera().projection},
        {"general", Flat(glm::mat4(2, 1, 0, 3, -1, 4, 1, 0, 0.5f, 0, 3, 1, 1, 2, -1, 5))},
        {"needs row swap", swapped},
    };
    for (const Case& c : cases) {
        Grid inv;
        ASSERT_TRUE(InvertMatrix(c.m.data(), inv.data())) << c.name;
        const glm::mat4 m = glm::make_mat4(c.m.data());
        EXPECT_TRUE(Near(glm::make_mat4(inv.data()), glm::inverse(m), 1e-4f)) << c.name;
        // Multiplying back checks the inverse without relying on GLM's own inverse.
        EXPECT_TRUE(Near(m * glm::make_mat4(inv.data()), glm::mat4(1), 1e-5f)) << c.name;

        // Inverting in place must give exactly the same floats as inverting into a separate array.
        Grid same = c.m;
        ASSERT_TRUE(InvertMatrix(same.data(), same.data())) << c.name;
        EXPECT_EQ(same, inv) << c.name;
    }
}

TEST(Invert, SingularLeavesDestinationAlone) {
    Grid zero_column = Camera().modelview;
    // Indices 4 to 7 are column 1. The next loop clears row 1 at a stride of four, and the last
    // makes column 2 a copy of column 0, a singular matrix that has no zero row or column to give
    // it away.
    for (int i = 0; i < 4; ++i) zero_column[4 + i] = 0;
    Grid zero_row = Camera().modelview;
    for (int i = 0; i < 4; ++i) zero_row[i * 4 + 1] = 0;
    Grid repeated = Camera().projection;
    for (int i = 0; i < 4; ++i) repeated[8 + i] = repeated[i];
    for (const Grid& m : {zero_column, zero_row, repeated}) {
        Grid dst;
        // The 7s show that a failed inversion returns false without having written a partial
        // result.
        dst.fill(7.0f);
        EXPECT_FALSE(InvertMatrix(m.data(), dst.data()));
        for (float v : dst) EXPECT_EQ(v, 7.0f);
    }
}

TEST(GlOrderHelpers, PointAndProductMatchOracle) {
    const Grid p = Camera().projection, q = Camera().modelview;
    const float in[4] = {1, -2, 3, 1};
    float out[4];
    TransformPoint4(out, q.data(), in);
    const glm::vec4 want = glm::make_mat4(q.data()) * glm::vec4(1, -2, 3, 1);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i], want[i], 1e-5f);

    Grid pq;
    MultMatrices4(pq.data(), p.data(), q.data());
    EXPECT_TRUE(Near(glm::make_mat4(pq.data()), glm::make_mat4(p.data()) * glm::make_mat4(q.data()), 1e-5f));
    Grid in_place = p;
    // The destination is also the left factor, so each entry must be read before it is replaced.
    MultMatrices4(in_place.data(), in_place.data(), q.data());
    EXPECT_EQ(in_place, pq);
}

TEST(Project, MatchesGluProject) {
    const Camera cam;
    const auto mv = Doubles(cam.modelview), pr = Doubles(cam.projection);
    for (const glm::vec3& p :
         {glm::vec3(0, 0, 0), glm::vec3(1, -2, 3), glm::vec3(-4, 2, -5), glm::vec3(2, 3, 8)}) {
        float wx, wy, wz;
        ASSERT_TRUE(ProjectPoint(p.x, p.y, p.z, cam.modelview.data(), cam.projection.data(), cam.viewport, wx,
                                 wy, wz));
        double gx, gy, gz;
        ASSERT_EQ(gluProject(p.x, p.y, p.z, mv.data(), pr.data(), cam.viewport, &gx, &gy, &gz), GL_TRUE);
        // Window x and y are in pixels and run into the hundreds, while depth lies between 0 and
        // 1, hence the tighter tolerance for wz.
        EXPECT_NEAR(wx, gx, 1e-3);
        EXPECT_NEAR(wy, gy, 1e-3);
        EXPECT_NEAR(wz, gz, 1e-5);

        float x, y, z;
        // The projected values go straight back in, so this also checks that the two functions
        // agree on viewport and depth range.
        ASSERT_TRUE(
            UnprojectPoint(wx, wy, wz, cam.modelview.data(), cam.projection.data(), cam.viewport, x, y, z));
        EXPECT_TRUE(Near(Vector(x, y, z), Vector(p.x, p.y, p.z), 2e-3f));
    }
}

TEST(Project, PointInTheEyePlaneFails) {
    const Camera cam;
    const Grid eye = Flat(glm::mat4(1));
    float wx = 5, wy = 6, wz = 7;
    // The modelview is the identity, so z = 0 lies in the eye plane, where the frustum gives clip
    // w = -z = 0 and there is nothing to divide by. The outputs keep 5, 6 and 7, unlike a failed
    // UnprojectPoint, which zeroes them.
    EXPECT_FALSE(ProjectPoint(1, 2, 0, eye.data(), cam.projection.data(), cam.viewport, wx, wy, wz));
    EXPECT_EQ(wx, 5);
    EXPECT_EQ(wy, 6);
    EXPECT_EQ(wz, 7);
}

TEST(Unproject, MatchesGluUnProject) {
    const Camera cam;
    const auto mv = Doubles(cam.modelview), pr = Doubles(cam.projection);
    // (410, 320) is the middle of the viewport, 10 + 400 and 20 + 300, taken at the near plane
    // with depth 0 and at the far plane with depth 1. The other two points lie at or beside
    // opposite corners.
    for (const glm::vec3& w : {glm::vec3(410, 320, 0), glm::vec3(410, 320, 1), glm::vec3(10, 20, 0.5f),
                               glm::vec3(809, 619, 0.9f)}) {
        float x, y, z;
        ASSERT_TRUE(UnprojectPoint(w.x, w.y, w.z, cam.modelview.data(), cam.projection.data(), cam.viewport,
                                   x, y, z));
        double gx, gy, gz;
        ASSERT_EQ(gluUnProject(w.x, w.y, w.z, mv.data(), pr.data(), cam.viewport, &gx, &gy, &gz), GL_TRUE);
        // Points out at the far plane carry the float error of the inverse, relative to their size.
        const float tol = 1e-4f * std::max(1.0f, glm::length(glm::vec3(gx, gy, gz)));
        EXPECT_TRUE(Near(Vector(x, y, z), Vector(gx, gy, gz), tol)) << w.x << " " << w.y << " " << w.z;
    }
}

// Every failure leaves zeros behind, never what the caller's variables happened to hold.
TEST(Unproject, FailuresGiveZeros) {
    const Camera cam;
    const Grid zero{};
    const Grid identity = Flat(glm::mat4(1));
    // Its inverse has the row (0, 0, 1, 1): a window depth of 0 comes back with w = 0.
    Grid w_zero = identity;
    // Clip w becomes w - z, so going back w is z + w. Depth 0 is -1 in normalised coordinates, and
    // -1 + 1 gives 0.
    w_zero[11] = -1;
    // A width and height of zero leave no window to scale by, so the call must fail before
    // dividing by them.
    const int no_viewport[4] = {0, 0, 0, 0};
    struct Case {
        const char* name;
        const Grid& modelview;
        const Grid& projection;
        const int* viewport;
    } cases[] = {
        {"singular product", zero, cam.projection, cam.viewport},
        {"w of zero", identity, w_zero, cam.viewport},
        {"no viewport captured", cam.modelview, cam.projection, no_viewport},
    };
    for (const Case& c : cases) {
        // The start values are non-zero, so zeros afterwards prove that the failing call wrote
        // them.
        float x = 123, y = 456, z = 789;
        EXPECT_FALSE(
            UnprojectPoint(400, 300, 0, c.modelview.data(), c.projection.data(), c.viewport, x, y, z))
            << c.name;
        EXPECT_EQ(x, 0) << c.name;
        EXPECT_EQ(y, 0) << c.name;
        EXPECT_EQ(z, 0) << c.name;
    }
}

} // namespace
} // namespace lumo::test
