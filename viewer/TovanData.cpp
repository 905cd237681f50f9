// The viewer's settings: registry keys read at construction and written at destruction, setters that
// ask for a redraw, the model path and the defaults of lights.
#include "TovanData.h"

#include "Scene.h"
#include "TovanController.h"

// This order is not that of EAPIType: OGL is entry 0 here but value 2 in the name list below, so
// an EAPIType value cannot index this array directly.
const char *const c_aDllNames[3] = {"OGLTovan.dll", "DX9Tovan.dll", "DX10Tovan.dll"};

// The comparison is exact, and an empty or unknown name falls back to eAPIOGLES2.
EAPIType GetAPITypeFromName(const FX::FXString &sName)
{
    // A name's position is its EAPIType value, so "DX9" at position 3 gives EAPIType(3). The list
    // must keep the order of the enum, and the loop bound its length.
    static const char *const s_apszNames[] = {"OGLES2", "OGLES1", "OGL", "DX9", "DX10"};
    for (int i = 0; i < 5; ++i)
        if (sName == s_apszNames[i])
            return EAPIType(i);
    return eAPIOGLES2;
}

const char *const CTovanData::c_pszVendor = "Tessaline Technologies";
const char *const CTovanData::c_pszSection = "Program";
// Appended to a start-up folder /a/b/c, this climbs two levels and leads to
// /a/YOLMipsmith/YOLMipsmithGUI/Linux/YOLMipsmithGUI.
const char *const CTovanData::c_pszMipsmithFromStartup = "/../../YOLMipsmith/YOLMipsmithGUI/Linux/YOLMipsmithGUI";
const char *const CTovanData::c_pszCollada2MEKFromStartup = "/../../Collada2MEK/Linux/Collada2MEK";

namespace
{
    // Nearest float to -1/sqrt(3).
    const float kDefaultLightDirComponent = -0.57735026f;
}

// The controller may still be under construction when it makes its settings, as with
// CStandaloneController, which holds them as a member. The constructor therefore only stores the
// pointer and calls nothing on it.
CTovanData::CTovanData(TovanController *pController, const FX::FXString &sAppKey)
    : m_pController(pController), m_pRegistry(new FX::FXRegistry(sAppKey, c_pszVendor)), m_bStored(!sAppKey.empty())
{
    // The start-up folder is captured once, so a later change of working directory does not alter
    // it. Both tool paths must be built before the reads below, which pass them as defaults.
    m_sStartupDirectory = FX::FXSystem::getCurrentDirectory();
    m_sPathMipsmithGUI = m_sStartupDirectory + c_pszMipsmithFromStartup;
    m_sPathCollada2MEK = m_sStartupDirectory + c_pszCollada2MEKFromStartup;

    FX::FXRegistry &r = *m_pRegistry;
    const char *s = c_pszSection;
    // Without a key the registry object stays empty, so each read below returns the default it is
    // given, which is the member's current value.
    if (m_bStored)
        r.read();
    m_bDepthTest = r.readBoolEntry(s, "DepthTest", m_bDepthTest);
    m_bCullFront = r.readBoolEntry(s, "CullFront", m_bCullFront);
    m_bCullBack = r.readBoolEntry(s, "CullBack", m_bCullBack);
    m_nAnimationInterval = r.readUnsignedEntry(s, "AnimationInterval", m_nAnimationInterval);
    m_bRotateAroundSelected = r.readBoolEntry(s, "RotateAroundSelected", m_bRotateAroundSelected);
    m_bInvertMouse = r.readBoolEntry(s, "InvertMouse", m_bInvertMouse);
    m_fMouseSensitivity = r.readRealEntry(s, "MouseSensitivity", m_fMouseSensitivity);
    m_sPathMipsmithGUI = r.readStringEntry(s, "YOLMipsmithPath", m_sPathMipsmithGUI.text());
    m_sPathCollada2MEK = r.readStringEntry(s, "Collada2MEKPath", m_sPathCollada2MEK.text());
    m_sApiName = r.readStringEntry(s, "API", m_sApiName.text());
    m_eViewMode = EViewMode(r.readIntEntry(s, "ViewMode", m_eViewMode));
    m_bSceneWinMaximized = r.readBoolEntry(s, "SceneWinMaximized", m_bSceneWinMaximized);
    m_bEditorWinMaximized = r.readBoolEntry(s, "EditorWinMaximized", m_bEditorWinMaximized);
    m_nSceneWinWidth = r.readIntEntry(s, "SceneWinWidth", m_nSceneWinWidth);
    m_nSceneWinHeight = r.readIntEntry(s, "SceneWinHeight", m_nSceneWinHeight);
    m_nSceneWinX = r.readIntEntry(s, "SceneWinX", m_nSceneWinX);
    m_nSceneWinY = r.readIntEntry(s, "SceneWinY", m_nSceneWinY);
    m_nEditorWinWidth = r.readIntEntry(s, "EditorWinWidth", m_nEditorWinWidth);
    m_nEditorWinHeight = r.readIntEntry(s, "EditorWinHeight", m_nEditorWinHeight);
    m_nEditorWinX = r.readIntEntry(s, "EditorWinX", m_nEditorWinX);
    m_nEditorWinY = r.readIntEntry(s, "EditorWinY", m_nEditorWinY);
    m_bDrawLightsAndCameras = r.readBoolEntry(s, "DrawLightsAndCameras", m_bDrawLightsAndCameras);
}

