// CMaterialPropertiesDialog: shows and edits one material of the model file live (name, effect file and effect
// or plain texture, opacity, shininess, colours, blending); Cancel puts back what it showed when it opened.
#pragma once

#include "TovanDialogCommon.h"

// A material index outside the scene's materials opens nothing and run answers false. Each valid edit goes into
// the scene at once through the CScene material setters; an invalid one turns its field light red and leaves the
// scene's value. The effect names offered are those of the effect-file field's file, reloaded only when that
// text differs from the one this dialog loaded last (it starts as the text shown). A failed lookup becomes one
// task-list error. Under OpenGL ES 1 "Use Effect File" is disabled. Accept shows one "Input Not Valid" box per
// invalid field (the effect name is not checked) and, when all are valid, writes the effect choice once more.
// Cancel (or closing) writes back, in a fixed order, only the values that now differ from the opening ones: a
// material that had no effect file gets its texture back. Relative file names in the fields are taken in the
// process's current directory (the shell keeps it at the model file's). Browsing goes through
// TovanUtils::GetOpenFilename; a file from another folder brings the different-directory warning and makes the
// model file's folder current.
class CMaterialPropertiesDialog : public CTovanDialogCommon
{
    FXDECLARE(CMaterialPropertiesDialog)

protected:
    CMaterialPropertiesDialog() = default;

public:
    enum
    {
        ID_EFFECT_SOURCE = CTovanDialogCommon::ID_LAST,
        ID_BROWSE_EFFECT_FILE,
        ID_BROWSE_TEXTURE_FILE,
        ID_AMBIENT_BUTTON,
        ID_DIFFUSE_BUTTON,
        ID_SPECULAR_BUTTON,
        ID_AMBIENT_COLOUR_DIALOG,
        ID_DIFFUSE_COLOUR_DIALOG,
        ID_SPECULAR_COLOUR_DIALOG,
        ID_MATERIAL_NAME,
        ID_EFFECT_FILE_NAME,
        ID_EFFECT_NAME,
        ID_TEXTURE_NAME,
        ID_OPACITY,
        ID_SHININESS,
        ID_AMBIENT_RED,
        ID_AMBIENT_GREEN,
        ID_AMBIENT_BLUE,
        ID_DIFFUSE_RED,
        ID_DIFFUSE_GREEN,
        ID_DIFFUSE_BLUE,
        ID_SPECULAR_RED,
        ID_SPECULAR_GREEN,
        ID_SPECULAR_BLUE,
        ID_BLEND_PRESET,
        ID_BLEND_SOURCE_RGB,
        ID_BLEND_SOURCE_ALPHA,
        ID_BLEND_DEST_RGB,
        ID_BLEND_DEST_ALPHA,
        ID_BLEND_RGB_OP,
        ID_BLEND_ALPHA_OP,
        ID_BLEND_COLOUR_RED,
        ID_BLEND_COLOUR_GREEN,
        ID_BLEND_COLOUR_BLUE,
        ID_BLEND_COLOUR_ALPHA,
        ID_BLEND_COLOUR_BUTTON,
        ID_BLEND_COLOUR_DIALOG,
        ID_BLEND_FACTOR_RED,
        ID_BLEND_FACTOR_GREEN,
        ID_BLEND_FACTOR_BLUE,
        ID_BLEND_FACTOR_ALPHA,
        ID_LAST
    };

    CMaterialPropertiesDialog(FXWindow *pOwner, CScene *pScene, COutputController *pOutput, int nMaterial);

    // Runs the dialog modally at the cursor; true when accepted. The dialog box is deleted on return.
    virtual bool run();
    bool ValidData() override;

    long onCmdSelectRadio(FXObject *, FXSelector, void *);
    long onUpdSelectRadio(FXObject *, FXSelector, void *);
    long onCmdBrowseEffectFileDialog(FXObject *, FXSelector, void *);
    long onCmdBrowseTextureFileDialog(FXObject *, FXSelector, void *);
    long onCmdAmbientDialog(FXObject *, FXSelector, void *);
    long onCmdDiffuseDialog(FXObject *, FXSelector, void *);
    long onCmdSpecularDialog(FXObject *, FXSelector, void *);
    long onCmdBlendColourDialog(FXObject *, FXSelector, void *);
    long onChgAmbientColourDialog(FXObject *, FXSelector, void *);
    long onChgDiffuseColourDialog(FXObject *, FXSelector, void *);
    long onChgSpecularColourDialog(FXObject *, FXSelector, void *);
    long onChgBlendColourDialog(FXObject *, FXSelector, void *);
    long onUpdButtonAmbient(FXObject *, FXSelector, void *);
    long onUpdButtonDiffuse(FXObject *, FXSelector, void *);
    long onUpdButtonSpecular(FXObject *, FXSelector, void *);
    long onUpdButtonBlendColour(FXObject *, FXSelector, void *);
    long onChgMaterialName(FXObject *, FXSelector, void *);
    long onChgEffectFileName(FXObject *, FXSelector, void *);
    long onChgEffectName(FXObject *, FXSelector, void *);
    long onChgTextureName(FXObject *, FXSelector, void *);
    long onChgOpacity(FXObject *, FXSelector, void *);
    long onChgSininess(FXObject *, FXSelector, void *);
    long onChgAmbient(FXObject *, FXSelector, void *);
    long onChgDiffuse(FXObject *, FXSelector, void *);
    long onChgSpecular(FXObject *, FXSelector, void *);
    long onChgBlendColour(FXObject *, FXSelector, void *);
    long onChgBlendFactor(FXObject *, FXSelector, void *);
    long onCmdBlendRadio(FXObject *, FXSelector, void *);
    long onUpdBlendRadio(FXObject *, FXSelector, void *);
    long onChgBlendSourceRGB(FXObject *, FXSelector, void *);
    long onChgBlendSourceAlpha(FXObject *, FXSelector, void *);
    long onChgBlendDestRGB(FXObject *, FXSelector, void *);
    long onChgBlendDestAlpha(FXObject *, FXSelector, void *);
    long onChgBlendRGBOp(FXObject *, FXSelector, void *);
    long onChgBlendAlphaOp(FXObject *, FXSelector, void *);
    long onUpdBlendOption(FXObject *, FXSelector, void *);

