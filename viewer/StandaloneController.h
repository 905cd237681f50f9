// A controller for tools that draw one scene without the application shell: it owns the settings (under its own
// registry key) and a camera-only main panel, and answers the API type from the settings' API name. Nothing is
// shown or played; change codes are ignored.
#pragma once

#include "ScenePanelCamera.h"
#include "TovanController.h"
#include "TovanData.h"
#include "TovanTypes.h"

class CStandaloneController : public TovanController
{
public:
    // pszAppKey: the registry key of the settings; null for settings that are neither read nor written.
    CStandaloneController(FX::FXApp *pApp, const char *pszAppKey)
        : m_pApp(pApp), m_Data(this, pszAppKey ? pszAppKey : "")
    {
    }

    void HandleUpdate(CScene::eUpdateType) override {}
    CTovanData *GetTovanData() override { return &m_Data; }
    CScene *GetScene() override { return m_pScene; }
    FX::FXApp *GetApp() override { return m_pApp; }
    EViewMode GetViewMode() override { return eViewModeScene; }
    // From the name: the settings ask the controller, which must not ask them back.
    EAPIType GetAPIType() override { return GetAPITypeFromName(m_Data.GetApiName()); }
    CScenePanelCamera *GetMainScenePanel() override { return &m_Panel; }
    void Play() override {}
    void Pause() override {}

    // The scene served; set once it is made.
    CScene *m_pScene = nullptr;

private:
    class CPanel : public CScenePanelCamera
    {
    public:
        SCamera GetCamera() const override { return m_Camera; }
        void SetCamera(const SCamera *pCamera) override { m_Camera = *pCamera; }
        void SetCameraNumber(int nCamera) override { m_Camera.nIndex = nCamera; }
        SCamera m_Camera{};
    };

    FX::FXApp *m_pApp;
    CTovanData m_Data;
    CPanel m_Panel;
};
