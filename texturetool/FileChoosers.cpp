// The texture tool's file choosers: captions, file-type tables and remembered locations.
#include "FileChoosers.h"

#include "FileDialogs.h"
#include "ImageFile.h"
#include "Preferences.h"
#include "YOLTextureUtilities.h"

namespace texturetool
{

    const char *apszImageFormats[] = {IMAGE_FILE_PATTERN_PAIRS, "", nullptr};

    // clang-format off
    const char *apszTextureOpenFormats[] = {"*.yol", "Corvane Texture files",
                                            "*.ktx", "Khronos Texture Format files",
                                            "*.dds", "Microsoft Direct Draw Surface files",
                                            "*.ngt", "Nokia NGAGE texture files",
                                            IMAGE_FILE_PATTERN_PAIRS,
                                            "",      nullptr};
    // clang-format on

    const char *apszTextureSaveFormats[] = {
        "*.yol", "Corvane Texture files",     "*.ktx", "Khronos texture files",
        "*.ngt", "Nokia NGAGE texture files", "*.dds", "Microsoft Direct Draw Surface files",
        "*.h",   "C++ header files",          "",      nullptr};

    namespace
    {

        enum class EChooser
        {
            Open,
            Save
        };

        // The application's settings: a view of its registry, as held by the application object.
        Preferences preferencesOf(FXApp *app)
        {
            return Preferences(&app->reg(), yoltexlib::YOLTextureUtilities::getPointer());
        }

        // Runs one chooser: the dialog starts at `start`; a choice is remembered as the last open or save file.
        bool choose(FXString &path, FXApp *app, EChooser kind, const char *caption, const char **table,
                    const FXString &start)
        {
            FXString chosen, startDir = start;
            // A save starts with an empty name in the folder of the last file saved: OK never picks another file.
            if (kind == EChooser::Save && !startDir.empty() && !FXStat::isDirectory(startDir))
                startDir = FXPath::directory(startDir) + PATHSEPSTRING;
            const bool accepted = kind == EChooser::Open
                                      ? GetOpenFilename(caption, app, table, chosen, startDir, false, true)
                                      : GetSaveFilename(caption, app, table, chosen, startDir, true);
            if (!accepted)
                return false;
            Preferences preferences = preferencesOf(app);
            if (kind == EChooser::Open)
                preferences.setLoadDirectory(chosen);
            else
                preferences.setSaveDirectory(chosen);
            path = chosen;
            return true;
        }

    } // namespace

    bool OpenImage(FXString &path, FXApp *app)
    {
        return choose(path, app, EChooser::Open, "Open Image File", apszImageFormats,
                      preferencesOf(app).getLoadDirectory(""));
    }

    bool OpenTexture(FXString &path, FXApp *app)
    {
        return choose(path, app, EChooser::Open, "Open Texture File", apszTextureOpenFormats,
                      preferencesOf(app).getLoadDirectory(FXSystem::getCurrentDirectory().text()));
    }

    bool SaveImage(FXString &path, FXApp *app)
    {
        return choose(path, app, EChooser::Save, "Save Image File", apszImageFormats,
                      preferencesOf(app).getSaveDirectory(FXSystem::getCurrentDirectory().text()));
    }

    bool SaveTexture(FXString &path, FXApp *app)
    {
        return choose(path, app, EChooser::Save, "Save Texture File", apszTextureSaveFormats,
                      preferencesOf(app).getSaveDirectory(FXSystem::getCurrentDirectory().text()));
    }

} // namespace texturetool
