// The viewer's application controller: message map, construction, destruction, start-up, about box, title,
// status, error box, wait cursor and the compile-log check.
#include "TovanAppController.h"

#include "AboutBoxKarst.h"
#include "CommonRes.h"
#include "FloatingScene.h"
#include "ModelFileImport.h"
#include "OutputControllers.h"
#include "ScreenshotFile.h"
#include "ShaderEditor.h"
#include "StderrAnswerer.h"
#include "TovanCommandLine.h"
#include "DialogIcons.h"
#include "TovanIcons.h"
#include "TovanProgram.h"
#include "TovanWindow.h"
#include "TreeItem.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

// Builds and tears down the objects the viewer lives on and steers its start-up and its screenshot
// mode. The constructor reads the command line into the settings and creates the main window last;
// DoStartupEvents then opens the stored start file. In a screenshot run, GetScreenshotAndExit
// draws and saves one frame and queues a chore that closes the window, and GetExitStatus turns the
// outcome into the process result. Messages go through ReportMessage, which such a run answers on
// standard error.
FXDEFMAP(CTovanAppController)
TovanAppControllerMap[] = {
    FXMAPFUNC(SEL_CLOSE, CTovanAppController::ID_SEMANTIC_INFO, CTovanAppController::onCloseSemanticInfoDialog),
    FXMAPFUNC(SEL_CLOSE, CTovanAppController::ID_MEK_INFO, CTovanAppController::onCloseMekInfoDialog),
    FXMAPFUNC(SEL_CLOSE, CTovanAppController::ID_FLOATING_SCENE, CTovanAppController::onFloatingSceneClosed),
    FXMAPFUNC(SEL_CLOSE, CTovanAppController::ID_FLOATING_EDITOR, CTovanAppController::onFloatingEditorClosed),
    FXMAPFUNC(SEL_TIMEOUT, CTovanAppController::ID_ANIMATION, CTovanAppController::onAnimationTimeout),
    FXMAPFUNC(SEL_COMMAND, FXWindow::ID_SETSTRINGVALUE, CTovanAppController::onCmdShaderComilerLog),
    FXMAPFUNC(SEL_CHORE, CTovanAppController::ID_SCREENSHOT_DONE, CTovanAppController::onChoreScreenshotDone),
    FXMAPFUNC(SEL_COMMAND, CTovanAppController::ID_OPEN_BUILT_IN_OBJECT, CTovanAppController::onCmdOpenBuiltInObject),
    FXMAPFUNC(SEL_COMMAND, CTovanAppController::ID_OBJECT_VIEWER, CTovanAppController::onCmdObjectViewerCreate),
    FXMAPFUNC(SEL_CLOSE, CTovanAppController::ID_OBJECT_VIEWER, CTovanAppController::onCmdObjectViewerClosed),
    FXMAPFUNC(SEL_COMMAND, CTovanAppController::ID_OBJECT_DATA_VIEWER,
              CTovanAppController::onCmdObjectDataViewerCreate),
};

FXIMPLEMENT(CTovanAppController, FXObject, TovanAppControllerMap, ARRAYNUMBER(TovanAppControllerMap))

namespace
{
    // The blank cursor's one pixel: red, fully transparent.
    const FXColor kBlankCursorPixel = FXRGBA(255, 0, 0, 0);
}

// The order matters: the command line decides m_bScreenshot, which is tested right after it, and
// the main window is handed this controller and its output controller, so both must be ready
// before it is built.
CTovanAppController::CTovanAppController(FXApp *pApp, const FXString &sTitle, const FXString &sApiName)
    : m_pApp(pApp), m_sTitle(sTitle)
{
    TovanIcons::Init(pApp);
    DialogIcons::SetTitlebarIcons(&TovanIcons::ppIconTitlebarBack);
    new FXToolTip(pApp);
    std::srand(unsigned(std::time(nullptr)));

    m_pTovanData = new CTovanData(this, sTitle);
    FXString sStartFile;
    ParseCommandLineArgs(sStartFile);
    // The start file is only stored here; DoStartupEvents reads it back from the settings and
    // opens it.
    m_pTovanData->SetMekFilename(sStartFile, false);
    if (m_bScreenshot)
    {
        // No box may block a run without a user: each goes to stderr with its safe answer.
        SetMessageAnswerer(AnswerOnStderr);
        m_bAnswerOnStderr = true;
    }

    m_pRecentFiles = new FXRecentFiles(pApp);
    m_pOutputController = new COutputControllerImpl(this);

    // A name passed by the caller wins over the stored one and replaces it in the settings.
    if (sApiName.empty())
        m_eAPIType = GetAPITypeFromName(m_pTovanData->GetApiName());
    else
    {
        m_pTovanData->SetApiName(sApiName);
        m_eAPIType = GetAPITypeFromName(sApiName);
    }

    // Static, so the pixel outlives the constructor for as long as the cursor refers to it.
    static const FXColor s_aBlank[1] = {kBlankCursorPixel};
    m_pBlankCursor = new FXCursor(pApp, s_aBlank, 1, 1, 0, 0);
    m_pBlankCursor->create();

    m_pMainWindow = new YOLTovanWindow(this, m_pOutputController);
    if (m_pShaderEditor)
        m_pShaderEditor->SetOutputLogReceiver(this);
}

