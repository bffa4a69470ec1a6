// TQuaternion: quaternion maths worked out in the layer (QuatToMat, QuatToEuler, Slerp), and the
// quaternion and matrix-blend functions the engine offers, forwarded.
#pragma once

#include "layer/orvex.h"
#include "layer/ref.h"

namespace lumo {

class TMatrix;

class TQuaternion {
  public:
    float w = 0, x = 0, y = 0, z = 0;

    // Writes the rotation into mat's 3x3 part and sets grid[3][3] to 1, keeping the translation,
    // then snaps entries within 0.0001 of 0 to 0. Not normalised first. A null or retired mat is
    // left alone.
    static int QuatToMat(float w, float x, float y, float z, const Ref<TMatrix>& mat);
    static int QuatToEuler(float w, float x, float y, float z, float& pitch, float& yaw, float& roll);
    // C between A (t = 0) and B (t = 1) along the shorter arc; 1 when A and B are (nearly) equal
    // and C is A.
    static int Slerp(float Ax, float Ay, float Az, float Aw, float Bx, float By, float Bz, float Bw,
                     float& Cx, float& Cy, float& Cz, float& Cw, float t);

  private:
    [[no_unique_address]] HandleLog<"TQuaternion"> handle_log_;
};

// The forwarders sit in a namespace of their own: the engine's functions of these names, on
// engine values, are in lumo itself.
namespace maths {

void Quaternion_FromAngleAxis(float angle, float ax, float ay, float az, float& rx, float& ry, float& rz,
                              float& rw);
void Quaternion_MultiplyQuat(float x1, float y1, float z1, float w1, float x2, float y2, float z2, float w2,
                             float& rx, float& ry, float& rz, float& rw);
void InterpolateMatrix(const Ref<TMatrix>& m, const Ref<TMatrix>& a, float alpha);

} // namespace maths

} // namespace lumo
