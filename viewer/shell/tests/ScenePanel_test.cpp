// The scene panel in the viewer's main window on the test display: starting cameras, painting with the effective
// field of view and the split-view clamp, coalesced repaints, renderer failures, a texture's warning in the task
// list, screenshots with automatic names and a screenshot save that waits for another, the key and mouse handlers,
// and click picks.
#include "FOXTestMessages.h"
#include "FOXTestModal.h"
#include "OGLRenderer.h"
#include "Renderer.h"
#include "SaveWaitDialog.h"
#include "ScenePanel.h"
#include "ShellTestSupport.h"
#include "TextureFixtures.h"
#include "ViewerTestSupport.h"
#include "YOLTestHeldLock.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <fxkeys.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <stdexcept>

namespace
{
    using shell_test::WorkingDir;

    // The helpers pass made-up events straight to the panel's handle(), so a handler has finished
    // when the helper returns and neither the real pointer nor the keyboard focus matters.
    // Painting may still be pending then, which is why tests call Settle or PaintNow before they
    // look at a painted result.
    class ScenePanelTest : public shell_test::CShellTest
    {
    protected:
        void TearDown() override
        {
            // The factory is static and would outlast the test. It is reset here and not at the
            // end of a test body, because TearDown also runs after a failed ASSERT; otherwise the
            // next test would open its panel with a throwing factory.
            shell_test::CShellTest::TearDown();
            CScenePanel::SetRendererFactoryForTest(nullptr);
        }

        // Opens the model in a new viewer; the main panel, its canvas resized to w x h, with no repaint pending.
        CScenePanel *Open(const std::string &sPath, int nWidth = 320, int nHeight = 240)
        {
            // A second Open in the same test keeps the viewer and only opens another model in it.
            if (!m_pController)
                Make();
            m_pController->OpenMek(sPath.c_str());
            // The result is null when there is no main panel or it is of another class, so callers
            // assert on it before use.
            auto *pPanel = dynamic_cast<CScenePanel *>(m_pController->GetMainScenePanel());
            if (!pPanel)
                return nullptr;
            // Work left over from opening runs first. The canvas then gets its size directly, and
            // the immediate paint brings the camera up to date with it, so tests can count paints
            // from here.
            fox_test::Settle(m_pApp);
            pPanel->GetCanvas()->resize(nWidth, nHeight);
            pPanel->PaintNow();
            return pPanel;
        }
        CScenePanel *OpenQuads(int nWidth = 320, int nHeight = 240)
        {
            shell_test::WriteQuadsFixture(m_dir / "quads.mek");
            return Open(m_dir / "quads.mek", nWidth, nHeight);
        }
        void Key(CScenePanel *pPanel, FXuint uCode, FXuint uState = 0)
        {
            // The braces zero the fields that are not set, so an event carries no modifier or
            // button state by accident.
            FXEvent event{};
            event.code = FXint(uCode);
            event.state = uState;
            pPanel->handle(nullptr, FXSEL(SEL_KEYPRESS, CScenePanel::ID_CANVAS), &event);
        }
        void Button(CScenePanel *pPanel, FXSelector nType, int nX, int nY)
        {
            FXEvent event{};
            event.win_x = nX;
            event.win_y = nY;
            pPanel->handle(nullptr, FXSEL(nType, CScenePanel::ID_CANVAS), &event);
        }
        void Motion(CScenePanel *pPanel, int nLastX, int nLastY, int nX, int nY)
        {
            // Both the previous and the current position are given, as FOX does in a real motion
            // event; equal positions stand for a motion without movement.
            FXEvent event{};
            event.last_x = nLastX;
            event.last_y = nLastY;
            event.win_x = nX;
            event.win_y = nY;
            pPanel->handle(nullptr, FXSEL(SEL_MOTION, CScenePanel::ID_CANVAS), &event);
        }

        yol_test::CScratchDir m_dir;
        // Message boxes are answered with No by the script and recorded, so a test can count them
        // and read their caption and text through Shown().
        fox_test::CScriptedMessages m_Messages{MBOX_CLICKED_NO};
    };

    float Distance(const YOLTVec3 &a, const YOLTVec3 &b)
    {
        return (a - b).length();
    }

