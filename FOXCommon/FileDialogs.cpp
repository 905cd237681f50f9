// The suite's one way of asking for files: the toolkit's file dialog with a pattern list built from a
// file-type table, and a start folder that the caller keeps and the dialog updates.
#include "FileDialogs.h"

namespace
{
    // Calls fn(pattern, description) for each pair of the table.
    template<typename F>
    void ForEachPair(const char **ppszTable, F fn)
    {
        if (!ppszTable)
            return;
        for (int i = 0; ppszTable[i] && ppszTable[i][0] && ppszTable[i + 1]; i += 2)
            fn(FXString(ppszTable[i]), FXString(ppszTable[i + 1]));
    }

    FXString Commas(FXString sPattern)
    {
        return sPattern.substitute(';', ',');
    }

    FXString FolderOf(const FXString &sFile)
    {
        return FXPath::directory(sFile) + "/";
    }
}

FXString CreateFileFilter(const char **ppszTable, bool bAllFiles, bool bSupportedFormats)
{
    FXString sFilter;
    if (bSupportedFormats)
    {
        FXString sAll;
        ForEachPair(ppszTable,
                    [&](const FXString &sPattern, const FXString &)
                    {
                        if (!sAll.empty())
                            sAll += ",";
                        sAll += Commas(sPattern);
                    });
        sFilter += "Supported Formats (" + sAll + ")\n";
    }
    ForEachPair(ppszTable, [&](const FXString &sPattern, const FXString &sDescription)
                { sFilter += sDescription + " (" + Commas(sPattern) + ")\n"; });
    if (bAllFiles)
        sFilter += "All Files (*)";
    return sFilter;
}

bool GetOpenFilename(const FXString &sCaption, FXApp *pApp, const char **ppszTable, FXString &sFile,
                     FXString &sStartDir, bool bAllFiles, bool bSupportedFormats)
{
    const FXString sChosen = FXFileDialog::getOpenFilename(
        pApp->getRootWindow(), sCaption, sStartDir, CreateFileFilter(ppszTable, bAllFiles, bSupportedFormats), 0);
    if (sChosen.empty())
        return false;
    sStartDir = FolderOf(sChosen);
    sFile = sChosen;
    return true;
}

bool GetSaveFilename(const FXString &sCaption, FXApp *pApp, const char **ppszTable, FXString &sFile,
                     FXString &sStartDir, bool bAllFiles)
{
    const FXString sChosen = FXFileDialog::getSaveFilename(pApp->getRootWindow(), sCaption, sStartDir,
                                                           CreateFileFilter(ppszTable, bAllFiles, false), 0);
    if (sChosen.empty())
        return false;
    sStartDir = FolderOf(sChosen);
    sFile = sChosen;
    return true;
}

FXString *GetOpenFilenames(const FXString &sCaption, FXApp *pApp, const char **ppszTable, FXString &sStartDir,
                           bool bAllFiles, bool bSupportedFormats)
{
    FXString *psChosen = FXFileDialog::getOpenFilenames(pApp->getRootWindow(), sCaption, sStartDir,
                                                        CreateFileFilter(ppszTable, bAllFiles, bSupportedFormats), 0);
    if (psChosen && !psChosen[0].empty())
        sStartDir = FolderOf(psChosen[0]);
    return psChosen;
}

bool GetDirectory(const FXString &sCaption, FXApp *pApp, FXString &sDirectory)
{
    const FXString sChosen = FXFileDialog::getOpenDirectory(pApp->getRootWindow(), sCaption, sDirectory);
    if (sChosen.empty())
        return false;
    sDirectory = sChosen;
    return true;
}
