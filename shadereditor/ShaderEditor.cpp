// The shader editor: settings and highlight styles, opening and creating tabs, cross-tab search and replace,
// the delegating targets, the context menu and the status and find-bar handlers.
#include "ShaderEditor.h"

#include "CompilerPreferencesPage.h"
#include "PathUtils.h"
#include "ShaderEditStyles.h"
#include "ShaderEditorPreferencesPage.h"
#include "TornFileNotice.h"

#include <fxkeys.h>

#include <fcntl.h>
#include <unistd.h>

#include <cassert>

using namespace Strings::ShaderEditComponent;

// clang-format off
FXDEFMAP(CShaderEditor) CShaderEditorMap[] = {
    FXMAPFUNC(SEL_COMMAND, CShaderEditor::ID_TAB_SELECTED, CShaderEditor::onCmdTabSelected),
    FXMAPFUNC(SEL_UPDATE, CShaderEditor::ID_OVERSTRIKE, CShaderEditor::onUpdOverstrike),
    FXMAPFUNC(SEL_COMMAND, CShaderEditor::ID_SEARCH_BAR, CShaderEditor::onCmdSearchBar),
    FXMAPFUNC(SEL_COMMAND, CShaderEditor::ID_TOGGLE_SEARCH_BAR, CShaderEditor::onCmdToggleSearchBar),
    FXMAPFUNC(SEL_UPDATE, CShaderEditor::ID_SEARCH_BAR, CShaderEditor::onUpdSearchBar),
    FXMAPFUNC(SEL_UPDATE, CShaderEditor::ID_TOGGLE_SEARCH_BAR, CShaderEditor::onUpdToggleSearchBar),
    FXMAPTYPE(SEL_RIGHTBUTTONRELEASE, CShaderEditor::onTabBtnRelease),
    FXMAPTYPE(SEL_MIDDLEBUTTONRELEASE, CShaderEditor::onTabBtnRelease),
    FXMAPFUNC(SEL_KEYPRESS, FXWindow::ID_HOTKEY, CShaderEditor::onCmdHotKey),
    FXMAPFUNC(SEL_IO_READ, CShaderEditor::ID_COMPILE_WAKE, CShaderEditor::onCompileWake),
};
// clang-format on

FXIMPLEMENT(CShaderEditor, CTabBook, CShaderEditorMap, ARRAYNUMBER(CShaderEditorMap))

namespace
{
    // FOX takes the number after the comma in tenths of a point, so 100 asks for a 10-point face.
    constexpr const char *kFontDescription = "Courier New,100";
    // The compilers' program names, looked for beside the running program, in the build tree and on PATH.
    constexpr const char *kEsCompilerName = "YOLKompil";
    constexpr const char *kXvuCompilerName = "XVUCompiler";
}

CShaderEditor::CShaderEditor() = default;

// The steps run in a fixed order: the settings store must exist and be read before
// InitHiliteStyles, which takes the stored colours from it. The font is made here once because the
// tabs share it through GetEditorFont instead of each making their own.
CShaderEditor::CShaderEditor(FXComposite *pParent, FXObject *pTarget, FXSelector sel, FXuint opts, FXint x, FXint y,
                             FXint w, FXint h)
    : CTabBook(pParent, pTarget, sel, opts, x, y, w, h)
{
    m_pFont = new FXFont(getApp(), kFontDescription);
    m_pFont->create();
    m_pSettings = new FXRegistry("YOLShaderEditor", "Tessaline Technologies");
    m_pSettings->read();
    InitHiliteStyles();
    // F3 comes back as a SEL_KEYPRESS for ID_HOTKEY and so reaches onCmdHotKey, whichever child
    // window has the focus.
    addHotKey(KEY_F3);
    // O_NONBLOCK lets onCompileWake read until the pipe is empty without stalling the event loop.
    // O_CLOEXEC keeps both ends from being inherited by programs that are started later.
    if (::pipe2(m_aWakePipe, O_CLOEXEC | O_NONBLOCK) == 0)
        getApp()->addInput(m_aWakePipe[0], INPUT_READ, this, ID_COMPILE_WAKE);
    else
        m_aWakePipe[0] = m_aWakePipe[1] = -1; // results then show at the next event
}

