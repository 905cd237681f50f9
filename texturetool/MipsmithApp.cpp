// MipsmithApp: the settings store inside the application object, the program's names, the first-run defaults.
#include "MipsmithApp.h"

#include <cassert>

#include "MessageReporter.h"
#include "YOLException.h"
#include "YOLTextureUtilities.h"

namespace texturetool
{

    // Builds the program's name strings and ties the settings store to the application object. The
    // constructor sets the store up over the application's own registry, preferencesOf leads from
    // a plain FXApp pointer back to that store, and storeFirstRunDefaults fills it, turning a
    // YOLException into an error box.
    FXString applicationName()
    {
        return FXStringFormat("YOLMipsmith v%i.%i %s", kMajorVersion, kMinorVersion, "");
    }

    FXString aboutTitle()
    {
        return FXStringFormat("YOLMipsmith %d.%d%s", kMajorVersion, kMinorVersion, "");
    }

    // The FXApp base is constructed before the member, so reg() can be called for the store.
    MipsmithApp::MipsmithApp(const FXString &name, const FXString &vendor)
        : FXApp(name, vendor), preferences(&reg(), yoltexlib::YOLTextureUtilities::getPointer())
    {
    }

    Preferences &preferencesOf(FXApp *app)
    {
        // The cast gives null for any other kind of application object, which the assert stops on.
        MipsmithApp *mipsmith = dynamic_cast<MipsmithApp *>(app);
        assert(mipsmith && "the texture tool's windows live in a MipsmithApp");
        return mipsmith->preferences;
    }

    void storeFirstRunDefaults(FXApp *app, Preferences &preferences)
    {
        try
        {
            preferences.setDefaults();
        }
        catch (const yoltexlib::YOLException &e)
        {
            ReportMessage(app, EMessageKind::Error, MBOX_OK, "Settings",
                          FXStringFormat("YOLMipsmith could not store its default settings:\n%s", e.what()));
        }
    }

} // namespace texturetool
