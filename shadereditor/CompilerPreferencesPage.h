// The "Compiler Settings" preference page: the offline compilers' paths and the folder for temporary files.
#pragma once

#include "PreferencesPage.h"

class CShaderEditor;

// Built from the editor's current settings: each compiler's field shows the program the editor's lookup finds
// (CShaderEditor::LookUpEsCompiler and the others), else the stored path with "not found" before it
// (ShowFoundProgram). CommitChanges stores the four texts as typed (nothing validated), in the order GLSL ES,
// GLSL, vertex-program compiler, temporary folder, so a found compiler becomes its setting on OK.
class CCompilerPreferencesPage : public CPreferencesPage
{
    FXDECLARE(CCompilerPreferencesPage)

protected:
    CCompilerPreferencesPage() = default;

public:
    enum
    {
        ID_BROWSE_ES_COMPILER = FXPacker::ID_LAST,
        ID_BROWSE_GL_COMPILER,
        ID_BROWSE_XVU_COMPILER,
        ID_BROWSE_TEMP_DIR,
        ID_LAST
    };

    CCompilerPreferencesPage(FXComposite *pParent, CShaderEditor *pEditor);
    void CommitChanges() override;

    // The rows: GLSL ES, GLSL, vertex-program compiler (these three with a "not found" mark), temporary folder.
    static constexpr int kCompilerRows = 3;
    FXTextField *GetField(int nRow) const { return m_apFields[nRow]; }
    FXLabel *GetFoundLabel(int nCompilerRow) const { return m_apFound[nCompilerRow]; }

    long onCmdBrowseCompilerPath(FXObject *, FXSelector, void *);
    long onCmdBrowseTempDir(FXObject *, FXSelector, void *);

private:
    FXTextField *m_apFields[4] = {};        // GLSL ES, GLSL, vertex-program compiler, temporary folder
    FXLabel *m_apFound[kCompilerRows] = {}; // "not found" before a compiler's field, else empty and hidden
    CShaderEditor *m_pEditor = nullptr;
};

FOX_NUMBER(CCompilerPreferencesPage::ID_BROWSE_ES_COMPILER, 54);
FOX_NUMBER(CCompilerPreferencesPage::ID_BROWSE_TEMP_DIR, 57);
