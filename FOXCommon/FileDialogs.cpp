// The suite's one way of asking for files: the toolkit's file dialog with a pattern list built from a
// file-type table, and a start folder that the caller keeps and the dialog updates.
#include "FileDialogs.h"
#include "FileDialogsDetail.h"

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

    // An open dialog lists file names whatever the case of their extension ("*.dae" shows "duck.DAE" too): the
    // suite's readers take either case.
    void FoldCase(FXFileDialog &dialog)
    {
        dialog.setMatchMode(dialog.getMatchMode() | FILEMATCH_CASEFOLD);
    }

    // Where a dialog opens: a folder named without its trailing "/" (an empty text names the working folder)
    // would open in its parent with the folder's name in the name field, so OK would pick that name; it opens
    // in the folder itself, the field empty.
    FXString StartLocation(const FXString &sStart)
    {
        if (sStart.empty())
            return FXSystem::getCurrentDirectory() + PATHSEPSTRING;
        if (!ISPATHSEP(sStart[sStart.length() - 1]) && FXStat::isDirectory(sStart))
            return sStart + PATHSEPSTRING;
        return sStart;
    }
}

FXDEFMAP(CMultipleFileDialog)
CMultipleFileDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, CMultipleFileDialog::ID_NAME_ENTERED, CMultipleFileDialog::onCmdNameEntered),
    FXMAPFUNC(SEL_COMMAND, FXDialogBox::ID_ACCEPT, CMultipleFileDialog::onCmdAccept),
};

FXIMPLEMENT(CMultipleFileDialog, FXFileDialog, CMultipleFileDialogMap, ARRAYNUMBER(CMultipleFileDialogMap))

CMultipleFileDialog::CMultipleFileDialog(FXWindow *pOwner, const FXString &sCaption) : FXFileDialog(pOwner, sCaption)
{
    setSelectMode(SELECTFILE_MULTIPLE);
    // Enter in the name field comes here first; OK already does.
    m_pNameField = FindNameField(this);
    if (m_pNameField)
    {
        m_pNameField->setTarget(this);
        m_pNameField->setSelector(ID_NAME_ENTERED);
    }
}

FXTextField *CMultipleFileDialog::FindNameField(FXWindow *pWindow) const
{
    for (FXWindow *pChild = pWindow->getFirst(); pChild; pChild = pChild->getNext())
    {
        FXTextField *pField = dynamic_cast<FXTextField *>(pChild);
        if (pField && pField->getTarget() == filebox && pField->getSelector() == FXFileSelector::ID_ACCEPT)
            return pField;
        if (FXTextField *pFound = FindNameField(pChild))
            return pFound;
    }
    return nullptr;
}

bool CMultipleFileDialog::TakeTypedName()
{
    const FXString sText = m_pNameField ? m_pNameField->getText().trim() : FXString::null;
    FXString *psSelected = FXFileDialog::getFilenames();
    const bool bSelected = psSelected != nullptr;
    delete[] psSelected;
    // Chosen files show in the field as quoted names: the selection holds them.
    if (sText.empty() || sText[0] == '"' || bSelected)
        return false;
    const FXString sPath = FXPath::absolute(getDirectory(), sText);
    if (FXStat::isDirectory(sPath))
    {
        setDirectory(sPath);
        m_pNameField->setText(FXString::null);
        return true;
    }
    if (!FXStat::isFile(sPath))
        return false;
    m_sTyped = sPath;
    FXDialogBox::onCmdAccept(this, FXSEL(SEL_COMMAND, ID_ACCEPT), nullptr);
    return true;
}

long CMultipleFileDialog::onCmdNameEntered(FXObject *pSender, FXSelector, void *pData)
{
    if (TakeTypedName())
        return 1;
    return filebox->handle(pSender, FXSEL(SEL_COMMAND, FXFileSelector::ID_ACCEPT), pData);
}

long CMultipleFileDialog::onCmdAccept(FXObject *pSender, FXSelector sel, void *pData)
{
    if (TakeTypedName())
        return 1;
    return FXFileDialog::handle(pSender, sel, pData);
}

FXString *CMultipleFileDialog::getFilenames() const
{
    if (m_sTyped.empty())
        return FXFileDialog::getFilenames();
    FXString *psFiles = new FXString[2];
    psFiles[0] = m_sTyped;
    return psFiles;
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
    FXFileDialog dialog(pApp->getRootWindow(), sCaption);
    dialog.setSelectMode(SELECTFILE_EXISTING);
    FoldCase(dialog);
    dialog.setFilename(StartLocation(sStartDir));
    dialog.setPatternList(CreateFileFilter(ppszTable, bAllFiles, bSupportedFormats));
    dialog.setCurrentPattern(0);
    if (!dialog.execute())
        return false;
    const FXString sChosen = dialog.getFilename();
    if (!FXStat::isFile(sChosen))
        return false;
    sStartDir = FolderOf(sChosen);
    sFile = sChosen;
    return true;
}

bool GetSaveFilename(const FXString &sCaption, FXApp *pApp, const char **ppszTable, FXString &sFile,
                     FXString &sStartDir, bool bAllFiles)
{
    const FXString sChosen = FXFileDialog::getSaveFilename(pApp->getRootWindow(), sCaption, StartLocation(sStartDir),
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
    CMultipleFileDialog dialog(pApp->getRootWindow(), sCaption);
    FoldCase(dialog);
    dialog.setPatternList(CreateFileFilter(ppszTable, bAllFiles, bSupportedFormats));
    dialog.setCurrentPattern(0);
    dialog.setFilename(StartLocation(sStartDir));
    FXString *psChosen = dialog.execute() ? dialog.getFilenames() : nullptr;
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
