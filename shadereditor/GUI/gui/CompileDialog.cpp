// The compile dialog: layout, initial values from the settings, the preview, Browse and accept.
#include "CompileDialog.h"

#include "CompileHistory.h"
#include "EnhancedText.h"
#include "FileChooser.h"
#include "KompilEditorSettings.h"
#include "PathUtils.h"
#include "ShaderEditor.h"

// clang-format off
FXDEFMAP(CCompileDialog) CCompileDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_ACCEPT, CCompileDialog::onCmdAccept),
    FXMAPFUNC(SEL_COMMAND, CCompileDialog::ID_TYPE, CCompileDialog::onCmdType),
    FXMAPFUNC(SEL_COMMAND, CCompileDialog::ID_BROWSE, CCompileDialog::onCmdBrowse),
    FXMAPFUNC(SEL_COMMAND, CCompileDialog::ID_REFRESH, CCompileDialog::onCmdRefresh),
    FXMAPFUNC(SEL_CHANGED, CCompileDialog::ID_REFRESH, CCompileDialog::onCmdRefresh),
};
// clang-format on

FXIMPLEMENT(CCompileDialog, FXDialogBox, CCompileDialogMap, ARRAYNUMBER(CCompileDialogMap))

using namespace KompilEditorSettings;

// Collects the options for compiling one tab's source and previews the command they give. The
// constructor builds the widgets, loads them from the settings and the tab's type, then picks the
// option panel and draws the first preview. Afterwards the widgets hold the choices: their
// messages reach handlers that refresh the preview, and GetChoices reads them afresh whenever a
// command is wanted. Accepting stores them in the settings, histories included, while Cancel
// stores nothing. The order of this table is the order of the type list, so positions in it select
// the panel.
const int CCompileDialog::aCompileTypes[kNumCompileTypes] = {
    CShaderTabPage::eGLSLESVertex,  CShaderTabPage::eGLSLESFragment,
    CShaderTabPage::eGLSLVertex,    CShaderTabPage::eGLSLFragment,
    CShaderTabPage::eGOBOGLES,      CShaderTabPage::eGOBOGL,
    CShaderTabPage::eVertexProgram, CShaderTabPage::eText};

namespace
{
    // Indexes into aCompileTypes, and so rows of the type list; moving a type in that table means
    // changing these too.
    constexpr int kCustomPosition = 7;
    constexpr int kXvuPosition = 6;
    // The switcher numbers its panels by creation order, so these values must match the order in
    // which BuildLayout creates the three group boxes.
    enum
    {
        ePanelKompil,
        ePanelXvu,
        ePanelCustom
    };
    constexpr FXint kFieldColumns = 70;
    constexpr FXint kListColumns = 30;
    constexpr FXint kPreviewHeight = 60;

    int Clamp(int nTarget)
    {
        // A value out of range gives the first target, not the nearest one: with three targets, 2
        // stays 2, but 3 and -1 become 0.
        return nTarget >= 0 && nTarget < kNumXvuTargets ? nTarget : 0;
    }
}

CCompileDialog::CCompileDialog(FXWindow *pOwner, FXRegistry *pSettings, CShaderTabPage *pTab, CShaderEditor *pEditor)
    : FXDialogBox(pOwner, FXStringFormat("Compile %s", pTab->GetPath().text()),
                  DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10, 10, 10, 4, 4),
      m_pSettings(pSettings), m_sSource(pTab->GetPath()), m_pEditor(pEditor)
{
    BuildLayout();
    // This fills the widgets made by BuildLayout, and the next two calls read them. Setting a
    // combo box from code sends no message by default, so the panel and the preview are brought up
    // to date explicitly.
    ReadSettings(pTab->GetType());
    ShowPanel();
    RefreshPreview();
}

