// Axis-aligned box helpers of the layer: boxes around points and triangles, and overlap tests of
// two boxes and of a box and a sphere. Boxes are given by their minimum and maximum corners.
#pragma once

namespace lumo {

int BoxFromPoints(float px1, float py1, float pz1, float px2, float py2, float pz2, float& bx1, float& by1,
                  float& bz1, float& bx2, float& by2, float& bz2);
// Seeded with +-1000000, so a triangle lying wholly beyond that keeps the seed on that side.
int BoxFromTri(float tx1, float ty1, float tz1, float tx2, float ty2, float tz2, float tx3, float ty3,
               float tz3, float& bx1, float& by1, float& bz1, float& bx2, float& by2, float& bz2);
// 1 when the boxes overlap or touch.
int BoxBoxIntersection(float ax1, float ay1, float az1, float ax2, float ay2, float az2, float bx1, float by1,
                       float bz1, float bx2, float by2, float bz2);
// 1 when the sphere reaches the box (touching counts).
int BoxSphereIntersection(float x1, float y1, float z1, float x2, float y2, float z2, float sx, float sy,
                          float sz, float sr);

} // namespace lumo
