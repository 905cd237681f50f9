// The compiler settings page: a row per path with its field and a "Browse..." button.
#include "CompilerPreferencesPage.h"

#include "FileDialogs.h"
#include "FoundProgramField.h"
#include "ShaderEditor.h"

using namespace Strings::ShaderEditComponent;

// clang-format off
FXDEFMAP(CCompilerPreferencesPage) CCompilerPreferencesPageMap[] = {
    FXMAPFUNCS(SEL_COMMAND, CCompilerPreferencesPage::ID_BROWSE_ES_COMPILER,
               CCompilerPreferencesPage::ID_BROWSE_XVU_COMPILER, CCompilerPreferencesPage::onCmdBrowseCompilerPath),
    FXMAPFUNC(SEL_COMMAND, CCompilerPreferencesPage::ID_BROWSE_TEMP_DIR, CCompilerPreferencesPage::onCmdBrowseTempDir),
};
// clang-format on

FXIMPLEMENT(CCompilerPreferencesPage, CPreferencesPage, CCompilerPreferencesPageMap,
            ARRAYNUMBER(CCompilerPreferencesPageMap))

namespace
{
    constexpr int kFieldColumns = 60;
    // Indexed by row, in the same order as asStored, asFound, m_apFields and the ID_BROWSE_
    // values. Reordering one of them alone would put a label, path or button on the wrong row.
    const char *const aszRowLabels[4] = {PreferencesPage::szESCompiler, PreferencesPage::szGLCompiler,
                                         PreferencesPage::szVPCompiler, PreferencesPage::szTempDir};
}

CCompilerPreferencesPage::CCompilerPreferencesPage(FXComposite *pParent, CShaderEditor *pEditor)
    : CPreferencesPage(pParent), m_pEditor(pEditor)
{
    // Three columns filled in the order the children are created: label, field, button. Each pass
    // of the loop below must therefore add exactly three direct children to the matrix, or the
    // following rows shift.
    FXMatrix *pMatrix = new FXMatrix(this, 3, MATRIX_BY_COLUMNS | LAYOUT_FILL, 0, 0, 0, 0, 4, 4, 4, 4, 8, 8);
    const FXString asStored[4] = {pEditor->GetEsCompilerPath(), pEditor->GetGlCompilerPath(),
                                  pEditor->GetXvuCompilerPath(), pEditor->GetTempDir()};
    const FXString asFound[kCompilerRows] = {pEditor->LookUpEsCompiler(), pEditor->LookUpGlCompiler(),
                                             pEditor->LookUpXvuCompiler()};
    for (int nRow = 0; nRow < 4; ++nRow)
    {
        new FXLabel(pMatrix, aszRowLabels[nRow]);
        // A compiler's field has the "not found" mark before it, in one cell.
        FXComposite *pCell = pMatrix;
        if (nRow < kCompilerRows)
        {
            // The mark and the field share this frame so that together they count as one matrix
            // child; the temporary folder has no mark, and its field goes straight into the
            // matrix.
            pCell = new FXHorizontalFrame(pMatrix, LAYOUT_FILL_X | LAYOUT_FILL_COLUMN, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0);
            m_apFound[nRow] = new FXLabel(pCell, "", nullptr, LABEL_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
        }
        m_apFields[nRow] =
            new FXTextField(pCell, kFieldColumns, nullptr, 0, TEXTFIELD_NORMAL | LAYOUT_FILL_X | LAYOUT_FILL_COLUMN, 0,
                            0, 0, 0, 2, 2, 2, 2);
        if (nRow < kCompilerRows)
            ShowFoundProgram(asFound[nRow], asStored[nRow], m_apFields[nRow], m_apFound[nRow]);
        else
            m_apFields[nRow]->setText(asStored[nRow]);
        // The selector carries the row: row 0 sends ID_BROWSE_ES_COMPILER and row 3 sends
        // ID_BROWSE_TEMP_DIR, which the message map gives to its own handler.
        new FXButton(pMatrix, File::szBrowse, nullptr, this, FXSelector(ID_BROWSE_ES_COMPILER + nRow), BUTTON_NORMAL, 0,
                     0, 0, 0, 2, 2, 2, 2);
    }
}

// The indices repeat the row order of the constructor. Browsing only changes the field texts, so
// the editor's settings stay as they were until this runs.
void CCompilerPreferencesPage::CommitChanges()
{
    m_pEditor->SetEsCompilerPath(m_apFields[0]->getText());
    m_pEditor->SetGlCompilerPath(m_apFields[1]->getText());
    m_pEditor->SetXvuCompilerPath(m_apFields[2]->getText());
    m_pEditor->SetTempDir(m_apFields[3]->getText());
}

long CCompilerPreferencesPage::onCmdBrowseCompilerPath(FXObject *, FXSelector sel, void *)
{
    // ID_BROWSE_GL_COMPILER, for example, gives row 1. The map sends only the three compiler
    // selectors here, which keeps the row within 0 to 2.
    const int nRow = int(FXSELID(sel)) - ID_BROWSE_ES_COMPILER;
    static const char *aszPatterns[] = {"*", File::szAllFiles, "*.exe", File::szExeName, "", nullptr};
    // The dialog starts from the folder of the path now in the field, which may differ from the
    // stored setting.
    FXString sDir = FXPath::directory(m_apFields[nRow]->getText());
    FXString sFile;
    if (GetOpenFilename(aszRowLabels[nRow], getApp(), aszPatterns, sFile, sDir, false, false))
        m_apFields[nRow]->setText(sFile);
    return 1;
}

long CCompilerPreferencesPage::onCmdBrowseTempDir(FXObject *, FXSelector, void *)
{
    // sDir is both the starting folder and the answer; when the dialog is cancelled the field
    // keeps its text.
    FXString sDir = m_apFields[3]->getText();
    if (GetDirectory(PreferencesPage::szTempDir, getApp(), sDir))
        m_apFields[3]->setText(sDir);
    return 1;
}
