// The shader document tab: types, construction, file reading and saving, labels, cycle counts, the background
// compile switch, replace-all, the semantics menu of effect files, and profile tabs.
#include "ShaderTabPage.h"

#include "CommonIcons.h"
#include "CompileThread.h"
#include "ShaderEditor.h"
#include "ShaderFileIO.h"
#include "YOLTOutputFile.h"

#include <cstring>
#include <string>

using namespace Strings::ShaderEditComponent;

// clang-format off
FXDEFMAP(CShaderTabPage) CShaderTabPageMap[] = {
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, CShaderTabPage::ID_EDIT_BOX, CShaderTabPage::onTextRightMouse),
    FXMAPFUNC(SEL_INSERTED, CShaderTabPage::ID_EDIT_BOX, CShaderTabPage::onTextChanged),
    FXMAPFUNC(SEL_REPLACED, CShaderTabPage::ID_EDIT_BOX, CShaderTabPage::onTextChanged),
    FXMAPFUNC(SEL_DELETED, CShaderTabPage::ID_EDIT_BOX, CShaderTabPage::onTextChanged),
    FXMAPFUNC(SEL_UPDATE, 1, CShaderTabPage::onUpdTabItem),
    FXMAPFUNC(SEL_COMMAND, CShaderTabPage::ID_UNIFORM_SEMANTIC, CShaderTabPage::onCmdSemantic),
    FXMAPFUNC(SEL_COMMAND, CShaderTabPage::ID_ATTRIBUTE_SEMANTIC, CShaderTabPage::onCmdSemantic),
    FXMAPFUNC(SEL_COMMAND, CShaderTabPage::ID_TOGGLE_BG_COMPILE, CShaderTabPage::onCmdToggleBgCompile),
    FXMAPFUNC(SEL_UPDATE, CShaderTabPage::ID_TOGGLE_BG_COMPILE, CShaderTabPage::onUpdToggleBgCompile),
    FXMAPFUNC(SEL_CHORE, CShaderTabPage::ID_BG_COMPILE_READY, CShaderTabPage::onBgCompileReady),
    FXMAPFUNCS(SEL_UPDATE, CShaderTabPage::ID_SET_TYPE, CShaderTabPage::ID_SET_TYPE_LAST, CShaderTabPage::onUpdSetType),
    FXMAPFUNCS(SEL_COMMAND, CShaderTabPage::ID_SET_TYPE, CShaderTabPage::ID_SET_TYPE_LAST, CShaderTabPage::onCmdSetType),
};
// clang-format on

FXIMPLEMENT(CShaderTabPage, CTabPage, CShaderTabPageMap, ARRAYNUMBER(CShaderTabPageMap))

using L = CShaderParser::ELanguage;
using M = CShaderParser::EGoboMode;
// SetType, GetLabel and the type commands index this table directly with an eTypes value, so the
// rows must stay in the order of that enum. Each row gives the name used in the labels of new
// documents, the index into CommonIcons::ppIcon16, and the language and mode handed to
// SetParseMode. A menu ID is ID_SET_TYPE plus the row: ID_SET_TYPE + 3 selects aTypes[3], the row
// with icon 63 and eGLSL.
const CShaderTabPage::SType CShaderTabPage::aTypes[eNumTypes] = {
    {File::szTextName, 15, CShaderParser::eLanguageNone, CShaderParser::eShader},
    {File::szESVertexName, 66, CShaderParser::eGLSLES, CShaderParser::eShader},
    {File::szESFragmentName, 67, CShaderParser::eGLSLES, CShaderParser::eShader},
    {File::szGLVertexName, 63, CShaderParser::eGLSL, CShaderParser::eShader},
    {File::szGLFragmentName, 64, CShaderParser::eGLSL, CShaderParser::eShader},
    {File::szHLSLVertexName, 70, CShaderParser::eHLSL, CShaderParser::eShader},
    {File::szHLSLPixelName, 71, CShaderParser::eHLSL, CShaderParser::eShader},
    {File::szHLSLGeometryName, 72, CShaderParser::eHLSL, CShaderParser::eShader},
    {File::szHLSLEffectName, 73, CShaderParser::eHLSL, CShaderParser::eShader},
    {File::szGOBOGLESName, 68, CShaderParser::eGLSLES, CShaderParser::eGoboFile},
    {File::szGOBOGLName, 65, CShaderParser::eGLSL, CShaderParser::eGoboFile},
    {File::szVPName, 69, CShaderParser::eLanguageNone, CShaderParser::eShader},
};