CShaderEditor::~CShaderEditor()
{
    // The tabs go first (they use the font and the styles), without selecting or notifying.
    DeleteAllQuietly();
    // Both ends are valid or both are -1, so testing the read end covers the pair. The event loop
    // has to stop watching the descriptor before it is closed, since its number may be reused by
    // the next file opened.
    if (m_aWakePipe[0] >= 0)
    {
        getApp()->removeInput(m_aWakePipe[0], INPUT_READ);
        ::close(m_aWakePipe[0]);
        ::close(m_aWakePipe[1]);
    }
    // The store is null when the object came from the default constructor, which sets up nothing
    // beyond the member initialisers.
    if (m_pSettings)
    {
        m_pSettings->write();
        delete m_pSettings;
    }
    delete m_pFont;
}

// ---- Settings and styles -------------------------------------------------------------------------------------

FXString CShaderEditor::GetGlCompilerPath() const
{
    // Each getter asks the store again and falls back to the default of its key, so a change made
    // by a setter or by FindCompiler is seen at the next call.
    return m_pSettings->readStringEntry(Section::szCompile, Key::szGLCompiler, Key::szGLCompilerDef);
}
FXString CShaderEditor::GetEsCompilerPath() const
{
    return m_pSettings->readStringEntry(Section::szCompile, Key::szESCompiler, Key::szESCompilerDef);
}
FXString CShaderEditor::GetXvuCompilerPath() const
{
    return m_pSettings->readStringEntry(Section::szCompile, Key::szVPCompiler, Key::szVPCompilerDef);
}
FXString CShaderEditor::GetTempDir() const
{
    return m_pSettings->readStringEntry(Section::szCompile, Key::szTempDir, Key::szTempDirDef);
}

// All four path setters and FindCompiler end here. The store goes to disk at once instead of
// waiting for the destructor, so a changed path outlasts a run that ends abruptly.
void CShaderEditor::SetSetting(const char *pszKey, const FXString &s)
{
    m_pSettings->writeStringEntry(Section::szCompile, pszKey, s.text());
    m_pSettings->write();
}
void CShaderEditor::SetGlCompilerPath(const FXString &s)
{
    SetSetting(Key::szGLCompiler, s);
}
void CShaderEditor::SetEsCompilerPath(const FXString &s)
{
    SetSetting(Key::szESCompiler, s);
}
void CShaderEditor::SetXvuCompilerPath(const FXString &s)
{
    SetSetting(Key::szVPCompiler, s);
}
void CShaderEditor::SetTempDir(const FXString &s)
{
    SetSetting(Key::szTempDir, s);
}

// One description per compiler lets LookUpCompiler and FindCompiler serve both. The GLSL compiler
// has no entry, because it is looked for at its setting only.
struct CShaderEditor::SCompilerPlace
{
    const char *pszKey, *pszDefault;
    bool bFromFolder; // a relative setting counts from the program's folder (else from its file path)
    const char *pszName;

    // Worked out at each search. With the program at /opt/suite/bin/edit, the base is
    // /opt/suite/bin when bFromFolder is set and /opt/suite/bin/edit when it is not.
    FXString Base() const { return bFromFolder ? FXPath::directory(GetExePath()) : GetExePath(); }
};

// The GLSL ES compiler's relative path counts from the program's folder, the vertex-program compiler's from the
// program's file path, as their compiles resolve them.
const CShaderEditor::SCompilerPlace CShaderEditor::s_EsCompiler = {Key::szESCompiler, Key::szESCompilerDef, true,
                                                                   kEsCompilerName};
const CShaderEditor::SCompilerPlace CShaderEditor::s_XvuCompiler = {Key::szVPCompiler, Key::szVPCompilerDef, false,
                                                                    kXvuCompilerName};

