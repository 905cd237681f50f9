// The fixed-function no-effect-file effect and the steps both no-effect-file kinds share.
#include "OGLEffectNoEffectFile.h"

#include <GL/gl.h>

#include <stdexcept>

#include "OGLFixedFunction.h"
#include "OGLUtils.h"
#include "OutputController.h"
#include "Scene.h"
#include "Texture.h"
#include "YOLTGOBOEffect.h"
#include "YOLTTextureLoad.h"

// Draws a material that names no effect file through OpenGL's fixed-function pipeline, and
// supplies checks and messages to the shader kind too. Construction runs Load, which fetches the
// texture and then checks the meshes; either failure is reported and thrown. To draw, InitNode
// sets matrices, light and material state, InitBoneBatch points GL at the mesh arrays, and Disable
// clears that state afterwards, so they are called in that order. The namespace functions keep no
// state; the class remembers its texture and the last loaded name.
bool NoEffectFileMaterial::CorrectType(const CScene &scene, int nMaterial)
{
    return nMaterial >= 0 && unsigned(nMaterial) < scene.NumberOfMaterials() &&
           !scene.IsMaterialEffectFileEffect(unsigned(nMaterial));
}

FX::FXString NoEffectFileMaterial::TextureName(const CScene &scene, int nMaterial)
{
    return nMaterial >= 0 ? scene.GetMaterialTextureFileName(unsigned(nMaterial)) : FX::FXString();
}

FX::FXString NoEffectFileMaterial::TexturePath(const CScene &scene, int nMaterial)
{
    const FX::FXString sName = TextureName(scene, nMaterial);
    const FX::FXString sFolder = scene.GetMekDirectory();
    // An empty name must come back empty, not as the folder and a slash. With folder "/models",
    // "skin.png" becomes "/models/skin.png" and "/tex/skin.png" stays as it is; without a folder a
    // relative name stays relative.
    if (sName.empty() || FX::FXPath::isAbsolute(sName) || sFolder.empty())
        return sName;
    return sFolder + "/" + sName;
}

void NoEffectFileMaterial::OutputMessage(const CScene &scene, int nMaterial, COutputController &output, bool bPassed)
{
    // The quote opened here is closed by the passed or failed ending, so it lands after the
    // material name or, if there is one, after the texture name: "Material 'Skin' using texture
    // 'a.png' ... passed."
    FX::FXString sText = "Material '";
    if (nMaterial >= 0)
        sText += scene.GetMaterialName(unsigned(nMaterial));
    const FX::FXString sTexture = TextureName(scene, nMaterial);
    if (!sTexture.empty())
        sText += "' using texture '" + FX::FXPath::name(sTexture);
    sText += bPassed ? "' ... passed." : "' ... failed.";
    output.TaskListAddItem(sText, TaskListType::eMessage);
}

bool NoEffectFileMaterial::CheckMeshes(CScene &scene, int nMaterial, COutputController &output, bool bUVs)
{
    const FX::FXString sMaterial = nMaterial >= 0 ? scene.GetMaterialName(unsigned(nMaterial)) : "";
    // Stays true when no object uses the material, so an unused material passes. A missing channel
    // does not end the loops, so one run lists every gap.
    bool bResult = true;
    for (unsigned nObject = 0; nObject < scene.NumberOfObjects(); ++nObject)
    {
        if (scene.GetObjectMaterial(nObject) != nMaterial)
            continue;
        const SMEKMesh mesh = scene.GetObjectMesh(nObject);
        const bool bHasUVs = mesh.nUVWSets > 0 && mesh.psTexCoords && mesh.psTexCoords[0].nComponents != 0;
        const struct
        {
            bool bMissing;
            const char *pszWhat;
        } aChecks[] = {{mesh.sPosition.nComponents == 0, "Vertices"},
                       {mesh.sNormal.nComponents == 0, "Normals"},
                       {bUVs && !bHasUVs, "UVs"}};
        for (const auto &check : aChecks)
            if (check.bMissing)
            {
                output.TaskListAddItem("Mesh '" + scene.GetObjectName(nObject) + "' does not contain " + check.pszWhat +
                                           ", material '" + sMaterial + "' requires them.",
                                       TaskListType::eError);
                bResult = false;
            }
    }
    return bResult;
}

COGLEffectNoEffectFile::COGLEffectNoEffectFile(CScene &scene, CTextureManager *pTextureManager, int nMaterial,
                                               COutputController *pOutput)
    : CEffect(scene, pTextureManager, pOutput ? pOutput : COutputControllerNull::Instance(), nMaterial)
{
    // The base class is complete by now, and a null output has been replaced by the null
    // controller, so Load uses m_pOutput without a test. If Load throws, the object never comes to
    // exist.
    Load();
}

bool COGLEffectNoEffectFile::CorrectType()
{
    return NoEffectFileMaterial::CorrectType(m_Scene, m_nMaterial);
}

void COGLEffectNoEffectFile::OutputMessage(bool bPassed)
{
    NoEffectFileMaterial::OutputMessage(m_Scene, m_nMaterial, *m_pOutput, bPassed);
}

