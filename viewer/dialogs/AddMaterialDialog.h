// CAddMaterialDialog: adds one material to the model file, bound to an existing effect file, to no effect file
// (with an optional texture), to a new empty effect file or to a copy of a built-in library effect.
#pragma once

#include <fx.h>

#include "OutputController.h"
#include "Scene.h"

// The window is built by the constructor; nothing reaches the scene or the disk before a valid Accept. Accept
// asks before replacing an existing file for the two options that write one ("No" keeps the dialog open); a
// file that cannot be written is reported in an "Error" box and the task list, and no material is added. The
// material goes to the mesh chosen by its place in "Assign to Mesh" (0 is "none"). GUI thread only; the scene
// and output controller are not owned; the dialog box is deleted by run (or with the object).
class CAddMaterialDialog : public FXObject
{
    FXDECLARE(CAddMaterialDialog)

protected:
    CAddMaterialDialog() = default;

public:
    enum
    {
        ID_OK = 0,
        ID_MATERIAL_OPTION,
        ID_SELECT_EFFECT_FILE,
        ID_SELECT_TEXTURE_FILE,
        ID_SELECT_NEW_EFFECT_FILE,
        ID_SELECT_LIBRARY_FILE,
        ID_LAST
    };

    // The four ways to bind the material, in the order of their option buttons.
    enum EOption
    {
        eExistingEffectFile = 0,
        eNoEffectFile,
        eEmptyEffectFile,
        eEffectLibrary,
        eOptionCount
    };

    CAddMaterialDialog(FXComposite *pOwner, CScene *pScene, COutputController *pOutput);
    ~CAddMaterialDialog() override;
    CAddMaterialDialog(const CAddMaterialDialog &) = delete;
    CAddMaterialDialog &operator=(const CAddMaterialDialog &) = delete;

    // Runs the dialog modally at the cursor (with the fixed-function API only "No Effect File" is offered);
    // true when a material was added.
    bool run();
    // "NewMaterial" and one more than the largest number (unsigned) read after the first eleven characters of
    // any material name containing "newmaterial" in any case; "NewMaterial1" when there is none.
    FXString GetNewMaterialName() const;
    // A name and, for the selected option, a file name; each failing check shows its "Error" box.
    bool ValidData();
    // Writes the new effect file when the option makes one, adds the material, binds and assigns it.
    void UpdateMek();

    long onCmdOk(FXObject *, FXSelector, void *);
    long onCmdMaterialDialogSel(FXObject *, FXSelector, void *);
    long onUpdAddMaterialDialog(FXObject *, FXSelector, void *);
    long onCmdSelectEffectFileDialog(FXObject *, FXSelector, void *);
    long onCmdSelectTextureFileDialog(FXObject *, FXSelector, void *);
    long onCmdSelectNewEffectFileDialog(FXObject *, FXSelector, void *);
    long onCmdSelectEffectFileLibraryDialog(FXObject *, FXSelector, void *);

private:
    // The viewer's open or save file dialog.
    using FFileDialog = bool (*)(const FXString &, FXApp *, const char **, FXString &, FXString &, bool, bool);

    // Runs the file dialog in the model's directory; a choice goes into the field and sPath, with the
    // different-directory warning when it lies elsewhere.
    void DoDialog(FXTextField *pField, FXString &sPath, const FXString &sTitle, const char **ppszPatterns,
                  FFileDialog fDialog);
    // The selected option, or eOptionCount while none is.
    int SelectedOption() const;
    // A typed path taken in the model's directory when relative.
    FXString Resolve(const FXString &sPath) const;
    // The effect file the selected option writes (the extension appended when missing); empty for the others.
    FXString FileToWrite() const;
    // Writes the bytes whole through a temporary file; on failure reports it (also on standard output when
    // bPrint) and returns false.
    bool WriteEffectFile(const FXString &sPath, const void *pBytes, size_t nBytes, bool bPrint);
    // The first effect of the file; a file without one goes to the task list and gives "".
    FXString FirstEffectName(const FXString &sPath);

    FXApp *m_pApp = nullptr;
    FXDialogBox *m_pDialogBox = nullptr;
    bool m_bMaterialAdded = false;
    CScene *m_pScene = nullptr;
    COutputController *m_pOutput = nullptr;
    FXString m_sEffectFilePath;
    FXString m_sTextureFilePath;
    FXString m_sNewEffectFilePath;
    FXString m_sWorkingFilePath;
    FXRadioButton *m_apOption[eOptionCount] = {};
    FXTextField *m_apFile[eOptionCount] = {};
    FXButton *m_apBrowse[eOptionCount] = {};
    FXTextField *m_pName = nullptr;
    FXListBox *m_pMesh = nullptr;
    FXListBox *m_pLibrary = nullptr;
};
