// The colour dialog's live reports: one per GUI update in which the colour changed, the first one being the
// colour it opened with, none for a null target; the modal run still accepts and cancels as the toolkit's.
#include "ColorDialog.h"

#include "FOXTestApp.h"
#include "FOXTestModal.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    constexpr FXuint kMessage = 4711;

    // Records the colours reported to it.
    class CColourRecorder : public FXObject
    {
    public:
        long handle(FXObject *pSender, FXSelector sel, void *pData) override
        {
            if (FXSELTYPE(sel) != SEL_CHANGED || FXSELID(sel) != kMessage || !pData)
                return 0;
            pLastSender = pSender;
            vColours.push_back(*static_cast<const FXColor *>(pData));
            return 1;
        }
        std::vector<FXColor> vColours;
        FXObject *pLastSender = nullptr;
    };

    class ColourDialog : public fox_test::CAppTest
    {
    protected:
        void SetUp() override
        {
            fox_test::CAppTest::SetUp();
            if (IsSkipped())
                return;
            m_pOwner = new FXMainWindow(m_pApp, "Owner", nullptr, nullptr, DECOR_ALL, 0, 0, 200, 100);
            m_pOwner->create();
        }
        void TearDown() override
        {
            delete m_pOwner;
            if (m_pApp)
                fox_test::Settle(m_pApp);
        }

        // Shows a dialog opened on colour, runs every window's GUI update twice and hides it again.
        void ShowAndUpdate(CColorDialog &dialog, FXColor colour)
        {
            dialog.create();
            dialog.setRGBA(colour);
            dialog.show(PLACEMENT_OWNER);
            m_pApp->forceRefresh();
            m_pApp->forceRefresh();
        }

        FXMainWindow *m_pOwner = nullptr;
    };
}

TEST_F(ColourDialog, ReportsEachNewColourOnce)
{
    CColourRecorder recorder;
    CColorDialog dialog(m_pOwner, "Background Colour", &recorder, kMessage);
    const FXColor opaque = FXRGBA(200, 100, 50, 255);
    ShowAndUpdate(dialog, opaque);
    ASSERT_EQ(std::vector<FXColor>{opaque}, recorder.vColours) << "one report of the opening colour";
    EXPECT_EQ(&dialog, recorder.pLastSender);

    // A drag: two new colours, one of them held over several updates, then back to the first.
    const FXColor second = FXRGBA(10, 20, 30, 255);
    const FXColor third = FXRGBA(10, 20, 31, 128);
    for (FXColor colour : {second, second, third, third, opaque})
    {
        dialog.setRGBA(colour);
        m_pApp->forceRefresh();
    }
    EXPECT_EQ((std::vector<FXColor>{opaque, second, third, opaque}), recorder.vColours);
    dialog.hide();
}

TEST_F(ColourDialog, ColourZeroAndNullTargetSendNothing)
{
    CColourRecorder recorder;
    {
        CColorDialog dialog(m_pOwner, "Colour", &recorder, kMessage);
        ShowAndUpdate(dialog, 0);
        EXPECT_TRUE(recorder.vColours.empty());
        dialog.setRGBA(FXRGBA(1, 0, 0, 0));
        m_pApp->forceRefresh();
        EXPECT_EQ(std::vector<FXColor>{FXRGBA(1, 0, 0, 0)}, recorder.vColours);
        dialog.hide();
    }

    // Without a target the dialog is a plain colour dialog: it runs modally and keeps its colour.
    CColorDialog plain(m_pOwner, "Colour", nullptr, kMessage);
    plain.create();
    plain.setRGBA(FXRGBA(1, 2, 3, 255));
    fox_test::CModalScript script(m_pApp);
    script.Accept(
        [&](FXWindow *)
        {
            m_pApp->forceRefresh();
            static_cast<CColorDialog *>(m_pApp->getModalWindow())->setRGBA(FXRGBA(9, 8, 7, 255));
            m_pApp->forceRefresh();
        });
    EXPECT_NE(0u, plain.execute(PLACEMENT_OWNER));
    EXPECT_EQ(1, script.Ended());
    EXPECT_EQ(FXRGBA(9, 8, 7, 255), plain.getRGBA());
}

TEST_F(ColourDialog, ReportsDuringTheModalRunAndCancels)
{
    CColourRecorder recorder;
    CColorDialog dialog(m_pOwner, "Colour", &recorder, kMessage);
    dialog.create();
    dialog.setRGBA(FXRGBA(0, 0, 255, 255));
    std::size_t nBeforeAction = 0;
    fox_test::CModalScript script(m_pApp);
    script.Cancel(
        [&](FXWindow *pModal)
        {
            m_pApp->forceRefresh();
            nBeforeAction = recorder.vColours.size();
            static_cast<CColorDialog *>(pModal)->setRGBA(FXRGBA(0, 255, 0, 255));
            m_pApp->forceRefresh();
        });
    EXPECT_EQ(0u, dialog.execute(PLACEMENT_OWNER));
    EXPECT_EQ(1u, nBeforeAction);
    EXPECT_EQ((std::vector<FXColor>{FXRGBA(0, 0, 255, 255), FXRGBA(0, 255, 0, 255)}), recorder.vColours);
}