// Changes nothing, which is why the LookUp methods can be const; storing the result is left to
// FindCompiler.
FXString CShaderEditor::LookUpCompiler(const SCompilerPlace &place) const
{
    return FindSuiteProgram(m_pSettings->readStringEntry(Section::szCompile, place.pszKey, place.pszDefault),
                            place.pszDefault, place.Base(), place.pszName);
}

FXString CShaderEditor::FindCompiler(const SCompilerPlace &place)
{
    const FXString sFound = LookUpCompiler(place);
    // The second search is given the setting alone, without the default or the program name. If it
    // fails while the full search succeeded, the compiler came from somewhere else, and that place
    // is stored. A setting that already leads to a program is therefore never overwritten.
    const FXString sSetting = m_pSettings->readStringEntry(Section::szCompile, place.pszKey, place.pszDefault);
    if (!sFound.empty() && FindSuiteProgram(sSetting, "", place.Base(), "").empty())
        SetSetting(place.pszKey, sFound);
    return sFound;
}

FXString CShaderEditor::FindEsCompiler()
{
    return FindCompiler(s_EsCompiler);
}

FXString CShaderEditor::FindXvuCompiler()
{
    return FindCompiler(s_XvuCompiler);
}

FXString CShaderEditor::LookUpEsCompiler() const
{
    return LookUpCompiler(s_EsCompiler);
}

FXString CShaderEditor::LookUpXvuCompiler() const
{
    return LookUpCompiler(s_XvuCompiler);
}

FXString CShaderEditor::LookUpGlCompiler() const
{
    // As the compile runs it (KompilArgs): the setting made absolute against the program's folder.
    return FindSuiteProgram(GetGlCompilerPath(), "", FXPath::directory(GetExePath()), nullptr);
}

// The Find methods are used for two of the compilers, so asking for the note can also change a
// setting: a compiler found elsewhere is stored and the note stays empty. The GLSL compiler is
// only looked up.
FXString CShaderEditor::CompilerMissingNote(int nType, const FXString &sTried)
{
    const char *pszFormat = nullptr;
    if (nType == CShaderTabPage::eVertexProgram)
        pszFormat = FindXvuCompiler().empty() ? Compile::szNoXvuCompiler : nullptr;
    else if (nType > CShaderTabPage::eText && nType < CShaderTabPage::eVertexProgram)
    {
        // The range test above has to come first, because nType indexes the table. With eText at 0
        // and eVertexProgram at 11, only 1 to 10 get here. A language that is neither GLSL ES nor
        // GLSL leaves the format null and gives an empty note.
        const CShaderParser::ELanguage eLanguage = CShaderTabPage::aTypes[nType].eLanguage;
        if (eLanguage == CShaderParser::eGLSLES)
            pszFormat = FindEsCompiler().empty() ? Compile::szNoEsCompiler : nullptr;
        else if (eLanguage == CShaderParser::eGLSL)
            pszFormat = LookUpGlCompiler().empty() ? Compile::szNoGlCompiler : nullptr;
    }
    FXString sNote;
    if (pszFormat)
        sNote.format(pszFormat, sTried.text());
    return sNote;
}

void CShaderEditor::AddMissingCompilerNote(int nType, const FXString &sTried, FXString &sLog)
{
    // The failed start is recognised by its wording in the log alone, so this text must stay equal
    // to what the code that runs the compiler writes. find returns -1 when the text is absent, and
    // the log is then left untouched.
    if (sLog.find("ERROR: Failed to execute command line") < 0)
        return;
    const FXString sNote = CompilerMissingNote(nType, sTried);
    if (sNote.empty())
        return;
    // The note has to start on a line of its own. A log ending in "line x" gets a line break
    // first, one already ending in a break does not; the empty test guards the index length() - 1.
    if (!sLog.empty() && sLog[sLog.length() - 1] != '\n')
        sLog += "\n";
    sLog += sNote;
}

