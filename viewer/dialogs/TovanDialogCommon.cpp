// CTovanDialogCommon: the OK path, the colour fields with the colour dialog, live vector updates and the
// validity colouring shared by the scene dialogs.
#include "TovanDialogCommon.h"

#include "ColorDialog.h"
#include "DialogLayout.h"
#include "MessageReporter.h"
#include "TovanUtils.h"

// The class has no message map of its own, so onCmdOk and the SEL_CHANGED messages sent to this
// object take effect only through the map of a derived class.
FXIMPLEMENT(CTovanDialogCommon, FXObject, nullptr, 0)

namespace
{
    // Digits of a colour component written back from a packed colour.
    const char *const kComponentFormat = "%.3f";
    const float kByteScale = 255.0f;

    // Takes one byte out of the packed colour: 128 gives 128 / 255 = "0.502". Three digits are
    // enough to get the same byte back by rounding, since 0.502 * 255 is 128.01.
    FXString ComponentText(FXColor colour, int nShift)
    {
        return FXStringFormat(kComponentFormat, double(float((colour >> nShift) & 0xFF) / kByteScale));
    }

    // The fields of a colour in order, alpha last (null when absent).
    struct SFieldList
    {
        // The first three entries must not be null, because DisplayColourDialog uses them without
        // a test. Only the alpha entry may be.
        FXTextField *apField[4];
        FXSelector anId[4];
    };

    SFieldList ListOf(const CTovanDialogCommon::SColourFields &f)
    {
        return {{f.pRed, f.pGreen, f.pBlue, f.pAlpha}, {f.nRedId, f.nGreenId, f.nBlueId, f.nAlphaId}};
    }
}

CTovanDialogCommon::CTovanDialogCommon(FXApp *pApp, CScene *pScene, COutputController *pOutput)
    : m_pApp(pApp), m_pScene(pScene), m_pOutput(pOutput)
{
}

CTovanDialogCommon::~CTovanDialogCommon()
{
    delete m_pDialogBox;
}

// The box is not deleted here, since the message comes from a button inside it. ID_ACCEPT only
// ends the modal run, and RunDialogBox deletes the box once execute has returned.
long CTovanDialogCommon::onCmdOk(FXObject *, FXSelector, void *)
{
    if (ValidData())
        m_pDialogBox->handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    return 1;
}

// A derived dialog that does not override this can never be accepted through onCmdOk.
bool CTovanDialogCommon::ValidData()
{
    return false;
}

void CTovanDialogCommon::DisplayColourDialog(const SColourFields &fields, const FXString &sTitle,
                                             FXSelector nColourSelector)
{
    const SFieldList list = ListOf(fields);
    FXString asKept[4];
    for (int i = 0; i < 4; ++i)
        if (list.apField[i])
            asKept[i] = list.apField[i]->getText();

    // Set before the colour dialog exists, so that the first colour it reports already finds the
    // state eOpen and KeepColourBefore saves the scene's colour.
    m_eColourDialog = EColourDialog::eOpen;
    m_bColourKept = false;
    {
        CColorDialog dialog(m_pDialogBox, sTitle, this, nColourSelector, 0, 0, 0, 0, 0);
        dialog.create();
        dialog.setRGBA(TovanUtils::TextFieldsAsFXColour(fields.pRed, fields.pGreen, fields.pBlue, fields.pAlpha));
        // execute blocks until the colour dialog closes, and the live changes arrive during this
        // call. When it is accepted nothing more is done, as the fields and the scene already have
        // the last colour.
        if (!dialog.execute(PLACEMENT_CURSOR))
        {
            // The texts go back first, then every change is announced: the handlers see the whole colour.
            m_eColourDialog = EColourDialog::eCancelled;
            for (int i = 0; i < 3; ++i)
                list.apField[i]->setText(asKept[i]);
            // Where the handlers pass these messages to ColourChanged3 or ColourChanged4, the
            // first puts the saved colour back into the scene. The later ones only colour the
            // fields again.
            for (int i = 0; i < 3; ++i)
                tryHandle(this, FXSEL(SEL_CHANGED, list.anId[i]), nullptr);
            if (fields.pAlpha)
            {
                fields.pAlpha->setText(asKept[3]);
                tryHandle(this, FXSEL(SEL_CHANGED, fields.nAlphaId), nullptr);
            }
        }
    }
    m_eColourDialog = EColourDialog::eClosed;
    m_bColourKept = false;
}