// onTextRightMouse walks each of these lists up to its nullptr, so a list without that entry would
// be read past its end. The strings serve as menu text and are then inserted into the document by
// onCmdSemantic, so they must not contain '&' or a tab, which FOX menu text treats specially.
const char *const CShaderTabPage::aszAttributeSemantics[] = {
    "POSITION", "NORMAL", "TANGENT", "BINORMAL", "UV0", "UV1", "UV2", "UV3", "UV4", "UV5", "UV6", "UV7", nullptr};
// This list and the two after it are split only for the submenus: their entries all send
// ID_UNIFORM_SEMANTIC and so produce the same kind of line.
const char *const CShaderTabPage::aszMatrixUniformSemantics[] = {"WORLD",
                                                                 "WORLDI",
                                                                 "WORLDIT",
                                                                 "VIEW",
                                                                 "VIEWI",
                                                                 "VIEWIT",
                                                                 "PROJECTION",
                                                                 "PROJECTIONI",
                                                                 "PROJECTIONIT",
                                                                 "WORLDVIEW",
                                                                 "WORLDVIEWI",
                                                                 "WORLDVIEWIT",
                                                                 "WORLDVIEWPROJECTION",
                                                                 "WORLDVIEWPROJECTIONI",
                                                                 "WORLDVIEWPROJECTIONIT",
                                                                 nullptr};
const char *const CShaderTabPage::aszLightingUniformSemantics[] = {"MATERIALOPACITY",
                                                                   "MATERIALSHININESS",
                                                                   "MATERIALCOLORAMBIENT",
                                                                   "MATERIALCOLORDIFFUSE",
                                                                   "MATERIALCOLORSPECULAR",
                                                                   "LIGHTCOLOR",
                                                                   "LIGHTPOSMODEL",
                                                                   "LIGHTPOSWORLD",
                                                                   "LIGHTPOSEYE",
                                                                   "LIGHTDIRMODEL",
                                                                   "LIGHTDIRWORLD",
                                                                   "LIGHTDIREYE",
                                                                   nullptr};
const char *const CShaderTabPage::aszOtherUniformSemantics[] = {"EYEPOSMODEL", "EYEPOSWORLD",     "TEXTURE",
                                                                "ANIMATION",   "GEOMETRYCOUNTER", nullptr};

namespace
{
    constexpr int kPlainGutter = 4;  // line numbers only
    constexpr int kCountsGutter = 8; // line numbers and counts
    // A space instead of an empty string: FXLabel reserves no text height for empty text, so the
    // line would shrink while counts are awaited and grow again when they arrive.
    const char *const kBlankTotals = " ";

    std::unique_ptr<CBackgroundCompiler> MakeCompileThread()
    {
        return std::make_unique<CCompileThread>();
    }

    // The factory sits in a function-local static, so it is initialised on first use whatever the
    // order of static initialisation, and the returned reference lets SetCompilerFactory replace
    // it for the whole program.
    BackgroundCompilerFactory &CompilerFactory()
    {
        static BackgroundCompilerFactory fnFactory = MakeCompileThread;
        return fnFactory;
    }

    // While the icon table is null the tab simply has no icon. Only the table is checked, so nIcon
    // must be a valid index into it.
    FXIcon *TypeIcon(int nIcon)
    {
        return CommonIcons::ppIcon16 ? CommonIcons::ppIcon16[nIcon] : nullptr;
    }
}