// The defaults go in first and then serve as the fallback of each read, so a style without a
// stored entry keeps its default colours. A style named "Group.Element" is read from the entries
// "Group.Element.fg", ".bg" and ".style". CommitStyleChanges writes the same three, and the two
// must keep the same names.
void CShaderEditor::InitHiliteStyles()
{
    FillDefaultHiliteStyles(getApp(), m_aStyles);
    for (int i = 0; i < Key::kNumStyles; ++i)
    {
        const FXString sName = Key::szStyles[i];
        FXHiliteStyle &style = m_aStyles[i];
        style.normalForeColor =
            m_pSettings->readColorEntry(Section::szEditorColors, (sName + ".fg").text(), style.normalForeColor);
        style.normalBackColor =
            m_pSettings->readColorEntry(Section::szEditorColors, (sName + ".bg").text(), style.normalBackColor);
        style.style = FXuint(m_pSettings->readIntEntry(Section::szEditorColors, (sName + ".style").text(), 0));
    }
}

// The caller changes the array from GetHiliteStyles in place and then calls this to store it. Only
// normal colours and style bits are written; selection, highlight and active colours are set by
// FillDefaultHiliteStyles at each start.
void CShaderEditor::CommitStyleChanges()
{
    for (int i = 0; i < Key::kNumStyles; ++i)
    {
        const FXString sName = Key::szStyles[i];
        const FXHiliteStyle &style = m_aStyles[i];
        m_pSettings->writeColorEntry(Section::szEditorColors, (sName + ".fg").text(), style.normalForeColor);
        m_pSettings->writeColorEntry(Section::szEditorColors, (sName + ".bg").text(), style.normalBackColor);
        m_pSettings->writeIntEntry(Section::szEditorColors, (sName + ".style").text(), FXint(style.style));
    }
    m_pSettings->write();
    // The tabs share one style array, so nothing is copied to them; the text box in view only
    // needs a repaint.
    if (CShaderTabPage *pTab = GetCurrentTab())
        pTab->GetTextBox()->update();
}

// ---- Tabs ----------------------------------------------------------------------------------------------------

CShaderTabPage::eTypes CShaderEditor::TypeFromExtension(const FXString &sPath)
{
    // Lower-casing makes the match independent of case: "Blur.FRAG" gives "frag" and so
    // eGLSLESFragment. A path without an extension matches no row and is opened as plain text.
    const FXString sExt = FXPath::extension(sPath).lower();
    const struct
    {
        const char *pszExt;
        CShaderTabPage::eTypes eType;
    } aTable[] = {{"glsl", CShaderTabPage::eGLSLESVertex},   {"fsh", CShaderTabPage::eGLSLESFragment},
                  {"frag", CShaderTabPage::eGLSLESFragment}, {"vsh", CShaderTabPage::eGLSLESVertex},
                  {"vert", CShaderTabPage::eGLSLESVertex},   {"vp", CShaderTabPage::eVertexProgram},
                  {"gobo", CShaderTabPage::eGOBOGLES},       {"hlsl", CShaderTabPage::eHLSLVertex},
                  {"ps", CShaderTabPage::eHLSLPixel},        {"vs", CShaderTabPage::eHLSLVertex},
                  {"gs", CShaderTabPage::eHLSLGeometry},     {"fx", CShaderTabPage::eHLSLEffect}};
    for (const auto &row : aTable)
        if (sExt == row.pszExt)
            return row.eType;
    return CShaderTabPage::eText;
}

void CShaderEditor::Open(const FXString &sPath, int nType)
{
    // A file already open, under this name or another (a link, another spelling of the path), is shown in its tab.
    if (CShaderTabPage *pOpen = FindFileTab(sPath, nullptr))
    {
        SetCurrent(pOpen, true);
        return;
    }
    // Only -1 asks for the extension; any other number is cast unchecked and must be a valid
    // document type. FromFile throws an FXString when it fails, and the torn-file notice below is
    // then not reached.
    const CShaderTabPage::eTypes eType = nType == -1 ? TypeFromExtension(sPath) : CShaderTabPage::eTypes(nType);
    CShaderTabPage::FromFile(sPath, this, eType);
    // Said over the new tab, before the user works on it.
    ReportTornFile(getApp(), this, sPath);
}