void COGLEffectNoEffectFile::Load()
{
    // The texture: the cached one unless its file changed.
    const FX::FXString sTexture = NoEffectFileMaterial::TextureName(m_Scene, m_nMaterial);
    // Cleared first, so a failed load leaves no pointer to the earlier texture.
    m_pTexture = nullptr;
    if (!sTexture.empty())
    {
        const FX::FXString sPath = NoEffectFileMaterial::TexturePath(m_Scene, m_nMaterial);
        try
        {
            // Thrown inside the try, so a missing manager is reported like a texture that fails to
            // load.
            if (!m_pTextureManager)
                throw std::runtime_error("No texture manager.");
            m_pTexture = m_pTextureManager->LoadTexture(sPath, 0, 0, 0);
        }
        catch (const std::exception &e)
        {
            m_pOutput->TaskListAddItem(e.what(), sPath, kTextureTaskDocType, -1, TaskListType::eError);
            OutputMessage(false);
            m_bLoaded = false;
            throw std::runtime_error("");
        }
    }

    // The meshes, and the report when something changed.
    if (!CheckMekDataExists())
    {
        OutputMessage(false);
        m_pTexture = nullptr;
        m_bLoaded = false;
        throw std::runtime_error("");
    }
    // m_bLoaded is false before the first load and after a failed one, so the next success is
    // reported even for the same name. Reloading an unchanged name stays quiet.
    if (!m_bLoaded || sTexture != m_sLoadedTexture)
        OutputMessage(true);
    m_bLoaded = true;
    m_sLoadedTexture = sTexture;
}

bool COGLEffectNoEffectFile::CheckMekDataExists()
{
    // UVs are demanded only when a texture is named; an untextured material accepts meshes without
    // them.
    const bool bTexture = !NoEffectFileMaterial::TextureName(m_Scene, m_nMaterial).empty();
    return NoEffectFileMaterial::CheckMeshes(m_Scene, m_nMaterial, *m_pOutput, bTexture);
}

bool COGLEffectNoEffectFile::HasAlpha()
{
    return m_nMaterial >= 0 && unsigned(m_nMaterial) < m_Scene.NumberOfMaterials() &&
           m_Scene.GetMaterialBlendMode(unsigned(m_nMaterial)) != eBlendModeDisable;
}

void COGLEffectNoEffectFile::InitNode(const SMatrixData *pData, ERenderMode eMode)
{
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(pData->mProjection.f);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(pData->mWorldView.f);

    // The material's colours, or grey ones; the first light's colour, or white.
    YOLTVec3 vAmbient(0.4f, 0.4f, 0.4f), vDiffuse(1.0f, 1.0f, 1.0f), vSpecular(0.5f, 0.5f, 0.5f);
    if (m_nMaterial >= 0 && unsigned(m_nMaterial) < m_Scene.NumberOfMaterials())
    {
        vAmbient = m_Scene.GetMaterialAmbient(unsigned(m_nMaterial));
        vDiffuse = m_Scene.GetMaterialDiffuse(unsigned(m_nMaterial));
        vSpecular = m_Scene.GetMaterialSpecular(unsigned(m_nMaterial));
    }
    YOLTVec3 vLight(1.0f, 1.0f, 1.0f);
    if (m_Scene.NumberOfLights() != 0)
        vLight = m_Scene.GetLight(0).vColour;
    // glLightfv multiplies a light position by the modelview matrix of that moment, so the
    // world-view matrix has to be loaded before this call.
    OGLFixedFunction::PlaceLight1(m_Scene, *pData);

    // Modes 2 and 4 ignore the material; mode 3 never reaches a material's effect.
    if (OGLFixedFunction::SetPlainModeState(eMode) || eMode == eRenderModeNoEffects)
        return;

    if (HasAlpha())
        OGLUtils::EnableMaterialBlending(m_Scene, unsigned(m_nMaterial));
    if (eMode == eRenderModeWireframe)
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);

    // Light 1 in the light's colour; the material's colours (opacity and shininess take no part).
    const GLfloat afLight[4] = {vLight.x, vLight.y, vLight.z, 1.0f};
    glLightfv(GL_LIGHT1, GL_AMBIENT, afLight);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, afLight);
    glLightfv(GL_LIGHT1, GL_SPECULAR, afLight);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);
    const GLfloat afAmbient[4] = {vAmbient.x, vAmbient.y, vAmbient.z, 1.0f};
    const GLfloat afDiffuse[4] = {vDiffuse.x, vDiffuse.y, vDiffuse.z, 1.0f};
    const GLfloat afSpecular[4] = {vSpecular.x, vSpecular.y, vSpecular.z, 1.0f};
    // GL multiplies these by the light's colours: a red light (1, 0, 0) on diffuse (0.5, 0.5, 0.5)
    // adds at most (0.5, 0, 0).
    glMaterialfv(GL_FRONT, GL_AMBIENT, afAmbient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, afDiffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, afSpecular);

    // The texture, on the target its kind needs.
    if (const auto *pTexture = dynamic_cast<const COGLTexture *>(m_pTexture))
    {
        // A texture object can be bound only to the kind of target it was created with, hence the
        // flag test. Without a texture the cast gives null and neither target is enabled.
        const GLenum eTarget = (pTexture->GetFlags() & c_nGOBOTextureCubeMap) ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        glEnable(eTarget);
        glBindTexture(eTarget, pTexture->GetHandle());
    }
}

void COGLEffectNoEffectFile::InitBoneBatch(const SMatrixData *pData, unsigned)
{
    OGLFixedFunction::SetMeshArrays(m_Scene.GetObjectMesh(pData->nObject), true);
}

void COGLEffectNoEffectFile::Disable()
{
    // Nothing records which target InitNode chose, so both are unbound and turned off; for the
    // unused one this changes nothing.
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_CUBE_MAP);
    OGLFixedFunction::RestoreState();
}
