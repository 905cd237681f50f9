// The model file's coordinate conventions, written once for every writer and for the viewer: the coordinate
// systems of the option cS, the conjugated rotations of a DirectX file, the front of a face and the corner order
// that keeps it, the quarter turn of cameras and lights, and the up the viewer sees a camera with.
#pragma once

#include <cstdint>

#include "YOLTMaths.h"

// The coordinate systems of the option cS (the export options' text keeps the number).
const int32_t kYOLTCoordSystemMax = 0;     // 3ds Max: right-handed, z up, front -y
const int32_t kYOLTCoordSystemDirectX = 1; // left-handed, y up: the host's space seen in a mirror of z
const int32_t kYOLTCoordSystemOpenGL = 2;  // right-handed, y up

// Whether the system's space is a mirror of the host's right-handed one (DirectX): the viewer looks into it
// through a left-handed view, which mirrors it back.
bool YOLTModelSpaceMirrors(int32_t nCoordSystem);

// The rotation as the model file keeps it, from the one that places the node, and back (the step is its own
// inverse): a DirectX file keeps (x, y, z, w) as (-x, -y, -z, w); every other system keeps it as it is.
YOLTQUATERNIONf YOLTModelFileRotation(const YOLTQUATERNIONf &q, int32_t nCoordSystem);

// Whether the matrix mirrors what it places: its 3x3 part has a negative determinant.
bool YOLTModelMatrixMirrors(const YOLTMATRIXf &m);

// The one rule for which way a face shows its front, for the writers and the viewer alike. The model file keeps a
// face's corners turning about its normals, by the right hand, in the host's own numbers: a matrix that mirrors,
// wherever it stands between the host's data and the screen, turns them the other way, and so does a mirrored space
// (DirectX), which the viewer looks into through a left-handed view. Two mirrors cancel.
//
// Whether the front of a face whose vertices mPlacing places (a node's world matrix, or the blend of a skinned
// vertex's bones at the frame) is the face the viewer sees turn clockwise.
bool YOLTModelFrontIsClockwise(const YOLTMATRIXf &mPlacing, int32_t nCoordSystem);
// The same for a triangle whose three corners the three matrices place (a skinned triangle's corners may have
// different blends): the rule applied to their sum.
bool YOLTModelTriangleFrontIsClockwise(const YOLTMATRIXf amPlacing[3], int32_t nCoordSystem);

// The source corner of each of a triangle's three corners, in the order the model file keeps them: where the rule
// above turns a face, for the matrix mBaked that the writer has put into the vertices (the object's offset in its
// node, or its whole world matrix for a mesh written in world space; none for the identity), the first two trade
// places (1, 0, 2), so that the face turns about its normals as in the host; elsewhere 0, 1, 2. The array is
// static.
const int32_t *YOLTModelCornerOrder(int32_t nCoordSystem);
const int32_t *YOLTModelCornerOrder(int32_t nCoordSystem, const YOLTMATRIXf &mBaked);
// The same for a triangle whose three corners hold matrices of their own (the corners of a skin, each placed by
// the blend of its joints where the writer poses it): the rule for the three together, as
// YOLTModelTriangleFrontIsClockwise takes them.
const int32_t *YOLTModelTriangleCornerOrder(int32_t nCoordSystem, const YOLTMATRIXf amBaked[3]);

// The model's cameras look down their -y axis with -z up, and its lights shine down -y; a host's camera looks
// down -z with y up. A camera or light node therefore turns by a quarter about x before its own rotation: the
// unit quaternion of that turn, and (bMirrored) the same turn seen in a mirror of z.
YOLTQUATERNIONf YOLTModelCameraLightTurn(bool bMirrored);
// The quarter turn as a matrix for row vectors (p * M): y goes to z, z to -y.
YOLTMATRIXf YOLTModelCameraLightTurnMatrix();

// The up of a camera as the viewer looks through it, from the up the model file's camera node gives
// (CYOLTModelMEK::GetCamera): a DirectX file's is negated. The step is its own inverse.
YOLTVECTOR3f YOLTModelCameraUp(const YOLTVECTOR3f &vUp, int32_t nCoordSystem);