CShaderTabPage *CShaderEditor::FindFileTab(const FXString &sPath, const CShaderTabPage *pExcept) const
{
    // Profile pages are passed over, so a file is never taken as open because a profile page shows
    // it. With pExcept a tab can ask whether another tab holds the file without finding itself.
    for (int i = 0; i < NumTabs(); ++i)
    {
        CShaderTabPage *pTab = GetTab(i);
        if (pTab != pExcept && !pTab->IsProfilePage() && pTab->IsFile(sPath))
            return pTab;
    }
    return nullptr;
}

CShaderTabPage *CShaderEditor::AddNew(CShaderTabPage::eTypes eType)
{
    // The counter only goes up, so the first new tab gets 1 and the number of a closed tab is not
    // given out again in this editor.
    return new CShaderTabPage(this, eType, ++m_nNewTabs);
}

CShaderTabPage *CShaderEditor::AddProfileTab(CShaderTabPage *pSource, std::vector<int> &vCycles, int nTotalCycles,
                                             int nGeneratedCycles, int nShaderCount)
{
    return new CShaderTabPage(this, pSource, vCycles, nTotalCycles, nGeneratedCycles, nShaderCount);
}

void CShaderEditor::CloseCurrent()
{
    CShaderTabPage *pTab = GetCurrentTab();
    if (!pTab)
        return;
    // The targets are detached before the delete, so a menu or toolbar update can't reach an undo
    // list, text box or tab that is being destroyed. TabSelected attaches them again when another
    // tab becomes current; after the last tab they stay empty.
    m_UndoTarget.setDelegate(nullptr);
    m_TextTarget.setDelegate(nullptr);
    m_TabTarget.setDelegate(nullptr);
    delete pTab;
    if (m_pFindBar && NumTabs() == 0)
        m_pFindBar->hide();
}

void CShaderEditor::CloseAll()
{
    // The loop relies on there being a current tab as long as there are tabs, since CloseCurrent
    // does nothing without one. Closing the last one also hides the find bar.
    while (NumTabs() > 0)
        CloseCurrent();
}

void CShaderEditor::TabSelected(bool bNotify)
{
    if (CShaderTabPage *pTab = GetCurrentTab())
    {
        // The targets move before the base class is told, so whoever it notifies already reaches
        // the new tab through them.
        m_UndoTarget.setDelegate(pTab->GetUndoList());
        m_TextTarget.setDelegate(pTab->GetTextBox());
        m_TabTarget.setDelegate(pTab);
    }
    CTabBook::TabSelected(bNotify);
}

void CShaderEditor::SetFocus()
{
    if (CShaderTabPage *pTab = GetCurrentTab())
        pTab->SetFocus();
}

void CShaderEditor::KillTextSelection()
{
    if (CShaderTabPage *pTab = GetCurrentTab())
        pTab->GetTextBox()->killSelection(FALSE);
}

bool CShaderEditor::HasTextSelection() const
{
    const CShaderTabPage *pTab = GetCurrentTab();
    return pTab && pTab->GetTextBox()->HasTextSelection();
}

FXString CShaderEditor::GetSelectionOrWord(bool bWordIfNone) const
{
    const CShaderTabPage *pTab = GetCurrentTab();
    if (!pTab)
        return "";
    CShaderEditBox *pBox = pTab->GetTextBox();
    FXString s;
    // A selection end of 0 stands for no selection, here and in FindNext. If no word is wanted
    // either, the branch below extracts zero characters and the result is empty.
    if (pBox->getSelEndPos() == 0 && bWordIfNone)
    {
        const int nStart = pBox->wordStart(pBox->getCursorPos());
        pBox->extractText(s, nStart, pBox->wordEnd(pBox->getCursorPos()) - nStart);
    }
    else
        pBox->extractText(s, pBox->getSelStartPos(), pBox->getSelEndPos() - pBox->getSelStartPos());
    return s;
}

