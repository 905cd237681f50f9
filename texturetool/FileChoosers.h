// The texture tool's file choosers: open and save dialogs for images and textures, each starting at the file
// last chosen.
#pragma once

#include <fx.h>

namespace texturetool
{

    // File-type tables in pairs {pattern, description}, ended by an empty pattern and a null entry.
    extern const char *apszImageFormats[];
    extern const char *apszTextureOpenFormats[];
    extern const char *apszTextureSaveFormats[];

    // Each runs the toolkit's modal file dialog over the application's root window, opening at the full path
    // last chosen in a chooser of its kind: the open choosers share the setting "loadDir" (and show that file
    // selected), the save choosers "saveDir" (and open in its folder with an empty name). On a choice the chosen
    // full path is stored in that setting and in `path`, and the result is true. A cancelled dialog changes
    // nothing and gives false. `path` is output only. The open choosers list every supported pattern first and no
    // all-files entry; the save choosers the reverse.
    bool OpenImage(FXString &path, FXApp *app);
    bool OpenTexture(FXString &path, FXApp *app);
    bool SaveImage(FXString &path, FXApp *app);
    bool SaveTexture(FXString &path, FXApp *app);

} // namespace texturetool
