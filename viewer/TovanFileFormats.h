// The file-type tables of the viewer's file dialogs: textures, effect files, model files to save, documents to
// import and model files to open.
#pragma once

// Pairs {pattern, description} ended by an empty pattern (see FileDialogs.h). Constant tables; nothing is owned.
extern const char **g_ppszTovanTextureFileFormats;
extern const char **g_ppszTovanEffectFileFormats;
extern const char **g_ppszTovanSaveFormats;
extern const char **g_ppszTovanImportFormats;
extern const char **g_ppszTovanOpenFormats;
