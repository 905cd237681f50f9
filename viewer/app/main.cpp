// The viewer program YOLTovan: makes the application and the controller, refuses a screenshot name of no image format,
// shows the splash and runs the loop.
#include "TovanAppController.h"
#include "TovanProgram.h"

#include <fx.h>
#include "SaveWaitDialog.h"
#include "SaveWarnings.h"
#include "YOLTSignals.h"

int main(int argc, char **argv)
{
    YOLTHandleSignals();
    auto *pApp = new FXApp(TovanProgram::kProgramName, TovanProgram::kVendorName);
    pApp->init(argc, argv);
    int nStatus = 0;
    {
        CTovanAppController controller(pApp, GetAppName().c_str(), FXString());
        const CSaveWaitDialog saveWait(pApp);
        const CSaveWarnings saveWarnings(pApp);
        if (!controller.CheckScreenshotFile())
            nStatus = 1;
        else
        {
            pApp->create();
            controller.ShowSplashScreen();
            nStatus = controller.GetExitStatus(pApp->run());
        }
    }
    delete pApp;
    return nStatus;
}