void CTovanDialogCommon::SetTextFieldColours(FXColor colour, const SColourFields &fields)
{
    // For 0x800040FF the texts are "1.000", "0.251" and "0.000", with alpha "0.502". All three are
    // set before the first message goes out, so no handler sees a mix of old and new red, green
    // and blue.
    fields.pRed->setText(ComponentText(colour, 0));
    fields.pGreen->setText(ComponentText(colour, 8));
    fields.pBlue->setText(ComponentText(colour, 16));
    tryHandle(this, FXSEL(SEL_CHANGED, fields.nRedId), nullptr);
    tryHandle(this, FXSEL(SEL_CHANGED, fields.nGreenId), nullptr);
    tryHandle(this, FXSEL(SEL_CHANGED, fields.nBlueId), nullptr);
    if (fields.pAlpha)
    {
        // The messages above still went out with the old alpha text. The one below lets the
        // handler take the complete colour.
        fields.pAlpha->setText(ComponentText(colour, 24));
        tryHandle(this, FXSEL(SEL_CHANGED, fields.nAlphaId), nullptr);
    }
}

// The texts are not validated here, so callers must decide first whether the change may go into
// the scene, as ColourChanged4 does.
void CTovanDialogCommon::UpdateMekVec4(int nIndex, Vec4Setter fnSet, FXTextField *pX, FXTextField *pY, FXTextField *pZ,
                                       FXTextField *pW)
{
    using DialogLayout::FieldNumber;
    (m_pScene->*fnSet)(unsigned(nIndex), YOLTVec4(FieldNumber(pX), FieldNumber(pY), FieldNumber(pZ), FieldNumber(pW)));
}

void CTovanDialogCommon::UpdateMekVec3(int nIndex, Vec3Setter fnSet, FXTextField *pX, FXTextField *pY, FXTextField *pZ)
{
    using DialogLayout::FieldNumber;
    (m_pScene->*fnSet)(unsigned(nIndex), YOLTVec3(FieldNumber(pX), FieldNumber(pY), FieldNumber(pZ)));
}

// For scene setters that take three separate floats. The type of fnSet selects between the two
// overloads.
void CTovanDialogCommon::UpdateMekVec3(int nIndex, FloatsSetter fnSet, FXTextField *pX, FXTextField *pY,
                                       FXTextField *pZ)
{
    using DialogLayout::FieldNumber;
    (m_pScene->*fnSet)(unsigned(nIndex), FieldNumber(pX), FieldNumber(pY), FieldNumber(pZ));
}

void CTovanDialogCommon::SetBackgroundColour(FXTextField *pField, FieldValidator fnValid) const
{
    TovanUtils::SetValidBackgroundColour((this->*fnValid)(pField), pField);
}

CTovanDialogCommon::EColourChange CTovanDialogCommon::ClassifyColourChange(FXObject *pSender, FieldValidator fnValid,
                                                                           const SColourFields &fields)
{
    // A change typed by the user has the text field itself as its sender. The class test is also
    // what makes the cast below valid.
    if (pSender && pSender->isMemberOf(FXMETACLASS(FXTextField)))
    {
        FXTextField *pField = static_cast<FXTextField *>(pSender);
        const bool bValid = (this->*fnValid)(pField);
        TovanUtils::SetValidBackgroundColour(bValid, pField);
        return bValid ? EColourChange::eApply : EColourChange::eIgnore;
    }
    // A null sender ends here too. Past this point the change was sent by this object, from
    // SetTextFieldColours or DisplayColourDialog.
    if (pSender != this)
        return EColourChange::eIgnore;

    // The loop does not stop at the first invalid field, because every field needs its background
    // set.
    bool bAllValid = true;
    for (FXTextField *pField : ListOf(fields).apField)
        if (pField)
        {
            const bool bValid = (this->*fnValid)(pField);
            TovanUtils::SetValidBackgroundColour(bValid, pField);
            bAllValid = bAllValid && bValid;
        }
    // After a cancelled colour dialog the scene gets back what it held before, whatever the restored texts say.
    if (m_eColourDialog == EColourDialog::eCancelled)
        return m_bColourKept ? EColourChange::eRestoreSaved : EColourChange::eIgnore;
    return bAllValid ? EColourChange::eApply : EColourChange::eIgnore;
}

