// CLightPropertiesDialog: the window, the values at opening, live edits through the scene's light setters,
// enabling by type, the Accept checks and the restore on Cancel.
#include "LightPropertiesDialog.h"

#include "DialogIcons.h"
#include "DialogLayout.h"
#include "MEKUtils.h"
#include "TovanUtils.h"

// The range entries need consecutive ids: an id inserted between ID_POSITION_X and ID_POSITION_Z,
// for example, would be routed to the position handlers too. The last range runs from the constant
// attenuation to the falloff exponent, so one update handler serves all the attenuation and
// falloff fields. The light type is mapped for both SEL_CHANGED and SEL_COMMAND, so typing a name
// and choosing one from the list reach the same handler.
FXDEFMAP(CLightPropertiesDialog)
CLightPropertiesDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, CLightPropertiesDialog::ID_OK, CTovanDialogCommon::onCmdOk),
    FXMAPFUNC(SEL_CHANGED, CLightPropertiesDialog::ID_NAME, CLightPropertiesDialog::onChgName),
    FXMAPFUNCS(SEL_CHANGED, CLightPropertiesDialog::ID_COLOUR_RED, CLightPropertiesDialog::ID_COLOUR_BLUE,
               CLightPropertiesDialog::onChgColour),
    FXMAPFUNC(SEL_CHANGED, CLightPropertiesDialog::ID_LIGHT_TYPE, CLightPropertiesDialog::onChgLightType),
    FXMAPFUNC(SEL_COMMAND, CLightPropertiesDialog::ID_LIGHT_TYPE, CLightPropertiesDialog::onChgLightType),
    FXMAPFUNCS(SEL_CHANGED, CLightPropertiesDialog::ID_POSITION_X, CLightPropertiesDialog::ID_POSITION_Z,
               CLightPropertiesDialog::onChgPosition),
    FXMAPFUNCS(SEL_CHANGED, CLightPropertiesDialog::ID_DIRECTION_X, CLightPropertiesDialog::ID_DIRECTION_Z,
               CLightPropertiesDialog::onChgDirection),
    FXMAPFUNC(SEL_CHANGED, CLightPropertiesDialog::ID_CONSTANT_ATTENUATION,
              CLightPropertiesDialog::onChgConstantAttenuation),
    FXMAPFUNC(SEL_CHANGED, CLightPropertiesDialog::ID_LINEAR_ATTENUATION,
              CLightPropertiesDialog::onChgLinearAttenuation),
    FXMAPFUNC(SEL_CHANGED, CLightPropertiesDialog::ID_QUADRATIC_ATTENUATION,
              CLightPropertiesDialog::onChgQuadraticAttenuation),
    FXMAPFUNC(SEL_CHANGED, CLightPropertiesDialog::ID_FALLOFF_ANGLE, CLightPropertiesDialog::onChgFalloffAngle),
    FXMAPFUNC(SEL_CHANGED, CLightPropertiesDialog::ID_FALLOFF_EXPONENT, CLightPropertiesDialog::onChgFalloffExponent),
    FXMAPFUNCS(SEL_UPDATE, CLightPropertiesDialog::ID_POSITION_X, CLightPropertiesDialog::ID_POSITION_Z,
               CLightPropertiesDialog::onUpdPosition),
    FXMAPFUNCS(SEL_UPDATE, CLightPropertiesDialog::ID_DIRECTION_X, CLightPropertiesDialog::ID_DIRECTION_Z,
               CLightPropertiesDialog::onUpdDirection),
    FXMAPFUNCS(SEL_UPDATE, CLightPropertiesDialog::ID_CONSTANT_ATTENUATION, CLightPropertiesDialog::ID_FALLOFF_EXPONENT,
               CLightPropertiesDialog::onUpdSpotProperties),
};

FXIMPLEMENT(CLightPropertiesDialog, CTovanDialogCommon, CLightPropertiesDialogMap,
            ARRAYNUMBER(CLightPropertiesDialogMap))

using DialogLayout::AddField;
using DialogLayout::FieldNumber;
using DialogLayout::Number;

namespace
{
    // Indexed by component, 0 to 2, for the field labels as well as the messages in ValidData.
    const char *const kAxes[3] = {"X", "Y", "Z"};

    // Leaves w out, since InitValues overwrites w in the saved record and a difference there is no
    // edit.
    bool SameVector(const YOLTVec4 &a, const YOLTVec4 &b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }

