// The fixed-function effects' shared steps.
#include "OGLFixedFunction.h"

#include <GL/gl.h>

#include "Scene.h"

namespace
{
    // Sets up and clears the GL state that fixed-function effects share: light 1, the vertex
    // arrays and the plain render modes. Channel addresses come from one helper, which adds the
    // channel's offset to the interleaved block if the mesh has one and otherwise takes the
    // channel's own pointer. RestoreState follows the draw and returns to fixed defaults, not to
    // saved values.
    const unsigned char *ChannelStart(const SMEKMesh &mesh, const CMEKData &data)
    {
        return mesh.pInterleavedData ? mesh.pInterleavedData + YOLTModelMEKDataOffset(data) : data.pData;
    }
}

void OGLFixedFunction::PlaceLight1(CScene &scene, const SMatrixData &data)
{
    YOLTVec4 vLight;
    // Takes a point light into the object's space, because the caller's world-view matrix applies
    // the world matrix again. With the object moved by (10, 0, 0), a light at (12, 0, 0) becomes
    // (2, 0, 0).
    const YOLTMat4 mWorldInverse = data.mWorld.inverse();
    if (scene.NumberOfLights() == 0)
        vLight = mWorldInverse * YOLTVec4(1.0f, 1.0f, 1.0f, 0.0f);
    else
    {
        const SLight sLight = scene.GetLight(0);
        if (sLight.eType == EMEKLightDirectional)
            vLight = YOLTVec4(-sLight.vDirection.x, -sLight.vDirection.y, -sLight.vDirection.z, 0.0f);
        else
            vLight = mWorldInverse * YOLTVec4(sLight.vPosition.x, sLight.vPosition.y, sLight.vPosition.z, 1.0f);
    }
    const GLfloat afLight[4] = {vLight.x, vLight.y, vLight.z, vLight.w};
    glLightfv(GL_LIGHT1, GL_POSITION, afLight);
}

void OGLFixedFunction::SetMeshArrays(const SMEKMesh &mesh, bool bTexCoords)
{
    // The arrays start at the mesh's first vertex for every batch: the renderer's draw call starts at the batch's
    // first vertex, so an unindexed batch is not offset twice.
    if (mesh.sPosition.nComponents == 0)
        return;
    // GL stores the address and not a copy, so the vertex memory must stay valid until the draw
    // call.
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(GLint(mesh.sPosition.nComponents), GL_FLOAT, GLsizei(mesh.sPosition.nByteStride),
                    ChannelStart(mesh, mesh.sPosition));
    if (mesh.sNormal.nComponents != 0)
    {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, GLsizei(mesh.sNormal.nByteStride), ChannelStart(mesh, mesh.sNormal));
    }
    if (bTexCoords && mesh.nUVWSets > 0 && mesh.psTexCoords && mesh.psTexCoords[0].nComponents != 0)
    {
        const CMEKData &uv = mesh.psTexCoords[0];
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(GLint(uv.nComponents), GL_FLOAT, GLsizei(uv.nByteStride), ChannelStart(mesh, uv));
    }
}

bool OGLFixedFunction::SetPlainModeState(ERenderMode eMode)
{
    switch (eMode)
    {
        case eRenderModeWireframeNoEffects:
            glColor3f(1.0f, 1.0f, 1.0f);
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            return true;
        case eRenderModeDepthComplexity:
            // Each layer adds 0.15 to the pixel, so three overlapping faces give 0.45 and seven
            // reach full white. The depth test is off so that hidden faces count too.
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            glDisable(GL_DEPTH_TEST);
            glColor4f(0.15f, 0.15f, 0.15f, 0.9f);
            return true;
        default: return false;
    }
}

void OGLFixedFunction::RestoreState()
{
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT1);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}
