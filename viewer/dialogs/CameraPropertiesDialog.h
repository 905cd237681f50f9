// CCameraPropertiesDialog: shows and edits one camera of the model file, or the main scene panel's current view,
// live; Cancel puts back what it showed when it opened.
#pragma once

#include "TovanDialogCommon.h"

// Camera index 0 or more: that camera of the model file ("Camera Properties", with its name). -1, or any index
// below it: the current view ("Current View Properties"). An index at or past the camera count opens nothing
// and run answers false. A model camera's To and Up are shown disabled (the model file keeps neither); an
// animated FOV or position is announced in a "Warning" box while the dialog is built, and its fields are
// disabled. Each valid keystroke goes into the scene at once: the lens through CScene::SetCameraLens, the eye
// through CScene::SetCamera, the current view through CScene::SetCurrentCamera. Cancel (or closing) writes back
// only what was edited and now differs, so no animation key is rewritten; Accept shows one "Input Not Valid"
// box per field that is not one whole finite number.
class CCameraPropertiesDialog : public CTovanDialogCommon
{
    FXDECLARE(CCameraPropertiesDialog)

protected:
    CCameraPropertiesDialog() = default;

public:
    enum
    {
        ID_NAME = CTovanDialogCommon::ID_LAST,
        ID_FOV,
        ID_FAR,
        ID_NEAR,
        ID_FROM_X,
        ID_FROM_Y,
        ID_FROM_Z,
        ID_TO_X,
        ID_TO_Y,
        ID_TO_Z,
        ID_UP_X,
        ID_UP_Y,
        ID_UP_Z,
        ID_LAST
    };

    CCameraPropertiesDialog(FXWindow *pOwner, CScene *pScene, COutputController *pOutput, int nCamera);

    // Runs the dialog modally at the cursor; true when accepted. The dialog box is deleted on return.
    bool run();
    bool ValidData() override;

    long onChgName(FXObject *, FXSelector, void *);
    long onChgFOV(FXObject *, FXSelector, void *);
    long onChgFar(FXObject *, FXSelector, void *);
    long onChgNear(FXObject *, FXSelector, void *);
    long onChgFromX(FXObject *, FXSelector, void *);
    long onChgFromY(FXObject *, FXSelector, void *);
    long onChgFromZ(FXObject *, FXSelector, void *);
    long onChgToX(FXObject *, FXSelector, void *);
    long onChgToY(FXObject *, FXSelector, void *);
    long onChgToZ(FXObject *, FXSelector, void *);
    long onChgUpX(FXObject *, FXSelector, void *);
    long onChgUpY(FXObject *, FXSelector, void *);
    long onChgUpZ(FXObject *, FXSelector, void *);

    // Each field one whole finite number.
    bool ValidFOV() const { return ValidNumber(m_pFOV); }
    bool ValidFar() const { return ValidNumber(m_pFar); }
    bool ValidNear() const { return ValidNumber(m_pNear); }
    bool ValidFrom(FXTextField *pField) const { return ValidNumber(pField); }
    bool ValidTo(FXTextField *pField) const { return ValidNumber(pField); }
    bool ValidUp(FXTextField *pField) const { return ValidNumber(pField); }

private:
    bool IsCurrentView() const { return m_nCamera < 0; }
    void BuildWindow(FXWindow *pOwner);
    void SetValuesFromCamera();
    void SetValueFromCurrentView();
    // Shows the camera's values in the fields.
    void ShowValues(const SCamera &sCamera);
    void MekUpdateCameraFloat(FXTextField *pField, bool (CCameraPropertiesDialog::*fnValid)() const,
                              float SCamera::*pMember);
    void MekUpdateCameraVec(FXTextField *pField, bool (CCameraPropertiesDialog::*fnValid)(FXTextField *) const,
                            YOLTVec3 SCamera::*pMember, int nComponent);
    // Puts back the values edited since the dialog opened that now differ.
    void RestoreInitialValues() override;

    int m_nCamera = -1;
    FXTextField *m_pName = nullptr;
    FXTextField *m_pFOV = nullptr, *m_pFar = nullptr, *m_pNear = nullptr;
    FXTextField *m_apFrom[3] = {}, *m_apTo[3] = {}, *m_apUp[3] = {};
    FXString m_sInitialName;
    // The camera as it was at opening: the exact current-view record, or a model camera's values.
    SCamera m_sInitial{};
    bool m_bLensEdited = false, m_bFromEdited = false, m_bViewEdited = false;
};
