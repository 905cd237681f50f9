// YOLKompilEditor: the shader editor program. Each argument names a file opened in a tab at start.
#include "AboutBoxKarst.h"
#include "YOLApp.h"
#include "YOLKompilEditorWindow.h"

int main(int argc, char **argv)
{
    const FXString sTitle = KompilEditorTitle();
    CYOLApp app(sTitle);
    app.init(argc, argv);
    CYOLKompilEditorWindow *pWindow = new CYOLKompilEditorWindow(&app, sTitle);
    app.create();
    pWindow->onCmdAbout(nullptr, AboutBoxKarst::kStartupMode, nullptr);
    pWindow->setFocus();
    return app.run();
}
