// CTovanData: the viewer's per-user settings, kept in a registry of their own, and the view state that
// the scene, the renderer and the application shell share while the program runs.
#pragma once

#include <cstdint>

#include <fx.h>

#include "SceneRecords.h"
#include "TovanTypes.h"

class TovanController;

// The controller makes exactly one at start-up and deletes it at exit. Every setting is read once, in the
// constructor, and written back once, in the destructor. Setters whose change alters the picture send the
// change code eUpdateRedraw to the controller. GUI thread only.
class CTovanData
{
public:
    // Registry vendor key.
    static const char *const c_pszVendor; // "Tessaline Technologies"
    // Registry section of every key.
    static const char *const c_pszSection; // "Program"
    // The texture tool's and the converter's default places: the start-up folder followed by these.
    static const char *const c_pszMipsmithFromStartup;    // "/../../YOLMipsmith/YOLMipsmithGUI/Linux/YOLMipsmithGUI"
    static const char *const c_pszCollada2MEKFromStartup; // "/../../Collada2MEK/Linux/Collada2MEK"

    // Reads the registry named by sAppKey (the controller's versioned program name, kept as given,
    // trailing blanks included) and vendor "Tessaline Technologies"; a missing key gives its default.
    // An empty sAppKey names no registry: every setting starts at its default and nothing is written.
    // The controller is not owned and must outlive the object.
    CTovanData(TovanController *pController, const FX::FXString &sAppKey);
    // Writes every key, "ViewMode" from the controller and "MekDir" from GetMekDirectory, then the
    // registry file (not without a registry key). A write failure is not reported.
    ~CTovanData();
    CTovanData(const CTovanData &) = delete;
    CTovanData &operator=(const CTovanData &) = delete;

    bool GetDepthTest() const { return m_bDepthTest; }
    bool GetCullFront() const { return m_bCullFront; }
    bool GetCullBack() const { return m_bCullBack; }
    bool GetPlay() const { return m_bPlay; }
    int GetSelectedNode() const { return m_nSelectedNode; }
    ERenderMode GetRenderingMode() const { return m_eRenderMode; }
    EViewMode GetViewMode() const { return m_eViewMode; }
    unsigned GetAnimationInterval() const { return m_nAnimationInterval; }
    bool GetRotateAroundSelected() const { return m_bRotateAroundSelected; }
    bool GetInvertMouse() const { return m_bInvertMouse; }
    double GetMouseSensitivity() const { return m_fMouseSensitivity; }
    FX::FXString GetPathMipsmithGUI() const { return m_sPathMipsmithGUI; }
    FX::FXString GetPathCollada2MEK() const { return m_sPathCollada2MEK; }
    FX::FXString GetApiName() const { return m_sApiName; }
    uint32_t GetStartTime() const { return m_nStartTime; }
    bool GetSceneWindowMaximized() const { return m_bSceneWinMaximized; }
    bool GetEditorWindowMaximized() const { return m_bEditorWinMaximized; }
    bool GetDrawLightsAndCameras() const { return m_bDrawLightsAndCameras; }
    FX::FXString GetStartupDirectory() const { return m_sStartupDirectory; }
    // The registry, for other settings of the shell; written with the others at destruction.
    FX::FXRegistry *GetRegistry() { return m_pRegistry; }
    void GetSceneWindowSize(int &nWidth, int &nHeight, int &nX, int &nY) const;
    void GetEditorWindowSize(int &nWidth, int &nHeight, int &nX, int &nY) const;

    // Redraw (eUpdateRedraw) after each of these.
    void SetDepthTest(bool b);
    void SetCullFront(bool b); // true clears cull back first
    void SetCullBack(bool b);  // true clears cull front first
    void SetSelectedNode(int nNode);
    void SetRenderingMode(ERenderMode eMode);
    void SetDrawLightsAndCameras(bool b);
    // The main scene panel follows that scene camera (-1 the free view).
    void SetCurrentCameraNumber(int nCamera);
    // The main scene panel takes the camera as its free view.
    void SetCurrentCamera(const SCamera &sCamera);

    // Without a change code: true asks the controller to play, false to pause.
    void SetPlay(bool b);
    // Without a change code.
    void SetViewMode(EViewMode eMode) { m_eViewMode = eMode; }
    void SetAnimationInterval(unsigned n) { m_nAnimationInterval = n; }
    void SetRotateAroundSelected(bool b) { m_bRotateAroundSelected = b; }
    void SetInvertMouse(bool b) { m_bInvertMouse = b; }
    void SetMouseSensitivity(double f) { m_fMouseSensitivity = f; }
    void SetPathMipsmithGUI(const FX::FXString &s) { m_sPathMipsmithGUI = s; }
    void SetPathCollada2MEK(const FX::FXString &s) { m_sPathCollada2MEK = s; }
    void SetApiName(const FX::FXString &s) { m_sApiName = s; }
    void SetStartTime(uint32_t n) { m_nStartTime = n; }
    void SetSceneWindowMaximized(bool b) { m_bSceneWinMaximized = b; }
    void SetEditorWindowMaximized(bool b) { m_bEditorWinMaximized = b; }
    void SetSceneWindowSize(int nWidth, int nHeight, int nX, int nY);
    void SetEditorWindowSize(int nWidth, int nHeight, int nX, int nY);

    // The main scene panel's camera; a zeroed free view while there is no panel.
    SCamera GetCurrentCamera() const;

    // The model file's full path with bBuiltIn false, or the working directory with bBuiltIn true (a
    // built-in model is open).
    void SetMekFilename(const FX::FXString &sPath, bool bBuiltIn);
    // The stored path; empty while a built-in model is open.
    FX::FXString GetMekFilename() const;
    // The stored path itself for a built-in model, else its directory part.
    FX::FXString GetMekDirectory() const;

    // The controller's API type.
    EAPIType GetAPIType() const;
    // "gobo": the extension of effect files without its dot.
    FX::FXString GetEffectFileExt() const { return "gobo"; }
    // (-1/sqrt 3, -1/sqrt 3, -1/sqrt 3, 0) and (1000, 1000, 1000, 1).
    static YOLTVec4 GetDefaultLightDir();
    static YOLTVec4 GetDefaultLightPos();

private:
    void Redraw();

    TovanController *m_pController;
    FX::FXRegistry *m_pRegistry;
    bool m_bStored; // the settings are read from and written to the registry
    uint32_t m_nStartTime = 0;
    FX::FXString m_sMekPath;
    FX::FXString m_sStartupDirectory;
    ERenderMode m_eRenderMode = eRenderModeDefault;
    int m_nSelectedNode = -1;
    bool m_bPlay = false;
    bool m_bBuiltInObject = false;
    EViewMode m_eViewMode = eViewModeScene;
    bool m_bSceneWinMaximized = false;
    int m_nSceneWinWidth = 500, m_nSceneWinHeight = 360, m_nSceneWinX = 580, m_nSceneWinY = 80;
    bool m_bEditorWinMaximized = false;
    int m_nEditorWinWidth = 650, m_nEditorWinHeight = 400, m_nEditorWinX = 580, m_nEditorWinY = 480;
    bool m_bDepthTest = true;
    bool m_bCullFront = false;
    bool m_bCullBack = true;
    unsigned m_nAnimationInterval = 10;
    bool m_bRotateAroundSelected = true;
    bool m_bInvertMouse = false;
    double m_fMouseSensitivity = 1.0;
    FX::FXString m_sPathMipsmithGUI;
    FX::FXString m_sPathCollada2MEK;
    FX::FXString m_sApiName = "OGLES2";
    bool m_bDrawLightsAndCameras = true;
};
