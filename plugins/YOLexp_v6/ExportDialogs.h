// The older 3ds Max exporter's dialogs: the options (103), the texture setup (112) and the help (102),
// each modal, centred on its parent.
#pragma once

#include <string>

#include "windows.h"

namespace yolexp
{
    class HeaderExporter;

    // Dialog 103 on the exporter's options and ID tag: 1 after OK (the options and tag taken from the
    // dialog), 0 after Cancel (nothing changed), -1 when the dialog cannot be shown.
    INT_PTR RunOptionsDialog(HeaderExporter &e, HWND hParent);

    // The five texture options dialog 112 works on.
    struct STextureSetup
    {
        bool bShrink;
        bool bEnlarge;
        bool bBmpOutput;
        unsigned nMaxTextureSize;
        bool bInvertOpacity;
    };

    // Dialog 112: true after OK with the values taken from the dialog (a maximum size typed or chosen
    // outside the eight entries is ignored); false after Cancel, the values unchanged.
    bool RunTextureSetupDialog(STextureSetup &s, HWND hParent);

    // Dialog 102 with the help text.
    void RunHelpDialog(HWND hParent);

    // The help text: seven blocks, lines ending in "\r\n".
    const std::string &HelpText();
} // namespace yolexp
