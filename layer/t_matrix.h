// TMatrix: the handle of an engine Matrix, registered in matrix_map: its 16 floats bound as grid
// (row-major, translation in row 3) and the matrix operations forwarded to the engine. Inverse is
// worked out here. On a null or retired matrix every operation does nothing (Copy, Inverse and
// GetInverse then give null).
#pragma once

#include "layer/orvex.h"
#include "layer/t_registered.h"

namespace lumo {

class Matrix;

class TMatrix : public TRegistered<TMatrix, Matrix> {
  public:
    float* grid = nullptr;

    static TMap& Registry();
    void InitFields() override;
    void UnbindFields() override;

    // Entry (row, col), 0 outside rows and columns 0..3 or on a retired handle.
    float Element(int row, int col) const;

    void LoadIdentity();
    // A new engine matrix with this one's values (the application's to keep).
    Ref<TMatrix> Copy();
    void Overwrite(const Ref<TMatrix>& mat);
    // The rigid inverse written into mat; mat's handle.
    Ref<TMatrix> GetInverse(const Ref<TMatrix>& mat);
    // this = mat x this.
    void Multiply(const Ref<TMatrix>& mat);
    // this = this x mat.
    void Multiply2(const Ref<TMatrix>& mat);
    void Translate(float x, float y, float z);
    void SetTranslate(float x, float y, float z);
    void Scale(float x, float y, float z);
    void Rotate(float rx, float ry, float rz);
    void RotatePitch(float ang);
    void RotateYaw(float ang);
    void RotateRoll(float ang);
    void FromQuaternion(float x, float y, float z, float w);
    void TransformVec(float& rx, float& ry, float& rz, int addTranslation = 0);
    void Transpose();
    // The general inverse of the 3x3 part written into mat.
    void GetInverse2(const Ref<TMatrix>& mat);
    float GetPitch();
    float GetYaw();
    float GetRoll();
    void FromToRotation(float ix, float iy, float iz, float jx, float jy, float jz);
    void ToQuat(float& qx, float& qy, float& qz, float& qw);

    // A new matrix holding the rigid inverse: the 3x3 part transposed and the translation taken back
    // through it. Any scale is not undone (as the engine's GetInverse).
    Ref<TMatrix> Inverse();

  private:
    [[no_unique_address]] HandleLog<"TMatrix"> handle_log_;
};

} // namespace lumo
