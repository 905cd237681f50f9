// The viewer's own page of the preferences dialog.
#include "TovanPreferencesPage.h"

#include "FoundProgramField.h"
#include "MessageReporter.h"
#include "ToolPaths.h"
#include "TovanData.h"
#include "TovanUtils.h"

// Shows the viewer's settings in a two-column form and collects the user's edits. The constructor
// fills the widgets from the settings; check boxes, path fields and radio buttons then hold their
// own state, while the sensitivity lives in m_fSensitivity, until CommitChanges copies them back.
// The sensitivity and the animation rate each have a box and a slider tied together by one value:
// the SEL_CHANGED handlers write that value, and the SEL_UPDATE handlers copy it into a widget
// that shows something else. A click on an API goes through ValidApiSelection before the radio
// buttons settle.
FXDEFMAP(CTovanPreferencesPage)
CTovanPreferencesPageMap[] = {
    FXMAPFUNC(SEL_COMMAND, CTovanPreferencesPage::ID_BROWSE_MIPSMITH_PATH,
              CTovanPreferencesPage::onCmdBrowseMipsmithPath),
    FXMAPFUNC(SEL_COMMAND, CTovanPreferencesPage::ID_BROWSE_COLLADA2MEK_PATH,
              CTovanPreferencesPage::onCmdBrowseCollada2MekPath),
    FXMAPFUNC(SEL_CHANGED, CTovanPreferencesPage::ID_SENSITIVITY_BOX, CTovanPreferencesPage::onCgdMouseSensitivityBox),
    FXMAPFUNC(SEL_UPDATE, CTovanPreferencesPage::ID_SENSITIVITY_BOX, CTovanPreferencesPage::onUpdMouseSensitivityBox),
    FXMAPFUNC(SEL_CHANGED, CTovanPreferencesPage::ID_SENSITIVITY_SLIDER,
              CTovanPreferencesPage::onCgdMouseSensitivitySlider),
    FXMAPFUNC(SEL_UPDATE, CTovanPreferencesPage::ID_SENSITIVITY_SLIDER,
              CTovanPreferencesPage::onUpdMouseSensitivitySlider),
    FXMAPFUNC(SEL_COMMAND, CTovanPreferencesPage::ID_RESTORE_DEFAULTS, CTovanPreferencesPage::onCmdRestoreDefaults),
    FXMAPFUNCS(SEL_COMMAND, CTovanPreferencesPage::ID_API_OGLES2, CTovanPreferencesPage::ID_API_DX10,
               CTovanPreferencesPage::onCmdChangeApi),
    FXMAPFUNC(SEL_CHANGED, CTovanPreferencesPage::ID_ANIMATION_INTERVAL_BOX,
              CTovanPreferencesPage::onCgdAnimationIntervalBox),
    FXMAPFUNC(SEL_UPDATE, CTovanPreferencesPage::ID_ANIMATION_INTERVAL_BOX,
              CTovanPreferencesPage::onUpdAnimationIntervalBox),
    FXMAPFUNC(SEL_CHANGED, CTovanPreferencesPage::ID_ANIMATION_INTERVAL_SLIDER,
              CTovanPreferencesPage::onCgdAnimationIntervalSlider),
    FXMAPFUNC(SEL_UPDATE, CTovanPreferencesPage::ID_ANIMATION_INTERVAL_SLIDER,
              CTovanPreferencesPage::onUpdAnimationIntervalSlider),
};

FXIMPLEMENT(CTovanPreferencesPage, CPreferencesPage, CTovanPreferencesPageMap, ARRAYNUMBER(CTovanPreferencesPageMap))

namespace
{
    // One API choice: the label the user reads and the name kept in the settings, which is
    // compared with exact case.
    struct SApi
    {
        const char *pszLabel;
        const char *pszName;
    };
    // The index ties three things together: the row here, the button in m_apApi and the message
    // ID_API_OGLES2 + index. A change of order has to be made in the enum of the header as well.
    const SApi kApis[CTovanPreferencesPage::kNumApis] = {
        {"OpenGLES 2", "OGLES2"}, {"OpenGLES 1", "OGLES1"}, {"OpenGL", "OGL"},
        {"DirectX 9", "DX9"},     {"DirectX 10", "DX10"},
    };
    // The DirectX choices, which this system cannot run.
    constexpr int kFirstDirectX = 3;

