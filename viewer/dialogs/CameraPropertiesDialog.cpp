// CCameraPropertiesDialog: the window, the values at opening with the animation warnings, live edits of the lens,
// the eye and the current view, the Accept checks and the restore on Cancel.
#include "CameraPropertiesDialog.h"

#include "DialogIcons.h"
#include "DialogLayout.h"
#include "MessageReporter.h"
#include "TovanUtils.h"

// Edits one model camera, or the current view, live: each valid change in a field is written to
// the scene at once, so the view follows the typing. The constructor builds the fields, then fills
// them and keeps the opening values. The change handlers pass their field, check and SCamera
// member to one of two shared update methods, which read the camera, change one value and write it
// back. These also set flags that tell RestoreInitialValues which parts to put back. Model cameras
// take lens and eye edits through separate scene calls; the current view is written whole.
FXDEFMAP(CCameraPropertiesDialog)
CCameraPropertiesDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, CCameraPropertiesDialog::ID_OK, CTovanDialogCommon::onCmdOk),
    FXMAPFUNC(SEL_CHANGED, CCameraPropertiesDialog::ID_NAME, CCameraPropertiesDialog::onChgName),
    FXMAPFUNC(SEL_CHANGED, CCameraPropertiesDialog::ID_FOV, CCameraPropertiesDialog::onChgFOV),
    FXMAPFUNC(SEL_CHANGED, CCameraPropertiesDialog::ID_FAR, CCameraPropertiesDialog::onChgFar),
    FXMAPFUNC(SEL_CHANGED, CCameraPropertiesDialog::ID_NEAR, CCameraPropertiesDialog::onChgNear),
    FXMAPFUNC(SEL_CHANGED, CCameraPropertiesDialog::ID_FROM_X, CCameraPropertiesDialog::onChgFromX),
    FXMAPFUNC(SEL_CHANGED, CCameraPropertiesDialog::ID_FROM_Y, CCameraPropertiesDialog::onChgFromY),
    FXMAPFUNC(SEL_CHANGED, CCameraPropertiesDialog::ID_FROM_Z, CCameraPropertiesDialog::onChgFromZ),
    FXMAPFUNC(SEL_CHANGED, CCameraPropertiesDialog::ID_TO_X, CCameraPropertiesDialog::onChgToX),
    FXMAPFUNC(SEL_CHANGED, CCameraPropertiesDialog::ID_TO_Y, CCameraPropertiesDialog::onChgToY),
    FXMAPFUNC(SEL_CHANGED, CCameraPropertiesDialog::ID_TO_Z, CCameraPropertiesDialog::onChgToZ),
    FXMAPFUNC(SEL_CHANGED, CCameraPropertiesDialog::ID_UP_X, CCameraPropertiesDialog::onChgUpX),
    FXMAPFUNC(SEL_CHANGED, CCameraPropertiesDialog::ID_UP_Y, CCameraPropertiesDialog::onChgUpY),
    FXMAPFUNC(SEL_CHANGED, CCameraPropertiesDialog::ID_UP_Z, CCameraPropertiesDialog::onChgUpZ),
};

FXIMPLEMENT(CCameraPropertiesDialog, CTovanDialogCommon, CCameraPropertiesDialogMap,
            ARRAYNUMBER(CCameraPropertiesDialogMap))

using DialogLayout::AddField;
using DialogLayout::FieldNumber;
using DialogLayout::Number;

namespace
{
    // Serves both as field labels and in the messages of ValidData; the order matches component
    // indices 0, 1, 2.
    const char *const kAxes[3] = {"X", "Y", "Z"};

    float &Component(YOLTVec3 &v, int n)
    {
        // Returns a reference into v, so assigning to the result changes v itself. n must be 0 to
        // 2.
        return v.ptr()[n];
    }

    void ShowVector(FXTextField *const apField[3], const YOLTVec3 &v)
    {
        for (int i = 0; i < 3; ++i)
            apField[i]->setText(Number(v.ptr()[i]));
    }

    void DisableAll(FXTextField *const apField[3])
    {
        for (int i = 0; i < 3; ++i)
            apField[i]->disable();
    }