CTovanData::~CTovanData()
{
    // Even settings that are not stored own a registry object, which must be freed before the
    // early return.
    if (!m_bStored)
    {
        delete m_pRegistry;
        return;
    }
    FX::FXRegistry &r = *m_pRegistry;
    const char *s = c_pszSection;
    r.writeBoolEntry(s, "DepthTest", m_bDepthTest);
    r.writeBoolEntry(s, "CullFront", m_bCullFront);
    r.writeBoolEntry(s, "CullBack", m_bCullBack);
    r.writeUnsignedEntry(s, "AnimationInterval", m_nAnimationInterval);
    r.writeBoolEntry(s, "RotateAroundSelected", m_bRotateAroundSelected);
    r.writeBoolEntry(s, "InvertMouse", m_bInvertMouse);
    r.writeRealEntry(s, "MouseSensitivity", m_fMouseSensitivity);
    r.writeStringEntry(s, "YOLMipsmithPath", m_sPathMipsmithGUI.text());
    r.writeStringEntry(s, "Collada2MEKPath", m_sPathCollada2MEK.text());
    r.writeStringEntry(s, "API", m_sApiName.text());
    // The controller's layout takes precedence over m_eViewMode, which is written only when there
    // is no controller. The controller must therefore still be able to answer while the settings
    // are destroyed.
    r.writeIntEntry(s, "ViewMode", m_pController ? m_pController->GetViewMode() : m_eViewMode);
    // The constructor does not load this key into a member.
    r.writeStringEntry(s, "MekDir", GetMekDirectory().text());
    r.writeBoolEntry(s, "SceneWinMaximized", m_bSceneWinMaximized);
    r.writeBoolEntry(s, "EditorWinMaximized", m_bEditorWinMaximized);
    r.writeIntEntry(s, "SceneWinWidth", m_nSceneWinWidth);
    r.writeIntEntry(s, "SceneWinHeight", m_nSceneWinHeight);
    r.writeIntEntry(s, "SceneWinX", m_nSceneWinX);
    r.writeIntEntry(s, "SceneWinY", m_nSceneWinY);
    r.writeIntEntry(s, "EditorWinWidth", m_nEditorWinWidth);
    r.writeIntEntry(s, "EditorWinHeight", m_nEditorWinHeight);
    r.writeIntEntry(s, "EditorWinX", m_nEditorWinX);
    r.writeIntEntry(s, "EditorWinY", m_nEditorWinY);
    r.writeBoolEntry(s, "DrawLightsAndCameras", m_bDrawLightsAndCameras);
    // The entries above only change the registry in memory; this call stores them, so it must come
    // after the last entry and before the delete.
    r.write();
    delete m_pRegistry;
}

void CTovanData::GetSceneWindowSize(int &nWidth, int &nHeight, int &nX, int &nY) const
{
    nWidth = m_nSceneWinWidth;
    nHeight = m_nSceneWinHeight;
    nX = m_nSceneWinX;
    nY = m_nSceneWinY;
}

void CTovanData::GetEditorWindowSize(int &nWidth, int &nHeight, int &nX, int &nY) const
{
    nWidth = m_nEditorWinWidth;
    nHeight = m_nEditorWinHeight;
    nX = m_nEditorWinX;
    nY = m_nEditorWinY;
}

void CTovanData::SetSceneWindowSize(int nWidth, int nHeight, int nX, int nY)
{
    m_nSceneWinWidth = nWidth;
    m_nSceneWinHeight = nHeight;
    m_nSceneWinX = nX;
    m_nSceneWinY = nY;
}

