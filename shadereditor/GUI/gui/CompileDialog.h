// The compile dialog of the shader editor program: how the current tab is compiled (offline compiler,
// vertex-program compiler or a custom command line), the compilers' options, the output directory, and a
// preview of the command; it remembers its choices and two histories in the window's settings store.
#pragma once

#include "CompileCommand.h"
#include "FOXNumbers.h"

#include <fx.h>

class CEnhancedText;
class CShaderEditor;
class CShaderTabPage;

// Run with execute(); query it after it ended with 1. It starts no process. Accepting writes the histories and
// the options to the settings store (not owned) and writes the store to disk; cancelling writes nothing. The
// tab and the editor must outlive the dialog. GUI thread only.
class CCompileDialog : public FXDialogBox
{
    FXDECLARE(CCompileDialog)

protected:
    CCompileDialog() = default;

public:
    enum
    {
        ID_TYPE = FXDialogBox::ID_LAST,
        ID_BROWSE,
        ID_REFRESH,
        ID_LAST
    };

    // The positions of the compile-type list.
    static constexpr int kNumCompileTypes = 8;
    static const int aCompileTypes[kNumCompileTypes];

    CCompileDialog(FXWindow *pOwner, FXRegistry *pSettings, CShaderTabPage *pTab, CShaderEditor *pEditor);

    // The type number of the chosen compile type; 0 for the custom command line.
    int GetCompileType() const;
    // The command for the current choices: its text (GetCmdLine) and what runs.
    SCompileCommand GetCommand() const;
    FXString GetCmdLine() const { return GetCommand().sText; }
    // The output directory as typed.
    FXString GetOutDir() const;
    bool IsKompilProfileEnabled() const;
    SCompileChoices GetChoices() const;

    // The widgets, for tests.
    FXComboBox *GetTypeList() const { return m_pTypeList; }
    FXComboBox *GetOutDirField() const { return m_pOutDir; }
    FXComboBox *GetCustomField() const { return m_pCustom; }
    FXComboBox *GetTargetList() const { return m_pTarget; }
    FXSwitcher *GetPanels() const { return m_pPanels; }
    FXCheckButton *GetNoWarnCheck() const { return m_pNoWarn; }
    FXCheckButton *GetProfileCheck() const { return m_pProfile; }
    FXCheckButton *GetNoOptimizeCheck() const { return m_pNoOptimize; }
    FXCheckButton *GetTimingCheck() const { return m_pTiming; }
    FXCheckButton *GetDebugCheck() const { return m_pDebug; }
    FXString GetPreview() const;

    long onCmdAccept(FXObject *, FXSelector, void *);
    long onCmdType(FXObject *, FXSelector, void *);
    long onCmdBrowse(FXObject *, FXSelector, void *);
    long onCmdRefresh(FXObject *, FXSelector, void *);

private:
    CCompileDialog(const CCompileDialog &) = delete;
    CCompileDialog &operator=(const CCompileDialog &) = delete;

    void BuildLayout();
    void ReadSettings(int nTabType);
    void WriteSettings();
    void ShowPanel();
    void RefreshPreview();

    FXRegistry *m_pSettings = nullptr;
    FXString m_sSource;
    CShaderEditor *m_pEditor = nullptr;
    FXComboBox *m_pTypeList = nullptr;
    FXComboBox *m_pOutDir = nullptr;
    FXSwitcher *m_pPanels = nullptr;
    FXCheckButton *m_pNoWarn = nullptr;
    FXCheckButton *m_pProfile = nullptr;
    FXComboBox *m_pTarget = nullptr;
    FXCheckButton *m_pNoOptimize = nullptr;
    FXCheckButton *m_pTiming = nullptr;
    FXCheckButton *m_pDebug = nullptr;
    FXComboBox *m_pCustom = nullptr;
    CEnhancedText *m_pPreview = nullptr;
};

FOX_NUMBER(FXDialogBox::ID_CANCEL, 60);
FOX_NUMBER(FXDialogBox::ID_ACCEPT, 61);
FOX_NUMBER(CCompileDialog::ID_TYPE, 62);
FOX_NUMBER(CCompileDialog::ID_BROWSE, 63);
FOX_NUMBER(CCompileDialog::ID_REFRESH, 64);