// ---- Search --------------------------------------------------------------------------------------------------

void CShaderEditor::ShowMatch(int nBegin, int nEnd, bool bBackward)
{
    // There must be a current tab, and it must be the one that was searched, because the positions
    // are offsets into its text. FindNext therefore switches tabs before calling this.
    CShaderEditBox *pBox = GetCurrentTab()->GetTextBox();
    pBox->setSelection(nBegin, nEnd - nBegin, TRUE);
    pBox->setCursorPos(bBackward ? nBegin : nEnd, TRUE);
    pBox->makePositionVisible(pBox->getCursorPos());
}

bool CShaderEditor::FindNext(const FXRex &rex, int nFlags)
{
    CShaderTabPage *pTab = GetCurrentTab();
    if (!pTab)
        return false;
    const bool bBackward = (nFlags & CEnhancedText::eFindBackward) != 0;
    CShaderEditBox *pBox = pTab->GetTextBox();
    // Without a selection the search starts at the cursor. With one it starts past the selection,
    // so that repeated calls move on: for a selection from 5 to 9, a forward search starts at 9
    // and a backward one at 4. FXMAX keeps a selection at the very start from giving -1.
    int nStart = pBox->getCursorPos();
    if (pBox->getSelEndPos() != 0)
        nStart = bBackward ? FXMAX(0, pBox->getSelStartPos() - 1) : pBox->getSelEndPos();
    int nBegin = 0, nEnd = 0;
    if (pBox->FindTxt(rex, nFlags, nBegin, nEnd, nStart, ""))
    {
        ShowMatch(nBegin, nEnd, bBackward);
        return true;
    }
    if (!(nFlags & kFindAllTabs))
        return false;

    // The other tabs in turn, each searched whole; the starting tab last, from its start (or end).
    const int nFirst = GetTabIndex(pTab);
    const int nCount = NumTabs();
    int nIndex = nFirst;
    do
    {
        // Adding nCount - 1 steps back without a negative remainder. With three tabs and a start
        // at 1, the order is 2, 0, 1 forward and 0, 2, 1 backward. The start comes last, which
        // ends the loop and also makes a single tab wrap around in itself.
        nIndex = bBackward ? (nIndex + nCount - 1) % nCount : (nIndex + 1) % nCount;
        CShaderEditBox *pOther = GetTab(nIndex)->GetTextBox();
        if (pOther->FindTxt(rex, nFlags, nBegin, nEnd, bBackward ? pOther->getLength() : 0, ""))
        {
            // The tab is switched only once a match is known, so a search without a result leaves
            // the user where they were.
            SetCurrent(nIndex, true);
            ShowMatch(nBegin, nEnd, bBackward);
            return true;
        }
    } while (nIndex != nFirst);
    return false;
}

// Replaces whatever is selected without comparing it to a search. TRUE makes the text box announce
// the change to its target, as an edit by the user would.
bool CShaderEditor::ReplaceSelection(const FXString &sText)
{
    CShaderTabPage *pTab = GetCurrentTab();
    if (!pTab || pTab->IsProfilePage() || !pTab->GetTextBox()->HasTextSelection())
        return false;
    CShaderEditBox *pBox = pTab->GetTextBox();
    pBox->replaceText(pBox->getSelStartPos(), pBox->getSelEndPos() - pBox->getSelStartPos(), sText, TRUE);
    return true;
}

