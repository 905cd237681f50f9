// Helpers of the main window's command tests: a scripted stand-in for the file dialogs, widget searches, and
// a scene panel that records its camera number and what it was asked to do.
#pragma once

#include "ShellTestSupport.h"
#include "TreeItem.h"
#include "YOLTestScratch.h"

#include <fx.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace command_test
{
    struct SChooserCall
    {
        bool bSave;
        std::string sTitle;
        std::string sDirectory; // where the dialog starts
    };

    // Answers the viewer's file dialogs while it exists: each queued name is chosen in turn, an empty name
    // cancels; with the queue empty every dialog is cancelled. Records each dialog's kind and title.
    class CScriptedChooser
    {
    public:
        CScriptedChooser();
        ~CScriptedChooser();
        CScriptedChooser(const CScriptedChooser &) = delete;
        CScriptedChooser &operator=(const CScriptedChooser &) = delete;

        CScriptedChooser &Choose(const std::string &sFile)
        {
            m_qAnswers.push_back(sFile);
            return *this;
        }
        const std::vector<SChooserCall> &Calls() const { return m_vCalls; }

    private:
        static bool Answer(bool bSave, const FXString &sTitle, FXApp *, const char **, FXString &sFile, FXString &,
                           bool, bool);
        static CScriptedChooser *s_pActive;
        std::deque<std::string> m_qAnswers;
        std::vector<SChooserCall> m_vCalls;
    };

    // The first window below pRoot (depth first, pRoot included) for which fnMatch holds; null when none.
    FXWindow *FindWindow(FXWindow *pRoot, const std::function<bool(FXWindow *)> &fnMatch);
    template<class T>
    T *FindOfClass(FXWindow *pRoot)
    {
        return static_cast<T *>(FindWindow(pRoot, [](FXWindow *p) { return p->isMemberOf(FXMETACLASS(T)) != FALSE; }));
    }
    // The widget whose target and selector are the given ones.
    FXWindow *FindBySelector(FXWindow *pRoot, FXObject *pTarget, FXSelector nId);

    // Base of the command tests: the shell's fixture, a scratch folder for documents, and the working folder
    // (which opening a model changes) put back after each test. The main scene panel is unset before the
    // controller goes.
    class CCommandTest : public shell_test::CShellTest
    {
    protected:
        void SetUp() override;
        void TearDown() override;
        // Makes the window when needed and opens the scene fixture "doc.mek" (10 frames, one camera, materials
        // "Stone" and "Glass"), answering its questions with No; null when it did not open.
        CScene *OpenFixture();
        // Selects object nObject as a press on its scene tree item does: the settings' selected node, then the tree's
        // update (as the toolkit's update pass sends it), which fills the tree from the scene and makes the object's
        // item current. Every later update pass keeps that state. Returns the scene tree's current item.
        CTreeItem *SelectInSceneTree(int nObject);

        yol_test::CScratchDir m_dir;

    private:
        std::string m_sStartDir;
    };

    // A scene panel that keeps the camera number it is given and counts the fitting and renderer calls.
    class CCommandPanel : public shell_test::CRecordingPanel
    {
    public:
        explicit CCommandPanel(std::vector<std::string> *pLog) : CRecordingPanel(pLog, "panel") {}
        SCamera GetCamera() const override
        {
            SCamera camera{};
            camera.nIndex = m_nCamera;
            return camera;
        }
        void SetCameraNumber(int nCamera) override { m_nCamera = nCamera; }
        void ZoomSelected() override { ++m_nZoomSelected; }
        void ZoomAll() override { ++m_nZoomAll; }
        void ReloadRenderer() override { ++m_nReloads; }
        bool SaveScreenshot() override
        {
            ++m_nScreenshots;
            return true;
        }

        int m_nCamera = -2;
        int m_nZoomSelected = 0, m_nZoomAll = 0, m_nReloads = 0, m_nScreenshots = 0;
    };
}
