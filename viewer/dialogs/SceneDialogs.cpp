// The scene dialogs' entry points: one dialog object on the stack per call.
#include "SceneDialogs.h"

#include "AddMaterialDialog.h"
#include "AssignMaterialDialog.h"
#include "CameraPropertiesDialog.h"
#include "LightPropertiesDialog.h"
#include "MaterialPropertiesDialog.h"
#include "TovanData.h"

// Opens the scene's modal dialogs and hands the result of run() back unchanged. Indices are passed
// on as given, with no check here. EditCurrentView alone changes the scene first, and it then goes
// through EditCamera with the index -1.
bool SceneDialogs::EditLight(FXWindow *pOwner, CScene *pScene, COutputController *pOutput, int nLight)
{
    CLightPropertiesDialog dialog(pOwner, pScene, pOutput, nLight);
    return dialog.run();
}

bool SceneDialogs::EditCamera(FXWindow *pOwner, CScene *pScene, COutputController *pOutput, int nCamera)
{
    CCameraPropertiesDialog dialog(pOwner, pScene, pOutput, nCamera);
    return dialog.run();
}

bool SceneDialogs::EditCurrentView(FXWindow *pOwner, CScene *pScene, COutputController *pOutput)
{
    // The free view is chosen before the dialog opens, so that the view edited is the one shown;
    // -1 means this view in both calls. When GetTovanData gives null the switch is skipped and the
    // dialog still opens.
    if (CTovanData *pData = pScene->GetTovanData())
        pData->SetCurrentCameraNumber(-1);
    return EditCamera(pOwner, pScene, pOutput, -1);
}

bool SceneDialogs::EditMaterial(FXWindow *pOwner, CScene *pScene, COutputController *pOutput, int nMaterial)
{
    CMaterialPropertiesDialog dialog(pOwner, pScene, pOutput, nMaterial);
    return dialog.run();
}

bool SceneDialogs::AssignMaterial(FXWindow *pOwner, CScene *pScene, int nMesh)
{
    CAssignMaterialDialog dialog(pOwner, pScene, nMesh);
    return dialog.run();
}

bool SceneDialogs::AddMaterial(FXComposite *pOwner, CScene *pScene, COutputController *pOutput)
{
    CAddMaterialDialog dialog(pOwner, pScene, pOutput);
    return dialog.run();
}
