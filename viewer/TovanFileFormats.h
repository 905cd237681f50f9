// The file-type tables of the viewer's file dialogs: the shell's open, save and import dialogs and the material
// dialogs' effect and texture choices.
#pragma once

// Pattern and description pairs, ended by an empty pattern and a null entry (see FileDialogs.h).
extern const char **g_ppszTovanTextureFileFormats;
extern const char **g_ppszTovanEffectFileFormats;
extern const char **g_ppszTovanSaveFormats;
extern const char **g_ppszTovanImportFormats;
extern const char **g_ppszTovanOpenFormats;