    // Colour, type, attenuations and falloff: what SetLightParameters stores.
    bool SameParameters(const SLight &a, const SLight &b)
    {
        // Exact float comparison works here because the saved record is a copy of the scene's
        // light, not numbers read back from the rounded field text.
        return a.vColour.x == b.vColour.x && a.vColour.y == b.vColour.y && a.vColour.z == b.vColour.z &&
               a.eType == b.eType && a.fConstantAttenuation == b.fConstantAttenuation &&
               a.fLinearAttenuation == b.fLinearAttenuation && a.fQuadraticAttenuation == b.fQuadraticAttenuation &&
               a.fFalloffAngle == b.fFalloffAngle && a.fFalloffExponent == b.fFalloffExponent;
    }

    // A spot light counts both here and in HasDirection, so it is the one type with both groups
    // enabled.
    bool HasPosition(EMEKLight e)
    {
        return e == EMEKLightPoint || e == EMEKLightSpot;
    }

    bool HasDirection(EMEKLight e)
    {
        return e == EMEKLightDirectional || e == EMEKLightSpot;
    }
}

// With two lights, indices 0 and 1 build a window, while -1 and 2 return before any widget exists.
// BuildWindow must come before InitValues, which writes into the widgets it creates. pOwner must
// not be null, as its application is read at once.
CLightPropertiesDialog::CLightPropertiesDialog(FXWindow *pOwner, CScene *pScene, COutputController *pOutput, int nLight)
    : CTovanDialogCommon(pOwner->getApp(), pScene, pOutput), m_nLight(nLight)
{
    if (nLight < 0 || nLight >= int(m_pScene->NumberOfLights()))
        return;
    BuildWindow(pOwner);
    InitValues();
}

void CLightPropertiesDialog::BuildWindow(FXWindow *pOwner)
{
    using namespace DialogLayout;
    m_pDialogBox = NewDialogBox(pOwner, "Light Properties", DialogIcons::TitlebarIcon(DialogIcons::eLightIcon));
    FXVerticalFrame *pFrame =
        new FXVerticalFrame(m_pDialogBox, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, kBoxSpacing);

    m_pName = AddField(AddFieldGroup(pFrame, "Light Name"), "Light Name", this, ID_NAME);

    FXMatrix *pColour = AddFieldGroup(pFrame, "Colour");
    m_pRed = AddField(pColour, "Red", this, ID_COLOUR_RED);
    m_pGreen = AddField(pColour, "Green", this, ID_COLOUR_GREEN);
    m_pBlue = AddField(pColour, "Blue", this, ID_COLOUR_BLUE);

    FXMatrix *pType = AddFieldGroup(pFrame, "Type");
    new FXLabel(pType, "Light Type");
    m_pType = new FXComboBox(pType, kFieldColumns, this, ID_LIGHT_TYPE, COMBOBOX_NORMAL | FRAME_SUNKEN);
    // The list is filled from the same name table that ValidLightType searches, so a name picked
    // from the list is valid.
    for (int i = 0; i < MEKUtils::GetNumberOfLightTypes(); ++i)
        m_pType->appendItem(MEKUtils::c_pLightTypeNames[i].sName);
    m_pType->setNumVisible(MEKUtils::GetNumberOfLightTypes());

    FXMatrix *pPosition = AddFieldGroup(pFrame, "Position");
    FXMatrix *pDirection = AddFieldGroup(pFrame, "Direction");
    for (int i = 0; i < 3; ++i)
    {
        // Adding i to the X id relies on the X, Y and Z ids following each other: i = 2 must give
        // the Z id that ends the range in the message map.
        m_apPosition[i] = AddField(pPosition, kAxes[i], this, ID_POSITION_X + FXSelector(i));
        m_apDirection[i] = AddField(pDirection, kAxes[i], this, ID_DIRECTION_X + FXSelector(i));
    }

    FXMatrix *pSpot = AddFieldGroup(pFrame, FXString());
    m_pConstant = AddField(pSpot, "Constant Attenuation", this, ID_CONSTANT_ATTENUATION);
    m_pLinear = AddField(pSpot, "Linear Attenuation", this, ID_LINEAR_ATTENUATION);
    m_pQuadratic = AddField(pSpot, "Quadratic Attenuation", this, ID_QUADRATIC_ATTENUATION);
    m_pFalloffAngle = AddField(pSpot, "Falloff Angle", this, ID_FALLOFF_ANGLE);
    m_pFalloffExponent = AddField(pSpot, "Falloff Exponent", this, ID_FALLOFF_EXPONENT);

    // Focus starts on the Accept button, so keys pressed right after opening do not edit a field
    // and thereby the scene.
    AddAcceptCancel(pFrame, m_pDialogBox, this, ID_OK, LAYOUT_FILL_X)->setFocus();
}

