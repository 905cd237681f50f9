// CAddMaterialDialog: the window, its option logic, the checks and the scene changes on Accept.
#include "AddMaterialDialog.h"

#include <cassert>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "DialogIcons.h"
#include "DialogLayout.h"
#include "EffectFileUtils.h"
#include "MessageReporter.h"
#include "OGLUtils.h"
#include "SaveWaitDialog.h"
#include "ShaderTabPage.h"
#include "TovanFileFormats.h"
#include "TovanUtils.h"
#include "YOLTMemoryFileSystem.h"
#include "YOLTOutputFile.h"

// Builds the Add Material window, keeps its options and fields in step through the toolkit's
// messages, and on Accept writes the effect file the option calls for and adds the material to the
// scene. The constructor makes the widgets; run shows them modally and then destroys them, so an
// object serves for one run. Accept passes through onCmdOk, ValidData, the overwrite question and
// UpdateMek, which changes the scene only after a needed file has been written. Buttons and file
// fields are arrays indexed by the option number, where eOptionCount means that nothing is chosen.
FXDEFMAP(CAddMaterialDialog)
CAddMaterialDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, CAddMaterialDialog::ID_OK, CAddMaterialDialog::onCmdOk),
    FXMAPFUNC(SEL_COMMAND, CAddMaterialDialog::ID_MATERIAL_OPTION, CAddMaterialDialog::onCmdMaterialDialogSel),
    FXMAPFUNC(SEL_UPDATE, CAddMaterialDialog::ID_MATERIAL_OPTION, CAddMaterialDialog::onUpdAddMaterialDialog),
    FXMAPFUNC(SEL_COMMAND, CAddMaterialDialog::ID_SELECT_EFFECT_FILE, CAddMaterialDialog::onCmdSelectEffectFileDialog),
    FXMAPFUNC(SEL_COMMAND, CAddMaterialDialog::ID_SELECT_TEXTURE_FILE,
              CAddMaterialDialog::onCmdSelectTextureFileDialog),
    FXMAPFUNC(SEL_COMMAND, CAddMaterialDialog::ID_SELECT_NEW_EFFECT_FILE,
              CAddMaterialDialog::onCmdSelectNewEffectFileDialog),
    FXMAPFUNC(SEL_COMMAND, CAddMaterialDialog::ID_SELECT_LIBRARY_FILE,
              CAddMaterialDialog::onCmdSelectEffectFileLibraryDialog),
};

FXIMPLEMENT(CAddMaterialDialog, FXObject, CAddMaterialDialogMap, ARRAYNUMBER(CAddMaterialDialogMap))

namespace
{
    const int kNameColumns = 20;
    const int kFileColumns = 50;
    const int kOptionsMargin = 10;
    // The part below an option button: indented under it.
    const int kPartLeft = 30;
    const int kPartRight = 10;
    const int kPartBottom = 10;
    // Characters of "newmaterial", after which a proposed name's number is read.
    const size_t kNamePrefixLength = 11;

    // Effect files the renderer uses itself; the library never offers them.
    const char *const c_apszDefaultEffects[] = {"OGLDefaultShader.gobo", "OGLNoEffectFileShader.gobo",
                                                "DX9DefaultShader.fx",   "DX9NoEffectFileShader.fx",
                                                "DX10DefaultShader.fx",  "DX10NoEffectFileShader.fx"};

    bool IsDefaultEffect(const FXString &sName)
    {
        // Compares whole names including the extension, and case matters.
        for (const char *psz : c_apszDefaultEffects)
            if (sName == psz)
                return true;
        return false;
    }

    void SetEnabled(FXWindow *pWindow, bool bEnabled)
    {
        if (bEnabled)
            pWindow->enable();
        else
            pWindow->disable();
    }

    FXString WithoutTrailingSeparator(FXString s)
    {
        // Stops at one character so that the root directory "/" survives.
        while (s.length() > 1 && ISPATHSEP(s[s.length() - 1]))
            s.trunc(s.length() - 1);
        return s;
    }

