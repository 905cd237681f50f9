// X2MUtils: matrices from COLLADA data, decomposition into transform samples, Euler
// angles, and the conversion from the document's up axis to the target coordinate system.
#pragma once

#include "YOLExportContent.h"
#include "YOLTMathClasses.h"
#include "YOLTMaths.h"
#include "YOLTString.h"

class CDAEObject;

namespace g_Axis
{
    extern const YOLTVec3 X;
    extern const YOLTVec3 Y;
    extern const YOLTVec3 Z;
} // namespace g_Axis

// One row of a name table.
struct SMatch
{
    const char *pszName;
    int nValue;
    const char *pszText;
};

// Euler composition order of ReorderMatrix: either keeps the matrix's rotation.
enum EOrder : int
{
    EORDER_XYZ = 0,
    EORDER_ZYX = 1
};

namespace X2MUtils
{
    // COLLADA stores matrices row by row for column vectors: the result is the transpose.
    // A null source gives the identity.
    YOLTMat4 GetYOLTMatrixFromDAEMatrix(const float *pfValues);
    // The 16 values from nStart of a float_array; false (out unchanged) when they are not all there.
    bool GetMatrixFromArray(unsigned int nStart, const CDAEObject *pFloatArray, YOLTMat4 &mOut);
    // Rotation about an axis that is not normalised, the angle in degrees.
    YOLTMat4 GetYOLTMatrixFromAngleAxis(const YOLTVec3 &vAxis, float fDegrees);
    // Angles (a0, a1, a2) of a quaternion of any non-zero length, for the rotation that turns a point by a2
    // about Y, then by a1 about Z, then by a0 about X (YOLTMat4::RotationX(a0) * RotationZ(a1) * RotationY(a2)).
    // Where a1 is a right angle, a0 is 0 and a2 takes the whole turn about Y. A zero or non-finite quaternion
    // gives (0, 0, 0).
    YOLTVec3 GetEuler(YOLTQUATERNIONf q);
    // Rebuilds a matrix as translation * Euler rotations * scale with the same rotation: EORDER_XYZ composes
    // GetEuler's angles, EORDER_ZYX the reverse composition (X first, then Z, then Y). A matrix that scales
    // before it rotates comes back unchanged; the stretch (scaling along turned axes) is dropped.
    void ReorderMatrix(YOLTMat4 &m, EOrder eOrder);
    // Splits the matrix into translation, unit rotation, scale and stretch, and keeps the matrix. A mirroring
    // matrix (negative determinant) gets negative scale factors.
    bool CopyTransform(SNodeTM *pTarget, const YOLTMATRIXf *pMatrix);
    // Whether the matrix shears: the images of its axes are not at right angles (a scale along axes that a
    // rotation before it turns), which translation, rotation and scale cannot give. Axes of length 0 shear
    // nothing; a matrix with a value that is not finite is not judged.
    bool HoldsShear(const YOLTMat4 &m);
    void SNodeTMToDefault(SNodeTM &sTM);

    // Conversion by the hub's system conversion code, in place.
    void ConvertSpace(YOLTVECTOR3f &vPos);
    void ConvertSpace(YOLTQUATERNIONf &qRot);
    void ConvertSpace(SScale &sScale);
    // The same with an explicit code, for callers that do not go through the hub.
    void ConvertSpace(YOLTVECTOR3f &vPos, int nCode);
    void ConvertSpace(YOLTQUATERNIONf &qRot, int nCode);
    void ConvertSpace(SScale &sScale, int nCode);

    // Whether lights and cameras are turned under the hub's code: where the model keeps the document's Z axis
    // (codes 0, 1, 2, 5 and 6), an object that shines or looks along the document's -Z must do so along the model's
    // -Y, a quarter turn about X. Codes 3 and 4 turn the document's Z into the model's Y, which does that already.
    bool TurnsLightsAndCameras();
    // Whether the hub's code turns an X-up document to Y up (codes 5 and 6).
    bool TurnsXUp();
    // Matrix = scaling, then rotation, then translation of the sample's parts.
    void RebuildMatrix(SNodeTM &sTM);
    // Matrix = scaling, then the conjugate of the rotation, then translation: for a DirectX model, whose rotations
    // are kept conjugated (ConvertSpace), the matrix that places the node.
    void PlacingMatrix(SNodeTM &sTM);
    // Rotation matrix of q, whatever the document's up axis (its rotations are converted with ConvertSpace).
    void MatrixRotationQuaternion(YOLTMATRIXf &mOut, const YOLTQUATERNIONf &q);

    int GetEnumValue(const char *pszText, const SMatch *psTable, int nRows);
    const char *GetEnumString(int nValue, const SMatch *psTable, int nRows);

    // 2 for ".cpp", 1 for ".h" (any case), else 0 (model file).
    int GetExportFormat(const CYOLTString &sOutput);
} // namespace X2MUtils