// Takes the snapshot that RestoreInitialValues later compares with and writes back, then fills the
// fields from it. FXTextField's setText sends no message unless asked to, so filling the fields
// runs none of the change handlers and leaves the scene as it was. The snapshot keeps the exact
// floats, while the fields show six digits.
void CLightPropertiesDialog::InitValues()
{
    const unsigned nLight = unsigned(m_nLight);
    m_sInitial = m_pScene->GetLight(nLight);
    // Homogeneous convention: w is 1 for a point and 0 for a direction.
    m_sInitial.vPosition.w = 1.0f;
    m_sInitial.vDirection.w = 0.0f;
    m_sInitialName = m_pScene->GetLightName(nLight);
    m_pName->setText(m_sInitialName);

    m_pRed->setText(Number(m_sInitial.vColour.x));
    m_pGreen->setText(Number(m_sInitial.vColour.y));
    m_pBlue->setText(Number(m_sInitial.vColour.z));
    TovanUtils::SetComboBoxItemCurrent(m_pType, MEKUtils::GetStringFromEnumLightType(m_sInitial.eType));
    for (int i = 0; i < 3; ++i)
    {
        m_apPosition[i]->setText(Number(m_sInitial.vPosition.ptr()[i]));
        m_apDirection[i]->setText(Number(m_sInitial.vDirection.ptr()[i]));
    }
    // An animated light loses only its position and direction fields; name, colour and type can
    // still be edited. Disabling them here is not enough by itself: the update handlers test
    // bAnimated as well, or the next GUI update would enable the fields again.
    if (m_sInitial.bAnimated)
    {
        m_pOutput->TaskListAddItem("Light " + FXStringVal(m_nLight) +
                                       " contains animation: Editing it has been dissabled.",
                                   TaskListType::eWarning);
        for (int i = 0; i < 3; ++i)
        {
            m_apPosition[i]->disable();
            m_apDirection[i]->disable();
        }
    }
    m_pConstant->setText(Number(m_sInitial.fConstantAttenuation));
    m_pLinear->setText(Number(m_sInitial.fLinearAttenuation));
    m_pQuadratic->setText(Number(m_sInitial.fQuadraticAttenuation));
    m_pFalloffAngle->setText(Number(m_sInitial.fFalloffAngle));
    m_pFalloffExponent->setText(Number(m_sInitial.fFalloffExponent));
}

// Pairs each colour field with its message id, in the form the base class's ColourChanged3 takes.
CTovanDialogCommon::SColourFields CLightPropertiesDialog::ColourFields() const
{
    SColourFields f;
    f.pRed = m_pRed;
    f.pGreen = m_pGreen;
    f.pBlue = m_pBlue;
    f.nRedId = ID_COLOUR_RED;
    f.nGreenId = ID_COLOUR_GREEN;
    f.nBlueId = ID_COLOUR_BLUE;
    return f;
}

// Compares the whole text, case included, with each table name. The combo box can be typed into,
// so a partly typed name that matches no entry is invalid for the moment.
bool CLightPropertiesDialog::ValidLightType() const
{
    const FXString sText = m_pType->getText();
    for (int i = 0; i < MEKUtils::GetNumberOfLightTypes(); ++i)
        if (sText == MEKUtils::c_pLightTypeNames[i].sName)
            return true;
    return false;
}

// Every change of the text goes to the scene unchecked, an empty name included; ValidData does not
// test the name either.
long CLightPropertiesDialog::onChgName(FXObject *, FXSelector, void *)
{
    m_pScene->SetLightName(unsigned(m_nLight), m_pName->getText());
    return 1;
}

// One handler serves red, green and blue; the sender is passed on with the field and id pairs, and
// the getter and setter are given as member pointers.
long CLightPropertiesDialog::onChgColour(FXObject *pSender, FXSelector, void *)
{
    ColourChanged3(m_nLight, pSender, &CTovanDialogCommon::ValidColour, &CScene::GetLightColour,
                   &CScene::SetLightColour, ColourFields());
    return 1;
}