    TEST_F(ScenePanelTest, StartsOnCameraZeroOrOnTheFreeViewFittedToTheScene)
    {
        viewer_test::WriteSceneFixture(m_dir / "camera.mek", 2);
        CScenePanel *pPanel = Open(m_dir / "camera.mek");
        ASSERT_NE(nullptr, pPanel);
        EXPECT_TRUE(pPanel->IsRendererReady());
        EXPECT_EQ(0, pPanel->GetCamera().nIndex);

        // Opening the second model gives a new main panel, so the pointer is taken again and the
        // earlier one is not used any more.
        pPanel = OpenQuads();
        ASSERT_NE(nullptr, pPanel);
        const SCamera c = pPanel->GetCamera();
        // Index -1 is the free view, used here because the quads model brings no camera to start
        // on.
        EXPECT_EQ(-1, c.nIndex);
        EXPECT_FLOAT_EQ(CScenePanel::kDefaultFOV, c.fFOV);
        // Fitted along +z (coordinate system 2) to the box centre; near shrinks to the radius, far stays.
        EXPECT_GT(c.vFrom.z, 1.0f);
        EXPECT_NEAR(0.0f, c.vFrom.x, 1e-4f);
        EXPECT_NEAR(0.0f, Distance(c.vTo, YOLTVec3(0.0f, 0.0f, 0.0f)), 1e-4f);
        // The square root of 3, about 1.732, is the half-diagonal of a box that reaches 1 from its
        // centre along each axis.
        EXPECT_NEAR(std::sqrt(3.0f), c.fNear, 1e-4f);
        EXPECT_FLOAT_EQ(CScenePanel::kDefaultFar, c.fFar);
        EXPECT_GE(pPanel->GetPaintCount(), 1u);
    }

    TEST_F(ScenePanelTest, EffectiveFieldOfViewAndTheSplitViewClamp)
    {
        CScenePanel *pPanel = OpenQuads(800, 400);
        ASSERT_NE(nullptr, pPanel);
        // The effective angle depends on the canvas shape: at 800 x 400 it is 0.665 of the
        // default, and at 300 x 300 below it is the full default.
        EXPECT_NEAR(0.665f * CScenePanel::kDefaultFOV, pPanel->GetCamera().fEffectiveFOV, 1e-6f);
        pPanel->GetCanvas()->resize(300, 300);
        pPanel->PaintNow();
        EXPECT_FLOAT_EQ(CScenePanel::kDefaultFOV, pPanel->GetCamera().fEffectiveFOV);

        m_pController->SetViewMode(eViewModeSceneAndEditor);
        pPanel->GetCanvas()->resize(500, 400);
        pPanel->PaintNow();
        // In the split view a canvas 400 high may be 500 wide, but 1000 is cut to 600, which is
        // 1.5 times the height. The height itself is left alone. The width is read after PaintNow,
        // since painting applies the limit.
        EXPECT_EQ(500, pPanel->GetCanvas()->getWidth());
        pPanel->GetCanvas()->resize(1000, 400);
        pPanel->PaintNow();
        EXPECT_EQ(600, pPanel->GetCanvas()->getWidth());
        EXPECT_EQ(400, pPanel->GetCanvas()->getHeight());
        m_pController->SetViewMode(eViewModeScene);
    }

    TEST_F(ScenePanelTest, RepaintsCoalesceIntoOnePaintPerLoopPass)
    {
        CScenePanel *pPanel = OpenQuads();
        ASSERT_NE(nullptr, pPanel);
        const unsigned nBefore = pPanel->GetPaintCount();
        // 100 motions and 10 redraw requests arrive without the event loop running, so they may
        // only mark a paint as pending; Settle then turns them into a single paint.
        for (int i = 0; i < 100; ++i)
            Motion(pPanel, i, 10, i + 1, 10);
        for (int i = 0; i < 10; ++i)
            m_pController->HandleUpdate(CScene::eUpdateRedraw);
        EXPECT_EQ(nBefore, pPanel->GetPaintCount());
        EXPECT_TRUE(pPanel->IsPaintPending());
        fox_test::Settle(m_pApp);
        EXPECT_EQ(nBefore + 1, pPanel->GetPaintCount());
        EXPECT_FALSE(pPanel->IsPaintPending());
        // The mouse position follows each event at once, even though painting is put off: the last
        // motion ended at x = 100.
        EXPECT_EQ(100, pPanel->GetMouseData().nX);

        pPanel->SetCoalescePaints(false);
        for (int i = 0; i < 5; ++i)
            Motion(pPanel, i, 10, i + 1, 10);
        // Without coalescing each motion paints immediately: one paint from the loop pass above
        // and five from these motions make six.
        EXPECT_EQ(nBefore + 6, pPanel->GetPaintCount());
    }