bool CShaderEditor::ReplaceSelection(const FXRex &rex, int nFlags, const FXString &sReplacement)
{
    CShaderTabPage *pTab = GetCurrentTab();
    if (!pTab || pTab->IsProfilePage() || !pTab->GetTextBox()->HasTextSelection())
        return false;
    CShaderEditBox *pBox = pTab->GetTextBox();
    const bool bBackward = (nFlags & CEnhancedText::eFindBackward) != 0;
    const FXString sSelected = GetSelectionOrWord(false);
    // Only a match of the whole selection is replaced; only the direction reaches the matcher.
    FXint aBegin[10], aEnd[10];
    // The pattern is run on the selected text alone, and group 0 must span all of it. With
    // "foobar" selected, the pattern "foo" ends at 3 and not at 6, so nothing is replaced. The ten
    // slots hold the whole match and up to nine groups for substitute.
    const bool bMatch =
        rex.match(sSelected, aBegin, aEnd, bBackward ? REX_BACKWARD : REX_FORWARD, 10, 0, sSelected.length()) &&
        aBegin[0] == 0 && aEnd[0] == sSelected.length();
    if (!bMatch)
    {
        // The cursor goes to the side where a search in this direction enters the selection: its
        // start when going forward, its end when going backward.
        pBox->setCursorPos(bBackward ? pBox->getSelEndPos() : pBox->getSelStartPos());
        return false;
    }
    pBox->setCursorPos(bBackward ? pBox->getSelStartPos() : pBox->getSelEndPos());
    return ReplaceSelection(FXRex::substitute(sSelected, aBegin, aEnd, sReplacement, 10));
}

int CShaderEditor::ReplaceAll(const FXRex &rex, int nFlags, const FXString &sReplacement, int)
{
    if (NumTabs() == 0)
        return 0;
    if (!(nFlags & kFindAllTabs))
        return GetCurrentTab()->ReplaceAll(rex, nFlags, sReplacement);
    int nTotal = 0;
    // The all-tabs flag belongs to the editor and is cleared before each tab does its own
    // replacing. The result is the sum over the tabs; the unnamed last parameter has no effect.
    for (int i = 0; i < NumTabs(); ++i)
        nTotal += GetTab(i)->ReplaceAll(rex, nFlags & ~kFindAllTabs, sReplacement);
    return nTotal;
}

FXMenuPane *CShaderEditor::CreateContextMenu()
{
    // The commands go to the delegating targets and not to a tab, so one pane stays usable while
    // tabs are switched and closed.
    FXMenuPane *pMenu = new FXMenuPane(this);
    new FXMenuCommand(pMenu, "Undo", nullptr, &m_UndoTarget, FXUndoList::ID_UNDO);
    new FXMenuCommand(pMenu, "Redo", nullptr, &m_UndoTarget, FXUndoList::ID_REDO);
    new FXMenuSeparator(pMenu);
    new FXMenuCommand(pMenu, "Cut", nullptr, &m_TextTarget, FXText::ID_CUT_SEL);
    new FXMenuCommand(pMenu, "Copy", nullptr, &m_TextTarget, FXText::ID_COPY_SEL);
    new FXMenuCommand(pMenu, "Paste", nullptr, &m_TextTarget, FXText::ID_PASTE_SEL);
    new FXMenuCommand(pMenu, "Delete", nullptr, &m_TextTarget, FXText::ID_DELETE_SEL);
    new FXMenuSeparator(pMenu);
    new FXMenuCommand(pMenu, "Select All", nullptr, &m_TextTarget, FXText::ID_SELECT_ALL);
    // A window built while the application is running has to be created explicitly before it can
    // be popped up.
    pMenu->create();
    return pMenu;
}

// ---- Preference pages ----------------------------------------------------------------------------------------

CPreferencesPage *CShaderEditor::CreatePreferencesPage(int nIndex, FXComposite *pParent)
{
    // The order of the pages, compiler first and colours second, has to agree with
    // GetPreferencesPageLabel and with the count of 2 from GetNumPreferencesPages.
    assert((nIndex == 0 || nIndex == 1) && "no such preference page");
    if (nIndex == 0)
        return new CCompilerPreferencesPage(pParent, this);
    return new CShaderEditorPreferencesPage(pParent, this);
}

FXString CShaderEditor::GetPreferencesPageLabel(int nIndex)
{
    assert((nIndex == 0 || nIndex == 1) && "no such preference page");
    return nIndex == 0 ? PreferencesPage::szCompilerPage : PreferencesPage::szColorGroup;
}

