// The fixed-function default effect.
#include "OGLEffectDefault.h"
#include <GL/gl.h>
#include "OGLFixedFunction.h"
#include "OutputController.h"
#include "Scene.h"

// Draws an object with the fixed-function pipeline, without any shader. InitNode saves both
// matrices and sets light, material and polygon mode, InitBoneBatch supplies the mesh arrays, and
// Disable undoes the state and pops the matrices. Each InitNode therefore needs one matching
// Disable, or the matrix stacks keep growing.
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

    OGLFixedFunction::PlaceLight1(m_Scene, *pData);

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
    // The two plain modes skip the lambda, so light 1 and lighting are not enabled here for them.
    switch (eMode)
    {
        case eRenderModeDefault:
        case eRenderModeNoEffects: light(); break;
        case eRenderModeWireframe:
            light();
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            break;
        case eRenderModeWireframeNoEffects:
        case eRenderModeDepthComplexity: OGLFixedFunction::SetPlainModeState(eMode); break;
    }
}

void COGLEffectDefault::InitBoneBatch(const SMatrixData *pData, unsigned)
{
    OGLFixedFunction::SetMeshArrays(m_Scene.GetObjectMesh(pData->nObject), false);
}

void COGLEffectDefault::Disable()
{
    OGLFixedFunction::RestoreState();
    // Each stack is popped under its own matrix mode, and model-view comes last so that it is left
    // as the current mode.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