// Takes things down from users to used: viewers and windows first, then the controllers and
// cursors, and the settings and the scene near the end.
CTovanAppController::~CTovanAppController()
{
    if (m_pApp)
    {
        // The application keeps a plain pointer to this object for both; one left behind would
        // fire on a deleted controller.
        m_pApp->removeTimeout(this, ID_ANIMATION);
        m_pApp->removeChore(this, ID_SCREENSHOT_DONE);
    }

    // The viewers show the scene deleted below.
    DeleteObjectViewers();
    // Floating windows store their geometry and clear their field as they close.
    CloseFloating(m_pFloatingScene);
    CloseFloating(m_pFloatingEditor);
    // A main window still open goes before the settings its widgets (the task list's columns) store into.
    delete m_pMainWindow;
    // Cleared at once so that a status text set during the rest of the teardown is dropped by
    // SetStatus.
    m_pMainWindow = nullptr;

    delete m_pRecentFiles;
    m_pRecentFiles = nullptr;
    COutputControllerObjectViewer::Forget(this);
    delete m_pOutputController;
    m_pOutputController = nullptr;
    delete m_pBlankCursor;
    m_pBlankCursor = nullptr;
    if (TovanIcons::ppCursor)
        TovanIcons::Destroy();

    // A screenshot run's temporary model is not the folder the settings keep: the document's folder is.
    if (m_pConversionFolder && m_pTovanData)
        m_pTovanData->SetMekFilename(ModelFileImport::OutputPathFor(m_pConversionFolder->Document()).c_str(), false);
    delete m_pTovanData;
    m_pTovanData = nullptr;
    delete m_pScene;
    m_pScene = nullptr;
    // Reset only here because its document path was still needed for the settings above.
    m_pConversionFolder.reset();
    // The answerer is set through a free function and not held by this object, so only the run
    // that installed it takes it out.
    if (m_bAnswerOnStderr)
        SetMessageAnswerer({});
}

void CTovanAppController::ParseCommandLineArgs(FXString &sStartFile)
{
    std::vector<std::string> vArgs;
    // The list includes argv[0], so the parser gets the program name as its first element.
    for (FXint i = 0; i < m_pApp->getArgc(); ++i)
        vArgs.push_back(m_pApp->getArgv()[i]);
    const STovanCommandLine commandLine = ParseTovanCommandLine(vArgs);
    if (commandLine.bScreenshot)
    {
        m_bScreenshot = true;
        m_sScreenshotFile = commandLine.sScreenshotFile.c_str();
    }
    sStartFile = commandLine.sStartFile.c_str();
}

// Applies the stored view mode, then chooses by extension: a .dae file is imported, a .mek file
// opened, and a name that passes neither test opens nothing.
void CTovanAppController::DoStartupEvents()
{
    SetViewModeByNumber(m_pTovanData->GetViewMode());
    const FXString sStartFile = m_pTovanData->GetMekFilename();
    if (ModelFileImport::HasExtension(sStartFile.text(), "dae"))
        ImportCollada(sStartFile);
    else if (ModelFileImport::HasExtension(sStartFile.text(), "mek"))
        OpenMek(sStartFile);
}

FXString CTovanAppController::ScreenshotPath() const
{
    // A relative name counts from the start-up folder: shot.png started in /home/u becomes
    // /home/u/shot.png. The error text and the save both use this path.
    return FXPath::isAbsolute(m_sScreenshotFile) ? m_sScreenshotFile : GetStartupDirectory() + "/" + m_sScreenshotFile;
}

bool CTovanAppController::CheckScreenshotFile() const
{
    // Looks at the name alone, so an unusable extension can be reported before anything is drawn.
    // Without a screenshot run there is nothing to check and the result is true.
    if (!m_bScreenshot || ScreenshotFile::FormatOf(m_sScreenshotFile.text()) != ScreenshotFile::EFormat::None)
        return true;
    std::fprintf(stderr, "Cannot save screenshot: %s: %s\n", ScreenshotPath().text(), ScreenshotFile::kNoFormatReason);
    return false;
}

void CTovanAppController::GetScreenshotAndExit()
{
    // Update handlers run again and again, so the flag limits the run to one picture.
    if (!m_bScreenshot || !m_pMainWindow || m_bScreenshotTaken)
        return;
    // Set before drawing, so that an update triggered by the painting or saving below returns at
    // once instead of starting a second shot.
    m_bScreenshotTaken = true;
    const FXString sFile = ScreenshotPath();
    // Without a panel m_bScreenshotSaved is not set, but the window is still closed below, so the
    // run ends instead of waiting.
    if (!m_pMainScenePanel)
        std::fprintf(stderr, "No model file to render\n");
    else
    {
        // Draws first so that the saved frame includes any pending repaint.
        m_pMainScenePanel->PaintNow();
        m_bScreenshotSaved = m_pMainScenePanel->SaveScreenshot(sFile);
        // The scene panel has put the file and the reason in the status line.
        if (!m_bScreenshotSaved)
            std::fprintf(stderr, "%s\n", m_pMainWindow->GetStatusBar()->getStatusLine()->getText().text());
    }
    // The caller is an update handler of one of the window's own widgets: the window closes once it returns.
    m_pApp->addChore(this, ID_SCREENSHOT_DONE);
}

