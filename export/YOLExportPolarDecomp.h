// Polar decomposition of affine matrices into translation, rotation and stretch
// (Shoemake, "Polar Matrix Decomposition", Graphics Gems IV).
#pragma once

#include "YOLExportContent.h"
#include "YOLTMaths.h"

// A quaternion or a homogeneous 4-vector.
struct Quat
{
    float x, y, z, w;
};

// Row i, column j; the matrix acts on column vectors.
typedef float HMatrix[4][4];

// A = T F R U K Ut: translation, determinant sign, rotation, stretch rotation and factors.
struct AffineParts
{
    Quat t;  // translation; w is 0
    Quat q;  // essential rotation
    Quat u;  // stretch rotation
    Quat k;  // stretch factors; w is 1
    float f; // sign of the determinant, 1 or -1
};

// Decomposes a matrix as stored by the maths functions (row vectors, translation in
// elements 12 to 14). The rotations are in the convention of YOLTMatrixRotationQuaternionF,
// so that M = Scale(f k) x Rotation(q) x Translation(t) whenever the stretch needs no
// rotation of its own. A matrix with a non-finite element gives the identity parts and false.
bool decomp_affine(const YOLTMATRIXf &mMatrix, AffineParts *pParts);

// The published operations, on matrices for column vectors.
// M = Q S with Q orthogonal and S symmetric; returns det(M). The iteration is capped.
float polar_decomp(HMatrix M, HMatrix Q, HMatrix S);
// S = U K Ut for symmetric S; returns K's diagonal with w = 1.
Quat spect_decomp(HMatrix S, HMatrix U);
// The rotation p that makes q p the simplest equivalent stretch rotation; permutes k to match.
Quat snuggle(Quat q, Quat *k);
// Column-vector form of the whole decomposition.
void decomp_affine(HMatrix A, AffineParts *pParts);

// Fills a transform sample from a matrix: translation, unit rotation, scale factors with
// the determinant's sign folded in (a mirror stays a mirror), the stretch rotation as axis
// and angle, and the matrix itself. False, with the defaults, for a non-finite matrix.
bool YOLExportNodeTMFromMatrix(SNodeTM &sTM, const YOLTMATRIXf &mMatrix);
