// One document of the shader editor: a tab holding a highlighting text box, a line of cycle totals, its own undo
// list, the document's type, file and modified state, and its background compile; or a read-only profile tab.
#pragma once

#include "BackgroundCompiler.h"
#include "CompileResult.h"
#include "ShaderEditBox.h"
#include "ShaderFileIO.h"
#include "TabBook.h"

#include <memory>
#include <vector>

class CShaderEditor;

// File failures are thrown as FXString with the system's texts (see FromFile, SaveToFile, Save); compile
// failures are never thrown. The tab owns its undo list and its worker; the text box belongs to the window tree.
// GUI thread only, except the worker, which writes the result field while the GUI thread waits (see
// CBackgroundCompiler) and then posts ID_BG_COMPILE_READY.
class CShaderTabPage : public CTabPage
{
    FXDECLARE(CShaderTabPage)

protected:
    CShaderTabPage() = default;

public:
    enum eTypes
    {
        eText = 0,
        eGLSLESVertex,
        eGLSLESFragment,
        eGLSLVertex,
        eGLSLFragment,
        eHLSLVertex,
        eHLSLPixel,
        eHLSLGeometry,
        eHLSLEffect,
        eGOBOGLES,
        eGOBOGL,
        eVertexProgram,
        eNumTypes
    };

    struct SType
    {
        const char *pszName;
        int nIcon; // index in the shared 16-pixel icons
        CShaderParser::ELanguage eLanguage;
        CShaderParser::EGoboMode eMode;
    };
    static const SType aTypes[eNumTypes];

    static const char *const aszAttributeSemantics[];
    static const char *const aszMatrixUniformSemantics[];
    static const char *const aszLightingUniformSemantics[];
    static const char *const aszOtherUniformSemantics[];

    enum
    {
        ID_EDIT_BOX = 2,
        ID_UNIFORM_SEMANTIC,
        ID_ATTRIBUTE_SEMANTIC,
        ID_TOGGLE_BG_COMPILE,
        ID_BG_COMPILE_READY,
        ID_SET_TYPE,
        ID_SET_TYPE_LAST = ID_SET_TYPE + eNumTypes - 1
    };

    // A document tab, placed after the editor's last tab and made current.
    CShaderTabPage(CShaderEditor *pEditor, eTypes eType, int nNumber);
    // A read-only profile tab of pSource with the given counts, placed right after it and made current.
    CShaderTabPage(CShaderEditor *pEditor, CShaderTabPage *pSource, std::vector<int> &vCounts, int nTotalCycles,
                   int nGeneratedCycles, int nShaderCount);
    ~CShaderTabPage() override;

    // A new document tab read from a file; on failure the tab is closed again and the FXString thrown on.
    static CShaderTabPage *FromFile(const FXString &sPath, CShaderEditor *pEditor, eTypes eType);

    // Write the text with the line ends of the file it was read from (CR LF for a new document), also under a
    // new name.
    void Save();
    void SaveToFile(const FXString &sPath);
    // True when the tab's file was written by another program since the tab read or saved it (its modification
    // time or size differ); false without a file, and when the file is gone.
    bool ChangedOnDisk() const;
    void SetType(eTypes eType);
    eTypes GetType() const { return m_eType; }
    // The file name ("Profile: " before it in a profile tab) or "New <type> (<number>)", "*" when modified.
    FXString GetLabel(bool bWithModifiedMark) const;
    FXString GetPath() const { return m_sPath; }
    FXString GetText() const { return m_pTextBox->getText(); }
    CShaderEditor *GetEditor() const { return m_pEditor; }
    CShaderEditBox *GetTextBox() const { return m_pTextBox; }
    FXUndoList *GetUndoList() const { return m_pUndoList; }
    FXLabel *GetTotalLine() const { return m_pTotalLine; }
    CShaderTabPage *GetSourceTab() const { return m_pSourceTab; }
    // The profile tabs made from this tab, oldest first; a deleted profile tab leaves the list.
    int NumProfileTabs() const { return int(m_vProfileTabs.size()); }
    CShaderTabPage *GetProfileTab(int nIndex) const { return m_vProfileTabs[std::size_t(nIndex)]; }
    bool IsProfilePage() const { return m_bProfile; }
    bool IsReadOnly() const { return m_bReadOnly; }
    bool HasFile() const { return m_bHasFile; }
    // Whether the tab holds that file: the same path, or another name of the same file (a link).
    bool IsFile(const FXString &sPath) const;
    bool IsModified() const { return !m_bProfile && m_pUndoList && !m_pUndoList->marked(); }
    bool IsGLSL() const { return aTypes[m_eType].eLanguage == CShaderParser::eGLSL; }
    bool IsGLSLES() const { return aTypes[m_eType].eLanguage == CShaderParser::eGLSLES; }
    bool IsGOBO() const { return aTypes[m_eType].eMode == CShaderParser::eGoboFile; }
    bool IsFragmentShader() const
    {
        return m_eType == eGLSLESFragment || m_eType == eGLSLFragment || m_eType == eHLSLPixel;
    }
    bool IsBgCompileOn() const { return m_bBgCompile; }
    bool AreCountsShown() const { return m_bCountsShown; }

