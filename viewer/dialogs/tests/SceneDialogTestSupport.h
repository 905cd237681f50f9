// Shared ground of the scene dialogs' tests: a test application with an owner window, a recording controller and
// output, model files opened as the shell opens them (fixtures written with the tools library's writer, sample
// documents converted by the converter), and reaching and typing into a dialog's widgets.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "FOXTestApp.h"
#include "FOXTestMessages.h"
#include "FOXTestModal.h"
#include "OutputController.h"
#include "ViewerTestSupport.h"
#include "YOLTestScratch.h"

namespace dialog_test
{
    // Keeps the task-list lines it is given.
    class CRecordingOutput : public COutputController
    {
    public:
        void TaskListAddItemParseGOBOString(FXString, FXString, int) override {}
        void TaskListAddItemParseMSFXString(FXString, FXString, int) override {}
        void TaskListAddItem(FXString sText, TaskListType::EType eKind) override
        {
            m_vItems.emplace_back(sText.text(), eKind);
        }
        void TaskListAddItem(FXString sText, FXString, int, int, TaskListType::EType eKind) override
        {
            m_vItems.emplace_back(sText.text(), eKind);
        }
        void TaskListClearAllItems() override { m_vItems.clear(); }
        void StatusSet(FXString) override {}
        void StatusLoadingEffects() override {}
        void StatusLoadingEffectsFile(FXString) override {}
        void StatusReady() override {}

        std::vector<std::pair<std::string, TaskListType::EType>> m_vItems;
    };

    // Base of the dialog tests: the test application (skipped without a display), a shown owner window, a
    // scratch folder, a recording controller and output.
    class CSceneDialogTest : public fox_test::CAppTest
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        // Opens a model file as the shell does; the change codes so far are dropped.
        std::unique_ptr<CScene> Open(const std::string &sPath);
        // The sample package's document converted for OpenGL into the scratch folder; "" when the package is
        // absent (the caller skips).
        std::string Converted(const std::string &sDocument);
        // The number of eUpdateRedraw codes since the last call: one per scene setter call.
        int SetterCalls();

        yol_test::CScratchDir m_Dir;
        viewer_test::CRecordingController m_Controller;
        CRecordingOutput m_Output;
        FXMainWindow *m_pOwner = nullptr;
    };

    // The animation fixture, written with the tools library's writer: 8 frames; mesh node "Box" (a cube);
    // light 0 "Spot", a spot light whose node has a position key per frame and a target node "Spot.Target";
    // light 1 "Lamp", a still point light; camera 0 "Dolly", position keys per frame; camera 1 "Lens 50%s",
    // field-of-view keys and position keys per frame; camera 2 "Still", no animation.
    void WriteAnimationFixture(const std::string &sPath);
    constexpr unsigned kFixtureFrames = 8;

    // The animation fixture opened as m_pScene.
    class CAnimationFixtureTest : public CSceneDialogTest
    {
    protected:
        void SetUp() override;

        std::unique_ptr<CScene> m_pScene;
    };

    // The first widget of the type in the tree under pRoot whose message is nId and whose target is pTarget (any
    // target when null); null when none.
    FXWindow *FindWindow(FXWindow *pRoot, const FXMetaClass *pClass, FXObject *pTarget, FXSelector nId);
    template<class T>
    T *Find(FXWindow *pRoot, FXObject *pTarget, FXSelector nId)
    {
        return static_cast<T *>(FindWindow(pRoot, FXMETACLASS(T), pTarget, nId));
    }

    // As a keystroke does: the field's text changes and its target gets SEL_CHANGED with it.
    void Type(FXTextField *pField, const char *pszText);
    // The same in an editable combo box's own text field; the box forwards the change to its target.
    void Type(FXComboBox *pCombo, const char *pszText);
    // The invalid-field background (250, 200, 200); a combo box's is its text field's.
    bool IsRed(const FXTextField *pField);
    bool IsRed(const FXComboBox *pCombo);
    // The texts of the boxes shown, in order.
    std::vector<std::string> Texts(const fox_test::CScriptedMessages &messages);

}
