// Box helpers, per axis.
#include "layer/box_functions.h"

#include <algorithm>

namespace lumo {

// Works out axis-aligned boxes and overlap tests one axis at a time, giving results through
// reference parameters or as 1 and 0. The two builders write their corners minimum first, and the
// two tests rely on that order: they compare the corners as given and never sort them.
int BoxFromPoints(float px1, float py1, float pz1, float px2, float py2, float pz2, float& bx1, float& by1,
                  float& bz1, float& bx2, float& by2, float& bz2) {
    bx1 = std::min(px1, px2);
    by1 = std::min(py1, py2);
    bz1 = std::min(pz1, pz2);
    bx2 = std::max(px1, px2);
    by2 = std::max(py1, py2);
    bz2 = std::max(pz1, pz2);
    return 0;
}

int BoxFromTri(float tx1, float ty1, float tz1, float tx2, float ty2, float tz2, float tx3, float ty3,
               float tz3, float& bx1, float& by1, float& bz1, float& bx2, float& by2, float& bz2) {
    float lo[3] = {1000000, 1000000, 1000000};
    float hi[3] = {-1000000, -1000000, -1000000};
    const float verts[3][3] = {{tx1, ty1, tz1}, {tx2, ty2, tz2}, {tx3, ty3, tz3}};
    for (const auto& v : verts)
        for (int a = 0; a < 3; ++a) {
            // Two separate ifs, not an else, since one vertex may move both ends: the first of x =
            // 3, 5, 4 sets lo and hi to 3, the second raises hi to 5.
            if (v[a] < lo[a]) lo[a] = v[a];
            if (v[a] > hi[a]) hi[a] = v[a];
        }
    bx1 = lo[0];
    by1 = lo[1];
    bz1 = lo[2];
    bx2 = hi[0];
    by2 = hi[1];
    bz2 = hi[2];
    return 0;
}

int BoxBoxIntersection(float ax1, float ay1, float az1, float ax2, float ay2, float az2, float bx1, float by1,
                       float bz1, float bx2, float by2, float bz2) {
    const float a_lo[3] = {ax1, ay1, az1}, a_hi[3] = {ax2, ay2, az2};
    const float b_lo[3] = {bx1, by1, bz1}, b_hi[3] = {bx2, by2, bz2};
    // A gap on one axis is enough to keep the boxes apart.
    for (int i = 0; i < 3; ++i)
        if (a_hi[i] < b_lo[i] || a_lo[i] > b_hi[i]) return 0;
    return 1;
}

int BoxSphereIntersection(float x1, float y1, float z1, float x2, float y2, float z2, float sx, float sy,
                          float sz, float sr) {
    const float lo[3] = {x1, y1, z1}, hi[3] = {x2, y2, z2}, c[3] = {sx, sy, sz};
    float dmin = 0;
    for (int i = 0; i < 3; ++i) {
        if (c[i] < lo[i])
            dmin += (c[i] - lo[i]) * (c[i] - lo[i]);
        else if (c[i] > hi[i])
            dmin += (c[i] - hi[i]) * (c[i] - hi[i]);
    }
    // Squares are compared, so no root is needed. With a box from 0 to 1 on each axis and a sphere
    // of radius 2 at (3, 0.5, 0.5), only x adds: 2 * 2 = 4, and 4 <= 4 gives 1.
    return dmin <= sr * sr ? 1 : 0;
}

} // namespace lumo