    void SetFocus() override;
    // Replaces every match from the start as one change of the text (one undo record, one restart of the background
    // compile; time linear in the text), leaving the cursor and the selection in the text around the matches;
    // 0 in a profile tab.
    int ReplaceAll(const FXRex &rex, int nFlags, const FXString &sReplacement);
    // Shows the counts in the gutter and the totals above the text, or clears them for null.
    void SetCycleCounts(std::vector<int> *pCounts, int nGeneratedCycles, int nTotalCycles, int nShaderCount);
    void EnableBgCompile(bool bOn);
    // Cancels (and joins) the running compile and starts one of the current text; false when none started.
    bool RunBgCompile();
    // Stops a running compile and waits for it; a finished compile's result not yet shown is dropped with its
    // chore, so nothing of an earlier text or of a switched-off compile reaches the tab afterwards.
    void CancelBgCompile();

    // The last finished compile, written by the worker before it posts ID_BG_COMPILE_READY.
    SCompile &GetResult() { return m_Result; }

    // The factory of every new document tab's worker: a CCompileThread unless a test gives another; null
    // restores that.
    static void SetCompilerFactory(BackgroundCompilerFactory fnFactory);

    long onTextRightMouse(FXObject *, FXSelector, void *);
    long onTextChanged(FXObject *, FXSelector, void *);
    long onUpdTabItem(FXObject *, FXSelector, void *);
    long onCmdSemantic(FXObject *, FXSelector, void *);
    long onCmdToggleBgCompile(FXObject *, FXSelector, void *);
    long onUpdToggleBgCompile(FXObject *, FXSelector, void *);
    long onBgCompileReady(FXObject *, FXSelector, void *);
    long onUpdSetType(FXObject *, FXSelector, void *);
    long onCmdSetType(FXObject *, FXSelector, void *);

private:
    CShaderTabPage(const CShaderTabPage &) = delete;
    CShaderTabPage &operator=(const CShaderTabPage &) = delete;

    // The packer with the total line and the text box.
    void BuildContent(bool bReadOnly);
    void SetGutterColumns(int nColumns);
    static FXString TotalsText(int nTotalCycles, int nGeneratedCycles, int nShaderCount);

    std::vector<CShaderTabPage *> m_vProfileTabs;
    CShaderEditBox *m_pTextBox = nullptr;
    CShaderEditor *m_pEditor = nullptr;
    FXUndoList *m_pUndoList = nullptr; // owned; null in a profile tab
    FXLabel *m_pTotalLine = nullptr;
    int m_nNumber = 0;
    eTypes m_eType = eNumTypes; // no type until the first SetType
    bool m_bReadOnly = false;
    bool m_bHasFile = false;
    bool m_bProfile = false;
    bool m_bCountsShown = false;
    bool m_bBgCompile = false;
    CShaderTabPage *m_pSourceTab = nullptr;
    FXString m_sPath;
    SFileStamp m_Stamp;                             // the file as last read or written here
    ELineEnds m_eLineEnds = ELineEnds::Dos;         // the file's, as read
    std::unique_ptr<CBackgroundCompiler> m_pWorker; // null in a profile tab or without a factory
    SCompile m_Result;
};

FOX_NUMBER(CShaderTabPage::ID_EDIT_BOX, 2);
FOX_NUMBER(CShaderTabPage::ID_TOGGLE_BG_COMPILE, 5);
FOX_NUMBER(CShaderTabPage::ID_BG_COMPILE_READY, 6);
FOX_NUMBER(CShaderTabPage::ID_SET_TYPE, 7);
FOX_NUMBER(CShaderTabPage::ID_SET_TYPE_LAST, 18);
