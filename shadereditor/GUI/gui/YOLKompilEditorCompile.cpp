// The main window's compile command: save, ask through the compile dialog, run in the foreground with a box that
// can cancel it, show the log and the cycle counts.
#include "YOLKompilEditorWindow.h"

#include "CompileDialog.h"
#include "CompileProgressDialog.h"
#include "EnhancedText.h"
#include "MessageReporter.h"
#include "ShaderEditor.h"

long CYOLKompilEditorWindow::onCmdCompile(FXObject *, FXSelector, void *)
{
    CShaderTabPage *pTab = m_pEditor->GetCurrentTab();
    if (!pTab || pTab->IsProfilePage() || !SaveWithReport(pTab, false))
        return 1;
    CCompileDialog dialog(this, m_pSettings, pTab, m_pEditor);
    if (!dialog.execute(PLACEMENT_CURSOR))
        return 1;

    SCompileRunRequest request;
    request.nType = dialog.GetCompileType();
    if (request.nType != CShaderTabPage::eText)
        pTab->SetType(CShaderTabPage::eTypes(request.nType));
    request.sSource = pTab->GetPath();
    request.command = dialog.GetCommand();
    request.sOutDir = dialog.GetOutDir();
    request.bProfile = dialog.IsKompilProfileEnabled();

    FXStatusLine *pStatus = m_pStatusBar->getStatusLine();
    pStatus->setNormalText("Compiling...");
    pStatus->setText("Compiling...");
    // The compiler runs while the window paints; the progress box offers Cancel.
    SCompileRunResult result = CCompileProgressDialog::Compile(this, request);
    if (!result.bCancelled && !request.command.vArgs.empty())
        m_pEditor->AddMissingCompilerNote(request.nType, request.command.vArgs[0].c_str(), result.sLog);
    if (result.bShowCounts)
        pTab->SetCycleCounts(&result.vCounts, result.nGeneratedCycles, result.nTotalCycles, result.nShaderCount);
    m_pLog->setText(result.sLog);
    if (m_fnLogSink)
        m_fnLogSink(result.sLog);
    pStatus->setNormalText("Ready.");
    pStatus->setText("Ready.");
    return 1;
}