// A null argument restores the CCompileThread default. The factory is called once in the
// constructor of an editable tab, so a change reaches only tabs made afterwards; existing ones
// keep their worker.
void CShaderTabPage::SetCompilerFactory(BackgroundCompilerFactory fnFactory)
{
    CompilerFactory() = fnFactory ? fnFactory : MakeCompileThread;
}

// The editable document. The order matters: BuildContent creates the text box that SetUndoList and
// SetType work on, and the label is computed from the type. The tab ends up as the editor's
// current one, which FromFile relies on when it has to close it again.
CShaderTabPage::CShaderTabPage(CShaderEditor *pEditor, eTypes eType, int nNumber)
    : CTabPage(pEditor, pEditor->GetTab(pEditor->NumTabs() - 1), "", "", nullptr), m_pEditor(pEditor),
      m_nNumber(nNumber)
{
    if (CompilerFactory())
        m_pWorker = CompilerFactory()();
    m_pUndoList = new FXUndoList;
    // Marks the empty document as the saved state, so that a new tab does not start out as
    // modified.
    m_pUndoList->mark();
    BuildContent(false);
    m_pTextBox->SetUndoList(m_pUndoList);
    SetType(eType);
    onUpdTabItem(nullptr, 0, nullptr); // the label now, so the strip is laid out with its true width
    pEditor->SetCurrent(this, true);
}

// A read-only snapshot of pSource with its counts. It gets neither a worker nor an undo list here,
// so code reached from a profile tab must not assume them. It takes over the source's path at this
// moment; a later save of the source under another name does not change it.
CShaderTabPage::CShaderTabPage(CShaderEditor *pEditor, CShaderTabPage *pSource, std::vector<int> &vCounts,
                               int nTotalCycles, int nGeneratedCycles, int nShaderCount)
    : CTabPage(pEditor, pSource, "", "", pSource->GetTabIcon()), m_pEditor(pEditor), m_bReadOnly(true),
      m_bHasFile(true), m_bProfile(true), m_bCountsShown(true), m_pSourceTab(pSource), m_sPath(pSource->m_sPath)
{
    BuildContent(true);
    m_pTotalLine->setText(TotalsText(nTotalCycles, nGeneratedCycles, nShaderCount));
    m_pTotalLine->show();
    m_pTextBox->SetCyclesVector(&vCounts);
    SetGutterColumns(kCountsGutter);
    // This notifies the tab as an edit would. onTextChanged ignores it only because m_bProfile was
    // already set in the initialiser list; otherwise the counts set just above would be cleared
    // again.
    m_pTextBox->setText(pSource->GetText(), TRUE);
    SetType(pSource->m_eType);
    // The link goes both ways, and the destructor of whichever tab goes first undoes it.
    pSource->m_vProfileTabs.push_back(this);
    onUpdTabItem(nullptr, 0, nullptr);
    pEditor->SetCurrent(this, true);
}