    // A renderer whose frames fail.
    class CFailingRenderer : public CRenderer
    {
    public:
        // The base class gets a real OpenGL renderer, so construction succeeds and the failure
        // comes only when a frame is drawn.
        CFailingRenderer(TovanController *pController, FXDrawable *pDrawable, COutputController *pOutput)
            : CRenderer(new COGLRenderer(pDrawable, pController->GetScene(), pOutput), pDrawable, pController->GetApp(),
                        *pController->GetTovanData(), pController->GetScene(), pOutput)
        {
        }
        int DoRender(int, int, const SCamera &, const SMouseData &, const std::vector<bool> &) override
        {
            // The text matters: the panel shows the exception's message in its box, and the test
            // looks for it.
            throw std::runtime_error("frame failed");
        }
    };

    TEST_F(ScenePanelTest, RendererFailuresShowOneBoxAndAReloadWithoutRendererIsIgnored)
    {
        // The factory has to be in place before the model is opened, because opening creates the
        // panel and with it the renderer.
        CScenePanel::SetRendererFactoryForTest([](TovanController *, FXDrawable *, COutputController *) -> CRenderer *
                                               { throw std::runtime_error("no GL here"); });
        CScenePanel *pPanel = OpenQuads();
        ASSERT_NE(nullptr, pPanel);
        // Open also settles and paints after the failed setup, and neither may add a box. ASSERT
        // is used because the next lines index into the list.
        ASSERT_EQ(1u, m_Messages.Shown().size());
        EXPECT_EQ("Error", m_Messages.Shown()[0].sCaption);
        EXPECT_EQ("no GL here", m_Messages.Shown()[0].sText);
        EXPECT_FALSE(pPanel->IsRendererReady());
        // With no renderer, a reload request from the scene does not try the factory again, and a
        // redraw does not count as a paint. Only ReloadRenderer makes a new attempt.
        m_pController->HandleUpdate(CScene::eUpdateReload);
        m_pController->HandleUpdate(CScene::eUpdateRedraw);
        fox_test::Settle(m_pApp);
        EXPECT_EQ(0u, pPanel->GetPaintCount());
        // There is no frame to save, so the call reports failure, and access() then confirms that
        // no file was created.
        EXPECT_FALSE(pPanel->SaveScreenshot((m_dir / "none.bmp").c_str()));
        EXPECT_NE(0, ::access((m_dir / "none.bmp").c_str(), F_OK));

        // An int is not a std::exception and has no message, so the panel must catch it separately
        // and show a fixed text. An exception that got through here would end the test.
        CScenePanel::SetRendererFactoryForTest([](TovanController *, FXDrawable *, COutputController *) -> CRenderer *
                                               { throw 7; });
        pPanel->ReloadRenderer();
        ASSERT_EQ(2u, m_Messages.Shown().size());
        EXPECT_EQ("Uncaught exception in 3D setup.", m_Messages.Shown()[1].sText);

        // A frame that fails: one box, then nothing until the renderer is made again.
        CScenePanel::SetRendererFactoryForTest(
            [](TovanController *pController, FXDrawable *pDrawable, COutputController *pOutput) -> CRenderer *
            { return new CFailingRenderer(pController, pDrawable, pOutput); });
        // Making the renderer works this time, but ReloadRenderer also draws a frame, so the third
        // box is already there before PaintNow is called.
        pPanel->ReloadRenderer();
        ASSERT_EQ(3u, m_Messages.Shown().size());
        EXPECT_EQ("frame failed", m_Messages.Shown()[2].sText);
        pPanel->PaintNow();
        m_pController->HandleUpdate(CScene::eUpdateReload);
        EXPECT_EQ(3u, m_Messages.Shown().size());
        // Each failure left its function by an exception; a depth of 0 shows that the wait cursor
        // was taken back on those paths too.
        EXPECT_EQ(0, m_pController->GetWaitCursorDepth());
    }