void CTovanDialogCommon::KeepColourBefore(const YOLTVec4 &vColour)
{
    // Edits made without the colour dialog save nothing. While it is open only the first change
    // does, as later ones would overwrite the saved colour with one picked in the dialog.
    if (m_eColourDialog != EColourDialog::eOpen || m_bColourKept)
        return;
    // The scene's own value is kept because the field texts may be less exact than the floats in
    // the scene.
    m_vColourBefore = vColour;
    m_bColourKept = true;
}

void CTovanDialogCommon::ColourChanged4(int nIndex, FXObject *pSender, FieldValidator fnValid, Vec4Getter fnGet,
                                        Vec4Setter fnSet, const SColourFields &fields)
{
    switch (ClassifyColourChange(pSender, fnValid, fields))
    {
        case EColourChange::eIgnore: break;
        case EColourChange::eApply:
            // Must come before the update, or the colour saved for a cancel would already be the
            // new one.
            KeepColourBefore((m_pScene->*fnGet)(unsigned(nIndex)));
            UpdateMekVec4(nIndex, fnSet, fields.pRed, fields.pGreen, fields.pBlue, fields.pAlpha);
            break;
        case EColourChange::eRestoreSaved:
            // With the flag cleared, the remaining messages of the same cancel are classified as
            // eIgnore, so the saved colour is written once.
            m_bColourKept = false;
            (m_pScene->*fnSet)(unsigned(nIndex), m_vColourBefore);
            break;
    }
}

void CTovanDialogCommon::ColourChanged3(int nIndex, FXObject *pSender, FieldValidator fnValid, Vec3Getter fnGet,
                                        Vec3Setter fnSet, const SColourFields &fields)
{
    switch (ClassifyColourChange(pSender, fnValid, fields))
    {
        case EColourChange::eIgnore: break;
        case EColourChange::eApply:
            // Colours without alpha share the four-component store. The 0 only fills the last
            // place and is dropped again by the conversion to YOLTVec3 on restore.
            KeepColourBefore(YOLTVec4((m_pScene->*fnGet)(unsigned(nIndex)), 0.0f));
            UpdateMekVec3(nIndex, fnSet, fields.pRed, fields.pGreen, fields.pBlue);
            break;
        case EColourChange::eRestoreSaved:
            m_bColourKept = false;
            (m_pScene->*fnSet)(unsigned(nIndex), YOLTVec3(m_vColourBefore));
            break;
    }
}

bool CTovanDialogCommon::ValidColour(FXTextField *pField) const
{
    return TovanUtils::ValidFloatZeroToOne(pField->getText());
}

bool CTovanDialogCommon::ValidBlendFactor(FXTextField *pField) const
{
    return TovanUtils::ValidFloatZeroToOne(pField->getText());
}

bool CTovanDialogCommon::ValidNumber(FXTextField *pField) const
{
    return TovanUtils::ValidFloat(pField->getText());
}

bool CTovanDialogCommon::RunDialogBox()
{
    if (!m_pDialogBox)
        return false;
    // The result is nonzero when the box was ended by ID_ACCEPT, which onCmdOk sends only after
    // ValidData held.
    const bool bAccepted = m_pDialogBox->execute(PLACEMENT_CURSOR) != 0;
    if (bAccepted)
        ApplyAcceptedValues();
    else
        RestoreInitialValues();
    delete m_pDialogBox;
    // Cleared so that the destructor does not delete the box again and a second run returns false
    // at once. Another run needs a newly built box.
    m_pDialogBox = nullptr;
    return bAccepted;
}

// bAllValid is only ever set to false here, so the caller must start it at true. It can then check
// field after field, and one failure is not undone by a later valid field.
void CTovanDialogCommon::Validate(bool bValid, const FXString &sText, bool &bAllValid)
{
    if (bValid)
        return;
    ReportMessage(m_pDialogBox, EMessageKind::Error, MBOX_OK, "Input Not Valid", sText);
    bAllValid = false;
}