    // The sensitivity slider shows tenths; the animation rate runs from 1 to 100 frames a second.
    constexpr double kSensitivityScale = 10.0;
    // In slider steps, so the slider's right end means a sensitivity of 100 / 10 = 10.0.
    constexpr int kSensitivityMax = 100;
    constexpr int kRateMin = 1, kRateMax = 100;
    constexpr int kPrecision = 6;
    constexpr int kPageWidth = 550, kPageHeight = 520;

    // The default of Restore Defaults; the paths' defaults follow the start-up folder (CTovanData).
    constexpr double kDefaultSensitivity = 1.0;

    FXLabel *RowLabel(FXComposite *pParent, const char *pszText)
    {
        return new FXLabel(pParent, pszText, nullptr, LABEL_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    }

    FXHorizontalFrame *RowFrame(FXComposite *pParent)
    {
        return new FXHorizontalFrame(pParent, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    }

    // Both the constructor and the update handler format through here, so an unchanged value gives
    // the same text and SetText leaves the box alone. MAYBE allows an exponent only where the
    // number needs one.
    FXString SensitivityText(double f)
    {
        return FXStringVal(f, kPrecision, MAYBE);
    }

    // Passing false sends no message to the target, so a refresh from an update handler does not
    // come back as a user's edit. The comparison spares the field a rewrite on every update pass.
    void SetText(FXTextField *pField, const FXString &sText)
    {
        if (pField->getText() != sText)
            pField->setText(sText, false);
    }

    // The counterpart of SetText for sliders: silent, and idle when the position already fits.
    // Silence matters for the sensitivity, since a message would replace a typed 1.57 with the
    // slider's 1.5.
    void SetValue(FXSlider *pSlider, int nValue)
    {
        if (pSlider->getValue() != nValue)
            pSlider->setValue(nValue, false);
    }

    bool IsOpenGLFamily(const FXString &sApiName)
    {
        return sApiName == "OGLES2" || sApiName == "OGLES1" || sApiName == "OGL";
    }
}

bool ValidAPI(const FXString &sApiName, const std::string &)
{
    return IsOpenGLFamily(sApiName);
}

bool TovanDllFileFound(const FXString &sApiName, const std::string &)
{
    return IsOpenGLFamily(sApiName);
}

CTovanPreferencesPage::CTovanPreferencesPage(FXComposite *pParent, CTovanData *pSettings)
    : CPreferencesPage(pParent), m_pSettings(pSettings)
{
    auto *pFrame = new FXVerticalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    // The matrix places its children row by row in two columns, so each setting must add exactly
    // two children: its label and one widget or frame. A third child would shift every later row.
    auto *pMatrix =
        new FXMatrix(pFrame, 2, MATRIX_BY_COLUMNS | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4, 8, 8);

    RowLabel(pMatrix, "Rotate around selected object");
    // The check buttons have no target: nothing reacts to a click, and CommitChanges reads their
    // state.
    m_pRotate = new FXCheckButton(pMatrix, "");
    m_pRotate->setCheck(m_pSettings->GetRotateAroundSelected());

    RowLabel(pMatrix, "Invert mouse for FPS navigation mode");
    m_pInvert = new FXCheckButton(pMatrix, "");
    m_pInvert->setCheck(m_pSettings->GetInvertMouse());

    RowLabel(pMatrix, "Zoom/Pan sensitivity");
    m_fSensitivity = m_pSettings->GetMouseSensitivity();
    FXHorizontalFrame *pRow = RowFrame(pMatrix);
    m_pSensitivitySlider =
        new FXSlider(pRow, this, ID_SENSITIVITY_SLIDER, SLIDER_HORIZONTAL | LAYOUT_FILL_X | LAYOUT_CENTER_Y);
    // The range has to be set before the value, because the slider clamps a value to its current
    // range.
    m_pSensitivitySlider->setRange(0, kSensitivityMax);
    // The conversion cuts off what lies below a tenth: 1.57 puts the slider at 15, while
    // m_fSensitivity keeps 1.57.
    m_pSensitivitySlider->setValue(int(m_fSensitivity * kSensitivityScale));
    m_pSensitivityBox =
        new FXTextField(pRow, 8, this, ID_SENSITIVITY_BOX, FRAME_SUNKEN | TEXTFIELD_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    m_pSensitivityBox->setText(SensitivityText(m_fSensitivity));

    RowLabel(pMatrix, "Path to YOLMipsmith");
    pRow = RowFrame(pMatrix);
    m_pMipsmithFound = RowLabel(pRow, "");
    // The path field has no target either; typed text stays in the field until CommitChanges reads
    // it.
    m_pMipsmithPath =
        new FXTextField(pRow, 30, nullptr, 0, FRAME_SUNKEN | TEXTFIELD_NORMAL | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    new FXButton(pRow, "Browse...", nullptr, this, ID_BROWSE_MIPSMITH_PATH, BUTTON_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    // Fills both the field and the label before it, so both widgets must exist by now.
    ShowFoundProgram(ToolPaths::FindTextureTool(*m_pSettings), m_pSettings->GetPathMipsmithGUI(), m_pMipsmithPath,
                     m_pMipsmithFound);

    RowLabel(pMatrix, "Path to Collada2MEK");
    pRow = RowFrame(pMatrix);
    m_pColladaFound = RowLabel(pRow, "");
    m_pColladaPath =
        new FXTextField(pRow, 30, nullptr, 0, FRAME_SUNKEN | TEXTFIELD_NORMAL | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    new FXButton(pRow, "Browse...", nullptr, this, ID_BROWSE_COLLADA2MEK_PATH, BUTTON_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    ShowFoundProgram(ToolPaths::FindConverter(*m_pSettings), m_pSettings->GetPathCollada2MEK(), m_pColladaPath,
                     m_pColladaFound);

    RowLabel(pMatrix, "API");
    auto *pApis = new FXVerticalFrame(pMatrix, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    for (int i = 0; i < kNumApis; ++i)
    {
        // The message map covers ID_API_OGLES2 to ID_API_DX10 as one range, so the five
        // identifiers must stay consecutive: i = 2 gives ID_API_OGL.
        m_apApi[i] = new FXRadioButton(pApis, kApis[i].pszLabel, this, ID_API_OGLES2 + i);
        if (i >= kFirstDirectX)
            m_apApi[i]->disable();
    }
    // Runs after the loop because it touches all kNumApis buttons, which are null until created.
    RevertRadioSelectionToCurrent();

    RowLabel(pMatrix, "Animation FPS");
    pRow = RowFrame(pMatrix);
    m_pAnimationSlider =
        new FXSlider(pRow, this, ID_ANIMATION_INTERVAL_SLIDER, SLIDER_HORIZONTAL | LAYOUT_FILL_X | LAYOUT_CENTER_Y);
    // As with the sensitivity, the range comes before the value; here one slider step is one frame
    // a second.
    m_pAnimationSlider->setRange(kRateMin, kRateMax);
    m_pAnimationSlider->setValue(int(m_pSettings->GetAnimationInterval()));
    m_pAnimationBox = new FXTextField(pRow, 8, this, ID_ANIMATION_INTERVAL_BOX, FRAME_SUNKEN | TEXTFIELD_NORMAL, 0, 0,
                                      0, 0, 2, 2, 2, 2);
    m_pAnimationBox->setText(FXStringVal(m_pSettings->GetAnimationInterval()));

    RowLabel(pMatrix, "Draw lights and cameras");
    m_pDraw = new FXCheckButton(pMatrix, "");
    m_pDraw->setCheck(m_pSettings->GetDrawLightsAndCameras());

    new FXButton(pFrame, "Restore Defaults", nullptr, this, ID_RESTORE_DEFAULTS);
    resize(kPageWidth, kPageHeight);
}

// Reads the widgets, except for the sensitivity, which comes from m_fSensitivity and so keeps
// digits the slider cannot show. The animation rate is absent because its handlers have already
// stored it.
void CTovanPreferencesPage::CommitChanges()
{
    m_pSettings->SetRotateAroundSelected(m_pRotate->getCheck() == TRUE);
    m_pSettings->SetInvertMouse(m_pInvert->getCheck() == TRUE);
    m_pSettings->SetMouseSensitivity(m_fSensitivity);
    m_pSettings->SetPathMipsmithGUI(m_pMipsmithPath->getText());
    m_pSettings->SetPathCollada2MEK(m_pColladaPath->getText());
    FXString sApi;
    // No name in kApis is empty, so an empty sApi means that no checked button has been met yet,
    // and the loop ends at the first one.
    for (int i = 0; i < kNumApis && sApi.empty(); ++i)
        if (m_apApi[i]->getCheck() == TRUE)
            sApi = kApis[i].pszName;
    m_pSettings->SetApiName(sApi);
    m_pSettings->SetDrawLightsAndCameras(m_pDraw->getCheck() == TRUE);
}

// Finds the row by comparing pointers, then asks for both the library and the renderer. As those
// two functions stand, rows 0 to 2 pass and the DirectX rows fail.
bool CTovanPreferencesPage::ValidApiSelection(FXRadioButton *pRadio) const
{
    const std::string sDirectory = FXPath::directory(getApp()->getArgv()[0]).text();
    for (int i = 0; i < kNumApis; ++i)
        if (pRadio == m_apApi[i])
            return TovanDllFileFound(kApis[i].pszName, sDirectory) && ValidAPI(kApis[i].pszName, sDirectory);
    return true;
}

void CTovanPreferencesPage::RevertRadioSelectionToCurrent()
{
    const FXString sStored = m_pSettings->GetApiName();
    // setCheck sends no message here, so onCmdChangeApi does not run and no restart warning
    // appears. A stored "DX9" checks its button although that button is disabled, and
    // CommitChanges then writes "DX9" back.
    for (int i = 0; i < kNumApis; ++i)
        m_apApi[i]->setCheck(sStored == kApis[i].pszName);
}

// ---- Tool paths ----

void CTovanPreferencesPage::BrowseForTool(const char *pszTitle, FXTextField *pField)
{
    // Pairs of pattern and description, ended by a null pointer.
    static const char *s_ppszExecutables[] = {"*", "Executable files", nullptr};
    const FXString sWorking = FXSystem::getCurrentDirectory();
    FXString sFile, sDirectory = sWorking;
    if (TovanUtils::GetOpenFilename(pszTitle, getApp(), s_ppszExecutables, sFile, sDirectory, true, true))
        pField->setText(sFile, false);
    // Restored after a choice and after a cancel alike, so that relative paths used elsewhere keep
    // their meaning whatever happened to the working folder meanwhile.
    FXSystem::setCurrentDirectory(sWorking);
}

long CTovanPreferencesPage::onCmdBrowseMipsmithPath(FXObject *, FXSelector, void *)
{
    BrowseForTool("Select location of YOLMipsmith", m_pMipsmithPath);
    return 1;
}

long CTovanPreferencesPage::onCmdBrowseCollada2MekPath(FXObject *, FXSelector, void *)
{
    BrowseForTool("Select location of Collada2MEK", m_pColladaPath);
    return 1;
}

// ---- Sensitivity: edited in the page, stored on commit ----

long CTovanPreferencesPage::onCgdMouseSensitivityBox(FXObject *, FXSelector, void *)
{
    // Text that does not begin with a number reads as 0. The slider follows at its next update.
    m_fSensitivity = FXDoubleVal(m_pSensitivityBox->getText());
    return 1;
}

long CTovanPreferencesPage::onUpdMouseSensitivityBox(FXObject *, FXSelector, void *)
{
    SetText(m_pSensitivityBox, SensitivityText(m_fSensitivity));
    return 1;
}

long CTovanPreferencesPage::onCgdMouseSensitivitySlider(FXObject *, FXSelector, void *)
{
    // Slider position 15 becomes 1.5, and the box shows it at its next update.
    m_fSensitivity = double(m_pSensitivitySlider->getValue()) / kSensitivityScale;
    return 1;
}

long CTovanPreferencesPage::onUpdMouseSensitivitySlider(FXObject *, FXSelector, void *)
{
    // Uses the same truncation as the constructor, so a value set by the slider maps back to the
    // same position and the slider does not creep.
    SetValue(m_pSensitivitySlider, int(m_fSensitivity * kSensitivityScale));
    return 1;
}

// Changes the page only; the settings follow in CommitChanges. The sensitivity box and slider need
// no call here, since their update handlers pick up m_fSensitivity. The API, the animation rate
// and the draw check keep their state.
long CTovanPreferencesPage::onCmdRestoreDefaults(FXObject *, FXSelector, void *)
{
    m_pRotate->setCheck(TRUE);
    m_pInvert->setCheck(FALSE);
    m_fSensitivity = kDefaultSensitivity;
    m_pMipsmithPath->setText(m_pSettings->GetStartupDirectory() + CTovanData::c_pszMipsmithFromStartup, false);
    m_pColladaPath->setText(m_pSettings->GetStartupDirectory() + CTovanData::c_pszCollada2MEKFromStartup, false);
    return 1;
}

long CTovanPreferencesPage::onCmdChangeApi(FXObject *pSender, FXSelector, void *)
{
    // The cast yields null for a null sender or one that is not a radio button, and the message is
    // then ignored.
    auto *pRadio = dynamic_cast<FXRadioButton *>(pSender);
    if (!pRadio)
        return 1;
    if (!ValidApiSelection(pRadio))
    {
        // Goes back to the stored API, not to an earlier unsaved pick: with "OGLES2" stored and
        // OpenGL picked since, a refused choice checks OpenGLES 2 again.
        RevertRadioSelectionToCurrent();
        return 1;
    }
    ReportMessage(this, EMessageKind::Warning, MBOX_OK, "Preferences Warning",
                  "Changing API requires restarting YOLTovan to take effect.");
    // Leaves the sender as the one checked button. CommitChanges depends on this: with two checked
    // it would store the one that comes first in kApis.
    for (FXRadioButton *pOther : m_apApi)
        pOther->setCheck(pOther == pRadio);
    return 1;
}

// ---- Animation rate: stored as it changes ----

long CTovanPreferencesPage::onCgdAnimationIntervalBox(FXObject *, FXSelector, void *)
{
    // Despite the setter's name, the number is passed on unconverted, in the frames a second that
    // the page shows.
    m_pSettings->SetAnimationInterval(FXUIntVal(m_pAnimationBox->getText()));
    return 1;
}

long CTovanPreferencesPage::onUpdAnimationIntervalBox(FXObject *, FXSelector, void *)
{
    // Reads the settings rather than a member of the page, so the box shows what the setter really
    // kept, whether it came from the box or the slider.
    SetText(m_pAnimationBox, FXStringVal(m_pSettings->GetAnimationInterval()));
    return 1;
}

long CTovanPreferencesPage::onCgdAnimationIntervalSlider(FXObject *, FXSelector, void *)
{
    // The cast cannot meet a negative number, since the slider's range starts at kRateMin = 1.
    m_pSettings->SetAnimationInterval(unsigned(m_pAnimationSlider->getValue()));
    return 1;
}

long CTovanPreferencesPage::onUpdAnimationIntervalSlider(FXObject *, FXSelector, void *)
{
    SetValue(m_pAnimationSlider, int(m_pSettings->GetAnimationInterval()));
    return 1;
}