long CTovanAppController::onChoreScreenshotDone(FXObject *, FXSelector, void *)
{
    YOLTovanWindow *pWindow = m_pMainWindow;
    // Clearing it before the close also keeps the destructor from deleting the window a second
    // time.
    m_pMainWindow = nullptr; // the window deletes itself as it closes
    if (pWindow)
        pWindow->close(true);
    return 1;
}

int CTovanAppController::GetExitStatus(int nLoopResult) const
{
    // A screenshot run without a saved file gives 1 whatever the loop returned; otherwise the
    // loop's own result passes through.
    return m_bScreenshot && !m_bScreenshotSaved ? 1 : nLoopResult;
}

void CTovanAppController::ShowAboutDialog(FXint nMode)
{
    // Nobody could dismiss the box in a screenshot run. ShowSplashScreen comes through here too,
    // so the splash is skipped as well.
    if (m_bScreenshot)
        return;
    FXString sText;
    sText.format(TovanProgram::kAboutFormat, TovanProgram::kMajorVersion, TovanProgram::kMinorVersion,
                 TovanProgram::kVersionSuffix);
    auto *pBox = new AboutBoxKarst(m_pMainWindow, sText, FXRGBA(255, 255, 255, 255), CommonRes::SplashYOLTovan, nMode,
                                   GetRegistry(), kAboutYOLTovan);
    pBox->create();
    pBox->ExecuteDialog(PLACEMENT_OWNER);
    delete pBox;
}

void CTovanAppController::ShowSplashScreen()
{
    ShowAboutDialog(kSplashMode);
}

FXString CTovanAppController::GetTitle() const
{
    return m_sTitle + GetAPITitleSuffix(m_eAPIType);
}

void CTovanAppController::SetStatus(const FXString &sText)
{
    // Null while the window is still being constructed and after it has been closed; the text is
    // then dropped.
    if (m_pMainWindow)
        m_pMainWindow->SetStatus(sText);
}

void CTovanAppController::ErrorMesageBox(const FXString &sTitle, const FXString &sText)
{
    ReportMessage(m_pMainWindow, EMessageKind::Error, MBOX_OK, sTitle, sText);
    // An error also ends one level of the wait cursor. With none active this does nothing, so
    // callers need not check.
    EndWaitCursor();
}

void CTovanAppController::BeginWaitCursor()
{
    ++m_nWaitCursors;
    m_pApp->beginWaitCursor();
}

void CTovanAppController::EndWaitCursor()
{
    // An unmatched call is ignored, which keeps this count in step with the application's own.
    if (m_nWaitCursors == 0)
        return;
    --m_nWaitCursors;
    m_pApp->endWaitCursor();
}

// The depth is noted before the cursor is begun, so the destructor can tell whether this level is
// still open.
CWaitCursorScope::CWaitCursorScope(CTovanAppController *pController)
    : m_pController(pController), m_nDepth(pController->GetWaitCursorDepth())
{
    m_pController->BeginWaitCursor();
}

CWaitCursorScope::~CWaitCursorScope()
{
    // Opened at depth 0, the scope raises it to 1. If ErrorMesageBox has brought it back to 0
    // meanwhile, 0 > 0 fails and no outer level is ended by mistake.
    if (m_pController->GetWaitCursorDepth() > m_nDepth)
        m_pController->EndWaitCursor();
}

long CTovanAppController::onCloseSemanticInfoDialog(FXObject *, FXSelector, void *)
{
    // Only the pointer is dropped, so the controller does not keep using a closed dialog; nothing
    // is deleted here.
    m_pSemanticInfoDialog = nullptr;
    return 1;
}

long CTovanAppController::onCloseMekInfoDialog(FXObject *, FXSelector, void *)
{
    m_pMekInfoDialog = nullptr;
    return 1;
}

// Picks failures to run the compiler at all out of its log. Logs with neither marker raise no box,
// and each call counts as handled.
long CTovanAppController::onCmdShaderComilerLog(FXObject *, FXSelector, void *pData)
{
    if (!pData)
        return 1;
    const FXString &sLog = *static_cast<const FXString *>(pData);
    // The start failure is looked for first and wins even when the other marker stands earlier in
    // the log.
    FXint nAt = sLog.find(kCompilerStartFailure);
    if (nAt < 0)
        nAt = sLog.find(kTempFileFailure);
    // The box shows the log from the marker to its end: with the marker at 40 in a log of 100
    // characters, the last 60. The count passed to mid may run past the end, where it is cut.
    if (nAt >= 0)
        ReportMessage(m_pMainWindow, EMessageKind::Error, MBOX_OK, "Compiler Error", sLog.mid(nAt, sLog.length()));
    return 1;
}
