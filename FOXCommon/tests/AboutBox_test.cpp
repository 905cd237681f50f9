// The about box and splash: the "ShowSplash" setting, the start-up mode, and the layout over the picture.
#include "AboutBoxKarst.h"
#include "CommonRes.h"
#include "FXVerticalFrameImage.h"

#include "FOXTestApp.h"
#include "FOXTestModal.h"
#include "FOXTestPixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    constexpr FXint kAboutCommand = 4711; // any mode but the start-up one
    const FXColor kWhite = FXRGBA(255, 255, 255, 255);

    class AboutBoxTest : public fox_test::CAppTest
    {
    protected:
        // When the base set-up skips the test, m_pOwner stays null. TearDown still runs then, and
        // deleting null does nothing.
        void SetUp() override
        {
            fox_test::CAppTest::SetUp();
            if (IsSkipped())
                return;
            m_pOwner = new FXMainWindow(m_pApp, "Owner", nullptr, nullptr, DECOR_ALL, 0, 0, 600, 400);
            m_pOwner->create();
        }
        void TearDown() override { delete m_pOwner; }

        // Builds and creates a box without showing it; ExecuteDialog does that. The caller deletes
        // the box, and does so before TearDown deletes the owner window. The box gets the
        // application's own registry, so what it writes there can be read back through
        // ShowSplash().
        AboutBoxKarst *MakeBox(FXint nMode, const SAboutBoxProduct &product = kAboutYOLMipsmith,
                               const void *pPicture = CommonRes::SplashYOLMipsmith)
        {
            AboutBoxKarst *pBox =
                new AboutBoxKarst(m_pOwner, "YOLMipsmith 3.10", kWhite, pPicture, nMode, &m_pApp->reg(), product);
            pBox->create();
            return pBox;
        }
        // Gives -1 when the entry is missing, so a setting that was never written differs from
        // both 0 and 1.
        int ShowSplash() { return m_pApp->reg().readIntEntry("Program", "ShowSplash", -1); }

        FXMainWindow *m_pOwner = nullptr;
    };

    // The box's picture frame and, in order, its labels (the check box and button excluded).
    FXVerticalFrameImage *PictureFrame(AboutBoxKarst *pBox)
    {
        // The picture frame is the first child of the box. A start-up box with the splash switched
        // off has no children, so this gives null there, and TextLabels and Child must not be
        // called on it.
        return dynamic_cast<FXVerticalFrameImage *>(pBox->getFirst());
    }
    std::vector<FXLabel *> TextLabels(AboutBoxKarst *pBox)
    {
        std::vector<FXLabel *> v;
        // FXButton and FXCheckButton are themselves derived from FXLabel, so the cast to FXLabel
        // alone would take them in too.
        for (FXWindow *w = PictureFrame(pBox)->getFirst(); w; w = w->getNext())
            if (dynamic_cast<FXLabel *>(w) && !dynamic_cast<FXButton *>(w) && !dynamic_cast<FXCheckButton *>(w))
                v.push_back(static_cast<FXLabel *>(w));
        return v;
    }
    // The first child of the picture frame that is a T, or null. FXCheckButton is no FXButton, so
    // asking for the button cannot return the check box.
    template<class T>
    T *Child(AboutBoxKarst *pBox)
    {
        for (FXWindow *w = PictureFrame(pBox)->getFirst(); w; w = w->getNext())
            if (T *p = dynamic_cast<T *>(w))
                return p;
        return nullptr;
    }

    TEST_F(AboutBoxTest, FirstStartWritesShowSplashOneAndShowsTheSplash)
    {
        AboutBoxKarst *pBox = MakeBox(AboutBoxKarst::kStartupMode);
        // Read before ExecuteDialog, so the entry must be there once the box is built and not just
        // after it closes.
        EXPECT_EQ(1, ShowSplash());
        fox_test::CModalScript script(m_pApp);
        // The answer is set up first because ExecuteDialog returns only when the modal loop has
        // ended.
        script.Accept(
            [&](FXWindow *pModal)
            {
                EXPECT_EQ(pBox, pModal);
                EXPECT_TRUE(pBox->shown());
            });
        EXPECT_EQ(1, pBox->ExecuteDialog(PLACEMENT_OWNER));
        EXPECT_EQ(1, script.Ended());
        delete pBox;
    }

    TEST_F(AboutBoxTest, SplashSwitchedOffShowsNothingAtStartButTheAboutCommandStillShowsTheBox)
    {
        // Written before the box is made, since a box in start-up mode already depends on it when
        // it is built: it gets no children.
        m_pApp->reg().writeIntEntry("Program", "ShowSplash", 0);
        fox_test::CModalScript script(m_pApp);
        script.Accept();

        AboutBoxKarst *pSplash = MakeBox(AboutBoxKarst::kStartupMode);
        // Returns 0 without entering a modal loop. The scripted accept is therefore still unused,
        // and the about box below consumes it: Ended() goes from 0 here to 1 there.
        EXPECT_EQ(0, pSplash->ExecuteDialog(PLACEMENT_OWNER));
        EXPECT_EQ(0, script.Ended());
        EXPECT_FALSE(pSplash->shown());
        EXPECT_EQ(0, pSplash->numChildren());
        delete pSplash;

        AboutBoxKarst *pAbout = MakeBox(kAboutCommand);
        EXPECT_EQ(1, pAbout->ExecuteDialog(PLACEMENT_OWNER));
        EXPECT_EQ(1, script.Ended());
        EXPECT_EQ(5u, TextLabels(pAbout).size());
        // Showing the box by command leaves a splash that is switched off as it is.
        EXPECT_EQ(0, ShowSplash());
        delete pAbout;
    }

    TEST_F(AboutBoxTest, UntickingWritesZeroAtOnceAndTheNextStartShowsNoSplash)
    {
        AboutBoxKarst *pBox = MakeBox(kAboutCommand);
        FXCheckButton *pCheck = Child<FXCheckButton>(pBox);
        ASSERT_TRUE(pCheck);
        EXPECT_TRUE(pCheck->getCheck());
        fox_test::CModalScript script(m_pApp);
        script.Accept(
            [&](FXWindow *)
            {
                pCheck->setCheck(false, true); // as a click does: the box is told
                // Checked while the box is still open: the entry changes with the tick and does
                // not wait for OK.
                EXPECT_EQ(0, ShowSplash());
            });
        EXPECT_EQ(1, pBox->ExecuteDialog(PLACEMENT_OWNER));
        delete pBox;
        // Read again after the box is gone, so that neither closing nor deleting it may write the
        // old value back.
        EXPECT_EQ(0, ShowSplash());

        AboutBoxKarst *pNext = MakeBox(AboutBoxKarst::kStartupMode);
        EXPECT_EQ(0, pNext->ExecuteDialog(PLACEMENT_OWNER));
        delete pNext;
    }

    TEST_F(AboutBoxTest, LabelsAreEightPixelsPerCharacterOverThePictureAndTakeItsColour)
    {
        AboutBoxKarst *pBox = MakeBox(kAboutCommand);
        fox_test::CModalScript script(m_pApp);
        script.Accept(
            [&](FXWindow *)
            {
                FXImage *pImage = PictureFrame(pBox)->getImage();
                const FXint H = pImage->getHeight();
                const std::vector<FXLabel *> vLabels = TextLabels(pBox);
                // Guards the indexing below. A failure leaves just this lambda, not the whole
                // test.
                ASSERT_EQ(5u, vLabels.size());
                // The second text is empty because that line holds the version of the toolkit in
                // use, which is put together at run time in sVersion.
                const char *apszTexts[] = {"YOLMipsmith 3.10 (SDK build 2.05.25.0803)", "",
                                           "Copyright (C) Tessaline Technologies. All rights reserved.",
                                           "Support: devtools@tessaline.example",
                                           "https://developer.tessaline.example"};
                const FXString sVersion =
                    FXStringFormat("Uses the FOX Toolkit version %d.%d.%d.", fxversion[0], fxversion[1], fxversion[2]);
                // The lines are placed from the bottom edge of the picture. With H = 300 they
                // start at 130, 150, 166, 182 and 198: a gap of 4 pixels follows the first
                // 16-pixel line, and the others touch.
                const FXint anY[] = {H - 170, H - 150, H - 134, H - 118, H - 102};
                // Has to be read inside the modal loop, while the box is on the screen.
                const fox_test::SPixels shown = fox_test::ReadPixels(PictureFrame(pBox));
                for (size_t i = 0; i < vLabels.size(); ++i)
                {
                    FXLabel *p = vLabels[i];
                    EXPECT_STREQ(i == 1 ? sVersion.text() : apszTexts[i], p->getText().text());
                    EXPECT_EQ(30, p->getX());
                    EXPECT_EQ(anY[i], p->getY());
                    // The first line has 41 characters, so it is 328 pixels wide and covers x = 30
                    // to 357.
                    EXPECT_EQ(8 * p->getText().length(), p->getWidth());
                    EXPECT_EQ(16, p->getHeight());
                    EXPECT_EQ(kWhite, p->getTextColor());
                    // The background is one colour, sampled from the picture at the label's left
                    // edge and half its height.
                    EXPECT_EQ(pImage->getPixel(30, p->getY() + 8), p->getBackColor());
                    // On screen the label's empty end blends into the picture around it.
                    const int x = p->getX() + p->getWidth() - 1, y = p->getY() + 1;
                    // x is the label's last column and x + 1 the first one outside it, 357 and 358
                    // for the first line. The mask drops the alpha byte, so just the colours are
                    // compared.
                    EXPECT_EQ(pImage->getPixel(x, y) & 0xFFFFFF, shown.At(x, y) & 0xFFFFFF) << i;
                    EXPECT_EQ(pImage->getPixel(x + 1, y) & 0xFFFFFF, shown.At(x + 1, y) & 0xFFFFFF) << i;
                }
                FXCheckButton *pCheck = Child<FXCheckButton>(pBox);
                EXPECT_STREQ("Show at startup", pCheck->getText().text());
                EXPECT_EQ(270, pCheck->getX());
                EXPECT_EQ(H - 35, pCheck->getY());
                FXButton *pOK = Child<FXButton>(pBox);
                EXPECT_STREQ("OK", pOK->getText().text());
                // Checks the right edge alone, at 490; the button's left edge and width could
                // change together unnoticed.
                EXPECT_EQ(410 + 80, pOK->getX() + pOK->getWidth());
                EXPECT_EQ(H - 40, pOK->getY());
                // This selector makes the toolkit's dialog end with 1, the result expected from
                // ExecuteDialog below.
                EXPECT_EQ(FXDialogBox::ID_ACCEPT, pOK->getSelector());
            });
        EXPECT_EQ(1, pBox->ExecuteDialog(PLACEMENT_OWNER));
        EXPECT_EQ(1, script.Ended());
        delete pBox;
    }

    TEST_F(AboutBoxTest, EachProgramsPictureDecodesLargeEnoughAndNamesItsBuild)
    {
        // MakeBox gives each box the same title, so the three first lines agree up to the build in
        // parentheses, which goes with the product.
        const struct
        {
            const SAboutBoxProduct &product;
            const void *pPicture;
            const char *pszFirstLine;
        } cases[] = {
            {kAboutYOLMipsmith, CommonRes::SplashYOLMipsmith, "YOLMipsmith 3.10 (SDK build 2.05.25.0803)"},
            {kAboutYOLTovan, CommonRes::SplashYOLTovan, "YOLMipsmith 3.10 (SDK build 2.05.25.0737)"},
            {kAboutYOLKompilEditor, CommonRes::SplashYOLKompilEditor, "YOLMipsmith 3.10 (SDK build 2.04.24.0759)"},
        };
        for (const auto &c : cases)
        {
            AboutBoxKarst *pBox = MakeBox(kAboutCommand, c.product, c.pPicture);
            FXImage *pImage = PictureFrame(pBox)->getImage();
            // The first line starts 170 pixels above the bottom, so a picture lower than that
            // would push it out at the top.
            EXPECT_GE(pImage->getWidth(), AboutBoxKarst::kMinPictureWidth);
            EXPECT_GE(pImage->getHeight(), AboutBoxKarst::kMinPictureHeight);
            EXPECT_STREQ(c.pszFirstLine, TextLabels(pBox)[0]->getText().text());
            delete pBox;
        }
    }
}