    // A texture image read with a warning (a JPEG whose end marker is cut off) is a warning row of the main
    // window's task list that names the texture in its File column, at each loading of the effects.
    TEST_F(ScenePanelTest, ATextureReadWithAWarningIsAWarningRowNamingIt)
    {
        const std::string sTexture = m_dir / "grey.jpg";
        ASSERT_TRUE(gl_test::WriteJPEGWithoutEndMarker(sTexture, std::vector<uint32_t>(16 * 16, FXRGB(128, 128, 128)),
                                                       16, 16, 90));
        ASSERT_NE(nullptr, OpenQuads());
        CScene *pScene = m_pController->GetScene();
        const unsigned nMaterial = pScene->AddMaterial("Grey");
        pScene->SetMaterialToUseNoEffectFileEffect(nMaterial, sTexture.c_str());
        // Every object gets the new material, so the result does not depend on which object is
        // drawn.
        for (unsigned i = 0; i < pScene->NumberOfObjects(); ++i)
            pScene->SetObjectMaterial(i, int(nMaterial));

        const FXString sWarning = ("Texture '" + sTexture +
                                   "' was read with a warning.\nIt ends without its end marker; every scan is whole.")
                                      .c_str();
        // The second pass shows that a reload replaces the warning: a row that was merely added
        // would make two on pass 1, and one reported only at the first loading would make none.
        for (int nPass = 0; nPass < 2; ++nPass)
        {
            m_pController->RecompileAllScenePanels();
            std::vector<const TaskListItem *> vRows;
            for (const TaskListItem &item : m_pController->GetTaskList()->GetItems())
                if (item.sDescription == sWarning)
                    vRows.push_back(&item);
            ASSERT_EQ(1u, vRows.size()) << "pass " << nPass;
            EXPECT_EQ(TaskListType::eWarning, vRows[0]->eKind);
            EXPECT_EQ(FXString(sTexture.c_str()), vRows[0]->sFile);
            // The warning concerns the whole file, so the row has -1 in place of a line number.
            EXPECT_EQ(-1, vRows[0]->nLine);
        }
    }

    TEST_F(ScenePanelTest, ScreenshotsAreTheFrameTheRightWayUpUnderTheNextFreeName)
    {
        CScenePanel *pPanel = OpenQuads();
        ASSERT_NE(nullptr, pPanel);
        ASSERT_TRUE(yol_test::WriteFileBytes(m_dir / "screenshot0000.bmp", "x"));
        ASSERT_TRUE(yol_test::WriteFileBytes(m_dir / "screenshot0001.bmp", "x"));
        ASSERT_EQ(0, ::chdir("/"));                         // the model's folder counts, not the working one
        m_pController->HandleUpdate(CScene::eUpdateRedraw); // pending: the screenshot draws it first
        EXPECT_TRUE(pPanel->IsPaintPending());
        // The count is taken after the redraw request and before the key, so the one extra paint
        // below is the pending one, and the screenshot adds none of its own.
        const unsigned nPaints = pPanel->GetPaintCount();
        Key(pPanel, KEY_F11);
        EXPECT_EQ(nPaints + 1, pPanel->GetPaintCount());
        // Names 0000 and 0001 are taken, so the picture goes to 0002 and the older file keeps its
        // single byte.
        EXPECT_EQ("x", yol_test::ReadFileBytes(m_dir / "screenshot0001.bmp"));

        FXBMPImage image(m_pApp);
        FXFileStream stream;
        ASSERT_TRUE(stream.open((m_dir / "screenshot0002.bmp").c_str(), FXStreamLoad));
        ASSERT_TRUE(image.loadPixels(stream));
        ASSERT_EQ(320, image.getWidth());
        ASSERT_EQ(240, image.getHeight());
        // The four corners lie outside both quads. One step of difference per channel is allowed
        // for rounding when the colour is drawn and read back.
        for (const auto &corner :
             {std::make_pair(0, 0), std::make_pair(319, 0), std::make_pair(0, 239), std::make_pair(319, 239)})
        {
            const FXColor c = image.getPixel(corner.first, corner.second);
            EXPECT_NEAR(shell_test::kQuadsBackground[0], FXREDVAL(c), 1);
            EXPECT_NEAR(shell_test::kQuadsBackground[1], FXGREENVAL(c), 1);
            EXPECT_NEAR(shell_test::kQuadsBackground[2], FXBLUEVAL(c), 1);
        }
        // The near quad covers the top: above the middle differs from the background, the gap below it not.
        const FXColor top = image.getPixel(160, 90);
        // In an upside-down picture this pixel would come from row 239 - 90 = 149, below the
        // middle. Red and blue differences are added, so a change in either channel is enough.
        EXPECT_GT(std::abs(int(FXBLUEVAL(top)) - shell_test::kQuadsBackground[2]) +
                      std::abs(int(FXREDVAL(top)) - shell_test::kQuadsBackground[0]),
                  10);
    }