    FXHorizontalFrame *Row(FXComposite *pParent)
    {
        return new FXHorizontalFrame(pParent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    }

    FXListBox *NewListBox(FXComposite *pParent)
    {
        return new FXListBox(pParent, nullptr, 0, LISTBOX_NORMAL | FRAME_SUNKEN | FRAME_THICK);
    }

    // Shows every item at once.
    void ShowAllItems(FXListBox *pList)
    {
        pList->setNumVisible(pList->getNumItems());
    }
}

// Parent widgets own the children created with new, so deleting m_pDialogBox frees them all. The
// member pointers to fields and buttons are valid only as long as that box exists.
CAddMaterialDialog::CAddMaterialDialog(FXComposite *pOwner, CScene *pScene, COutputController *pOutput)
    : m_pApp(pOwner->getApp()), m_pScene(pScene), m_pOutput(pOutput)
{
    m_pDialogBox =
        DialogLayout::NewDialogBox(pOwner, "Add Material", DialogIcons::TitlebarIcon(DialogIcons::eAddMaterialIcon));
    FXVerticalFrame *pFrame = new FXVerticalFrame(m_pDialogBox, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);

    // Name and mesh.
    FXHorizontalFrame *pRow = Row(pFrame);
    new FXLabel(pRow, "Name");
    m_pName = new FXTextField(pRow, kNameColumns, nullptr, 0, TEXTFIELD_NORMAL | FRAME_SUNKEN);
    m_pName->setText(GetNewMaterialName());
    pRow = Row(pFrame);
    new FXLabel(pRow, "Assign to Mesh");
    m_pMesh = NewListBox(pRow);
    // Takes item 0, so object i stands at item i + 1; UpdateMek relies on this shift.
    m_pMesh->appendItem("none");
    for (unsigned i = 0; i < m_pScene->NumberOfObjects(); ++i)
        m_pMesh->appendItem(m_pScene->GetObjectName(i));
    ShowAllItems(m_pMesh);
    m_pMesh->setCurrentItem(0);

    // The four options, each with its part below it.
    FXVerticalFrame *pOptions = new FXVerticalFrame(pFrame, LAYOUT_FILL_X, 0, 0, 0, 0, kOptionsMargin, kOptionsMargin,
                                                    kOptionsMargin, kOptionsMargin);
    // This table and the one of browse identifiers are indexed by the option number, so their
    // order has to match the option enumeration.
    static const char *const c_apszOptions[eOptionCount] = {"Use Existing Effect File", "No Effect File",
                                                            "Create Empty Effect File", "From Effect Library"};
    static const FXSelector c_anBrowseIds[eOptionCount] = {ID_SELECT_EFFECT_FILE, ID_SELECT_TEXTURE_FILE,
                                                           ID_SELECT_NEW_EFFECT_FILE, ID_SELECT_LIBRARY_FILE};
    for (int i = 0; i < eOptionCount; ++i)
    {
        m_apOption[i] = new FXRadioButton(pOptions, c_apszOptions[i], this, ID_MATERIAL_OPTION);
        FXVerticalFrame *pPart =
            new FXVerticalFrame(pOptions, LAYOUT_FILL_X, 0, 0, 0, 0, kPartLeft, kPartRight, 0, kPartBottom);
        if (i == eNoEffectFile)
            new FXLabel(pPart, "Texture filename (optional):");
        if (i == eEffectLibrary)
        {
            new FXLabel(pPart, "Library:");
            m_pLibrary = NewListBox(pPart);
            new FXLabel(pPart, "Create working file:");
        }
        pRow = Row(pPart);
        m_apFile[i] = new FXTextField(pRow, kFileColumns, nullptr, 0, TEXTFIELD_NORMAL | FRAME_SUNKEN);
        m_apBrowse[i] = new FXButton(pRow, "Browse...", nullptr, this, c_anBrowseIds[i]);
    }

    // The library: the in-memory effect files but the renderer's own, without their extension.
    const FXString sExt = "." + m_pScene->GetEffectFileExt();
    for (int32_t i = 0; i < CYOLTMemoryFileSystem::GetNumFiles(); ++i)
    {
        const FXString sFile = CYOLTMemoryFileSystem::GetFilename(i);
        // The length test leaves out a file whose name is nothing but the extension. The
        // default-effect test needs the full name, so the extension is cut only afterwards;
        // UpdateMek adds it again to find the file.
        if (sFile.length() > sExt.length() && sFile.right(sExt.length()) == sExt && !IsDefaultEffect(sFile))
            m_pLibrary->appendItem(sFile.left(sFile.length() - sExt.length()));
    }
    ShowAllItems(m_pLibrary);
    // UpdateMek reads the text of the current library item, so the option must not be selectable
    // while the list is empty.
    if (m_pLibrary->getNumItems() == 0)
        m_apOption[eEffectLibrary]->disable();

    DialogLayout::AddAcceptCancel(pFrame, m_pDialogBox, this, ID_OK, LAYOUT_FILL_X)->setFocus();
}

CAddMaterialDialog::~CAddMaterialDialog()
{
    // run leaves the pointer null, which delete ignores; the window is freed here only when run
    // was not called.
    delete m_pDialogBox;
}

// Proposes one more than the highest number in use, whatever the case of the names. NewMaterial2
// and newmaterial7 lead to NewMaterial8; a scene without such names gives NewMaterial1.
FXString CAddMaterialDialog::GetNewMaterialName() const
{
    unsigned nMax = 0;
    for (unsigned i = 0; i < m_pScene->NumberOfMaterials(); ++i)
    {
        std::string sName = m_pScene->GetMaterialName(i).text();
        for (char &c : sName)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        if (sName.find("newmaterial") == std::string::npos)
            continue;
        // A name holding "newmaterial" has at least its eleven characters. The number wraps to 32 bits, so
        // NewMaterial-1 counts as the largest.
        const unsigned nValue = unsigned(std::strtoll(sName.c_str() + kNamePrefixLength, nullptr, 10));
        if (nValue > nMax)
            nMax = nValue;
    }
    return "NewMaterial" + FXStringVal(FXuint(nMax + 1));
}

// Returns eOptionCount when no button is checked, so a caller has to rule that value out before
// using the result as an index.
int CAddMaterialDialog::SelectedOption() const
{
    for (int i = 0; i < eOptionCount; ++i)
        if (m_apOption[i]->getCheck() == TRUE)
            return i;
    return eOptionCount;
}

FXString CAddMaterialDialog::Resolve(const FXString &sPath) const
{
    // A relative path is taken from the model's directory, not from the current one; an absolute
    // path keeps its place.
    return FXPath::absolute(m_pScene->GetMekDirectory(), sPath);
}

// Gives the path that Accept will write, or an empty text for options that write nothing. onCmdOk
// and UpdateMek both call it, so the file the user is asked about is the file that gets written.
FXString CAddMaterialDialog::FileToWrite() const
{
    const int nOption = SelectedOption();
    if (nOption != eEmptyEffectFile && nOption != eEffectLibrary)
        return FXString();
    FXString sPath = Resolve(m_apFile[nOption]->getText());
    const FXString sExt = m_pScene->GetEffectFileExt();
    // The extension is added, not exchanged: with the extension gobo, "glow" becomes "glow.gobo"
    // and "glow.txt" becomes "glow.txt.gobo".
    if (FXPath::extension(sPath) != sExt)
        sPath += "." + sExt;
    return sPath;
}

// Checks the clicked button and clears the others, so exactly one option is selected afterwards.
// run also calls it directly, with a button as the sender.
long CAddMaterialDialog::onCmdMaterialDialogSel(FXObject *pSender, FXSelector, void *)
{
    int nClicked = eOptionCount;
    for (int i = 0; i < eOptionCount; ++i)
        if (pSender == m_apOption[i])
            nClicked = i;
    // A sender that is none of the option buttons leaves the selection as it is.
    if (nClicked == eOptionCount)
        return 1;
    for (int i = 0; i < eOptionCount; ++i)
        m_apOption[i]->setCheck(i == nClicked);
    return 1;
}

// The toolkit sends SEL_UPDATE while it refreshes the interface, so fields and buttons follow the
// checked option without a call from the click handler. Each message refreshes every option,
// whichever button sent it.
long CAddMaterialDialog::onUpdAddMaterialDialog(FXObject *, FXSelector, void *)
{
    for (int i = 0; i < eOptionCount; ++i)
    {
        const bool bSelected = m_apOption[i]->getCheck() == TRUE;
        SetEnabled(m_apFile[i], bSelected);
        SetEnabled(m_apBrowse[i], bSelected);
        if (i == eEffectLibrary)
            SetEnabled(m_pLibrary, bSelected);
    }
    return 1;
}

// Runs the given file dialog from the model's directory and shows the choice in pField. sPath is a
// member kept for each option, so it holds the last choice between calls; on cancel the field
// keeps its text.
void CAddMaterialDialog::DoDialog(FXTextField *pField, FXString &sPath, const FXString &sTitle,
                                  const char **ppszPatterns, FFileDialog fDialog)
{
    const FXString sMekDirectory = WithoutTrailingSeparator(m_pScene->GetMekDirectory());
    // A separate copy, because the dialog appends a slash to sDirectory and may replace it, while
    // the comparison below needs the original directory.
    FXString sDirectory = sMekDirectory;
    if (!fDialog(sTitle, m_pApp, ppszPatterns, sPath, sDirectory, false, true))
        return;
    // Both sides lose their trailing separators, so "/models/" and "/models" count as equal. A
    // file from elsewhere draws a warning but is still accepted.
    if (WithoutTrailingSeparator(FXPath::directory(sPath)) != sMekDirectory)
    {
        ReportMessage(m_pDialogBox, EMessageKind::Warning, MBOX_OK, "Warning", c_differentDirectoryWarning);
        // Affects the whole process, not just this dialog.
        FXSystem::setCurrentDirectory(sMekDirectory);
    }
    pField->setText(sPath);
}

long CAddMaterialDialog::onCmdSelectEffectFileDialog(FXObject *, FXSelector, void *)
{
    DoDialog(m_apFile[eExistingEffectFile], m_sEffectFilePath, "Add Effect File", g_ppszTovanEffectFileFormats,
             &TovanUtils::GetOpenFilename);
    return 1;
}

long CAddMaterialDialog::onCmdSelectTextureFileDialog(FXObject *, FXSelector, void *)
{
    DoDialog(m_apFile[eNoEffectFile], m_sTextureFilePath, "Add Texture File", g_ppszTovanTextureFileFormats,
             &TovanUtils::GetOpenFilename);
    return 1;
}

// Uses the save dialog, as the library handler does, because the chosen file is one to be created.
// Nothing is written here; that waits until UpdateMek.
long CAddMaterialDialog::onCmdSelectNewEffectFileDialog(FXObject *, FXSelector, void *)
{
    DoDialog(m_apFile[eEmptyEffectFile], m_sNewEffectFilePath, "Add Material", g_ppszTovanEffectFileFormats,
             &TovanUtils::GetSaveFilename);
    return 1;
}

long CAddMaterialDialog::onCmdSelectEffectFileLibraryDialog(FXObject *, FXSelector, void *)
{
    DoDialog(m_apFile[eEffectLibrary], m_sWorkingFilePath, "Add Material", g_ppszTovanEffectFileFormats,
             &TovanUtils::GetSaveFilename);
    return 1;
}

// An empty name does not end the check, so a missing name and a missing file are both reported and
// coloured in one pass. Each field that is checked also returns to white once it is filled in.
bool CAddMaterialDialog::ValidData()
{
    const auto error = [this](const char *pszText)
    { ReportMessage(m_pDialogBox, EMessageKind::Error, MBOX_OK, "Error", pszText); };

    bool bValid = !m_pName->getText().empty();
    TovanUtils::SetValidBackgroundColour(bValid, m_pName);
    if (!bValid)
        error("Material name must not be empty.");

    const int nOption = SelectedOption();
    // Ends the check at once, since without an option there is no file field to index.
    if (nOption == eOptionCount)
    {
        error("No option selected");
        return false;
    }
    // The texture of the option without an effect file is optional, so its empty field passes.
    if (nOption != eNoEffectFile)
    {
        const bool bFile = !m_apFile[nOption]->getText().empty();
        TovanUtils::SetValidBackgroundColour(bFile, m_apFile[nOption]);
        if (!bFile)
            error("No file name");
        bValid = bValid && bFile;
    }
    return bValid;
}

bool CAddMaterialDialog::WriteEffectFile(const FXString &sPath, const void *pBytes, size_t nBytes, bool bPrint)
{
    if (YOLTWriteFile(sPath.text(), pBytes, nBytes))
        return true;
    // errno is turned into text before the printing and the message box below, which could change
    // it.
    const FXString sText = "Error writing to file: " + sPath + ": " + SaveFailureReason(errno);
    if (bPrint)
        std::printf("%s\n\n", sText.text());
    // The output controller may be null; the message box then remains to tell the user.
    if (m_pOutput)
        m_pOutput->TaskListAddItem(sText, TaskListType::eError);
    ReportMessage(m_pDialogBox, EMessageKind::Error, MBOX_OK, "Error", sText);
    return false;
}

// Turns a failure to read the effect into a task-list entry and an empty name. UpdateMek then
// still adds the material, and the exception does not escape through the toolkit's message
// handling.
FXString CAddMaterialDialog::FirstEffectName(const FXString &sPath)
{
    try
    {
        return UtilGetFirstEffectName(sPath);
    }
    catch (const std::exception &e)
    {
        if (m_pOutput)
            m_pOutput->TaskListAddItem(e.what(), sPath, CShaderTabPage::eGOBOGLES, -1, TaskListType::eError);
        return FXString();
    }
}

// Works in two stages: first the effect file, then the scene. A failed write returns before
// AddMaterial, so the scene stays unchanged and m_bMaterialAdded is not set.
void CAddMaterialDialog::UpdateMek()
{
    // The effect file and effect, writing the file the option makes.
    const int nOption = SelectedOption();
    FXString sEffectFile, sEffectName;
    switch (nOption)
    {
        case eExistingEffectFile:
            sEffectFile = Resolve(m_apFile[nOption]->getText());
            sEffectName = FirstEffectName(sEffectFile);
            break;
        case eNoEffectFile: break;
        case eEmptyEffectFile:
        {
            sEffectFile = FileToWrite();
            const char *pszTemplate = OGLUtils::GetEffectFileTemplate();
            // strlen leaves the terminating zero out of the file. sEffectName stays empty for this
            // option.
            if (!WriteEffectFile(sEffectFile, pszTemplate, std::strlen(pszTemplate), true))
                return;
            break;
        }
        case eEffectLibrary:
        {
            sEffectFile = FileToWrite();
            // Restores the extension that the constructor cut from the list entry, since the
            // in-memory files are registered under their full names.
            const FXString sEntry =
                m_pLibrary->getItemText(m_pLibrary->getCurrentItem()) + "." + m_pScene->GetEffectFileExt();
            const void *pBytes = nullptr;
            uint32_t nBytes = 0;
            const bool bFound = CYOLTMemoryFileSystem::GetFile(sEntry.text(), &pBytes, &nBytes);
            assert(bFound && "the library lists only registered files");
            if (!bFound || !WriteEffectFile(sEffectFile, pBytes, nBytes, false))
                return;
            // Reads the name from the file on disk, so it has to follow the write.
            sEffectName = FirstEffectName(sEffectFile);
            break;
        }
        // Reached when no option is checked; ValidData has already refused that case for onCmdOk.
        default: return;
    }

    // Add, bind, assign.
    const unsigned nMaterial = m_pScene->AddMaterial(m_pName->getText().text());
    // The texture name goes to the scene as typed, without Resolve, and may be empty.
    if (nOption == eNoEffectFile)
        m_pScene->SetMaterialToUseNoEffectFileEffect(nMaterial, m_apFile[eNoEffectFile]->getText());
    else if (!sEffectFile.empty())
        m_pScene->SetMaterialToUseEffectFile(nMaterial, sEffectFile, sEffectName);
    const int nMesh = m_pMesh->getCurrentItem();
    // Item 0 means no mesh; item 3 stands for object 2.
    if (nMesh > 0)
        m_pScene->SetObjectMaterial(unsigned(nMesh - 1), int(nMaterial));
    m_bMaterialAdded = true;
}

// Wrong input or a refused overwrite returns with the window still open, so the user can correct
// the entries. Returning 1 tells the toolkit that the message was handled.
long CAddMaterialDialog::onCmdOk(FXObject *, FXSelector, void *)
{
    if (!ValidData())
        return 1;
    const FXString sFile = FileToWrite();
    // The tests run from left to right, so the question appears only when the option writes a file
    // and that file already exists.
    if (!sFile.empty() && FXStat::exists(sFile) &&
        ReportMessage(m_pDialogBox, EMessageKind::Question, MBOX_YES_NO, "Overwrite File",
                      sFile + " already exists.\n\nOverwrite it?") != MBOX_CLICKED_YES)
        return 1;
    UpdateMek();
    // Ends the modal loop that run started. run takes its result from m_bMaterialAdded, not from
    // the way the window was closed.
    m_pDialogBox->handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    return 1;
}

bool CAddMaterialDialog::run()
{
    // OpenGL ES 1.x has no effect files, so the option without one is selected in advance and the
    // others are locked.
    if (m_pScene->GetAPIType() == eAPIOGLES1)
    {
        m_apOption[eNoEffectFile]->setCheck(TRUE);
        // setCheck changes only the button's state and sends no command, so the handler is called
        // by hand to clear the other options.
        handle(m_apOption[eNoEffectFile], FXSEL(SEL_COMMAND, ID_MATERIAL_OPTION), nullptr);
        for (int i = 0; i < eOptionCount; ++i)
            if (i != eNoEffectFile)
                m_apOption[i]->disable();
    }
    // Blocks until the window closes; the handlers above run inside this call.
    m_pDialogBox->execute(PLACEMENT_CURSOR);
    delete m_pDialogBox;
    // Cleared so that the destructor does not delete the window a second time.
    m_pDialogBox = nullptr;
    return m_bMaterialAdded;
}
