// The viewer's own page of the preferences dialog: navigation, tool paths, the graphics API of the next start,
// the animation rate and the drawing of lights and cameras.
#pragma once

#include "PreferencesPage.h"

#include <fx.h>

#include <string>

class CTovanData;

// Built from the settings each time the dialog opens. Everything but the animation rate reaches the settings
// only in CommitChanges (OK); the rate is stored as it changes, so Cancel keeps it. The settings are not owned
// and must outlive the page; every widget is a child of the page. GUI thread only.
class CTovanPreferencesPage : public CPreferencesPage
{
    FXDECLARE(CTovanPreferencesPage)

protected:
    CTovanPreferencesPage() = default;

public:
    enum
    {
        ID_BROWSE_MIPSMITH_PATH = FXPacker::ID_LAST,
        ID_BROWSE_COLLADA2MEK_PATH,
        ID_SENSITIVITY_BOX,
        ID_SENSITIVITY_SLIDER,
        ID_RESTORE_DEFAULTS,
        ID_API_OGLES2,
        ID_API_OGLES1,
        ID_API_OGL,
        ID_API_DX9,
        ID_API_DX10,
        ID_ANIMATION_INTERVAL_SLIDER,
        ID_ANIMATION_INTERVAL_BOX,
        ID_LAST
    };

    // The five API choices in radio-button order.
    static constexpr int kNumApis = 5;

    // The tool fields show the program each lookup finds (ToolPaths), else the stored path with "not found"
    // before it.
    CTovanPreferencesPage(FXComposite *pParent, CTovanData *pSettings);

    // Writes the checks, the sensitivity, both paths, the API of the first checked radio button (empty for
    // none) and the draw check into the settings.
    void CommitChanges() override;

    // Whether the API of that radio button may be chosen; any other radio button passes.
    bool ValidApiSelection(FXRadioButton *pRadio) const;
    // Checks the radio button of the stored API name (none when it names no API).
    void RevertRadioSelectionToCurrent();

    // Widgets, for the dialog's tests.
    FXTextField *GetMipsmithPathField() const { return m_pMipsmithPath; }
    FXTextField *GetColladaPathField() const { return m_pColladaPath; }
    // "not found" before a tool's field when its lookup finds no program, else empty and hidden.
    FXLabel *GetMipsmithFoundLabel() const { return m_pMipsmithFound; }
    FXLabel *GetColladaFoundLabel() const { return m_pColladaFound; }
    FXTextField *GetSensitivityField() const { return m_pSensitivityBox; }
    FXSlider *GetSensitivitySlider() const { return m_pSensitivitySlider; }
    FXTextField *GetAnimationField() const { return m_pAnimationBox; }
    FXSlider *GetAnimationSlider() const { return m_pAnimationSlider; }
    FXCheckButton *GetRotateCheck() const { return m_pRotate; }
    FXCheckButton *GetInvertCheck() const { return m_pInvert; }
    FXCheckButton *GetDrawCheck() const { return m_pDraw; }
    FXRadioButton *GetApiRadio(int n) const { return m_apApi[n]; }

    long onCmdBrowseMipsmithPath(FXObject *, FXSelector, void *);
    long onCmdBrowseCollada2MekPath(FXObject *, FXSelector, void *);
    long onCgdMouseSensitivityBox(FXObject *, FXSelector, void *);
    long onUpdMouseSensitivityBox(FXObject *, FXSelector, void *);
    long onCgdMouseSensitivitySlider(FXObject *, FXSelector, void *);
    long onUpdMouseSensitivitySlider(FXObject *, FXSelector, void *);
    long onCmdRestoreDefaults(FXObject *, FXSelector, void *);
    long onCmdChangeApi(FXObject *, FXSelector, void *);
    long onCgdAnimationIntervalBox(FXObject *, FXSelector, void *);
    long onUpdAnimationIntervalBox(FXObject *, FXSelector, void *);
    long onCgdAnimationIntervalSlider(FXObject *, FXSelector, void *);
    long onUpdAnimationIntervalSlider(FXObject *, FXSelector, void *);

private:
    CTovanPreferencesPage(const CTovanPreferencesPage &) = delete;
    CTovanPreferencesPage &operator=(const CTovanPreferencesPage &) = delete;

    // Puts the chosen executable's path into the field; the working folder stays.
    void BrowseForTool(const char *pszTitle, FXTextField *pField);

    CTovanData *m_pSettings = nullptr;
    FXTextField *m_pMipsmithPath = nullptr;
    FXTextField *m_pColladaPath = nullptr;
    FXLabel *m_pMipsmithFound = nullptr;
    FXLabel *m_pColladaFound = nullptr;
    FXTextField *m_pSensitivityBox = nullptr;
    FXSlider *m_pSensitivitySlider = nullptr;
    double m_fSensitivity = 0.0;
    FXCheckButton *m_pRotate = nullptr;
    FXCheckButton *m_pInvert = nullptr;
    FXRadioButton *m_apApi[kNumApis] = {};
    FXTextField *m_pAnimationBox = nullptr;
    FXSlider *m_pAnimationSlider = nullptr;
    FXCheckButton *m_pDraw = nullptr;
};

// Whether an API's renderer can be used, and whether its renderer library lies beside the program in
// sProgramDirectory: here only the OpenGL family exists, so both are true exactly for "OGLES2", "OGLES1" and
// "OGL" and the directory is not consulted.
bool ValidAPI(const FXString &sApiName, const std::string &sProgramDirectory);
bool TovanDllFileFound(const FXString &sApiName, const std::string &sProgramDirectory);