// Text that is not a type name only recolours the combo box and leaves the light's type alone.
// After a valid change the position, direction and spot fields follow by themselves, because their
// update handlers read the type from the scene.
long CLightPropertiesDialog::onChgLightType(FXObject *, FXSelector, void *)
{
    const bool bValid = ValidLightType();
    TovanUtils::SetValidBackgroundColour(bValid, m_pType);
    if (!bValid)
        return 1;
    // Starts from the light as it is now, not from the opening snapshot, so colour and attenuation
    // edits made in the meantime survive the write.
    SLight s = m_pScene->GetLight(unsigned(m_nLight));
    const EMEKLight eType = MEKUtils::GetEnumFromStringLightType(m_pType->getText());
    // Choosing the current type again, or getting two messages for one choice, writes nothing.
    if (s.eType != eType)
    {
        s.eType = eType;
        m_pScene->SetLightParameters(unsigned(m_nLight), s);
    }
    return 1;
}

// Shared by position and direction, which differ only in their fields, scene setter and edited
// flag. The flag is set only after a valid number has been sent on, so rejected text does not
// count as an edit.
void CLightPropertiesDialog::VectorChanged(FXObject *pSender, FXTextField *const apFields[3], FloatsSetter fnSet,
                                           bool &bEdited)
{
    // This check is what makes the static_cast below valid.
    if (!pSender || !pSender->isMemberOf(FXMETACLASS(FXTextField)))
        return;
    FXTextField *pField = static_cast<FXTextField *>(pSender);
    const bool bValid = ValidNumber(pField);
    TovanUtils::SetValidBackgroundColour(bValid, pField);
    if (!bValid)
        return;
    UpdateMekVec3(m_nLight, fnSet, apFields[0], apFields[1], apFields[2]);
    bEdited = true;
}

long CLightPropertiesDialog::onChgPosition(FXObject *pSender, FXSelector, void *)
{
    VectorChanged(pSender, m_apPosition, &CScene::SetLightPosition, m_bPositionEdited);
    return 1;
}

long CLightPropertiesDialog::onChgDirection(FXObject *pSender, FXSelector, void *)
{
    VectorChanged(pSender, m_apDirection, &CScene::SetLightDirection, m_bDirectionEdited);
    return 1;
}

// Writes one float member of the light, chosen by pMember, after fnValid has accepted the field.
// Typing 45 stores 4 and then 45; if the text then becomes invalid, the field is recoloured and
// the scene keeps 45. The record is read afresh each time because SetLightParameters takes a whole
// light, and an old copy would undo edits made through other fields.
void CLightPropertiesDialog::MekUpdateCameraFloat(FXTextField *pField, bool (CLightPropertiesDialog::*fnValid)() const,
                                                  float SLight::*pMember)
{
    const bool bValid = (this->*fnValid)();
    TovanUtils::SetValidBackgroundColour(bValid, pField);
    if (!bValid)
        return;
    SLight s = m_pScene->GetLight(unsigned(m_nLight));
    s.*pMember = FieldNumber(pField);
    m_pScene->SetLightParameters(unsigned(m_nLight), s);
}

long CLightPropertiesDialog::onChgConstantAttenuation(FXObject *, FXSelector, void *)
{
    MekUpdateCameraFloat(m_pConstant, &CLightPropertiesDialog::ValidConstantAttenuation, &SLight::fConstantAttenuation);
    return 1;
}

long CLightPropertiesDialog::onChgLinearAttenuation(FXObject *, FXSelector, void *)
{
    MekUpdateCameraFloat(m_pLinear, &CLightPropertiesDialog::ValidLinearAttenuation, &SLight::fLinearAttenuation);
    return 1;
}

long CLightPropertiesDialog::onChgQuadraticAttenuation(FXObject *, FXSelector, void *)
{
    MekUpdateCameraFloat(m_pQuadratic, &CLightPropertiesDialog::ValidQuadraticAttenuation,
                         &SLight::fQuadraticAttenuation);
    return 1;
}

long CLightPropertiesDialog::onChgFalloffAngle(FXObject *, FXSelector, void *)
{
    MekUpdateCameraFloat(m_pFalloffAngle, &CLightPropertiesDialog::ValidFalloffAngle, &SLight::fFalloffAngle);
    return 1;
}

long CLightPropertiesDialog::onChgFalloffExponent(FXObject *, FXSelector, void *)
{
    MekUpdateCameraFloat(m_pFalloffExponent, &CLightPropertiesDialog::ValidFalloffExponent, &SLight::fFalloffExponent);
    return 1;
}

