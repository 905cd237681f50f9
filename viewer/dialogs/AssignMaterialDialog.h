// CAssignMaterialDialog: gives one existing material of the model file to one of its meshes.
#pragma once

#include <fx.h>

#include "Scene.h"

// Two editable combo boxes: "Mesh" (preselected with the given mesh index) and "Material" (preselected with that
// mesh's material). An index outside a box's items leaves it empty: with no meshes, or a material index past
// the material count, the dialog still opens. The scene changes only on a valid Accept: the first mesh and the
// first material of the typed names (exact, case-sensitive) go to CScene::SetObjectMaterial. GUI thread only;
// the scene is not owned; the dialog box is deleted by run (or with the object).
class CAssignMaterialDialog : public FXObject
{
    FXDECLARE(CAssignMaterialDialog)

protected:
    CAssignMaterialDialog() = default;

public:
    enum
    {
        ID_OK = 0,
        ID_LAST
    };

    CAssignMaterialDialog(FXWindow *pOwner, CScene *pScene, int nMesh);
    ~CAssignMaterialDialog() override;
    CAssignMaterialDialog(const CAssignMaterialDialog &) = delete;
    CAssignMaterialDialog &operator=(const CAssignMaterialDialog &) = delete;

    // Runs the dialog modally at the cursor; true when a material was assigned.
    bool run();
    // Both texts name a mesh and a material; each failing box turns light red with its "Input Not Valid" box,
    // the mesh's first.
    bool ValidData();
    // Assigns the first material of the material text to the first mesh of the mesh text.
    void UpdateMek();

    long onCmdOk(FXObject *, FXSelector, void *);

private:
    // The first mesh or material whose name equals its box's text exactly, or -1.
    int MeshIndex() const;
    int MaterialIndex() const;

    FXDialogBox *m_pDialogBox = nullptr;
    int m_nMesh = 0;
    bool m_bAssigned = false;
    CScene *m_pScene = nullptr;
    FXComboBox *m_pMesh = nullptr;
    FXComboBox *m_pMaterial = nullptr;
};