// The text box reports to this tab under ID_EDIT_BOX, which is how edits reach onTextChanged and
// right clicks reach onTextRightMouse. The totals line is built hidden and shown only with counts
// or while the background compile is on.
void CShaderTabPage::BuildContent(bool bReadOnly)
{
    FXPacker *pPacker = new FXPacker(GetContentArea(), LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    m_pTotalLine = new FXLabel(pPacker, "", nullptr, LABEL_NORMAL | LAYOUT_SIDE_TOP, 0, 0, 0, 0, 2, 2, 2, 2);
    m_pTotalLine->hide();
    m_pTextBox =
        new CShaderEditBox(pPacker, m_pEditor->GetEditorFont(), m_pEditor->GetHiliteStyles(), this, ID_EDIT_BOX,
                           TEXT_AUTOINDENT | LAYOUT_FILL | (bReadOnly ? TEXT_READONLY : 0), 0, 0, 0, 0, 2, 2, 2, 2);
    if (bReadOnly)
        m_pTextBox->setBackColor(m_pEditor->getBackColor());
    // A non-zero id means the editor's window already exists on the display, so widgets added now
    // must be created explicitly. Before that, they are created along with the editor.
    if (m_pEditor->id())
        pPacker->create();
}

CShaderTabPage::~CShaderTabPage()
{
    // Comes first because a queued ID_BG_COMPILE_READY chore holds a pointer to this tab and would
    // otherwise be delivered to a destroyed object.
    CancelBgCompile();
    if (m_pSourceTab)
    {
        auto &v = m_pSourceTab->m_vProfileTabs;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    // Profile tabs may outlive their source. Clearing their pointer keeps their own destructors
    // from reaching into the freed list.
    for (CShaderTabPage *pProfile : m_vProfileTabs)
        pProfile->m_pSourceTab = nullptr;
    // The text box is a child window and is destroyed only later, by the base class, so it must
    // let go of the undo list before the list is deleted.
    if (m_pTextBox)
        m_pTextBox->SetUndoList(nullptr);
    delete m_pUndoList;
    m_pWorker.reset();
}

// ---- Files ---------------------------------------------------------------------------------------------------

CShaderTabPage *CShaderTabPage::FromFile(const FXString &sPath, CShaderEditor *pEditor, eTypes eType)
{
    // The tab is made before the file is read, because the reader stores the line ends directly in
    // it. The number 0 never shows after a successful load, since GetLabel then uses the file
    // name.
    CShaderTabPage *pTab = new CShaderTabPage(pEditor, eType, 0);
    FXString sText;
    try
    {
        sText = ReadUnixText(sPath, &pTab->m_eLineEnds);
    }
    catch (const FXString &)
    {
        // The constructor made the new tab current, so this removes exactly that tab before the
        // reader's message goes on to the caller.
        pEditor->CloseCurrent();
        throw;
    }
    pTab->m_pTextBox->setText(sText, TRUE);
    // Loading must not be undoable, or Undo could lead back to an empty document. The mark that
    // follows makes the loaded text the unmodified state.
    pTab->m_pUndoList->clear();
    pTab->m_pUndoList->mark();
    pTab->m_sPath = sPath;
    pTab->m_bHasFile = true;
    pTab->m_Stamp = FileStampOf(sPath);
    pTab->onUpdTabItem(nullptr, 0, nullptr);
    pEditor->MakeVisible(pEditor->GetTabIndex(pTab));
    return pTab;
}

void CShaderTabPage::Save()
{
    // A profile tab has m_bHasFile set and carries its source's path, so without this check the
    // file test below would let it through.
    if (m_bProfile)
        throw FXString("Trying to save profile info page");
    if (!m_bHasFile)
        throw FXString("Trying to save tab without path");
    SaveToFile(m_sPath);
}

void CShaderTabPage::SaveToFile(const FXString &sPath)
{
    if (m_bProfile)
        throw FXString("Trying to save profile info page");
    // WriteText throws on failure, and everything below changes state only after success: a failed
    // save leaves the tab with its old path, stamp and modified mark.
    WriteText(sPath, GetText(), m_eLineEnds);
    m_bHasFile = true;
    m_pUndoList->mark();
    m_sPath = sPath;
    // The stamp is taken again because the save itself changed the file; with the old one,
    // ChangedOnDisk would report the tab's own save as a foreign change.
    m_Stamp = FileStampOf(sPath);
    onUpdTabItem(nullptr, 0, nullptr);
}

bool CShaderTabPage::ChangedOnDisk() const
{
    // Without a known stamp there is nothing to compare with, so no change is reported.
    if (m_bProfile || !m_bHasFile || !m_Stamp.bKnown)
        return false;
    const SFileStamp now = FileStampOf(m_sPath);
    // A file that has vanished does not count as changed. If it is later replaced by another file
    // at the same path, the stamps differ and the result is true.
    return now.bKnown && !(now == m_Stamp);
}

bool CShaderTabPage::IsFile(const FXString &sPath) const
{
    // Equal strings settle the common case without asking about the files. The m_bHasFile test
    // keeps unsaved documents out, but a profile tab does match the path it took from its source.
    return m_bHasFile && (m_sPath == sPath || YOLTSameFile(m_sPath.text(), sPath.text()));
}

FXString CShaderTabPage::GetLabel(bool bWithModifiedMark) const
{
    // A document loaded from /tmp/a.vert is labelled "a.vert", with "*" appended when modified,
    // and its profile tab "Profile: a.vert". A document without a file shows its type name and
    // number instead, such as (3).
    FXString s;
    if (m_bHasFile)
        s = (m_bProfile ? "Profile: " : "") + FXPath::name(m_sPath);
    else
        s.format("New %s (%d)", aTypes[m_eType].pszName, m_nNumber);
    if (bWithModifiedMark && IsModified())
        s += "*";
    return s;
}

long CShaderTabPage::onUpdTabItem(FXObject *, FXSelector, void *)
{
    // Runs as an update handler, hence again and again, so texts are set only when they differ,
    // sparing needless layout and repainting. It is also called directly with null arguments and
    // must not use them.
    const FXString sLabel = GetLabel(true);
    if (GetTabText() != sLabel)
        SetTabText(sLabel);
    if (GetTabTipText() != m_sPath)
        SetTabTipText(m_sPath);
    return 1;
}

void CShaderTabPage::SetFocus()
{
    // A window can take the focus only once it exists on the display.
    if (m_pTextBox->id())
        m_pTextBox->setFocus();
}

// ---- Type ----------------------------------------------------------------------------------------------------

void CShaderTabPage::SetType(eTypes eType)
{
    FXASSERT((eType >= 0) && (eType < eNumTypes));
    // FXASSERT reports a bad value only in builds without NDEBUG and does not stop the call, so
    // the range is tested again here. Choosing the current type returns early and does not restart
    // a compile.
    if (eType < 0 || eType >= eNumTypes || eType == m_eType)
        return;
    // The background compile is stopped under the old type and requested again under the new one.
    // Between two GLSL types this starts a fresh compile; on a change to HLSL, EnableBgCompile
    // refuses, and the switch stays off even if the user later goes back to GLSL.
    const bool bWasOn = m_bBgCompile;
    EnableBgCompile(false);
    m_eType = eType;
    m_pTextBox->SetParseMode(aTypes[eType].eLanguage, aTypes[eType].eMode);
    SetTabIcon(TypeIcon(aTypes[eType].nIcon));
    EnableBgCompile(bWasOn);
}

long CShaderTabPage::onUpdSetType(FXObject *pSender, FXSelector sel, void *)
{
    // The ID offset is the row in aTypes, so one handler serves every type entry. Profile tabs
    // show their type checked but disabled.
    const int nType = int(FXSELID(sel)) - ID_SET_TYPE;
    pSender->handle(this, FXSEL(SEL_COMMAND, nType == m_eType ? FXWindow::ID_CHECK : FXWindow::ID_UNCHECK), nullptr);
    pSender->handle(this, FXSEL(SEL_COMMAND, m_bProfile ? FXWindow::ID_DISABLE : FXWindow::ID_ENABLE), nullptr);
    return 1;
}

long CShaderTabPage::onCmdSetType(FXObject *, FXSelector sel, void *)
{
    if (!m_bProfile)
        SetType(eTypes(int(FXSELID(sel)) - ID_SET_TYPE));
    return 1;
}

// ---- Counts and background compile ---------------------------------------------------------------------------

FXString CShaderTabPage::TotalsText(int nTotalCycles, int nGeneratedCycles, int nShaderCount)
{
    // With 2 shaders, 40 cycles and 6 generated, the text is "Total Cycles in 2 shaders: 40 --
    // additional cycles from generated code: 6". A shader count of 0 selects the form that names
    // no number of shaders.
    FXString s;
    if (nShaderCount != 0)
        s.format("Total Cycles in %i shader%s: %i -- additional cycles from generated code: %i", nShaderCount,
                 nShaderCount > 1 ? "s" : "", nTotalCycles, nGeneratedCycles);
    else
        s.format("Total Cycles: %i -- additional cycles from generated code: %i", nTotalCycles, nGeneratedCycles);
    return s;
}

void CShaderTabPage::SetGutterColumns(int nColumns)
{
    m_pTextBox->setBarColumns(nColumns);
}

void CShaderTabPage::SetCycleCounts(std::vector<int> *pCounts, int nGeneratedCycles, int nTotalCycles, int nShaderCount)
{
    // The wide gutter and the totals line stay while either m_bCountsShown or m_bBgCompile is
    // true. This method and EnableBgCompile each clear one flag and narrow the gutter only if the
    // other is clear too.
    if (pCounts)
    {
        m_bCountsShown = true;
        m_pTextBox->SetCyclesVector(pCounts);
        SetGutterColumns(kCountsGutter);
        m_pTotalLine->setText(TotalsText(nTotalCycles, nGeneratedCycles, nShaderCount));
        m_pTotalLine->show();
    }
    else
    {
        m_bCountsShown = false;
        m_pTextBox->SetCyclesVector(nullptr);
        m_pTotalLine->setText(kBlankTotals);
        // With the background compile on, only the counts are blanked. Hiding the line and
        // narrowing the gutter here would make the text jump at each keystroke and back again with
        // each result.
        if (!m_bBgCompile)
        {
            SetGutterColumns(kPlainGutter);
            m_pTotalLine->hide();
        }
    }
    m_pTotalLine->getParent()->recalc();
}

void CShaderTabPage::EnableBgCompile(bool bOn)
{
    // A request for a type that is neither GLSL nor GLSL ES counts as a request to switch off, so
    // callers need not check the type. A request that matches the present state does nothing.
    const bool bWanted = bOn && (IsGLSL() || IsGLSLES());
    if (bWanted && !m_bBgCompile)
    {
        m_bBgCompile = true;
        SetGutterColumns(kCountsGutter);
        m_pTotalLine->setText(kBlankTotals);
        m_pTotalLine->show();
        m_pTotalLine->getParent()->recalc();
        RunBgCompile();
    }
    else if (!bWanted && m_bBgCompile)
    {
        CancelBgCompile();
        m_bBgCompile = false;
        if (!m_bCountsShown)
        {
            SetGutterColumns(kPlainGutter);
            m_pTotalLine->hide();
            m_pTotalLine->getParent()->recalc();
        }
    }
}

bool CShaderTabPage::RunBgCompile()
{
    // The old compile is cancelled first, so that at most the result for the present text can
    // arrive. False means that there is no worker or that it did not accept the job.
    CancelBgCompile();
    return m_pWorker && m_pWorker->Compile(this);
}

void CShaderTabPage::CancelBgCompile()
{
    if (m_pWorker)
        m_pWorker->Cancel();
    // A compile that finished before the cancel has already posted its result: that result belongs to the old
    // text (or to a compile now switched off) and is dropped with its chore.
    FXApp *pApp = m_pEditor->getApp();
    while (pApp->hasChore(this, ID_BG_COMPILE_READY))
        pApp->removeChore(this, ID_BG_COMPILE_READY);
}

long CShaderTabPage::onCmdToggleBgCompile(FXObject *, FXSelector, void *ptr)
{
    // FOX check widgets send their new state in the pointer argument: null is off, anything else
    // is on.
    EnableBgCompile(ptr != nullptr);
    return 1;
}

long CShaderTabPage::onUpdToggleBgCompile(FXObject *pSender, FXSelector, void *)
{
    pSender->handle(this, FXSEL(SEL_COMMAND, (IsGLSL() || IsGLSLES()) ? FXWindow::ID_ENABLE : FXWindow::ID_DISABLE),
                    nullptr);
    pSender->handle(this, FXSEL(SEL_COMMAND, m_bBgCompile ? FXWindow::ID_CHECK : FXWindow::ID_UNCHECK), nullptr);
    return 1;
}

long CShaderTabPage::onTextChanged(FXObject *, FXSelector, void *)
{
    if (m_bProfile)
        return 1; // its copy of the source's text, made once
    // Counts belong to the lines of the old text, so they go at once, whether or not a new compile
    // follows. With the background compile on, each change cancels the running compile and starts
    // another.
    SetCycleCounts(nullptr, 0, 0, 0);
    if (m_bBgCompile)
        RunBgCompile();
    return 1;
}

long CShaderTabPage::onBgCompileReady(FXObject *, FXSelector, void *)
{
    // The log is passed on before the state is examined, so the receiver also gets the text of a
    // failed compile.
    if (FXObject *pReceiver = m_pEditor->GetOutputLogReceiver())
        pReceiver->handle(this, FXSEL(SEL_COMMAND, FXWindow::ID_SETSTRINGVALUE), &m_Result.log);
    // A critical error switches the background compile off, so the next keystroke does not run
    // into it again. A result that merely has no counts, by contrast, clears the display but
    // leaves the switch on, and the next edit tries again.
    if (m_Result.state == SCompile::CRITICAL_ERROR)
    {
        SetCycleCounts(nullptr, 0, 0, 0);
        EnableBgCompile(false);
    }
    else if (!m_Result.counts.empty())
        SetCycleCounts(&m_Result.counts, m_Result.generatedCycles, m_Result.totalCycles, m_Result.shaderCount);
    else
        SetCycleCounts(nullptr, 0, 0, 0);
    return 1;
}

// ---- Replace all ---------------------------------------------------------------------------------------------

int CShaderTabPage::ReplaceAll(const FXRex &rex, int nFlags, const FXString &sReplacement)
{
    if (m_bProfile)
        return 0;
    // Every match of the text as it stands, each search starting behind the previous match; the new text of the
    // span from the first match to the end of the last is built once.
    const int nSearchFlags = nFlags & ~(CEnhancedText::eFindBackward | CEnhancedText::eFindWrap);
    std::vector<CReplaceAllCommandGroup::SMatch> vMatches;
    std::string sSpan;
    const FXString sText = m_pTextBox->getText();
    // The text stays unchanged during the search, so all offsets refer to the same old text. The
    // wrap and backward flags had to be removed because wrapping would find the first match again
    // after the last and the loop would not end.
    int nBegin = 0, nEnd = 0;
    FXString sReplaced;
    for (int nPos = 0; m_pTextBox->FindTxt(rex, nSearchFlags, nBegin, nEnd, nPos, sReplacement, &sReplaced);
         nPos = nEnd)
    {
        // Copies the unchanged text between two matches. Replacing "a" by "xy" in "a b a" gives
        // the matches 0-1 and 4-5; the span grows from "xy" over " b " to "xy b xy", which
        // replaces the 5 old characters with 7 in one go.
        if (!vMatches.empty())
            sSpan.append(sText.text() + vMatches.back().nEnd, std::size_t(nBegin - vMatches.back().nEnd));
        sSpan.append(sReplaced.text(), std::size_t(sReplaced.length()));
        vMatches.push_back({nBegin, nEnd, sReplaced.length()});
    }
    if (vMatches.empty())
        return 0;

    // One change of the text: one undo record, one re-highlighting, one restart of the background compile. The
    // cursor and the selection stay where they were in the text around the matches, also on undo and redo.
    const int nCount = int(vMatches.size());
    // The bounds must be read before vMatches is moved into the command group below, and the
    // cursor and selection before replaceText changes them.
    const int nFirst = vMatches.front().nBegin, nLast = vMatches.back().nEnd;
    const int nCursor = m_pTextBox->getCursorPos(), nAnchor = m_pTextBox->getAnchorPos();
    const int nSelStart = m_pTextBox->getSelStartPos(), nSelEnd = m_pTextBox->getSelEndPos();
    auto *pGroup = new CReplaceAllCommandGroup(m_pTextBox, std::move(vMatches));
    // The undo list takes ownership of the group here. The replaceText call notifies the tab, and
    // the change it records lands in this open group, so one Undo takes back all the replacements.
    m_pUndoList->begin(pGroup);
    m_pTextBox->SetUndoMoveCursor(false);
    m_pTextBox->replaceText(nFirst, nLast - nFirst, sSpan.data(), FXint(sSpan.size()), TRUE);
    pGroup->KeepPlaces(nCursor, nAnchor, nSelStart, nSelEnd, true);
    m_pUndoList->end();
    // Cursor movement was switched off only for this change; ordinary edits need it back on.
    m_pTextBox->SetUndoMoveCursor(true);
    return nCount;
}

// ---- Context menu and semantics ------------------------------------------------------------------------------

long CShaderTabPage::onTextRightMouse(FXObject *, FXSelector, void *ptr)
{
    const FXEvent *pEvent = static_cast<const FXEvent *>(ptr);
    // A right button released after a drag is not a click, so no menu opens.
    if (pEvent && pEvent->moved)
        return 1;
    FXMenuPane *pMenu = m_pEditor->CreateContextMenu();
    std::vector<FXMenuPane *> vPanes;
    if (IsGOBO() && !m_bProfile)
    {
        new FXMenuSeparator(pMenu);
        new FXMenuCommand(pMenu, "Insert semantics:");
        const struct
        {
            const char *const *ppszList;
            const char *pszLabel;
            FXSelector id;
        } aSubmenus[] = {{aszAttributeSemantics, "Attribute", ID_ATTRIBUTE_SEMANTIC},
                         {aszMatrixUniformSemantics, "Matrix Uniform", ID_UNIFORM_SEMANTIC},
                         {aszLightingUniformSemantics, "Lighting Uniform", ID_UNIFORM_SEMANTIC},
                         {aszOtherUniformSemantics, "Other Uniform", ID_UNIFORM_SEMANTIC}};
        for (const auto &submenu : aSubmenus)
        {
            // The pane's parent is the editor, not pMenu, so deleting the menu does not delete it.
            // The panes are collected in vPanes for that reason and deleted one by one at the end.
            FXMenuPane *pPane = new FXMenuPane(m_pEditor);
            for (const char *const *pp = submenu.ppszList; *pp; ++pp)
                new FXMenuCommand(pPane, *pp, nullptr, this, submenu.id);
            new FXMenuCascade(pMenu, submenu.pszLabel, nullptr, pPane);
            pPane->create();
            vPanes.push_back(pPane);
        }
        pMenu->create();
    }
    if (pEvent)
    {
        pMenu->popup(nullptr, pEvent->root_x, pEvent->root_y);
        // Blocks until the menu is closed, which is what allows the menu and its panes to be
        // deleted right afterwards. Without an event the menu is built and deleted without being
        // shown.
        m_pEditor->getApp()->runModalWhileShown(pMenu);
    }
    for (FXMenuPane *pPane : vPanes)
        delete pPane;
    delete pMenu;
    return 1;
}

long CShaderTabPage::onCmdSemantic(FXObject *pSender, FXSelector sel, void *)
{
    // The cast requires that only FXMenuCommand entries send the two semantic IDs. The entry's
    // text is itself the semantic name to insert.
    const FXString sName = static_cast<FXMenuCommand *>(pSender)->getText();
    const char *pszWord = FXSELID(sel) == ID_ATTRIBUTE_SEMANTIC ? "ATTRIBUTE" : "UNIFORM";
    const FXString sLine = FXString(pszWord) + " _name_ " + sName + "\n";
    m_pTextBox->handle(this, FXSEL(SEL_COMMAND, FXText::ID_INSERT_STRING), (void *)sLine.text());
    // Select the placeholder, so typing replaces it with the variable's name.
    const int nPlaceholder = m_pTextBox->getCursorPos() - (sName.length() + 8);
    // Counted back from the cursor behind the inserted line: "_name_ " is 7 characters and the
    // line feed 1, plus the name. For "UNIFORM _name_ WORLD" the line is 21 characters long, and
    // 21 - (5 + 8) = 8 is the offset of the placeholder.
    m_pTextBox->setCursorPos(nPlaceholder);
    m_pTextBox->setSelection(nPlaceholder, 6);
    return 1;
}
