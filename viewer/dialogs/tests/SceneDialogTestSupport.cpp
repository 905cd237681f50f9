// Shared ground of the scene dialogs' tests.
#include "SceneDialogTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <unistd.h>

#include "ColladaSamples.h"
#include "YOLTestProgram.h"

namespace dialog_test
{
    namespace
    {
        // The converter's place in the build tree, fixed at compile time; it has to be built
        // before the tests that convert samples run.
        const char *const kConverter = YOL_BINARY_DIR "/collada/Collada2MEK";
        // Has to equal the colour the dialogs give an invalid field, since IsRed compares exactly.
        const FXColor kInvalidBackground = FXRGB(250, 200, 200);
    }

    void CSceneDialogTest::SetUp()
    {
        fox_test::CAppTest::SetUp();
        // The base may have skipped without making an application, and the window below needs one.
        if (IsSkipped())
            return;
        m_pOwner = new FXMainWindow(m_pApp, "Owner", nullptr, nullptr, DECOR_ALL, 0, 0, 300, 200);
        m_pOwner->create();
        m_pOwner->show();
    }

    void CSceneDialogTest::TearDown()
    {
        // Also runs after a skip, when the owner is still null and deleting it does nothing. The
        // application is then given the chance to settle after the window has gone.
        delete m_pOwner;
        if (m_pApp)
            fox_test::Settle(m_pApp);
    }

    std::unique_ptr<CScene> CSceneDialogTest::Open(const std::string &sPath)
    {
        std::unique_ptr<CScene> p(new CScene(&m_Controller, sPath.c_str()));
        m_Controller.GetTovanData()->SetMekFilename(sPath.c_str(), false);
        p->Load();
        // Drops the codes recorded while loading, so that SetterCalls starts counting from zero.
        m_Controller.TakeCodes();
        return p;
    }

    // Gives "" both when the sample cannot be read and when the conversion fails, but only the
    // second has already been recorded as a test failure. A document "a.dae" becomes "a.dae.mek"
    // in the scratch folder.
    std::string CSceneDialogTest::Converted(const std::string &sDocument)
    {
        const std::string sInput = std::string(kSamples) + "/" + sDocument;
        if (access(sInput.c_str(), R_OK) != 0)
            return "";
        const std::string sOut = m_Dir / (sDocument + ".mek");
        const yol_test::SRun r =
            yol_test::RunProgram(kConverter, {"-i=" + sInput, "-o=" + sOut, "-cs=ogl"}, {m_Dir.Path(), {}, {}});
        EXPECT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
        return r.nStatus == 0 ? sOut : "";
    }

    // Taking the codes empties the recorder, so each call starts a new count: a second call
    // straight after the first gives 0. Codes of other kinds are dropped uncounted.
    int CSceneDialogTest::SetterCalls()
    {
        int n = 0;
        for (int nCode : m_Controller.TakeCodes())
            n += nCode == CScene::eUpdateRedraw;
        return n;
    }

    void CAnimationFixtureTest::SetUp()
    {
        CSceneDialogTest::SetUp();
        if (IsSkipped())
            return;
        WriteAnimationFixture(m_Dir / "animated.mek");
        m_pScene = Open(m_Dir / "animated.mek");
    }

    // Searches depth first, a parent before its children, and stops at the first match. Where
    // several widgets share a message id, this finds only the first of them.
    FXWindow *FindWindow(FXWindow *pRoot, const FXMetaClass *pClass, FXObject *pTarget, FXSelector nId)
    {
        if (!pRoot)
            return nullptr;
        if (pRoot->isMemberOf(pClass) && (!pTarget || pRoot->getTarget() == pTarget) && pRoot->getSelector() == nId)
            return pRoot;
        for (FXWindow *pChild = pRoot->getFirst(); pChild; pChild = pChild->getNext())
            if (FXWindow *pFound = FindWindow(pChild, pClass, pTarget, nId))
                return pFound;
        return nullptr;
    }

    void Type(FXTextField *pField, const char *pszText)
    {
        ASSERT_NE(pField, nullptr);
        pField->setText(pszText);
        // setText does not notify, so the dialog would miss the change without this message.
        if (pField->getTarget())
            pField->getTarget()->handle(pField, FXSEL(SEL_CHANGED, pField->getSelector()),
                                        const_cast<FXchar *>(pField->getText().text()));
    }