// A FOX packer gives out space in the order its children are created. Rows docked to the top or
// bottom therefore come first, and the widget with LAYOUT_FILL, which takes what is left, comes
// last.
void CCompileDialog::BuildLayout()
{
    // Buttons along the bottom, packed from the right: the user sees "Compile" left of "Cancel".
    FXHorizontalFrame *pButtons = new FXHorizontalFrame(this, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X | PACK_UNIFORM_WIDTH,
                                                        0, 0, 0, 0, 0, 0, 0, 0, 14, 0);
    new FXButton(pButtons, "Cancel", nullptr, this, FXDialogBox::ID_CANCEL, BUTTON_NORMAL | LAYOUT_RIGHT);
    new FXButton(pButtons, "Compile", nullptr, this, FXDialogBox::ID_ACCEPT,
                 BUTTON_NORMAL | BUTTON_INITIAL | BUTTON_DEFAULT | LAYOUT_RIGHT);

    FXPacker *pFrame = new FXPacker(this, FRAME_RAISED | LAYOUT_FILL, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    FXHorizontalFrame *pTypeRow =
        new FXHorizontalFrame(pFrame, LAYOUT_SIDE_TOP | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(pTypeRow, "Compile type", nullptr, LAYOUT_CENTER_Y);
    m_pTypeList = new FXComboBox(pTypeRow, kListColumns, this, ID_TYPE, COMBOBOX_STATIC | FRAME_SUNKEN | FRAME_THICK);
    // Each row carries its document type as item data, the number widened to pointer size, and
    // GetCompileType casts it back. The type eText is listed under another name because here it
    // stands for the custom command.
    for (int nType : aCompileTypes)
        m_pTypeList->appendItem(nType == CShaderTabPage::eText ? "Custom command line"
                                                               : CShaderTabPage::aTypes[nType].pszName,
                                (void *)(FXival)nType);
    m_pTypeList->setNumVisible(kNumCompileTypes);

    // From the bottom up: the preview, its label, the output directory.
    FXVerticalFrame *pPreviewFrame =
        new FXVerticalFrame(pFrame, FRAME_SUNKEN | LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    m_pPreview =
        new CEnhancedText(pPreviewFrame, nullptr, 0, TEXT_READONLY | TEXT_WORDWRAP | LAYOUT_FILL_X | LAYOUT_FIX_HEIGHT,
                          0, 0, 0, kPreviewHeight);
    m_pPreview->setBackColor(getApp()->getBaseColor());
    new FXLabel(pFrame, "Command line", nullptr, LAYOUT_SIDE_BOTTOM | JUSTIFY_LEFT);
    FXHorizontalFrame *pOutRow =
        new FXHorizontalFrame(pFrame, LAYOUT_SIDE_BOTTOM | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(pOutRow, "Output directory", nullptr, LAYOUT_CENTER_Y);
    m_pOutDir = new FXComboBox(pOutRow, kFieldColumns, this, ID_REFRESH,
                               COMBOBOX_NORMAL | FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X);
    new FXButton(pOutRow, "Browse...", nullptr, this, ID_BROWSE);

    // The option panels.
    m_pPanels = new FXSwitcher(pFrame, LAYOUT_FILL);
    FXGroupBox *pKompil = new FXGroupBox(m_pPanels, "YOLKompil options", GROUPBOX_NORMAL | FRAME_GROOVE | LAYOUT_FILL);
    m_pNoWarn = new FXCheckButton(pKompil, "Disable warnings (-nowarn)", this, ID_REFRESH);
    m_pProfile = new FXCheckButton(pKompil, "Output cycle count per source line (-profile)", this, ID_REFRESH);

    FXGroupBox *pXvu = new FXGroupBox(m_pPanels, "XVUCompiler options", GROUPBOX_NORMAL | FRAME_GROOVE | LAYOUT_FILL);
    FXHorizontalFrame *pTargetRow = new FXHorizontalFrame(pXvu, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(pTargetRow, "Target", nullptr, LAYOUT_CENTER_Y);
    m_pTarget =
        new FXComboBox(pTargetRow, kListColumns, this, ID_REFRESH, COMBOBOX_STATIC | FRAME_SUNKEN | FRAME_THICK);
    for (const char *pszTarget : aszXvuTargets)
        m_pTarget->appendItem(pszTarget);
    m_pTarget->setNumVisible(kNumXvuTargets);
    m_pNoOptimize = new FXCheckButton(pXvu, "Disable optimizations", this, ID_REFRESH);
    m_pTiming = new FXCheckButton(pXvu, "Generate timing information", this, ID_REFRESH);
    m_pDebug = new FXCheckButton(pXvu, "Generate debug binary", this, ID_REFRESH);

    FXGroupBox *pCustom =
        new FXGroupBox(m_pPanels, "Custom command line", GROUPBOX_NORMAL | FRAME_GROOVE | LAYOUT_FILL);
    m_pCustom = new FXComboBox(pCustom, kFieldColumns, this, ID_REFRESH,
                               COMBOBOX_NORMAL | FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X);
    for (const char *pszHelp : {"%i% - Source directory", "%f% - Source file name",
                                "%b% - Source file name without extension", "%o% - Output directory"})
        new FXLabel(pCustom, pszHelp);
}

void CCompileDialog::ReadSettings(int nTabType)
{
    // A tab whose type is not in the table starts on the custom command line; a vertex program
    // tab, for example, is found at position 6.
    int nPosition = kCustomPosition;
    for (int i = 0; i < kNumCompileTypes; ++i)
        if (aCompileTypes[i] == nTabType)
            nPosition = i;
    m_pTypeList->setCurrentItem(nPosition);

    for (const FXString &s : ReadHistory(*m_pSettings, kCompile, kOutDirFormat))
        m_pOutDir->appendItem(s);
    // The drop-down shows at least one row, even for an empty history, and at most kHistorySize:
    // no entries give 1, four give 4.
    m_pOutDir->setNumVisible(FXMAX(1, FXMIN(m_pOutDir->getNumItems(), kHistorySize)));
    // The directory starts at the source's own folder and the history is only offered in the list,
    // whereas the custom line below starts with its most recent entry.
    m_pOutDir->setText(FXPath::directory(m_sSource));
    for (const FXString &s : ReadHistory(*m_pSettings, kCompile, kCustomFormat))
        m_pCustom->appendItem(s);
    m_pCustom->setNumVisible(FXMAX(1, FXMIN(m_pCustom->getNumItems(), kHistorySize)));
    m_pCustom->setText(m_pCustom->getNumItems() > 0 ? m_pCustom->getItemText(0) : FXString());

    m_pNoWarn->setCheck(m_pSettings->readBoolEntry(kCompile, kNoWarn, false));
    m_pProfile->setCheck(m_pSettings->readBoolEntry(kCompile, kProfile, false));
    m_pTarget->setCurrentItem(Clamp(m_pSettings->readIntEntry(kCompile, kXvuTarget, 0)));
    m_pNoOptimize->setCheck(m_pSettings->readBoolEntry(kCompile, kNoOptimize, false));
    m_pTiming->setCheck(m_pSettings->readBoolEntry(kCompile, kTiming, false));
    m_pDebug->setCheck(m_pSettings->readBoolEntry(kCompile, kDebug, false));
}

void CCompileDialog::WriteSettings()
{
    auto items = [](FXComboBox *pBox)
    {
        std::vector<FXString> v;
        for (FXint i = 0; i < pBox->getNumItems(); ++i)
            v.push_back(pBox->getItemText(i));
        return v;
    };
    // Both histories are updated whatever the compile type, and text that was already listed moves
    // to the front instead of appearing twice.
    WriteHistory(*m_pSettings, kCompile, kOutDirFormat, PushHistory(m_pOutDir->getText(), items(m_pOutDir)));
    WriteHistory(*m_pSettings, kCompile, kCustomFormat, PushHistory(m_pCustom->getText(), items(m_pCustom)));
    m_pSettings->writeBoolEntry(kCompile, kNoWarn, m_pNoWarn->getCheck() == TRUE);
    m_pSettings->writeBoolEntry(kCompile, kProfile, m_pProfile->getCheck() == TRUE);
    m_pSettings->writeIntEntry(kCompile, kXvuTarget, m_pTarget->getCurrentItem());
    m_pSettings->writeBoolEntry(kCompile, kNoOptimize, m_pNoOptimize->getCheck() == TRUE);
    m_pSettings->writeBoolEntry(kCompile, kTiming, m_pTiming->getCheck() == TRUE);
    m_pSettings->writeBoolEntry(kCompile, kDebug, m_pDebug->getCheck() == TRUE);
    m_pSettings->write();
}

int CCompileDialog::GetCompileType() const
{
    return int((FXival)m_pTypeList->getItemData(m_pTypeList->getCurrentItem()));
}

SCompileChoices CCompileDialog::GetChoices() const
{
    SCompileChoices choices;
    choices.nType = GetCompileType();
    choices.sSource = m_sSource;
    choices.sOutDir = GetOutDir();
    // The vertex-program and GLSL ES compilers wherever they are found; else, as the GLSL compiler, the setting.
    FXString sSetting, sFound;
    // With the custom type one of these branches still runs, but the compiler it yields goes
    // unused, as the custom text names its own program.
    if (choices.nType == CShaderTabPage::eVertexProgram)
    {
        sSetting = m_pEditor->GetXvuCompilerPath();
        sFound = m_pEditor->FindXvuCompiler();
    }
    else if (CShaderTabPage::aTypes[choices.nType].eLanguage == CShaderParser::eGLSL)
        sSetting = m_pEditor->GetGlCompilerPath();
    else
    {
        sSetting = m_pEditor->GetEsCompilerPath();
        sFound = m_pEditor->FindEsCompiler();
    }
    // A compiler that was found wins over the setting. For GLSL sFound stays empty, so the
    // configured path is used, and a relative one is resolved against this program's executable.
    choices.sCompiler = sFound.empty() ? ResolveToolPath(sSetting, GetExePath()) : sFound;
    choices.sCustom = m_pCustom->getText();
    choices.bNoWarn = m_pNoWarn->getCheck() == TRUE;
    choices.bProfile = m_pProfile->getCheck() == TRUE;
    choices.nXvuTarget = m_pTarget->getCurrentItem();
    choices.bNoOptimize = m_pNoOptimize->getCheck() == TRUE;
    choices.bTiming = m_pTiming->getCheck() == TRUE;
    choices.bDebug = m_pDebug->getCheck() == TRUE;
    return choices;
}

SCompileCommand CCompileDialog::GetCommand() const
{
    return BuildCompileCommand(GetChoices());
}

FXString CCompileDialog::GetOutDir() const
{
    return m_pOutDir->getText();
}

bool CCompileDialog::IsKompilProfileEnabled() const
{
    // The box keeps its state while another panel is shown, so this can be true for a vertex
    // program or custom line; RunCompile ignores it for those types.
    return m_pProfile->getCheck() == TRUE;
}

FXString CCompileDialog::GetPreview() const
{
    return m_pPreview->getText();
}

void CCompileDialog::ShowPanel()
{
    // Positions 0 to 5, the single shaders and the effect files, share the YOLKompil panel. Hidden
    // panels keep their values, so switching types back and forth loses nothing.
    const int nPosition = m_pTypeList->getCurrentItem();
    m_pPanels->setCurrent(nPosition == kCustomPosition ? ePanelCustom
                          : nPosition == kXvuPosition  ? ePanelXvu
                                                       : ePanelKompil);
}

void CCompileDialog::RefreshPreview()
{
    m_pPreview->setText(PreviewText(GetCmdLine()), FALSE);
}

long CCompileDialog::onCmdAccept(FXObject *pSender, FXSelector sel, void *ptr)
{
    // Saved first, because the base handler then ends the dialog's modal run.
    WriteSettings();
    return FXDialogBox::onCmdAccept(pSender, sel, ptr);
}

long CCompileDialog::onCmdType(FXObject *, FXSelector, void *)
{
    ShowPanel();
    RefreshPreview();
    return 1;
}

long CCompileDialog::onCmdBrowse(FXObject *, FXSelector, void *)
{
    FXString sDir = m_pOutDir->getText();
    // The typed directory goes in as sDir and the field is set only when Folder returns true, so
    // backing out leaves it alone.
    if (FileChooser().Folder(getApp(), "Compile output path", sDir))
        m_pOutDir->setText(sDir);
    RefreshPreview();
    return 1;
}

// Typing in a box sends SEL_CHANGED, and picking a row, pressing Enter or clicking a check button
// sends SEL_COMMAND; the map leads both here, so the preview follows each keystroke.
long CCompileDialog::onCmdRefresh(FXObject *, FXSelector, void *)
{
    RefreshPreview();
    return 1;
}
