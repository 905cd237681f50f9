// The main window's output log: a double click on a compiler message goes to the line it names.
#include "YOLKompilEditorWindow.h"

#include "CompileLogPlace.h"
#include "EnhancedText.h"
#include "ShaderEditor.h"

long CYOLKompilEditorWindow::onLogReleased(FXObject *, FXSelector, void *ptr)
{
    // 0 in any case: the log goes on with its own handling of the release.
    const FXEvent *pEvent = static_cast<const FXEvent *>(ptr);
    SCompileLogPlace place;
    if (!pEvent || pEvent->click_count != 2 ||
        !FindCompileLogPlace(m_pLog->getText(), m_pLog->countLines(0, m_pLog->getCursorPos()), place))
        return 0;
    OpenFile(place.sFile);
    CShaderTabPage *pTab = m_pEditor->GetCurrentTab();
    if (!pTab || pTab->IsProfilePage() || pTab->GetPath() != place.sFile)
        return 0;
    // The line, or the last one when the file has fewer lines now.
    CShaderEditBox *pBox = pTab->GetTextBox();
    const FXint nStart = pBox->nextLine(0, place.nLine - 1);
    pBox->setCursorPos(nStart, TRUE);
    pBox->setSelection(nStart, pBox->lineEnd(nStart) - nStart, TRUE);
    pBox->makePositionVisible(pBox->getCursorPos());
    pBox->setFocus();
    return 0;
}
