// Test program: a main window with a toolbar of shared icons and the start-up splash over it, as a GUI program
// of the suite starts. Ends when the splash is closed.
#include "AboutBoxKarst.h"
#include "CommonIcons.h"
#include "CommonRes.h"
#include "ToolbarButton.h"

#include <initializer_list>

int main(int argc, char **argv)
{
    FXApp app("FOXCommonSplashDemo", "Tessaline Technologies");
    app.init(argc, argv);

    FXMainWindow *pMain = new FXMainWindow(&app, "YOLMipsmith 3.10", nullptr, nullptr, DECOR_ALL, 0, 0, 900, 600);
    CommonIcons::Init(&app);
    FXToolBar *pBar = new FXToolBar(pMain, LAYOUT_SIDE_TOP | LAYOUT_FILL_X | FRAME_RAISED);
    for (int nTriple : {92, 12, 30, 39, 36, 24, 89, 74, 77, 42, 95})
        new CToolbarButton(pBar, "\tDemo", &CommonIcons::ppIcon24[nTriple], nullptr, 0, FRAME_RAISED, 0, 0, 0, 0, 2, 2,
                           2, 2);
    new FXMDIClient(pMain, LAYOUT_FILL);
    pMain->setIcon(CommonIcons::ppIcon24[0]);
    app.create();
    pMain->show(PLACEMENT_SCREEN);

    AboutBoxKarst *pAbout =
        new AboutBoxKarst(pMain, "YOLMipsmith 3.10", FXRGBA(255, 255, 255, 255), CommonRes::SplashYOLMipsmith,
                          AboutBoxKarst::kStartupMode, &app.reg(), kAboutYOLMipsmith);
    pAbout->create();
    const FXint nShown = pAbout->ExecuteDialog(PLACEMENT_OWNER);
    delete pAbout;

    delete pMain;
    CommonIcons::Destroy();
    app.exit(0);
    return nShown ? 0 : 3;
}
