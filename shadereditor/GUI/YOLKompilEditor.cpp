// YOLKompilEditor: the shader editor program. Each argument names a file opened in a tab at start. Every compile
// log is also written to standard output, between a line "[compile log]" and a line "[end of compile log]".
#include "AboutBoxKarst.h"
#include "SaveWaitDialog.h"
#include "SaveWarnings.h"
#include "YOLApp.h"
#include "YOLKompilEditorWindow.h"

#include <cstdio>
#include "YOLTSignals.h"

int main(int argc, char **argv)
{
    YOLTHandleSignals();
    const FXString sTitle = KompilEditorTitle();
    CYOLApp app(sTitle);
    app.init(argc, argv);
    const CSaveWaitDialog saveWait(&app);
    const CSaveWarnings saveWarnings(&app);
    CYOLKompilEditorWindow *pWindow = new CYOLKompilEditorWindow(&app, sTitle);
    pWindow->SetCompileLogSink(
        [](const FXString &sLog)
        {
            std::printf("[compile log]\n%s\n[end of compile log]\n", sLog.text());
            std::fflush(stdout);
        });
    app.create();
    pWindow->onCmdAbout(nullptr, AboutBoxKarst::kStartupMode, nullptr);
    pWindow->setFocus();
    return app.run();
}