    // A screenshot save that finds another save of its file under way waits in the dialog that main sets up;
    // Cancel there gives it up: the status line names the file and says so, and the file is as it was.
    TEST_F(ScenePanelTest, AScreenshotSaveThatWaitsForAnotherCanBeCancelled)
    {
        CScenePanel *pPanel = OpenQuads();
        ASSERT_NE(nullptr, pPanel);
        // The dialog must exist before the save starts and stay alive while it waits, so it is a
        // local of the whole test.
        const CSaveWaitDialog wait(m_pApp);
        const std::string sShot = m_dir / "shot.bmp";
        ASSERT_TRUE(yol_test::WriteFileBytes(sShot, "old"));
        // Two names now lead to one file. Replacing shot.bmp by a rename would part them, while
        // writing in place keeps them together.
        ASSERT_EQ(0, ::link(sShot.c_str(), (m_dir / "shot2.bmp").c_str())); // written in place, under the lock
        {
            yol_test::CHeldLock lock(sShot);
            ASSERT_TRUE(lock.Held());
            // The script is set up before the save because SaveScreenshot does not return until
            // the dialog has ended; the Cancel has to come from inside that modal loop.
            fox_test::CModalScript script(m_pApp);
            script.Cancel();
            EXPECT_FALSE(pPanel->SaveScreenshot(sShot.c_str()));
            // Exactly one dialog was opened and closed, so the failure came from the cancelled
            // wait and not from an earlier error.
            EXPECT_EQ(1, script.Ended());
        }
        FXStatusLine *pLine = m_pWindow->GetStatusBar()->getStatusLine();
        EXPECT_EQ("Cannot save screenshot: " + sShot + ": the save was cancelled", pLine->getText().text());
        // Both names are read: an in-place write would show through either, whereas a replaced
        // file would show only under shot.bmp.
        EXPECT_EQ("old", yol_test::ReadFileBytes(m_dir / "shot2.bmp"));
        EXPECT_EQ("old", yol_test::ReadFileBytes(sShot));
    }

    TEST_F(ScenePanelTest, KeysAndWheelMoveTheCameraAndAcceleratorsPassOn)
    {
        CScenePanel *pPanel = OpenQuads();
        ASSERT_NE(nullptr, pPanel);
        // The sensitivity is fixed so that the step lengths below hold whatever the settings were.
        m_pController->GetTovanData()->SetMouseSensitivity(1.0);
        const SCamera c0 = pPanel->GetCamera();
        Key(pPanel, KEY_w);
        EXPECT_NEAR(10.0f, Distance(c0.vFrom, pPanel->GetCamera().vFrom), 1e-4f);
        Key(pPanel, KEY_s);
        Key(pPanel, KEY_a);
        // The camera has gone forward 10, back 10 and sideways. A distance of exactly 4 from the
        // start shows that S undid W completely and that A moves by 4; D then brings it back to 0.
        EXPECT_NEAR(4.0f, Distance(c0.vFrom, pPanel->GetCamera().vFrom), 1e-4f);
        Key(pPanel, KEY_d);
        EXPECT_NEAR(0.0f, Distance(c0.vFrom, pPanel->GetCamera().vFrom), 1e-4f);

        FXEvent wheel{};
        // A wheel code of 120 is one notch, and the sign gives the direction. Distance has no
        // sign, so the check covers the size of the step, 2, and not which way it went.
        wheel.code = -120;
        pPanel->handle(nullptr, FXSEL(SEL_MOUSEWHEEL, CScenePanel::ID_CANVAS), &wheel);
        EXPECT_NEAR(2.0f, Distance(c0.vFrom, pPanel->GetCamera().vFrom), 1e-4f);

        // Keys with Control are the window's; plain unknown keys are not the panel's either.
        FXEvent event{};
        event.code = KEY_w;
        event.state = CONTROLMASK;
        // A handler result of 0 tells FOX that the event was not used, so it can go on to the
        // window's accelerators; 1 ends the search.
        EXPECT_EQ(0, pPanel->handle(nullptr, FXSEL(SEL_KEYPRESS, CScenePanel::ID_CANVAS), &event));
        event.code = KEY_x;
        event.state = 0;
        EXPECT_EQ(0, pPanel->handle(nullptr, FXSEL(SEL_KEYPRESS, CScenePanel::ID_CANVAS), &event));
        event.code = KEY_Left;
        EXPECT_EQ(1, pPanel->handle(nullptr, FXSEL(SEL_KEYPRESS, CScenePanel::ID_CANVAS), &event));
        // The distance is still the 2 left by the wheel: neither the refused keys nor the Left
        // key, which the panel does accept, moved the camera's position.
        EXPECT_NEAR(2.0f, Distance(c0.vFrom, pPanel->GetCamera().vFrom), 1e-4f);
    }

