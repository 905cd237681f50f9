// The "Compiler Settings" preference page: the offline compilers' paths and the folder for temporary files.
#pragma once

#include "PreferencesPage.h"

class CShaderEditor;

// Built from the editor's current settings; CommitChanges stores the four texts as typed (nothing validated), in
// the order GLSL ES, GLSL, vertex-program compiler, temporary folder.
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

    FXTextField *GetField(int nRow) const { return m_apFields[nRow]; }

    long onCmdBrowseCompilerPath(FXObject *, FXSelector, void *);
    long onCmdBrowseTempDir(FXObject *, FXSelector, void *);

private:
    FXTextField *m_apFields[4] = {}; // GLSL ES, GLSL, vertex-program compiler, temporary folder
    CShaderEditor *m_pEditor = nullptr;
};

FOX_NUMBER(CCompilerPreferencesPage::ID_BROWSE_ES_COMPILER, 54);
FOX_NUMBER(CCompilerPreferencesPage::ID_BROWSE_TEMP_DIR, 57);
