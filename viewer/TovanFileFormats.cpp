// The viewer's file-type tables.
#include "TovanFileFormats.h"

#include "ImageFile.h"

namespace
{
    // Supplies the pattern and description pairs that the file dialogs offer. The arrays are
    // private to this unit and are reached through the exported pointers below them. A new pair
    // goes in front of the empty pattern, because a reader of the table stops there.
    const char *apszTovanTextrueFileFormats[] = {"*.yol", "Corvane Texture files", IMAGE_FILE_PATTERN_PAIRS, "",
                                                 nullptr};
    const char *apszTovanEffectFileFormats[] = {"*.gobo", "Corvane Effects files", "", nullptr};
    const char *apszTovanSaveFormats[] = {"*.mek", "Corvane Geometry files", "", nullptr};
    const char *apszTovanImportFormats[] = {"*.dae", "COLLADA 3D Interchange format", "", nullptr};
    const char *apszTovanOpenFormats[] = {"*.mek", "Corvane Geometry files", "", nullptr};
}

const char **g_ppszTovanTextureFileFormats = apszTovanTextrueFileFormats;
const char **g_ppszTovanEffectFileFormats = apszTovanEffectFileFormats;
const char **g_ppszTovanSaveFormats = apszTovanSaveFormats;
const char **g_ppszTovanImportFormats = apszTovanImportFormats;
const char **g_ppszTovanOpenFormats = apszTovanOpenFormats;