    // The name field is not empty.
    bool ValidMaterialName() const;
    // "Use Effect File" is selected and the effect-file field names a file that opens.
    bool ValidEffectFileName() const;
    // ValidEffectFileName, and the file defines an effect of exactly the effect-name text.
    bool ValidEffectName() const;
    // The texture field is empty or names a file that opens.
    bool ValidTextureName() const;
    // One number in 0..1.
    bool ValidOpacity() const;
    bool ValidShininess() const;
    // The combo's text, mapped to a blend function (a text that is no name maps to ZERO), is one the source or
    // destination side accepts.
    bool ValidBlendSourceRGB() const;
    bool ValidBlendSourceAlpha() const;
    bool ValidBlendDestRGB() const;
    bool ValidBlendDestAlpha() const;
    // Any text maps to an operation (ADD when it is no name).
    bool ValidBlendRGBOp() const { return true; }
    bool ValidBlendAlphaOp() const { return true; }

private:
    using BlendFuncSetter = void (CScene::*)(unsigned, EMEKBlendFunc);
    using BlendOpSetter = void (CScene::*)(unsigned, EMEKBlendOp);

    void BuildWindow(FXWindow *pOwner);
    void BuildLeftColumn(FXComposite *pColumn);
    void BuildRightColumn(FXComposite *pColumn);
    void InitValues();
    // The combo gets the names of the effect file's effects (a failed lookup becomes a task-list error and
    // leaves it empty).
    void LoadEffectNames(const FXString &sEffectFile);
    // The six blend combos and the eight blend colour and factor fields from the scene.
    void ShowBlendState();
    void BlendFuncChanged(FXComboBox *pCombo, bool bSource, BlendFuncSetter fnSet);
    void BlendOpChanged(FXComboBox *pCombo, BlendOpSetter fnSet);
    // Runs the open-file dialog; a chosen file goes into the field, which then reports its change.
    void Browse(const FXString &sTitle, const char **ppszPatterns, FXTextField *pField, FXSelector nChangeId);
    long ShowColourOnButton(FXObject *pSender, const SColourFields &fields);
    bool UseEffectFile() const;

    SColourFields AmbientFields() const;
    SColourFields DiffuseFields() const;
    SColourFields SpecularFields() const;
    SColourFields BlendColourFields() const;
    SColourFields BlendFactorFields() const;

    // Puts back what differs from the opening values.
    void RestoreInitialValues() override;
    // Writes the effect choice of the accepted dialog.
    void ApplyAcceptedValues() override;

    int m_nMaterial = 0;
    FXComboBox *m_pEffectName = nullptr;
    FXRadioButton *m_pUseEffectFile = nullptr, *m_pNoEffectFile = nullptr;
    FXTextField *m_pName = nullptr, *m_pEffectFile = nullptr, *m_pTexture = nullptr;
    FXTextField *m_pOpacity = nullptr, *m_pShininess = nullptr;
    FXTextField *m_apAmbient[3] = {}, *m_apDiffuse[3] = {}, *m_apSpecular[3] = {};
    FXRadioButton *m_apPreset[5] = {};
    // RGB source, alpha source, RGB destination, alpha destination, RGB operation, alpha operation.
    FXComboBox *m_apBlend[6] = {};
    FXTextField *m_apBlendColour[4] = {}, *m_apBlendFactor[4] = {};
    FXButton *m_pBrowseEffectFile = nullptr, *m_pBrowseTexture = nullptr;

    // The effect-file text whose names the combo holds.
    FXString m_sLastLoadedEffectFile;

    FXString m_sSavedName, m_sSavedEffectFile, m_sSavedEffectName, m_sSavedTexture;
    float m_fSavedOpacity = 0.0f, m_fSavedShininess = 0.0f;
    YOLTVec3 m_vSavedAmbient, m_vSavedDiffuse, m_vSavedSpecular;
    EBlendMode m_eSavedPreset = eBlendModeDisable;
    EMEKBlendFunc m_aeSavedFunc[4] = {};
    EMEKBlendOp m_aeSavedOp[2] = {};
    YOLTVec4 m_vSavedBlendColour, m_vSavedBlendFactor;
};