void CTovanData::SetEditorWindowSize(int nWidth, int nHeight, int nX, int nY)
{
    m_nEditorWinWidth = nWidth;
    m_nEditorWinHeight = nHeight;
    m_nEditorWinX = nX;
    m_nEditorWinY = nY;
}

void CTovanData::Redraw()
{
    if (m_pController)
        m_pController->HandleUpdate(CScene::eUpdateRedraw);
}

void CTovanData::SetDepthTest(bool b)
{
    m_bDepthTest = b;
    Redraw();
}

void CTovanData::SetCullFront(bool b)
{
    // Turning one side on turns the other off, while turning it off leaves the other alone. From
    // the defaults (front off, back on), SetCullFront(true) gives front only, and a following
    // SetCullFront(false) leaves both off. The redraw goes out once both flags are settled.
    if (b)
        m_bCullBack = false;
    m_bCullFront = b;
    Redraw();
}

void CTovanData::SetCullBack(bool b)
{
    if (b)
        m_bCullFront = false;
    m_bCullBack = b;
    Redraw();
}

void CTovanData::SetSelectedNode(int nNode)
{
    m_nSelectedNode = nNode;
    Redraw();
}

void CTovanData::SetRenderingMode(ERenderMode eMode)
{
    m_eRenderMode = eMode;
    Redraw();
}

void CTovanData::SetDrawLightsAndCameras(bool b)
{
    m_bDrawLightsAndCameras = b;
    Redraw();
}

void CTovanData::SetCurrentCameraNumber(int nCamera)
{
    // The number is kept by the panel, not here. Without a controller or a panel it is dropped,
    // and a later panel will not learn of it.
    if (CScenePanelCamera *pPanel = m_pController ? m_pController->GetMainScenePanel() : nullptr)
        pPanel->SetCameraNumber(nCamera);
    Redraw();
}

void CTovanData::SetCurrentCamera(const SCamera &sCamera)
{
    if (CScenePanelCamera *pPanel = m_pController ? m_pController->GetMainScenePanel() : nullptr)
        pPanel->SetCamera(&sCamera);
    Redraw();
}

void CTovanData::SetPlay(bool b)
{
    // The flag is set before the controller is called, so a controller that asks GetPlay from Play
    // or Pause sees the new state.
    m_bPlay = b;
    if (!m_pController)
        return;
    if (b)
        m_pController->Play();
    else
        m_pController->Pause();
}

SCamera CTovanData::GetCurrentCamera() const
{
    if (CScenePanelCamera *pPanel = m_pController ? m_pController->GetMainScenePanel() : nullptr)
        return pPanel->GetCamera();
    SCamera s{};
    // The zeroed index would name scene camera 0, so the free view has to be set explicitly.
    s.nIndex = -1;
    return s;
}

// The flag decides what the path means, so both are set together. ("/m/a.mek", false) gives file
// name "/m/a.mek" and directory "/m"; ("/w", true) gives an empty file name and directory "/w".
void CTovanData::SetMekFilename(const FX::FXString &sPath, bool bBuiltIn)
{
    m_sMekPath = sPath;
    m_bBuiltInObject = bBuiltIn;
}

FX::FXString CTovanData::GetMekFilename() const
{
    return m_bBuiltInObject ? FX::FXString() : m_sMekPath;
}

FX::FXString CTovanData::GetMekDirectory() const
{
    return m_bBuiltInObject ? m_sMekPath : FX::FXPath::directory(m_sMekPath);
}

EAPIType CTovanData::GetAPIType() const
{
    // A controller must not answer its GetAPIType by calling this method, or the two would call
    // each other without end. CStandaloneController works from GetApiName instead.
    return m_pController ? m_pController->GetAPIType() : GetAPITypeFromName(m_sApiName);
}

YOLTVec4 CTovanData::GetDefaultLightDir()
{
    // Three equal components of 1/sqrt(3) give a vector of length 1, since 3 * 1/3 = 1. The w of 0
    // marks a direction, which translation does not move.
    return YOLTVec4(kDefaultLightDirComponent, kDefaultLightDirComponent, kDefaultLightDirComponent, 0.0f);
}

YOLTVec4 CTovanData::GetDefaultLightPos()
{
    // The w of 1 marks a point. From here the default direction leads towards the origin, so the
    // two defaults light a model at the origin from the same side.
    return YOLTVec4(1000.0f, 1000.0f, 1000.0f, 1.0f);
}
