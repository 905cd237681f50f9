// CTovanDialogCommon: the base of the viewer's scene-editing dialogs (camera, light, material): the shared OK
// path, colours held in three or four text fields, the colour dialog on them, live scene updates from fields,
// field colouring by validity and the "Input Not Valid" messages.
#pragma once

#include <fx.h>

#include "OutputController.h"
#include "Scene.h"

// Not a window: a toolkit object that is the target of every widget in its dialog box. The derived constructor
// builds the dialog box (owned by a window it is given) and its run deletes it; a box still held when the object
// is destroyed is deleted then. Every valid edit goes into the scene at once through the scene's setters; OK only
// checks ValidData and ends the modal run. GUI thread only; the scene and the output controller are not owned.
class CTovanDialogCommon : public FXObject
{
    FXDECLARE(CTovanDialogCommon)

protected:
    CTovanDialogCommon() = default;

public:
    enum
    {
        ID_OK = 0, // the derived dialogs' "&Accept" button
        ID_LAST
    };

    // A validator of this class (or a derived one) over one text field.
    using FieldValidator = bool (CTovanDialogCommon::*)(FXTextField *pField) const;
    using Vec3Getter = YOLTVec3 (CScene::*)(unsigned) const;
    using Vec3Setter = void (CScene::*)(unsigned, YOLTVec3);
    using Vec4Getter = YOLTVec4 (CScene::*)(unsigned) const;
    using Vec4Setter = void (CScene::*)(unsigned, YOLTVec4);
    using FloatsSetter = void (CScene::*)(unsigned, float, float, float);

    // A colour in text fields, one component (0..1) each, with the ids under which each field reports
    // SEL_CHANGED to this object; pAlpha is null for a colour without alpha.
    struct SColourFields
    {
        FXTextField *pRed = nullptr, *pGreen = nullptr, *pBlue = nullptr, *pAlpha = nullptr;
        FXSelector nRedId = 0, nGreenId = 0, nBlueId = 0, nAlphaId = 0;
    };

    CTovanDialogCommon(FXApp *pApp, CScene *pScene, COutputController *pOutput);
    ~CTovanDialogCommon() override;
    CTovanDialogCommon(const CTovanDialogCommon &) = delete;
    CTovanDialogCommon &operator=(const CTovanDialogCommon &) = delete;

    // Accepts the dialog box when ValidData holds; otherwise the box stays open (ValidData has said why).
    virtual long onCmdOk(FXObject *, FXSelector, void *);
    // True when every field of the dialog is valid; the base has none and answers false.
    virtual bool ValidData();

    // Runs the colour dialog (titled sTitle) on the fields. While it is open it reports each colour to this
    // object as SEL_CHANGED under nColourSelector with a pointer to the FXColor; the derived dialog passes that
    // to SetTextFieldColours, so the scene follows live. Cancelled, the fields get their texts back and their
    // change ids are sent again, so the scene holds exactly what it held before the colour dialog opened.
    void DisplayColourDialog(const SColourFields &fields, const FXString &sTitle, FXSelector nColourSelector);
    // Writes the packed colour (red in the lowest byte) as "%.3f" of byte / 255 into the fields without their
    // own notification, then sends this object SEL_CHANGED with the red, green, blue (and alpha) ids in order.
    void SetTextFieldColours(FXColor colour, const SColourFields &fields);

    // The fields' numbers (FXFloatVal) passed to the setter with the index.
    void UpdateMekVec4(int nIndex, Vec4Setter fnSet, FXTextField *pX, FXTextField *pY, FXTextField *pZ,
                       FXTextField *pW);
    void UpdateMekVec3(int nIndex, Vec3Setter fnSet, FXTextField *pX, FXTextField *pY, FXTextField *pZ);
    void UpdateMekVec3(int nIndex, FloatsSetter fnSet, FXTextField *pX, FXTextField *pY, FXTextField *pZ);

    // White when the validator accepts the field, light red (250, 200, 200) when not.
    void SetBackgroundColour(FXTextField *pField, FieldValidator fnValid) const;

    // The body of a change handler of a colour's fields. A change typed into one of the fields colours that
    // field and, when it is valid, puts the fields' colour into the scene. A change this object sent itself
    // colours every field and puts the colour into the scene only when all of them are valid (after a
    // cancelled colour dialog: the colour from before it). Changes from any other sender do nothing.
    void ColourChanged4(int nIndex, FXObject *pSender, FieldValidator fnValid, Vec4Getter fnGet, Vec4Setter fnSet,
                        const SColourFields &fields);
    void ColourChanged3(int nIndex, FXObject *pSender, FieldValidator fnValid, Vec3Getter fnGet, Vec3Setter fnSet,
                        const SColourFields &fields);

    // One number in 0..1 (TovanUtils::ValidFloatZeroToOne); the empty text counts as 0.
    bool ValidColour(FXTextField *pField) const;
    bool ValidBlendFactor(FXTextField *pField) const;
    // One whole finite number, any value (TovanUtils::ValidFloat); the empty text counts as 0.
    bool ValidNumber(FXTextField *pField) const;

protected:
    // The derived run: executes the dialog box modally at the cursor, calls ApplyAcceptedValues when it was
    // accepted or RestoreInitialValues when it was cancelled or closed (its widgets still exist), deletes it; true
    // when accepted. False at once when no dialog box was built.
    bool RunDialogBox();
    // Puts back what the dialog changed since it opened; the base has nothing to put back.
    virtual void RestoreInitialValues() {}
    // Writes what the dialog applies once more on Accept; the base writes nothing.
    virtual void ApplyAcceptedValues() {}

    // When bValid is false: the "Input Not Valid" error box with sText on the dialog box, and bAllValid false.
    void Validate(bool bValid, const FXString &sText, bool &bAllValid);

    FXDialogBox *m_pDialogBox = nullptr;
    FXApp *m_pApp = nullptr;
    CScene *m_pScene = nullptr;
    COutputController *m_pOutput = nullptr;

private:
    enum class EColourChange
    {
        eIgnore,      // nothing goes into the scene
        eApply,       // the fields' colour goes into the scene
        eRestoreSaved // the colour from before the colour dialog goes back into the scene
    };
    enum class EColourDialog
    {
        eClosed,
        eOpen,
        eCancelled // its fields' texts are being put back
    };

    // Colours the fields as the sender asks and says what the change does.
    EColourChange ClassifyColourChange(FXObject *pSender, FieldValidator fnValid, const SColourFields &fields);
    // Called before the colour dialog's first change reaches the scene: keeps the scene's colour.
    void KeepColourBefore(const YOLTVec4 &vColour);

    EColourDialog m_eColourDialog = EColourDialog::eClosed;
    bool m_bColourKept = false;
    YOLTVec4 m_vColourBefore;
};