    TEST_F(ScenePanelTest, ClicksPickTheNearerQuadAndADragInRotateModeKeepsTheSelection)
    {
        CScenePanel *pPanel = OpenQuads();
        ASSERT_NE(nullptr, pPanel);
        CTovanData *pSettings = m_pController->GetTovanData();

        // Select mode: the press picks, the release without motion takes the press's pick over.
        const unsigned nPicks = pPanel->GetPickCount();
        Button(pPanel, SEL_LEFTBUTTONPRESS, 160, 90);
        Button(pPanel, SEL_LEFTBUTTONRELEASE, 160, 90);
        EXPECT_EQ(0, pSettings->GetSelectedNode());
        // A press and a release together add one pick, so the release reused the result of the
        // press.
        EXPECT_EQ(nPicks + 1, pPanel->GetPickCount());
        Button(pPanel, SEL_LEFTBUTTONPRESS, 160, 170);
        Button(pPanel, SEL_LEFTBUTTONRELEASE, 160, 170);
        EXPECT_EQ(1, pSettings->GetSelectedNode());
        // A click on the background clears the selection to -1 and does not keep the old one.
        Button(pPanel, SEL_LEFTBUTTONPRESS, 2, 2);
        Button(pPanel, SEL_LEFTBUTTONRELEASE, 2, 2);
        EXPECT_EQ(-1, pSettings->GetSelectedNode());

        // A press whose camera moves before the release picks again.
        Button(pPanel, SEL_LEFTBUTTONPRESS, 160, 90);
        // Left changes the camera without moving its position, which is enough to make the pick
        // from the press out of date.
        Key(pPanel, KEY_Left);
        // The count is read after the press, so the increase below belongs to the release alone.
        const unsigned nBefore = pPanel->GetPickCount();
        Button(pPanel, SEL_LEFTBUTTONRELEASE, 160, 90);
        EXPECT_EQ(nBefore + 1, pPanel->GetPickCount());

        // Rotate mode: a drag turns the scene and does not pick on release.
        pSettings->SetSelectedNode(1);
        m_pController->SetMouseMode_Rotate();
        const SCamera c0 = pPanel->GetCamera();
        Button(pPanel, SEL_LEFTBUTTONPRESS, 100, 100);
        Motion(pPanel, 100, 100, 100, 100); // no movement: nothing
        Motion(pPanel, 100, 100, 110, 100);
        Button(pPanel, SEL_LEFTBUTTONRELEASE, 110, 100);
        EXPECT_EQ(1, pSettings->GetSelectedNode());
        // Rotating carries the camera's position around the scene, so the ten pixels of drag show
        // up in vFrom.
        EXPECT_GT(Distance(c0.vFrom, pPanel->GetCamera().vFrom), 0.01f);
        // The release must clear the button state, or later motions would go on turning the scene.
        EXPECT_FALSE(pPanel->GetMouseData().bLeftDown);
        m_pController->SetMouseMode_Select();
    }

