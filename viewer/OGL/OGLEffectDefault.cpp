// The fixed-function default effect.
#include "OGLEffectDefault.h"
#include <GL/gl.h>
#include "OutputController.h"
#include "Scene.h"

COGLEffectDefault::COGLEffectDefault(CScene &scene) : CEffect(scene, nullptr, COutputControllerNull::Instance(), -1)
{
}

void COGLEffectDefault::InitNode(const SMatrixData *pData, ERenderMode eMode)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixf(pData->mProjection.f);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMultMatrixf(pData->mWorldView.f);

    YOLTVec4 vLight;
    const YOLTMat4 mWorldInverse = pData->mWorld.inverse();
    if (m_Scene.NumberOfLights() == 0)
        vLight = mWorldInverse * YOLTVec4(1.0f, 1.0f, 1.0f, 0.0f);
    else
    {
        const SLight sLight = m_Scene.GetLight(0);
        if (sLight.eType == EMEKLightDirectional)
            vLight = YOLTVec4(-sLight.vDirection.x, -sLight.vDirection.y, -sLight.vDirection.z, 0.0f);
        else
            vLight = mWorldInverse * YOLTVec4(sLight.vPosition.x, sLight.vPosition.y, sLight.vPosition.z, 1.0f);
    }
    const GLfloat afLight[4] = {vLight.x, vLight.y, vLight.z, vLight.w};
    glLightfv(GL_LIGHT1, GL_POSITION, afLight);

    const GLfloat afDiffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    glMaterialfv(GL_FRONT, GL_DIFFUSE, afDiffuse);

    const auto light = []
    {
        const GLfloat afAmbient[4] = {0.4f, 0.4f, 0.4f, 1.0f};
        const GLfloat afWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        const GLfloat afSpecular[4] = {0.5f, 0.5f, 0.5f, 1.0f};
        glLightfv(GL_LIGHT1, GL_AMBIENT, afAmbient);
        glLightfv(GL_LIGHT1, GL_DIFFUSE, afWhite);
        glLightfv(GL_LIGHT1, GL_SPECULAR, afSpecular);
        glEnable(GL_LIGHT1);
        glEnable(GL_LIGHTING);
    };
    switch (eMode)
    {
        case eRenderModeDefault:
        case eRenderModeNoEffects: light(); break;
        case eRenderModeWireframe:
            light();
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            break;
        case eRenderModeWireframeNoEffects:
            glColor3f(1.0f, 1.0f, 1.0f);
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            break;
        case eRenderModeDepthComplexity:
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            glDisable(GL_DEPTH_TEST);
            glColor4f(0.15f, 0.15f, 0.15f, 0.9f);
            break;
    }
}

namespace
{
    const unsigned char *ChannelStart(const SMEKMesh &sMesh, const CMEKData &sData)
    {
        return sMesh.pInterleavedData ? sMesh.pInterleavedData + YOLTModelMEKDataOffset(sData) : sData.pData;
    }
}

void COGLEffectDefault::InitBoneBatch(const SMatrixData *pData, unsigned)
{
    // The arrays start at the mesh's first vertex for every batch: the renderer's draw call starts at the batch's
    // first vertex, so an unindexed batch is not offset twice.
    const SMEKMesh sMesh = m_Scene.GetObjectMesh(pData->nObject);
    if (sMesh.sPosition.nComponents == 0)
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(GLint(sMesh.sPosition.nComponents), GL_FLOAT, GLsizei(sMesh.sPosition.nByteStride),
                    ChannelStart(sMesh, sMesh.sPosition));
    if (sMesh.sNormal.nComponents != 0)
    {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, GLsizei(sMesh.sNormal.nByteStride), ChannelStart(sMesh, sMesh.sNormal));
    }
}

void COGLEffectDefault::Disable()
{
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT1);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