    bool SameVector(const YOLTVec3 &a, const YOLTVec3 &b)
    {
        // The comparison is exact, with no tolerance, so even the smallest difference left by an
        // edit counts as a change to restore.
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
}

// Any index below -1 is stored as -1, so -5 opens the current view just as -1 does.
CCameraPropertiesDialog::CCameraPropertiesDialog(FXWindow *pOwner, CScene *pScene, COutputController *pOutput,
                                                 int nCamera)
    : CTovanDialogCommon(pOwner->getApp(), pScene, pOutput), m_nCamera(nCamera < -1 ? -1 : nCamera)
{
    // The count is cast to int because comparing -1 with an unsigned count would turn it into a
    // huge number and return here for the current view. With 2 cameras, index 2 returns before a
    // window is built.
    if (m_nCamera >= int(m_pScene->NumberOfCameras()))
        return;
    // Must come first: both value setters below write into the fields made here.
    BuildWindow(pOwner);
    if (IsCurrentView())
        SetValueFromCurrentView();
    else
        SetValuesFromCamera();
}

void CCameraPropertiesDialog::BuildWindow(FXWindow *pOwner)
{
    using namespace DialogLayout;
    m_pDialogBox = NewDialogBox(pOwner, IsCurrentView() ? "Current View Properties" : "Camera Properties",
                                DialogIcons::TitlebarIcon(DialogIcons::eCameraIcon));
    FXVerticalFrame *pFrame =
        new FXVerticalFrame(m_pDialogBox, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, kBoxSpacing);
    // The current view has no name field, so m_pName may be used only on the paths for a model
    // camera.
    if (!IsCurrentView())
        m_pName = AddField(AddFieldGroup(pFrame, "Camera Name"), "Camera Name", this, ID_NAME);
    FXMatrix *pParameters = AddFieldGroup(pFrame, "Parameters");
    m_pFOV = AddField(pParameters, "FOV", this, ID_FOV);
    m_pFar = AddField(pParameters, "Far", this, ID_FAR);
    m_pNear = AddField(pParameters, "Near", this, ID_NEAR);
    // Each row ties a title to the member array that receives its fields and to the ID of its X
    // field.
    const struct
    {
        const char *pszTitle;
        FXTextField **apField;
        FXSelector nFirstId;
    } aGroups[] = {{"From", m_apFrom, ID_FROM_X}, {"To", m_apTo, ID_TO_X}, {"Up", m_apUp, ID_UP_X}};
    for (const auto &group : aGroups)
    {
        FXMatrix *pMatrix = AddFieldGroup(pFrame, group.pszTitle);
        for (int i = 0; i < 3; ++i)
            group.apField[i] = AddField(pMatrix, kAxes[i], this, group.nFirstId + FXSelector(i));
    }
    AddAcceptCancel(pFrame, m_pDialogBox, this, ID_OK, LAYOUT_FILL_X)->setFocus();
}

void CCameraPropertiesDialog::ShowValues(const SCamera &sCamera)
{
    // In FOX, setText sends no change message unless asked to, so filling the fields does not run
    // the handlers or set the edited flags.
    m_pFOV->setText(Number(sCamera.fFOV));
    m_pFar->setText(Number(sCamera.fFar));
    m_pNear->setText(Number(sCamera.fNear));
    ShowVector(m_apFrom, sCamera.vFrom);
    ShowVector(m_apTo, sCamera.vTo);
    ShowVector(m_apUp, sCamera.vUp);
}

void CCameraPropertiesDialog::SetValuesFromCamera()
{
    // Taken before any edit can happen; RestoreInitialValues compares with these values and writes
    // them back.
    m_sInitial = m_pScene->GetCamera(unsigned(m_nCamera));
    m_sInitialName = m_pScene->GetCameraName(unsigned(m_nCamera));
    m_pName->setText(m_sInitialName);
    ShowValues(m_sInitial);

    // The name is shown as it stands: the message seam reads no format directives from it.
    if (m_sInitial.bAnimatedFOV)
    {
        ReportMessage(m_pApp, EMessageKind::Warning, MBOX_OK, "Warning",
                      "Camera '" + m_sInitialName + "' FOV contains animation: Editing it has been dissabled.");
        // A disabled field takes no typing, so the user cannot start a FOV edit through onChgFOV.
        m_pFOV->disable();
    }
    if (m_sInitial.bAnimatedPosition)
    {
        ReportMessage(m_pApp, EMessageKind::Warning, MBOX_OK, "Warning",
                      "Camera '" + m_sInitialName + "' position animation: Editing it has been dissabled.");
        DisableAll(m_apFrom);
    }
    // The model file keeps no target or up vector of its own for a camera.
    DisableAll(m_apTo);
    DisableAll(m_apUp);
}

void CCameraPropertiesDialog::SetValueFromCurrentView()
{
    // No field is disabled here, so To and Up can be edited for the current view.
    m_sInitial = m_pScene->GetCurrentCamera();
    ShowValues(m_sInitial);
}

// Shared path of the three lens fields; the caller's two member pointers choose the check and the
// SCamera value. A text that fails the check only recolours the field, and the scene keeps the
// last valid value.
void CCameraPropertiesDialog::MekUpdateCameraFloat(FXTextField *pField,
                                                   bool (CCameraPropertiesDialog::*fnValid)() const,
                                                   float SCamera::*pMember)
{
    const bool bValid = (this->*fnValid)();
    TovanUtils::SetValidBackgroundColour(bValid, pField);
    if (!bValid)
        return;
    if (IsCurrentView())
    {
        // The camera is read afresh rather than taken from m_sInitial, so earlier edits to other
        // fields survive this write.
        SCamera s = m_pScene->GetCurrentCamera();
        s.*pMember = FieldNumber(pField);
        m_pScene->SetCurrentCamera(s);
        m_bViewEdited = true;
        return;
    }
    // The lens alone: the camera node's keys stay as they are.
    SCamera s = m_pScene->GetCamera(unsigned(m_nCamera));
    s.*pMember = FieldNumber(pField);
    // The scene takes the three lens values together; the two not being edited go back as they
    // were just read.
    m_pScene->SetCameraLens(unsigned(m_nCamera), s.fFOV, s.fNear, s.fFar);
    m_bLensEdited = true;
}

// Shared path of the nine vector fields. The check receives the field because one check serves all
// three components of a vector; nComponent must match that field's axis, 0 for X to 2 for Z.
void CCameraPropertiesDialog::MekUpdateCameraVec(FXTextField *pField,
                                                 bool (CCameraPropertiesDialog::*fnValid)(FXTextField *) const,
                                                 YOLTVec3 SCamera::*pMember, int nComponent)
{
    const bool bValid = (this->*fnValid)(pField);
    TovanUtils::SetValidBackgroundColour(bValid, pField);
    if (!bValid)
        return;
    if (IsCurrentView())
    {
        SCamera s = m_pScene->GetCurrentCamera();
        // This changes only the local copy; the view changes with the SetCurrentCamera call below.
        Component(s.*pMember, nComponent) = FieldNumber(pField);
        m_pScene->SetCurrentCamera(s);
        m_bViewEdited = true;
        return;
    }
    // Only the eye reaches a model camera (To and Up are disabled there).
    SCamera s = m_pScene->GetCamera(unsigned(m_nCamera));
    Component(s.*pMember, nComponent) = FieldNumber(pField);
    m_pScene->SetCamera(unsigned(m_nCamera), s);
    // Kept apart from m_bLensEdited because the eye is restored through SetCamera and the lens
    // through SetCameraLens.
    m_bFromEdited = true;
}

long CCameraPropertiesDialog::onChgName(FXObject *, FXSelector, void *)
{
    // The text is passed on unchecked, even when empty. No flag is set, as the restore compares
    // the names themselves.
    m_pScene->SetCameraName(unsigned(m_nCamera), m_pName->getText());
    return 1;
}

long CCameraPropertiesDialog::onChgFOV(FXObject *, FXSelector, void *)
{
    MekUpdateCameraFloat(m_pFOV, &CCameraPropertiesDialog::ValidFOV, &SCamera::fFOV);
    return 1;
}

long CCameraPropertiesDialog::onChgFar(FXObject *, FXSelector, void *)
{
    MekUpdateCameraFloat(m_pFar, &CCameraPropertiesDialog::ValidFar, &SCamera::fFar);
    return 1;
}

long CCameraPropertiesDialog::onChgNear(FXObject *, FXSelector, void *)
{
    MekUpdateCameraFloat(m_pNear, &CCameraPropertiesDialog::ValidNear, &SCamera::fNear);
    return 1;
}

long CCameraPropertiesDialog::onChgFromX(FXObject *, FXSelector, void *)
{
    // The field index and the last argument must agree, here 0 for X; otherwise typing in one
    // field would move the eye along another axis. The same holds for the To and Up handlers.
    MekUpdateCameraVec(m_apFrom[0], &CCameraPropertiesDialog::ValidFrom, &SCamera::vFrom, 0);
    return 1;
}

long CCameraPropertiesDialog::onChgFromY(FXObject *, FXSelector, void *)
{
    MekUpdateCameraVec(m_apFrom[1], &CCameraPropertiesDialog::ValidFrom, &SCamera::vFrom, 1);
    return 1;
}

long CCameraPropertiesDialog::onChgFromZ(FXObject *, FXSelector, void *)
{
    MekUpdateCameraVec(m_apFrom[2], &CCameraPropertiesDialog::ValidFrom, &SCamera::vFrom, 2);
    return 1;
}

long CCameraPropertiesDialog::onChgToX(FXObject *, FXSelector, void *)
{
    // The To and Up handlers serve the current view, since these fields are disabled for a model
    // camera.
    MekUpdateCameraVec(m_apTo[0], &CCameraPropertiesDialog::ValidTo, &SCamera::vTo, 0);
    return 1;
}

long CCameraPropertiesDialog::onChgToY(FXObject *, FXSelector, void *)
{
    MekUpdateCameraVec(m_apTo[1], &CCameraPropertiesDialog::ValidTo, &SCamera::vTo, 1);
    return 1;
}

long CCameraPropertiesDialog::onChgToZ(FXObject *, FXSelector, void *)
{
    MekUpdateCameraVec(m_apTo[2], &CCameraPropertiesDialog::ValidTo, &SCamera::vTo, 2);
    return 1;
}

long CCameraPropertiesDialog::onChgUpX(FXObject *, FXSelector, void *)
{
    MekUpdateCameraVec(m_apUp[0], &CCameraPropertiesDialog::ValidUp, &SCamera::vUp, 0);
    return 1;
}

long CCameraPropertiesDialog::onChgUpY(FXObject *, FXSelector, void *)
{
    MekUpdateCameraVec(m_apUp[1], &CCameraPropertiesDialog::ValidUp, &SCamera::vUp, 1);
    return 1;
}

long CCameraPropertiesDialog::onChgUpZ(FXObject *, FXSelector, void *)
{
    MekUpdateCameraVec(m_apUp[2], &CCameraPropertiesDialog::ValidUp, &SCamera::vUp, 2);
    return 1;
}

// Live editing marks a bad text but does not stop the user, so all fields are checked again here:
// three lens values and nine components. There is no early return, so a failure does not keep the
// later fields from being checked.
bool CCameraPropertiesDialog::ValidData()
{
    bool bValid = true;
    Validate(ValidFOV(), "FOV must be a number.\n", bValid);
    Validate(ValidFar(), "Far must be a number.\n", bValid);
    Validate(ValidNear(), "Near must be a number.\n", bValid);
    const struct
    {
        const char *pszName;
        FXTextField *const *apField;
    } aGroups[] = {{"From", m_apFrom}, {"To", m_apTo}, {"Up", m_apUp}};
    for (const auto &group : aGroups)
        for (int i = 0; i < 3; ++i)
            Validate(ValidNumber(group.apField[i]), FXString(group.pszName) + " " + kAxes[i] + " must be a number.\n",
                     bValid);
    return bValid;
}

// Undoes the live edits. For a model camera it writes back only parts that differ from the opening
// values, and lens and eye also need their edited flag, so an untouched camera gets no write.
void CCameraPropertiesDialog::RestoreInitialValues()
{
    if (IsCurrentView())
    {
        // The view is put back whole, without a comparison; the flag alone decides, so a view not
        // edited here is left as it is.
        if (m_bViewEdited)
            m_pScene->SetCurrentCamera(m_sInitial);
        return;
    }
    const unsigned nCamera = unsigned(m_nCamera);
    if (m_pScene->GetCameraName(nCamera) != m_sInitialName)
        m_pScene->SetCameraName(nCamera, m_sInitialName);
    SCamera s = m_pScene->GetCamera(nCamera);
    // A lens changed and then typed back to its opening values needs no write; if any one value
    // differs, all three are restored.
    if (m_bLensEdited && (s.fFOV != m_sInitial.fFOV || s.fNear != m_sInitial.fNear || s.fFar != m_sInitial.fFar))
        m_pScene->SetCameraLens(nCamera, m_sInitial.fFOV, m_sInitial.fNear, m_sInitial.fFar);
    if (m_bFromEdited && !SameVector(s.vFrom, m_sInitial.vFrom))
    {
        // Read again because s was taken before the lens was restored; writing that older copy
        // would bring the edited FOV, near and far back. Only the eye is replaced.
        s = m_pScene->GetCamera(nCamera);
        s.vFrom = m_sInitial.vFrom;
        m_pScene->SetCamera(nCamera, s);
    }
}

bool CCameraPropertiesDialog::run()
{
    return RunDialogBox();
}
