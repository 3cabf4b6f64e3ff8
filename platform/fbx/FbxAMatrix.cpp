/*
 * Implements the double-precision 4 x 4 matrix: a default that is the identity, the product in FBX
 * order, element-by-element equality, and an inverse by Gauss-Jordan elimination on a 4 x 8
 * working copy.
 */
#include "fbx/FbxAMatrix.h"

#include <cmath>

// Leaves no element of mData uninitialised, so the product and the inverse can start from a
// default-made result and overwrite it.
FbxAMatrix::FbxAMatrix() { SetIdentity(); }

void FbxAMatrix::SetIdentity()
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) mData[r][c] = r == c ? 1.0 : 0.0;
}

FbxAMatrix FbxAMatrix::operator*(const FbxAMatrix& other) const
{
    // The rows hold the basis, so applying `other` first is the row-major product other x this.
    FbxAMatrix result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double sum = 0.0;
            // Example: other scales by 2 (diagonal 2, 2, 2, 1) and this translates by (1, 2, 3) in
            // row 3. Rows 0 to 2 of the result are 2 x identity, and row 3 is (1, 2, 3, 1), so a
            // point is doubled and then moved.
            for (int k = 0; k < 4; ++k) sum += other.mData[r][k] * mData[k][c];
            result.mData[r][c] = sum;
        }
    return result;
}

// Compares exactly, with no tolerance, so results that differ only by rounding are unequal; a NaN
// element makes a matrix unequal even to itself.
bool FbxAMatrix::operator==(const FbxAMatrix& other) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (mData[r][c] != other.mData[r][c]) return false;
    return true;
}

FbxAMatrix FbxAMatrix::Inverse() const
{
    // Gauss-Jordan elimination with partial pivoting; a singular matrix gives the identity, as a
    // transform that cannot be undone has no better answer.
    double a[4][8];
    // Builds the augmented matrix [M | I]. The row operations below turn the left half into the
    // identity, which leaves the inverse in the right half.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = mData[r][c];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        // Picks the row with the largest magnitude in this column, so that the division below is
        // never by a needlessly small pivot.
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        // The largest candidate is exactly zero only when the whole column from this row down is
        // zero, that is, when the matrix is singular. A nearly singular matrix still goes through.
        if (a[pivot][col] == 0.0) return FbxAMatrix();
        if (pivot != col)
            for (int c = 0; c < 8; ++c) {
                const double t = a[col][c];
                a[col][c] = a[pivot][c];
                a[pivot][c] = t;
            }
        const double scale = 1.0 / a[col][col];
        for (int c = 0; c < 8; ++c) a[col][c] *= scale;
        for (int r = 0; r < 4; ++r) {
            // Rows already zero in this column need no elimination; the pivot row itself keeps its
            // 1.
            if (r == col || a[r][col] == 0.0) continue;
            const double factor = a[r][col];
            for (int c = 0; c < 8; ++c) a[r][c] -= factor * a[col][c];
        }
    }
    FbxAMatrix result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) result.mData[r][c] = a[r][c + 4];
    return result;
}
