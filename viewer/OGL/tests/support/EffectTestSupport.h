// Fakes for the renderer and effect manager tests: an output controller that records what it is told, and an
// effect that records the calls it gets, made through the manager's factory seam.
#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "EffectManager.h"
#include "OutputController.h"
#include "Scene.h"

namespace effect_test
{
    class CRecordingOutput : public COutputController
    {
    public:
        void TaskListAddItemParseGOBOString(FX::FXString, FX::FXString, int) override {}
        void TaskListAddItemParseMSFXString(FX::FXString, FX::FXString, int) override {}
        void TaskListAddItem(FX::FXString sText, TaskListType::EType eKind) override
        {
            m_vLines.push_back("item " + std::to_string(int(eKind)) + " " + sText.text());
        }
        void TaskListAddItem(FX::FXString sText, FX::FXString, int, int, TaskListType::EType eKind) override
        {
            TaskListAddItem(sText, eKind);
        }
        void TaskListClearAllItems() override { m_vLines.push_back("clear"); }
        void StatusSet(FX::FXString sText) override { m_vLines.push_back(std::string("status ") + sText.text()); }
        void StatusLoadingEffects() override { m_vLines.push_back("loading"); }
        void StatusLoadingEffectsFile(FX::FXString) override { m_vLines.push_back("loading file"); }
        void StatusReady() override { m_vLines.push_back("ready"); }

        std::vector<std::string> m_vLines;
    };

    // What the fakes do and saw; reset by each test through Reset.
    struct SFakeLog
    {
        bool bFailCreate = false;
        bool bFailLoad = false;
        bool bAlpha = false;
        int nCreated = 0;
        // "create <material>", "load <material>", "node <object> <random>", "batch <object> <b>", "disable".
        std::vector<std::string> vCalls;
        std::vector<SMatrixData> vNodeData;
    };
    SFakeLog &Log();
    void Reset();

    // Fits its material while the material keeps the name it had when the effect was made.
    class CFakeEffect : public CEffect
    {
    public:
        CFakeEffect(CScene &scene, unsigned nMaterial)
            : CEffect(scene, nullptr, nullptr, int(nMaterial)), m_sName(scene.GetMaterialName(nMaterial).text())
        {
        }
        void Disable() override { Log().vCalls.push_back("disable"); }
        void InitNode(const SMatrixData *pData, ERenderMode) override
        {
            Log().vCalls.push_back("node " + std::to_string(pData->nObject) + " " + std::to_string(pData->fRandom));
            Log().vNodeData.push_back(*pData);
        }
        void InitBoneBatch(const SMatrixData *pData, unsigned nBatch) override
        {
            Log().vCalls.push_back("batch " + std::to_string(pData->nObject) + " " + std::to_string(nBatch));
        }
        bool HasAlpha() override { return Log().bAlpha; }
        bool CorrectType() override
        {
            return m_nMaterial >= 0 && unsigned(m_nMaterial) < m_Scene.NumberOfMaterials() &&
                   m_sName == m_Scene.GetMaterialName(unsigned(m_nMaterial)).text();
        }
        void Load() override
        {
            Log().vCalls.push_back("load " + std::to_string(m_nMaterial));
            if (Log().bFailLoad)
                throw std::runtime_error("load failed");
        }
        const std::string m_sName;
    };

    std::unique_ptr<CEffect> FakeFactory(CScene &scene, const SYOLTContext *, CTextureManager *, unsigned nMaterial,
                                         COutputController *);

    // Installs the fake factories for the object's life.
    class CFakeFactories
    {
    public:
        CFakeFactories()
        {
            Reset();
            CEffectManager::SetFactoriesForTest(&FakeFactory, &FakeFactory);
        }
        ~CFakeFactories() { CEffectManager::SetFactoriesForTest(nullptr, nullptr); }
    };
}
