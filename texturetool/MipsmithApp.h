// MipsmithApp: the texture tool's application object, holding the settings store, and the program's name,
// version and vendor.
#pragma once

#include <fx.h>

#include "Preferences.h"

namespace texturetool
{

    const int kMajorVersion = 3;
    const int kMinorVersion = 10;
    const char *const kVendorName = "Tessaline Technologies";

    // "YOLMipsmith v3.10 " (with its trailing blank): the application's name, the main window's title and,
    // with the vendor, the key of the per-user registry, so each program version keeps its settings apart.
    FXString applicationName();
    // "YOLMipsmith 3.10": the about box's title.
    FXString aboutTitle();

    // The toolkit application with the settings store over its own registry. The main window, the document
    // windows and the dialogs reach the store through the application; it lives as long as the application.
    class MipsmithApp : public FXApp
    {
    public:
        MipsmithApp(const FXString &name, const FXString &vendor);

        Preferences preferences;
    };

    // The settings store of `app`, which must be a MipsmithApp.
    Preferences &preferencesOf(FXApp *app);

    // Writes the first-run defaults into `preferences`. When a write fails, the error box "Settings" names the
    // failure and the program goes on with whatever was written.
    void storeFirstRunDefaults(FXApp *app, Preferences &preferences);

} // namespace texturetool
