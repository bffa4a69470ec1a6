// TVector: the layer's own 3D vector (no engine object behind it), with arithmetic, a tolerant
// ordering and the yaw and pitch of a direction.
#pragma once

#include "layer/orvex.h"
#include "layer/ref.h"

namespace lumo {

class TVector {
  public:
    static constexpr float EPSILON = 0.0001f;

    float x = 0, y = 0, z = 0;

    static Ref<TVector> Create(float x, float y, float z);

    Ref<TVector> Copy() const;
    Ref<TVector> Add(const Ref<TVector>& vec) const;
    Ref<TVector> Subtract(const Ref<TVector>& vec) const;
    Ref<TVector> Multiply(float val) const;
    Ref<TVector> Divide(float val) const;
    float Dot(const Ref<TVector>& vec) const;
    Ref<TVector> Cross(const Ref<TVector>& vec) const;
    // Scaled in place to length 1 (a zero vector gives non-finite components).
    int Normalize();
    float Length() const;
    float SquaredLength() const;
    float SetLength(float val);
    // 1, -1 or 0 ordering by x, then y, then z; components within EPSILON count as equal.
    int Compare(const Ref<TVector>& with) const;

    // Degrees: +z is yaw 0, -x yaw 90.
    static float VectorYaw(float vx, float vy, float vz);
    // Degrees: up is -90, level 0, down +90 (near-zero results snap to 0).
    static float VectorPitch(float vx, float vy, float vz);

  private:
    [[no_unique_address]] HandleLog<"TVector"> handle_log_;
};

} // namespace lumo
