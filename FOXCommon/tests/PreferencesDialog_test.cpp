// The preferences dialog: tabs from every provider in order, OK commits every page in order, Cancel none.
#include "PreferencesDialog.h"

#include "FOXTestApp.h"
#include "FOXTestModal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // Committing appends the page's name to a log shared by all pages, so the log shows which
    // pages were committed, in what order and how often.
    class CFakePage : public CPreferencesPage
    {
    public:
        CFakePage(FXComposite *pParent, std::vector<std::string> &vLog, std::string sName)
            : CPreferencesPage(pParent), m_vLog(vLog), m_sName(std::move(sName))
        {
        }
        void CommitChanges() override { m_vLog.push_back(m_sName); }

    private:
        // A reference to the fixture's vector, which has to outlive the page.
        std::vector<std::string> &m_vLog;
        std::string m_sName;
    };

    // Label and logged name both come from Name(), so tabs and commits can be compared with the
    // same list: prefix "A" with two pages gives "A0" and "A1".
    class CFakeProvider : public CPreferencesPageProvider
    {
    public:
        CFakeProvider(std::string sPrefix, int nPages, std::vector<std::string> &vLog)
            : m_sPrefix(std::move(sPrefix)), m_nPages(nPages), m_vLog(vLog)
        {
        }
        int GetNumPreferencesPages() override { return m_nPages; }
        CPreferencesPage *CreatePreferencesPage(int nIndex, FXComposite *pParent) override
        {
            // The page becomes a child of pParent, which deletes it along with itself; the
            // provider keeps no pointer.
            return new CFakePage(pParent, m_vLog, Name(nIndex));
        }
        // FXString copies the characters before the temporary string is gone.
        FXString GetPreferencesPageLabel(int nIndex) override { return Name(nIndex).c_str(); }

    private:
        std::string Name(int n) const { return m_sPrefix + std::to_string(n); }
        std::string m_sPrefix;
        int m_nPages;
        std::vector<std::string> &m_vLog;
    };

    class PreferencesDialogTest : public fox_test::CAppTest
    {
    protected:
        void SetUp() override
        {
            fox_test::CAppTest::SetUp();
            if (IsSkipped())
                return;
            m_pOwner = new FXMainWindow(m_pApp, "Owner");
            m_pOwner->create();
        }
        // After a skipped SetUp the pointer is still null, which delete accepts.
        void TearDown() override { delete m_pOwner; }

        // A dialog over providers with 2, 0 and 1 pages.
        CPreferencesDialog *MakeDialog()
        {
            // The caller deletes the dialog. The empty provider stands in the middle to show that
            // it adds no tab and does not stop the ones after it.
            CPreferencesDialog *pDialog = new CPreferencesDialog(m_pOwner, {&m_a, &m_b, &m_c});
            pDialog->create();
            return pDialog;
        }

        FXMainWindow *m_pOwner = nullptr;
        // Declared before the providers, which hold references to it, and so destroyed after them.
        std::vector<std::string> m_vCommitted;
        CFakeProvider m_a{"A", 2, m_vCommitted}, m_b{"B", 0, m_vCommitted}, m_c{"C", 1, m_vCommitted};
    };

    TEST_F(PreferencesDialogTest, OneTabPerPageInProviderOrder)
    {
        CPreferencesDialog *pDialog = MakeDialog();
        EXPECT_STREQ("Preferences", pDialog->getTitle().text());
        EXPECT_EQ(550, pDialog->getWidth());
        EXPECT_EQ(400, pDialog->getHeight());
        FXTabBook *pTabs = nullptr;
        for (FXWindow *w = pDialog->getFirst(); w; w = w->getNext())
            if (FXTabBook *p = dynamic_cast<FXTabBook *>(w))
                pTabs = p;
        ASSERT_TRUE(pTabs);
        std::vector<std::string> vTabs;
        int nPages = 0;
        // A tab book holds tab items and their pages as siblings, so one pass collects the labels
        // and counts the pages: three of each here.
        for (FXWindow *w = pTabs->getFirst(); w; w = w->getNext())
        {
            if (FXTabItem *pTab = dynamic_cast<FXTabItem *>(w))
                vTabs.push_back(pTab->getText().text());
            else if (dynamic_cast<CPreferencesPage *>(w))
                ++nPages;
        }
        EXPECT_EQ((std::vector<std::string>{"A0", "A1", "C0"}), vTabs);
        EXPECT_EQ(3, nPages);
        delete pDialog;
    }

    TEST_F(PreferencesDialogTest, OkCommitsEveryPageInOrderAndReturnsTrue)
    {
        CPreferencesDialog *pDialog = MakeDialog();
        fox_test::CModalScript script(m_pApp);
        // The step runs inside execute(), while the dialog is up, so it sees the log before OK has
        // taken effect.
        script.Accept(
            [&](FXWindow *)
            {
                // "OK" stands left of "Cancel" at the bottom.
                FXButton *pOK = nullptr, *pCancel = nullptr;
                // Relies on the dialog's first child being the button row with nothing but buttons
                // in it; whichever is not "OK" is taken for "Cancel".
                for (FXWindow *w = pDialog->getFirst()->getFirst(); w; w = w->getNext())
                    (static_cast<FXButton *>(w)->getText() == "OK" ? pOK : pCancel) = static_cast<FXButton *>(w);
                // A failure here leaves only this step, not the test around it.
                ASSERT_TRUE(pOK && pCancel);
                EXPECT_LT(pOK->getX(), pCancel->getX());
                EXPECT_TRUE(m_vCommitted.empty());
            });
        EXPECT_EQ(1u, pDialog->execute(PLACEMENT_OWNER));
        // Page order within a provider and provider order both count: A0, A1, then C0.
        EXPECT_EQ((std::vector<std::string>{"A0", "A1", "C0"}), m_vCommitted);
        delete pDialog;
    }

    TEST_F(PreferencesDialogTest, CancelCommitsNothingAndReturnsFalse)
    {
        CPreferencesDialog *pDialog = MakeDialog();
        fox_test::CModalScript script(m_pApp);
        script.Cancel();
        EXPECT_EQ(0u, pDialog->execute(PLACEMENT_OWNER));
        // Shows that the script closed the dialog, so the 0 above comes from Cancel.
        EXPECT_EQ(1, script.Ended());
        EXPECT_TRUE(m_vCommitted.empty());
        delete pDialog;
    }
}
