// The fixed-function effects' shared steps: GL light 1 placed from the scene's first light, and the client arrays
// pointed at a mesh's vertex data.
#pragma once

#include "RendererRecords.h"
#include "TovanTypes.h"
#include "YOLTModelMEK.h"

class CScene;

namespace OGLFixedFunction
{
    // Sets GL_POSITION of GL_LIGHT1 under the current model-view matrix: a directional first light gives its
    // negated direction (w 0), a point or spot light its position in the object's space (w 1); without lights the
    // world direction (1, 1, 1).
    void PlaceLight1(CScene &scene, const SMatrixData &data);

    // Enables and points the vertex array (nothing when the mesh has no positions), the normal array when the mesh
    // has normals and, with bTexCoords, the texture-coordinate array when its first UV set has components; all
    // from the mesh's first vertex.
    void SetMeshArrays(const SMEKMesh &mesh, bool bTexCoords);
    // The state of the render modes that ignore the material: white lines in mode 2, additive 0.15 grey without
    // depth test in mode 4. True for those two modes; nothing is set for the others.
    bool SetPlainModeState(ERenderMode eMode);

    // What the fixed-function effects change, put back: lighting, light 1 and blending off, depth test on, faces
    // filled, the three arrays off.
    void RestoreState();
}