    void Type(FXComboBox *pCombo, const char *pszText)
    {
        ASSERT_NE(pCombo, nullptr);
        // The inner field's target is the combo itself, with ID_TEXT. Typing there lets the combo
        // forward SEL_CHANGED to the dialog under its own message id.
        FXTextField *pField =
            static_cast<FXTextField *>(FindWindow(pCombo, FXMETACLASS(FXTextField), pCombo, FXComboBox::ID_TEXT));
        Type(pField, pszText);
    }

    bool IsRed(const FXTextField *pField)
    {
        return pField->getBackColor() == kInvalidBackground;
    }

    bool IsRed(const FXComboBox *pCombo)
    {
        return pCombo->getBackColor() == kInvalidBackground;
    }

    std::vector<std::string> Texts(const fox_test::CScriptedMessages &messages)
    {
        std::vector<std::string> v;
        for (const fox_test::SShownMessage &m : messages.Shown())
            v.push_back(m.sText);
        return v;
    }

    void WriteAnimationFixture(const std::string &sPath)
    {
        using namespace viewer_test;
        CYOLTModelMEK model;
        model.nFrames = kFixtureFrames;
        // Nodes: the mesh, two lights, three cameras, the spot light's target.
        AllocateScene(model, 1, 1, 2, 3, 7);
        SetMesh(model.psMeshes[0], kCubePositions, kCubeFaces);
        SetNode(model.psNodes[0], "Box", 0, -1, -1);

        std::vector<YOLTVec3> vSpotPath, vDollyPath, vLensPath;
        // One key per frame, each path moving along one axis so that a frame can be told from its
        // position: at frame 7 Spot is at x = 7, Dolly at z = 16 and the lens at x = 17.
        for (unsigned k = 0; k < kFixtureFrames; ++k)
        {
            vSpotPath.emplace_back(float(k), 20.0f, 5.0f);
            vDollyPath.emplace_back(0.0f, 2.0f, 30.0f - 2.0f * float(k));
            vLensPath.emplace_back(10.0f + float(k), 3.0f, 10.0f);
        }
        // Nodes follow the order mesh, lights, cameras, rest: light i is node 1 + i and camera i
        // is node 3 + i. The number after the name is the index in the object's own list, -1 for
        // the bare target node.
        SetNode(model.psNodes[1], "Spot", 0, -1, -1);
        SetPositionKeys(model.psNodes[1], vSpotPath);
        SetNode(model.psNodes[2], "Lamp", 1, -1, -1, {4, 8, 12});
        SetNode(model.psNodes[3], "Dolly", 0, -1, -1);
        SetPositionKeys(model.psNodes[3], vDollyPath);
        // The "%s" in the name would come out wrong wherever the name was used as a printf format.
        SetNode(model.psNodes[4], "Lens 50%s", 1, -1, -1);
        SetPositionKeys(model.psNodes[4], vLensPath);
        SetNode(model.psNodes[5], "Still", 2, -1, -1, {0, 0, 40});
        SetNode(model.psNodes[6], "Spot.Target", -1, -1, -1, {0, 0, 0});

        SMEKLight &spot = model.psLights[0];
        // The index of the node "Spot.Target".
        spot.nTarget = 6;
        spot.afColour[0] = 1.0f;
        spot.afColour[1] = 0.5f;
        spot.afColour[2] = 0.25f;
        spot.eLightType = EMEKLightSpot;
        spot.fConstantAttenuation = 1.0f;
        spot.fLinearAttenuation = 0.125f;
        spot.fFalloffAngle = 0.5f;
        spot.fFalloffExponent = 2.0f;
        SMEKLight &lamp = model.psLights[1];
        lamp.afColour[0] = lamp.afColour[1] = lamp.afColour[2] = 0.75f;
        lamp.eLightType = EMEKLightPoint;
        lamp.fConstantAttenuation = 1.0f;

        for (uint32_t i = 0; i < 3; ++i)
        {
            SMEKCamera &c = model.psCameras[i];
            c.fFov = 0.8f;
            c.fNearPlane = 1.0f;
            c.fFarPlane = 500.0f;
        }
        // Only this camera has field-of-view keys, one per frame, from 0.5 at frame 0 to 0.85 at
        // frame 7; the other two keep the fixed 0.8.
        SMEKCamera &lens = model.psCameras[1];
        lens.pfFovKeys = static_cast<float *>(calloc(kFixtureFrames, sizeof(float)));
        for (unsigned k = 0; k < kFixtureFrames; ++k)
            lens.pfFovKeys[k] = 0.5f + 0.05f * float(k);

        model.InitImpl();
        ASSERT_TRUE(WriteModel(model, sPath, 2));
    }
}
