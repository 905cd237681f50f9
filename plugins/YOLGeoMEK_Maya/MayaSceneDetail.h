// Pieces the Maya scene walk's files share: selection states, the triangle walk of meshes and skins, and
// the camera and light correction.
#pragma once

#include <maya/MDagPath.h>
#include <maya/MIntArray.h>
#include <maya/MItMeshPolygon.h>
#include <maya/MObject.h>
#include <maya/MPointArray.h>
#include <maya/MString.h>

#include "YOLExportConsole.h"
#include "YOLExportContent.h"

namespace mayascene
{
    // Selection states of nodes: not exported; exported; not exported itself but walked through, for a
    // selected DAG descendant.
    const int kNotExported = 0;
    const int kExported = 1;
    const int kWalkedThrough = 2;

    // The name under which a mesh node is found for its skin: the path of the transform holding the
    // shape, "|" and the shape's name.
    MString MeshPathName(const MObject &sTransform, const MObject &sMesh);

    // Calls f(polygon iterator, the polygon's points, the triangle's points, its mesh vertices) for
    // every triangle of the mesh whose corners can be read, in object space. Returns the number of
    // polygons whose triangulation is bad, for the caller to report once for the mesh.
    template<typename F>
    int WalkTriangles(const MDagPath &sMesh, F f)
    {
        int nBad = 0;
        for (MItMeshPolygon it(sMesh); !it.isDone(); it.next())
        {
            if (!it.hasValidTriangulation())
                ++nBad;
            int nTriangles = 0;
            it.numTriangles(nTriangles);
            MPointArray aPolygon;
            it.getPoints(aPolygon, MSpace::kObject);
            for (int n = 0; n < nTriangles; ++n)
            {
                MPointArray aPoints;
                MIntArray aVertices;
                if (it.getTriangle(n, aPoints, aVertices, MSpace::kObject) && aPoints.length() == 3 &&
                    aVertices.length() == 3)
                    f(it, aPolygon, aPoints, aVertices);
            }
        }
        return nBad;
    }

    // Cameras and lights look down another axis than Maya's: turned by the model's quarter turn
    // (YOLTModelCameraLightTurn) before their own rotation, seen in the mirror of z in DirectX coordinates as the
    // node's rotation is. The rotation turned by the fix first, normalised, and the matrix rebuilt.
    void CameraLightCorrection(SNodeTM &sTM, const YOLTQUATERNIONf &qFix);

    // The rotation of a local matrix's 3x3 part (rows for row vectors) whose rows hold the scale afScale:
    // the rows with their scale divided out. False, with the nearest rotation of those rows, when they hold
    // no rotation (a shear, or a scale the matrix does not have).
    bool RotationOfScaledRows(const double m[3][3], const double afScale[3], YOLTQUATERNIONf &q);

    // A node below a camera or light, whose node carries the correction (qFix) its scene transform does not: the
    // node's transform turned so that it keeps its scene place under the corrected one. sParent is the
    // camera's or light's transform at the same time. False, with the node turned as under a uniform scale,
    // when the parent's scale is not uniform and no turn can keep the place.
    bool UndoParentCorrection(SNodeTM &sNode, const SNodeTM &sParent, const YOLTQUATERNIONf &qFix);
} // namespace mayascene
