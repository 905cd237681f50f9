// Helpers of the main window's command tests.
#include "CommandTestSupport.h"

#include "FOXTestMessages.h"
#include "TovanUtils.h"
#include "ViewerTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>

namespace command_test
{
    CScriptedChooser *CScriptedChooser::s_pActive = nullptr;

    // The chooser hook is a plain function, so Answer finds its object through s_pActive. Only one
    // instance should exist at a time: a second would take over the dialogs, and its destructor
    // would unhook both.
    CScriptedChooser::CScriptedChooser()
    {
        s_pActive = this;
        TovanUtils::SetFileChooser(&CScriptedChooser::Answer);
    }

    CScriptedChooser::~CScriptedChooser()
    {
        TovanUtils::SetFileChooser(nullptr);
        s_pActive = nullptr;
    }

    bool CScriptedChooser::Answer(bool bSave, const FXString &sTitle, FXApp *, const char **, FXString &sFile,
                                  FXString &sDirectory, bool, bool)
    {
        CScriptedChooser *pThis = s_pActive;
        if (!pThis)
            return false;
        // Recorded before an answer is picked, so cancelled dialogs show up in Calls() too.
        pThis->m_vCalls.push_back({bSave, sTitle.text(), sDirectory.text()});
        if (pThis->m_qAnswers.empty())
            return false;
        const std::string sAnswer = pThis->m_qAnswers.front();
        pThis->m_qAnswers.pop_front();
        // An empty name has already left the queue, so it uses up one dialog: after
        // Choose("").Choose("a.mek") the first dialog is cancelled and the second returns a.mek.
        if (sAnswer.empty())
            return false;
        sFile = sAnswer.c_str();
        return true;
    }

    FXWindow *FindWindow(FXWindow *pRoot, const std::function<bool(FXWindow *)> &fnMatch)
    {
        if (!pRoot)
            return nullptr;
        if (fnMatch(pRoot))
            return pRoot;
        // Each child's whole branch is searched before its next sibling, so a deep match in an
        // early child beats a shallow one in a later child.
        for (FXWindow *pChild = pRoot->getFirst(); pChild; pChild = pChild->getNext())
            if (FXWindow *pFound = FindWindow(pChild, fnMatch))
                return pFound;
        return nullptr;
    }

    FXWindow *FindBySelector(FXWindow *pRoot, FXObject *pTarget, FXSelector nId)
    {
        return FindWindow(pRoot, [&](FXWindow *p) { return p->getTarget() == pTarget && p->getSelector() == nId; });
    }

    void CCommandTest::SetUp()
    {
        char s[PATH_MAX];
        // Taken before the base set-up and any OpenFixture call, because opening a model changes
        // the working folder.
        m_sStartDir = ::getcwd(s, sizeof s) ? std::string(s) : std::string();
        shell_test::CShellTest::SetUp();
    }

    void CCommandTest::TearDown()
    {
        if (m_pController)
            m_pController->SetMainScenePanel(nullptr);
        shell_test::CShellTest::TearDown();
        EXPECT_EQ(0, ::chdir(m_sStartDir.c_str()));
    }

    CScene *CCommandTest::OpenFixture()
    {
        if (!m_pController)
            Make();
        viewer_test::WriteSceneFixture(m_dir / "doc.mek", 2);
        // Lives until the function returns, so message boxes raised while the model opens are
        // answered without a user.
        fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);
        m_pController->OpenMek((m_dir / "doc.mek").c_str());
        return m_pController->GetScene();
    }

    CTreeItem *CCommandTest::SelectInSceneTree(int nObject)
    {
        // The node must be set before the update message, since the tree picks its current item
        // from it. The message is handed straight to the tree, so no event loop has to run.
        m_pController->GetTovanData()->SetSelectedNode(nObject);
        CTovanTreeList *pTree = m_pController->GetSceneTreePanel();
        pTree->handle(pTree, FXSEL(SEL_UPDATE, 0), nullptr);
        return static_cast<CTreeItem *>(pTree->getCurrentItem());
    }
}