// Answers a field's SEL_UPDATE by sending it the enable or disable command. Senders that are not
// text fields are left alone, but the message still counts as handled.
long CLightPropertiesDialog::Enable(FXObject *pSender, bool bEnabled)
{
    if (pSender && pSender->isMemberOf(FXMETACLASS(FXTextField)))
        pSender->handle(nullptr, FXSEL(SEL_COMMAND, bEnabled ? FXWindow::ID_ENABLE : FXWindow::ID_DISABLE), nullptr);
    return 1;
}

// Combines the animation state saved at opening with the type the light has now. Changing a point
// light to directional therefore greys these fields and enables the direction fields at the next
// update.
long CLightPropertiesDialog::onUpdPosition(FXObject *pSender, FXSelector, void *)
{
    return Enable(pSender, !m_sInitial.bAnimated && HasPosition(m_pScene->GetLight(unsigned(m_nLight)).eType));
}

long CLightPropertiesDialog::onUpdDirection(FXObject *pSender, FXSelector, void *)
{
    return Enable(pSender, !m_sInitial.bAnimated && HasDirection(m_pScene->GetLight(unsigned(m_nLight)).eType));
}

// Tests only the type, not the animation, so an animated spot light keeps its attenuation and
// falloff fields editable. Other types keep their stored values, shown but greyed.
long CLightPropertiesDialog::onUpdSpotProperties(FXObject *pSender, FXSelector, void *)
{
    return Enable(pSender, m_pScene->GetLight(unsigned(m_nLight)).eType == EMEKLightSpot);
}

// One result runs through all the checks, with no return at the first failure, so several bad
// fields can be reported in one attempt. Whether a field is enabled plays no part: greyed
// position, direction and spot fields are checked too.
bool CLightPropertiesDialog::ValidData()
{
    bool bValid = true;
    Validate(ValidColour(m_pRed), "Colour red must be in the range 0.0 -> 1.0.\n", bValid);
    Validate(ValidColour(m_pGreen), "Colour green must be in the range 0.0 -> 1.0.\n", bValid);
    Validate(ValidColour(m_pBlue), "Colour blue must be in the range 0.0 -> 1.0.\n", bValid);
    for (int i = 0; i < 3; ++i)
        Validate(ValidPosition(m_apPosition[i]), FXString("Position ") + kAxes[i] + " must be a number.\n", bValid);
    for (int i = 0; i < 3; ++i)
        Validate(ValidDirection(m_apDirection[i]), FXString("Direction ") + kAxes[i] + " must be a number.\n", bValid);
    Validate(ValidLightType(), "Light type must be Point or Directional.\n", bValid);
    Validate(ValidConstantAttenuation(), "Constant Attenuation must be a number.\n", bValid);
    Validate(ValidLinearAttenuation(), "Linear Attenuation must be a number.\n", bValid);
    Validate(ValidQuadraticAttenuation(), "Quadratic Attenuation must be a number.\n", bValid);
    Validate(ValidFalloffAngle(), "Falloff Angle must be a number.\n", bValid);
    Validate(ValidFalloffExponent(), "Falloff Exponent must be a number.\n", bValid);
    return bValid;
}

// Edits are already in the scene by the time of a Cancel, so undoing means writing the snapshot
// back. Each part is compared first, and a part that has not changed is not written.
void CLightPropertiesDialog::RestoreInitialValues()
{
    const unsigned nLight = unsigned(m_nLight);
    if (m_pScene->GetLightName(nLight) != m_sInitialName)
        m_pScene->SetLightName(nLight, m_sInitialName);
    if (!SameParameters(m_pScene->GetLight(nLight), m_sInitial))
        m_pScene->SetLightParameters(nLight, m_sInitial);
    // Position and direction go back only where the user moved them: the node's keys and target are kept.
    const SLight sNow = m_pScene->GetLight(nLight);
    // Both tests are needed. Without the flag, a light that moved without the user would be
    // overwritten; without the comparison, changing x from 3 to 35 and back to 3 would still cause
    // a write.
    if (m_bPositionEdited && !SameVector(sNow.vPosition, m_sInitial.vPosition))
        m_pScene->SetLightPosition(nLight, m_sInitial.vPosition.x, m_sInitial.vPosition.y, m_sInitial.vPosition.z);
    if (m_bDirectionEdited && !SameVector(sNow.vDirection, m_sInitial.vDirection))
        m_pScene->SetLightDirection(nLight, m_sInitial.vDirection.x, m_sInitial.vDirection.y, m_sInitial.vDirection.z);
}

// Nothing is copied to the scene here, since the change handlers have done that while the box was
// open.
bool CLightPropertiesDialog::run()
{
    return RunDialogBox();
}
