// An affine 4 x 4 transform in double precision, laid out as FBX code expects: element (r, c) in
// mData[r][c], the basis vectors in rows 0 to 2 and the translation in row 3. The product follows
// the FBX order: (A * B) applied to a point first applies B, then A.
#pragma once


class FbxAMatrix {
public:
    FbxAMatrix();   // identity

    double Get(int row, int column) const { return mData[row][column]; }
    void SetIdentity();
    FbxAMatrix Inverse() const;
    FbxAMatrix operator*(const FbxAMatrix& other) const;
    bool operator==(const FbxAMatrix& other) const;

    double mData[4][4];
};
