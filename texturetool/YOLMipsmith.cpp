// YOLMipsmith, the texture tool: builds the application and its main window, which opens the files named on
// the command line, shows the splash and runs the event loop.
#include "AboutBoxKarst.h"
#include "MipsmithApp.h"
#include "MipsmithWindow.h"
#include "SaveWaitDialog.h"
#include "SaveWarnings.h"
#include "YOLTSignals.h"

int main(int argc, char **argv)
{
    YOLTHandleSignals();
    texturetool::MipsmithApp app(texturetool::applicationName(), texturetool::kVendorName);
    // Takes the toolkit's own options out of argv; the rest are the files the main window opens on create.
    app.init(argc, argv, true);
    const CSaveWaitDialog saveWait(&app);
    const CSaveWarnings saveWarnings(&app);
    texturetool::MipsmithWindow *window = new texturetool::MipsmithWindow(&app, app.getAppName());
    app.create();
    window->setFocus();
    // The splash: the about box in start-up mode, shown while "ShowSplash" is set.
    window->onCmdAbout(nullptr, AboutBoxKarst::kStartupMode, nullptr);
    const FXint code = app.run();
    // Writes the registry back.
    app.exit(0);
    return code;
}
