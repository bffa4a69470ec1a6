// TMatrix: binding the grid, the forwarded operations and the layer's own inverse.
#include "layer/t_matrix.h"

#include "flat/accessors.h"
#include "flat/entry_points.h"
#include "flat/ids.h"
#include "layer/bound_field.h"
#include "layer/layer_state.h"

namespace lumo {

using namespace flat;

namespace {

// Ties a handle to an engine matrix and passes nearly every operation on to it, using the pointer
// from LiveInstance and, for matrix arguments, the one from Inst. Element and Inverse instead do
// their own arithmetic on the floats behind grid, so they depend on InitFields having bound it.
// Copy supplies the new matrix that Inverse then fills.
constexpr FieldRef<TMatrix, float> kFloats[] = {{&TMatrix::grid, MATRIX_grid}};

Matrix* Inst(const Ref<TMatrix>& m) { return TMatrix::GetInstance(m); }

} // namespace

TMap& TMatrix::Registry() { return Layer().matrix_map; }

void TMatrix::InitFields() {
    Matrix* m = instance;
    BindFields(*this, kFloats, [m](int id) { return MatrixFieldFloat(m, id); });
    TRegistered::InitFields();
}

void TMatrix::UnbindFields() { StandInFields(*this, kFloats); }

// The range check comes before the index is formed, so a bad row or column never reads outside the
// 16 floats. Element(3, 1) reads grid[13], the y translation.
float TMatrix::Element(int row, int col) const {
    if (!exists || !grid || row < 0 || row > 3 || col < 0 || col > 3) return 0.0f;
    return grid[row * 4 + col];
}

void TMatrix::LoadIdentity() { MatrixLoadIdentity_(LiveInstance()); }

Ref<TMatrix> TMatrix::Copy() { return CreateObject(MatrixCopy_(LiveInstance())); }

void TMatrix::Overwrite(const Ref<TMatrix>& mat) { MatrixOverwrite_(LiveInstance(), Inst(mat)); }

Ref<TMatrix> TMatrix::GetInverse(const Ref<TMatrix>& mat) {
    Matrix* out = Inst(mat);
    // Both matrices must exist before the engine call, which works on the two together. The result
    // is looked up from out, so the caller gets mat's registered handle and no new one.
    if (!LiveInstance() || !out) return nullptr;
    MatrixGetInverse_(instance, out);
    return GetObject(out);
}

void TMatrix::Multiply(const Ref<TMatrix>& mat) { MatrixMultiply_(LiveInstance(), Inst(mat)); }
void TMatrix::Multiply2(const Ref<TMatrix>& mat) { MatrixMultiply2_(LiveInstance(), Inst(mat)); }
void TMatrix::Translate(float x, float y, float z) { MatrixTranslate_(LiveInstance(), x, y, z); }
void TMatrix::SetTranslate(float x, float y, float z) { MatrixSetTranslate_(LiveInstance(), x, y, z); }
void TMatrix::Scale(float x, float y, float z) { MatrixScale_(LiveInstance(), x, y, z); }
void TMatrix::Rotate(float rx, float ry, float rz) { MatrixRotate_(LiveInstance(), rx, ry, rz); }
void TMatrix::RotatePitch(float ang) { MatrixRotatePitch_(LiveInstance(), ang); }
void TMatrix::RotateYaw(float ang) { MatrixRotateYaw_(LiveInstance(), ang); }
void TMatrix::RotateRoll(float ang) { MatrixRotateRoll_(LiveInstance(), ang); }

void TMatrix::FromQuaternion(float x, float y, float z, float w) {
    MatrixFromQuaternion_(LiveInstance(), x, y, z, w);
}

// The caller's three variables go over by address, so the engine can write the transformed vector
// back into them.
void TMatrix::TransformVec(float& rx, float& ry, float& rz, int addTranslation) {
    MatrixTransformVec_(LiveInstance(), &rx, &ry, &rz, addTranslation);
}

void TMatrix::Transpose() { MatrixTranspose_(LiveInstance()); }
void TMatrix::GetInverse2(const Ref<TMatrix>& mat) { MatrixGetInverse2_(LiveInstance(), Inst(mat)); }
float TMatrix::GetPitch() { return MatrixGetPitch_(LiveInstance()); }
float TMatrix::GetYaw() { return MatrixGetYaw_(LiveInstance()); }
float TMatrix::GetRoll() { return MatrixGetRoll_(LiveInstance()); }

void TMatrix::FromToRotation(float ix, float iy, float iz, float jx, float jy, float jz) {
    MatrixFromToRotation_(LiveInstance(), ix, iy, iz, jx, jy, jz);
}

void TMatrix::ToQuat(float& qx, float& qy, float& qz, float& qw) {
    MatrixToQuat_(LiveInstance(), &qx, &qy, &qz, &qw);
}

// Copy provides a separate buffer and handle; a null copy ends the work before grid is read. All
// 16 copied values are then overwritten: nine rotation entries, four in the last column and three
// of translation.
Ref<TMatrix> TMatrix::Inverse() {
    const Ref<TMatrix> inv = Copy();
    if (!inv) return nullptr;
    const float* g = grid;
    float* n = inv->grid;
    // Row i of the result is column i of the source, so n[1] takes g[4]. Reading g and writing n
    // keeps the transpose from overwriting values it still needs.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) n[i * 4 + j] = g[j * 4 + i];
    n[3] = n[7] = n[11] = 0.0f;
    n[15] = 1.0f;
    const float tx = g[12], ty = g[13], tz = g[14];
    // Each entry is minus the dot product of source row i and the translation. With rows (0,1,0),
    // (-1,0,0), (0,0,1) and translation (5,0,0), the result is (0,5,0).
    for (int i = 0; i < 3; ++i) n[12 + i] = -(g[i * 4] * tx + g[i * 4 + 1] * ty + g[i * 4 + 2] * tz);
    return inv;
}

} // namespace lumo