    TEST_F(ScenePanelTest, FitAndCentreFollowTheSelection)
    {
        CScenePanel *pPanel = OpenQuads();
        ASSERT_NE(nullptr, pPanel);
        CTovanData *pSettings = m_pController->GetTovanData();
        pSettings->SetSelectedNode(-1);
        // Changing the selection may ask for a repaint. It is drawn now, so a pending paint found
        // below could only come from CentreSelected.
        fox_test::Settle(m_pApp);
        const SCamera c0 = pPanel->GetCamera();
        // With nothing selected the call must leave the camera as it is and not even request a
        // repaint.
        pPanel->CentreSelected();
        EXPECT_NEAR(0.0f, Distance(c0.vFrom, pPanel->GetCamera().vFrom), 1e-6f);
        EXPECT_FALSE(pPanel->IsPaintPending());

        FXMenuCommand entry(m_pWindow, "Fit");
        // The handler answers an update message by enabling or disabling its sender, so the entry
        // is passed as sender and its state read afterwards.
        pPanel->handle(&entry, FXSEL(SEL_UPDATE, CScenePanel::ID_ZOOM_SELECTED), nullptr);
        EXPECT_FALSE(entry.isEnabled());
        pSettings->SetSelectedNode(0);
        pPanel->handle(&entry, FXSEL(SEL_UPDATE, CScenePanel::ID_ZOOM_SELECTED), nullptr);
        EXPECT_TRUE(entry.isEnabled());
        pPanel->handle(&entry, FXSEL(SEL_COMMAND, CScenePanel::ID_ZOOM_SELECTED), nullptr);
        // The near quad's centre (0, 0.6, 1) becomes the target.
        EXPECT_NEAR(0.0f, Distance(pPanel->GetCamera().vTo, YOLTVec3(0.0f, 0.6f, 1.0f)), 1e-4f);
        // The command changes the camera at once but leaves the drawing to the event loop.
        EXPECT_TRUE(pPanel->IsPaintPending());

        // Camera -2 keeps the selection fitted at every paint.
        pPanel->SetCameraNumber(-2);
        pSettings->SetSelectedNode(1);
        // The selection changes after the camera was chosen, so the new target, the centre of quad
        // 1, can only be set while painting.
        pPanel->PaintNow();
        EXPECT_NEAR(0.0f, Distance(pPanel->GetCamera().vTo, YOLTVec3(0.0f, 0.0f, -1.0f)), 1e-4f);
        // Refitting must not switch to the free view, or the next change of selection would no
        // longer be followed.
        EXPECT_EQ(-2, pPanel->GetCamera().nIndex);
    }

    TEST_F(ScenePanelTest, ClosingTheModelDeletesThePanelAndRecompileReloadsIt)
    {
        CScenePanel *pPanel = OpenQuads();
        ASSERT_NE(nullptr, pPanel);
        // The old address is kept for comparison only and must not be followed after the
        // recompile.
        CRenderer *pOld = pPanel->GetRenderer();
        const unsigned nPaints = pPanel->GetPaintCount();
        m_pController->RecompileAllScenePanels();
        EXPECT_NE(nullptr, pPanel->GetRenderer());
        EXPECT_NE(pOld, pPanel->GetRenderer());
        // One recompile draws the panel once, even though it makes a new renderer as well.
        EXPECT_EQ(nPaints + 1, pPanel->GetPaintCount());
        EXPECT_EQ(0, m_pController->GetWaitCursorDepth());

        EXPECT_TRUE(m_pController->CloseCurrentMek());
        // From here pPanel is no longer valid, so the checks go through the controller and the
        // dock, which must have no child window left.
        EXPECT_EQ(nullptr, m_pController->GetMainScenePanel());
        EXPECT_EQ(0, m_pWindow->GetScenePanelDock()->numChildren());
    }

    TEST_F(ScenePanelTest, BuiltInObjectsOpenFromTheirMenuEntryOnly)
    {
        Make();
        FXString sName("__teapot.mek");
        FXMenuCommand entry(m_pWindow, "Teapot");
        // The entry holds only a pointer to the name, so sName has to live until both messages
        // have been handled.
        entry.setUserData(&sName);
        FXButton notAnEntry(m_pWindow, "x");
        notAnEntry.setUserData(&sName);
        // The button carries the same user data and sends the same message, so only the sender's
        // class can be the reason for the refusal.
        m_pController->handle(&notAnEntry, FXSEL(SEL_COMMAND, CTovanAppController::ID_OPEN_BUILT_IN_OBJECT), nullptr);
        EXPECT_EQ(nullptr, m_pController->GetScene());
        m_pController->handle(&entry, FXSEL(SEL_COMMAND, CTovanAppController::ID_OPEN_BUILT_IN_OBJECT), nullptr);
        ASSERT_NE(nullptr, m_pController->GetScene());
        EXPECT_NE(nullptr, dynamic_cast<CScenePanel *>(m_pController->GetMainScenePanel()));
        // A built-in object has no folder of its own, so the model directory becomes the working
        // directory.
        EXPECT_EQ(WorkingDir(), std::string(m_pController->GetTovanData()->GetMekDirectory().text()));
    }
}
