// The file chooser seam and its default, the common file dialogs.
#include "FileChooser.h"

#include "FileDialogs.h"

#include <memory>

namespace
{
    // Adapts the common file dialog functions to the chooser interface. One static instance serves
    // as the default, and a pointer beside it selects the chooser that callers get, so replacing
    // it affects every later call.
    class CDialogChooser : public CFileChooser
    {
    public:
        std::vector<FXString> OpenFiles(FXApp *pApp, const FXString &sTitle, const char **ppszTypes,
                                        FXString &sDir) override
        {
            std::vector<FXString> vFiles;
            // The array ends with an empty string, and a null pointer gives an empty list. The
            // unique_ptr frees it with delete[].
            std::unique_ptr<FXString[]> pFiles(GetOpenFilenames(sTitle, pApp, ppszTypes, sDir, true, true));
            for (int i = 0; pFiles && !pFiles[i].empty(); ++i)
                vFiles.push_back(pFiles[i]);
            return vFiles;
        }
        bool SaveFile(FXApp *pApp, const FXString &sTitle, const char **ppszTypes, FXString &sPath,
                      FXString &sDir) override
        {
            return GetSaveFilename(sTitle, pApp, ppszTypes, sPath, sDir, false);
        }
        bool Folder(FXApp *pApp, const FXString &sTitle, FXString &sDir) override
        {
            return GetDirectory(sTitle, pApp, sDir);
        }
    };

    CDialogChooser g_dialogs;
    CFileChooser *g_pChooser = &g_dialogs;
}

CFileChooser &FileChooser()
{
    return *g_pChooser;
}

CFileChooser *SetFileChooser(CFileChooser *pChooser)
{
    // The default is reported as null, so passing the returned value back to SetFileChooser
    // restores the previous state in either case.
    CFileChooser *pOld = g_pChooser == &g_dialogs ? nullptr : g_pChooser;
    g_pChooser = pChooser ? pChooser : &g_dialogs;
    return pOld;
}