// ---- Handlers ------------------------------------------------------------------------------------------------

long CShaderEditor::onCmdTabSelected(FXObject *, FXSelector, void *ptr)
{
    // The editor's own target hears of the new tab as SEL_CHANGED under the editor's message
    // number, with the editor as sender, and so needs to know nothing of ID_TAB_SELECTED.
    if (target)
        target->tryHandle(this, FXSEL(SEL_CHANGED, message), ptr);
    return 1;
}

long CShaderEditor::onUpdOverstrike(FXObject *pSender, FXSelector, void *)
{
    // With no tab open the string stays empty, which clears the status field instead of leaving
    // the last tab's mode in it.
    FXString s;
    if (const CShaderTabPage *pTab = GetCurrentTab())
        s = pTab->IsProfilePage() ? "readonly" : (pTab->GetTextBox()->isOverstrike() ? "OVR" : "INS");
    pSender->handle(this, FXSEL(SEL_COMMAND, FXWindow::ID_SETSTRINGVALUE), &s);
    return 1;
}

long CShaderEditor::onCmdSearchBar(FXObject *, FXSelector, void *)
{
    if (m_pFindBar)
    {
        m_pFindBar->show();
        // Showing a window doesn't lay out its surroundings again; the parent must recalculate to
        // make room for the bar.
        m_pFindBar->getParent()->recalc();
    }
    return 1;
}

long CShaderEditor::onCmdToggleSearchBar(FXObject *, FXSelector, void *)
{
    if (m_pFindBar)
        m_pFindBar->handle(this, FXSEL(SEL_COMMAND, FXWindow::ID_TOGGLESHOWN), nullptr);
    return 1;
}

long CShaderEditor::onUpdSearchBar(FXObject *pSender, FXSelector, void *)
{
    pSender->handle(this, FXSEL(SEL_COMMAND, (m_pFindBar && NumTabs() > 0) ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

long CShaderEditor::onUpdToggleSearchBar(FXObject *pSender, FXSelector sel, void *ptr)
{
    onUpdSearchBar(pSender, sel, ptr);
    // Without tabs the command shows unchecked as well as disabled, even while the bar itself is
    // still shown.
    const bool bChecked = m_pFindBar && NumTabs() > 0 && m_pFindBar->shown();
    pSender->handle(this, FXSEL(SEL_COMMAND, bChecked ? ID_CHECK : ID_UNCHECK), nullptr);
    return 1;
}

long CShaderEditor::onTabBtnRelease(FXObject *pSender, FXSelector sel, void *ptr)
{
    if (!target)
        return 1;
    // The event type is kept and only the number is replaced by the editor's own, so the target
    // can still tell a right click from a middle click. The sender stays the clicked tab button,
    // which tells it which tab was meant.
    return target->tryHandle(pSender, FXSEL(FXSELTYPE(sel), message), ptr);
}

long CShaderEditor::onCmdHotKey(FXObject *, FXSelector, void *ptr)
{
    const FXEvent *pEvent = static_cast<const FXEvent *>(ptr);
    // Whether the find bar is shown isn't asked, so F3 also repeats a search after the bar was
    // hidden. An editor that is itself hidden ignores the key.
    if (shown() && NumTabs() > 0 && m_pFindBar && pEvent && pEvent->code == KEY_F3)
        m_pFindBar->handle(this, FXSEL(SEL_COMMAND, kFindBarFindId), nullptr);
    return 1;
}

long CShaderEditor::onCompileWake(FXObject *, FXSelector, void *)
{
    char aBuffer[64];
    // The bytes carry no data; their arrival is what wakes the loop so that it runs the posted
    // chores. All must be taken out, or the pipe stays readable and this handler is called again
    // and again. For 100 waiting bytes the reads return 64 and 36, and the third fails at once
    // because the pipe doesn't block.
    while (::read(m_aWakePipe[0], aBuffer, sizeof(aBuffer)) > 0)
    {
    }
    return 1;
}
