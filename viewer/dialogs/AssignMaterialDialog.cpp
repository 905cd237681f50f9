// CAssignMaterialDialog: the two name boxes, their checks and the assignment on Accept.
#include "AssignMaterialDialog.h"

#include "DialogIcons.h"
#include "DialogLayout.h"
#include "MessageReporter.h"
#include "TovanUtils.h"

// Pairs a mesh with a material by name. The constructor fills two combo boxes from the scene, and
// run shows them modally. Accept arrives at onCmdOk, which checks both texts, writes the pair to
// the scene and only then closes the box. The indices are looked up from the box texts at each
// step, so a typed name counts as much as a picked one. run deletes the window, so an object
// serves for one run.
FXDEFMAP(CAssignMaterialDialog)
CAssignMaterialDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, CAssignMaterialDialog::ID_OK, CAssignMaterialDialog::onCmdOk),
};

FXIMPLEMENT(CAssignMaterialDialog, FXObject, CAssignMaterialDialogMap, ARRAYNUMBER(CAssignMaterialDialogMap))

namespace
{
    const int kNameColumns = 30;
    const int kVisibleItems = 5;
    const int kMatrixSpacing = 10;
    const int kFrameSpacing = 4;

    // Makes the item current when the box holds it (FOX aborts on an index past the items); otherwise the box
    // is left empty, which -1 does.
    void SetCurrentIfPresent(FXComboBox *pCombo, int nIndex)
    {
        // With 3 items, index 2 is kept, while 3 and -1 both give -1.
        pCombo->setCurrentItem(nIndex >= 0 && nIndex < pCombo->getNumItems() ? nIndex : -1);
    }

    FXComboBox *AddNameBox(FXMatrix *pMatrix, const char *pszLabel)
    {
        new FXLabel(pMatrix, pszLabel);
        // COMBOBOX_NORMAL leaves the text editable, so it may name nothing in the list; ValidData
        // has to check it.
        FXComboBox *pCombo = new FXComboBox(pMatrix, kNameColumns, nullptr, 0, COMBOBOX_NORMAL | FRAME_SUNKEN);
        pCombo->setNumVisible(kVisibleItems);
        return pCombo;
    }
}

CAssignMaterialDialog::CAssignMaterialDialog(FXWindow *pOwner, CScene *pScene, int nMesh)
    : m_nMesh(nMesh), m_pScene(pScene)
{
    using namespace DialogLayout;
    m_pDialogBox = NewDialogBox(pOwner, "Assign Material", DialogIcons::TitlebarIcon(DialogIcons::eAssignMaterialIcon));
    FXVerticalFrame *pFrame =
        new FXVerticalFrame(m_pDialogBox, LAYOUT_FILL_X | LAYOUT_FILL_Y | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, kFrameSpacing,
                            kFrameSpacing, kFrameSpacing, kFrameSpacing, kFrameSpacing, kFrameSpacing);
    FXMatrix *pMatrix = new FXMatrix(pFrame, 2, MATRIX_BY_COLUMNS | LAYOUT_CENTER_X, 0, 0, 0, 0, kMatrixSpacing,
                                     kMatrixSpacing, kMatrixSpacing, kMatrixSpacing, kMatrixSpacing, kMatrixSpacing);

    m_pMesh = AddNameBox(pMatrix, "Mesh");
    // Items are appended in scene order, so an item's place equals its scene index; the
    // preselection below relies on that.
    for (unsigned i = 0; i < m_pScene->NumberOfObjects(); ++i)
        m_pMesh->appendItem(m_pScene->GetObjectName(i));
    SetCurrentIfPresent(m_pMesh, nMesh);

    m_pMaterial = AddNameBox(pMatrix, "Material");
    for (unsigned i = 0; i < m_pScene->NumberOfMaterials(); ++i)
        m_pMaterial->appendItem(m_pScene->GetMaterialName(i));
    // The mesh index is range-checked before the scene is asked for its material. The box has no
    // message target, so picking another mesh later leaves the material as it is.
    SetCurrentIfPresent(m_pMaterial, nMesh >= 0 && unsigned(nMesh) < m_pScene->NumberOfObjects()
                                         ? m_pScene->GetObjectMaterial(unsigned(nMesh))
                                         : -1);

    AddAcceptCancel(pFrame, m_pDialogBox, this, ID_OK, LAYOUT_CENTER_X)->setFocus();
}

CAssignMaterialDialog::~CAssignMaterialDialog()
{
    // After run the pointer is null and this does nothing; it matters when the dialog was built
    // but not run.
    delete m_pDialogBox;
}

int CAssignMaterialDialog::MeshIndex() const
{
    const FXString sText = m_pMesh->getText();
    for (unsigned i = 0; i < m_pScene->NumberOfObjects(); ++i)
        if (m_pScene->GetObjectName(i) == sText)
            return int(i);
    return -1;
}

int CAssignMaterialDialog::MaterialIndex() const
{
    const FXString sText = m_pMaterial->getText();
    for (unsigned i = 0; i < m_pScene->NumberOfMaterials(); ++i)
        if (m_pScene->GetMaterialName(i) == sText)
            return int(i);
    return -1;
}

bool CAssignMaterialDialog::ValidData()
{
    // Both checks run before the result is combined, so one Accept colours both boxes.
    const bool bMesh = MeshIndex() >= 0;
    TovanUtils::SetValidBackgroundColour(bMesh, m_pMesh);
    if (!bMesh)
        ReportMessage(m_pDialogBox, EMessageKind::Error, MBOX_OK, "Input Not Valid", "Mesh not found.\n");

    const bool bMaterial = MaterialIndex() >= 0;
    TovanUtils::SetValidBackgroundColour(bMaterial, m_pMaterial);
    if (!bMaterial)
        ReportMessage(m_pDialogBox, EMessageKind::Error, MBOX_OK, "Input Not Valid", "Material not found.\n");
    return bMesh && bMaterial;
}

void CAssignMaterialDialog::UpdateMek()
{
    const int nMesh = MeshIndex();
    const int nMaterial = MaterialIndex();
    // Keeps a -1 from being cast to a huge unsigned mesh index when this is called without
    // ValidData.
    if (nMesh < 0 || nMaterial < 0)
        return;
    m_pScene->SetObjectMaterial(unsigned(nMesh), nMaterial);
    m_bAssigned = true;
}

long CAssignMaterialDialog::onCmdOk(FXObject *, FXSelector, void *)
{
    if (ValidData())
    {
        UpdateMek();
        // Ends the modal loop in run; on failed checks it is not sent and the box stays open.
        m_pDialogBox->handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    }
    return 1;
}

bool CAssignMaterialDialog::run()
{
    m_pDialogBox->execute(PLACEMENT_CURSOR);
    delete m_pDialogBox;
    // Stops the destructor from deleting the box again.
    m_pDialogBox = nullptr;
    return m_bAssigned;
}
