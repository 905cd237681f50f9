// The material properties dialog run by messages on the scene fixture's materials ("Stone" with a texture,
// "Glass" with an effect file): what it shows, the blend presets and combos, the Accept checks, Cancel restoring
// the material byte for byte, the effect names of one dialog, browsing and OpenGL ES 1.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>

#include "SceneDialogTestSupport.h"

#include "GoboFixtures.h"
#include "MEKUtils.h"
#include "MaterialPropertiesDialog.h"
#include "SceneDialogs.h"
#include "TovanUtils.h"

using dialog_test::Find;
using dialog_test::IsRed;
using dialog_test::Type;
using Dialog = CMaterialPropertiesDialog;

namespace
{
    // Indexes into the fixture's materials. There are two, so 2 is the first index past the end,
    // as the last test uses it.
    const unsigned kStone = 0, kGlass = 1;

    // Every widget of the type under pRoot whose target is pTarget and whose message is nId, in creation order.
    template<class T>
    void CollectAll(FXWindow *pRoot, FXObject *pTarget, FXSelector nId, std::vector<T *> &v)
    {
        // The target must be the dialog itself, so the text field inside a combo box, whose target
        // is the combo, is not collected. isMemberOf also accepts derived classes.
        if (pRoot->isMemberOf(FXMETACLASS(T)) && pRoot->getTarget() == pTarget && pRoot->getSelector() == nId)
            v.push_back(static_cast<T *>(pRoot));
        // A parent is visited before its children and siblings run from first to last, so the
        // position in v is stable and tests can address a radio by its index in the group.
        for (FXWindow *p = pRoot->getFirst(); p; p = p->getNext())
            CollectAll(p, pTarget, nId, v);
    }

    // As a click does: the radio is checked and its target told.
    void Click(FXRadioButton *pRadio)
    {
        // setCheck alone does not notify the target, so the command has to be sent by hand. The
        // other radios of the group are not touched here; unchecking them is left to the dialog's
        // own handling.
        pRadio->setCheck(TRUE);
        pRadio->getTarget()->handle(pRadio, FXSEL(SEL_COMMAND, pRadio->getSelector()), reinterpret_cast<void *>(1));
    }

    // Text typed into the combo's field, then Enter.
    void Enter(FXComboBox *pCombo, const char *pszText)
    {
        // setText changes the field silently. ID_TEXT with SEL_COMMAND is what the combo's inner
        // field sends on Enter, and the combo passes it on to the dialog. Type differs in that it
        // sends SEL_CHANGED, as for each keystroke.
        pCombo->setText(pszText);
        pCombo->handle(pCombo, FXSEL(SEL_COMMAND, FXComboBox::ID_TEXT), const_cast<FXchar *>(pCombo->getText().text()));
    }

    std::vector<std::string> Items(const FXComboBox *pCombo)
    {
        std::vector<std::string> v;
        for (int i = 0; i < pCombo->getNumItems(); ++i)
            v.push_back(pCombo->getItem(i).text());
        return v;
    }

    // Puts each test in a scratch folder that holds the effect files, the texture and a saved
    // model, with the current folder moved there so that bare names resolve. Run then opens the
    // dialog modally on one material, and the steps drive its widgets by messages while checking
    // m_pScene, which the dialog edits live. The current folder belongs to the whole process, so
    // TearDown has to put it back.
    class MaterialDialog : public dialog_test::CSceneDialogTest
    {
    protected:
        void SetUp() override
        {
            // A skip in the base SetUp only returns from that function, so it has to be tested
            // here before anything uses the application.
            CSceneDialogTest::SetUp();
            if (IsSkipped())
                return;
            using gobo_test::Lines;
            using namespace gobo_test;
            // The effect files share these shaders and differ in their effects. The order of the
            // effects matters: the first one, such as "Water" in water.gobo, is what the dialog
            // selects when a file is newly loaded.
            const std::string sShaders = Lines({VertexShader(), FragmentShader()});
            ASSERT_TRUE(
                yol_test::WriteFileBytes(m_Dir / "water.gobo", Lines({sShaders, Effect("Water"), Effect("Ice")})));
            ASSERT_TRUE(
                yol_test::WriteFileBytes(m_Dir / "other.gobo", Lines({sShaders, Effect("Fog"), Effect("Mist")})));
            // Shaders but no effect: the file exists, so its name is accepted, but the lookup
            // finds no effect names in it.
            ASSERT_TRUE(yol_test::WriteFileBytes(m_Dir / "empty.gobo", sShaders));
            // Not image data; the tests only look at the texture's name.
            ASSERT_TRUE(yol_test::WriteFileBytes(m_Dir / "rock.png", "picture"));
            ASSERT_EQ(0, ::mkdir((m_Dir / "lib").c_str(), 0755));
            ASSERT_TRUE(yol_test::WriteFileBytes(m_Dir / "lib/far.gobo", Lines({sShaders, Effect("Far")})));
            char szCwd[PATH_MAX];
            ASSERT_NE(nullptr, ::getcwd(szCwd, sizeof(szCwd)));
            // Stored before the chdir, and empty until then, so TearDown knows whether there is a
            // folder to go back to.
            m_sOldCwd = szCwd;
            // Relative names in the fields are taken in the current folder, which the shell keeps at the model's.
            ASSERT_EQ(0, ::chdir(m_Dir.Path().c_str()));

            CYOLTModelMEK model;
            viewer_test::BuildSceneFixture(model);
            ASSERT_TRUE(viewer_test::WriteModel(model, m_Dir / "scene.mek", 2));
            m_pScene = Open(m_Dir / "scene.mek");
        }

        void TearDown() override
        {
            // Without this the next test in the program would start in this test's scratch folder.
            // The string is empty when SetUp was skipped.
            if (!m_sOldCwd.empty())
            {
                EXPECT_EQ(0, ::chdir(m_sOldCwd.c_str()));
            }
            // The scene is released while the owner window and the application are still there;
            // the base then deletes the window.
            m_pScene.reset();
            CSceneDialogTest::TearDown();
        }

        // Runs the dialog of the material; fnSteps works it, then the script ends it with nEndId (ID_NONE when
        // the steps accept it themselves).
        bool Run(unsigned nMaterial, FXSelector nEndId, const std::function<void(Dialog &, FXWindow *)> &fnSteps)
        {
            Dialog dialog(m_pOwner, m_pScene.get(), &m_Output, int(nMaterial));
            fox_test::CModalScript script(m_pApp);
            // Queued before run(), which blocks in the modal loop until the dialog ends. The
            // captures by reference are good because dialog and fnSteps both outlive that loop.
            script.Then(nEndId, [&](FXWindow *pModal) { fnSteps(dialog, pModal); });
            const bool bAccepted = dialog.run();
            // Exactly one modal loop may have been ended by the script; its count would differ if
            // the dialog had never opened.
            EXPECT_EQ(1, script.Ended());
            return bAccepted;
        }

        // Sends the message straight to the dialog, without a button. When a check refuses it the
        // dialog stays open, so tests that expect a refusal give Run ID_CANCEL to close it
        // afterwards.
        static void Accept(Dialog &dialog) { dialog.handle(nullptr, FXSEL(SEL_COMMAND, Dialog::ID_OK), nullptr); }

        // Null when the dialog has no such text field; the loops over a range of message ids rely
        // on that to pass over ids of other widgets.
        static FXTextField *Field(Dialog &dialog, FXWindow *pModal, FXSelector nId)
        {
            return Find<FXTextField>(pModal, &dialog, nId);
        }
        static FXComboBox *Combo(Dialog &dialog, FXWindow *pModal, FXSelector nId)
        {
            return Find<FXComboBox>(pModal, &dialog, nId);
        }
        // The radios of a group share one message id, so only their position tells them apart. For
        // ID_EFFECT_SOURCE, 0 is the effect file and 1 is none; for ID_BLEND_PRESET, 0 is
        // disabled, 1 translucent, 2 additive and 4 custom.
        static std::vector<FXRadioButton *> Radios(Dialog &dialog, FXWindow *pModal, FXSelector nId)
        {
            std::vector<FXRadioButton *> v;
            CollectAll(pModal, &dialog, nId, v);
            return v;
        }

        std::unique_ptr<CScene> m_pScene;
        std::string m_sOldCwd;
    };
}

TEST_F(MaterialDialog, ShowsTheMaterialWithBareOrFullEffectPathsAndGeneralNumbers)
{
    // Three values that try the number format: 0.5 and 1 must show no trailing zeros, and 1e-7
    // must switch to the exponent form "1E-07" instead of rounding to 0.
    m_pScene->SetMaterialDiffuse(kGlass, YOLTVec3(0.5f, 1e-7f, 1.0f));
    Run(kGlass, FXDialogBox::ID_CANCEL,
        [&](Dialog &dialog, FXWindow *pModal)
        {
            EXPECT_STREQ("Material Properties: Glass", static_cast<FXDialogBox *>(pModal)->getTitle().text());
            EXPECT_STREQ("water.gobo", Field(dialog, pModal, Dialog::ID_EFFECT_FILE_NAME)->getText().text());
            FXComboBox *pEffect = Combo(dialog, pModal, Dialog::ID_EFFECT_NAME);
            EXPECT_EQ((std::vector<std::string>{"Water", "Ice"}), Items(pEffect));
            EXPECT_STREQ("Water", pEffect->getText().text());
            EXPECT_TRUE(Radios(dialog, pModal, Dialog::ID_EFFECT_SOURCE).at(0)->getCheck());
            EXPECT_STREQ("1", Field(dialog, pModal, Dialog::ID_OPACITY)->getText().text());
            EXPECT_STREQ("0.25", Field(dialog, pModal, Dialog::ID_SHININESS)->getText().text());
            EXPECT_STREQ("0.5", Field(dialog, pModal, Dialog::ID_DIFFUSE_RED)->getText().text());
            EXPECT_STREQ("1E-07", Field(dialog, pModal, Dialog::ID_DIFFUSE_GREEN)->getText().text());
            EXPECT_STREQ("1", Field(dialog, pModal, Dialog::ID_DIFFUSE_BLUE)->getText().text());
            // The names come from the blend tables: 15 sources, 14 destinations, 5 operations.
            const size_t anCounts[6] = {15, 15, 14, 14, 5, 5};
            // The six blend combos have consecutive ids: two sources, two destinations, two
            // operations. So k = 0 to 3 take their names from the function table and k = 4 and 5
            // from the operation table.
            const char *const apszShown[6] = {"SRC_ALPHA", "ONE", "ONE_MINUS_SRC_ALPHA", "ZERO", "ADD", "ADD"};
            for (int k = 0; k < 6; ++k)
            {
                FXComboBox *pBlend = Combo(dialog, pModal, Dialog::ID_BLEND_SOURCE_RGB + FXSelector(k));
                const std::vector<std::string> vItems = Items(pBlend);
                EXPECT_EQ(anCounts[k], vItems.size());
                EXPECT_STREQ(apszShown[k], pBlend->getText().text());
                // Sources and destinations start with the same first entry of the function table,
                // although the lists differ in length.
                EXPECT_EQ(std::string(k < 4 ? MEKUtils::c_pBlendFuncNames[0].sName.text()
                                            : MEKUtils::c_pBlendOpNames[0].sName.text()),
                          vItems.front());
            }
            // The blending of a model file is custom.
            EXPECT_TRUE(Radios(dialog, pModal, Dialog::ID_BLEND_PRESET).at(4)->getCheck());
        });

    // An effect file outside the model's folder shows its whole path; a texture shows the texture side.
    m_pScene->SetMaterialToUseEffectFile(kGlass, (m_Dir / "lib/far.gobo").c_str(), "Far");
    Run(kGlass, FXDialogBox::ID_CANCEL,
        [&](Dialog &dialog, FXWindow *pModal)
        {
            EXPECT_EQ(m_Dir / "lib/far.gobo", Field(dialog, pModal, Dialog::ID_EFFECT_FILE_NAME)->getText().text());
            EXPECT_STREQ("Far", Combo(dialog, pModal, Dialog::ID_EFFECT_NAME)->getText().text());
        });
    Run(kStone, FXDialogBox::ID_CANCEL,
        [&](Dialog &dialog, FXWindow *pModal)
        {
            // Enabled states are brought up to date by the GUI update pass, so it is forced here
            // before isEnabled is asked.
            pModal->getApp()->forceRefresh();
            EXPECT_TRUE(Radios(dialog, pModal, Dialog::ID_EFFECT_SOURCE).at(1)->getCheck());
            EXPECT_STREQ("rock.png", Field(dialog, pModal, Dialog::ID_TEXTURE_NAME)->getText().text());
            EXPECT_TRUE(Field(dialog, pModal, Dialog::ID_TEXTURE_NAME)->isEnabled());
            EXPECT_FALSE(Field(dialog, pModal, Dialog::ID_EFFECT_FILE_NAME)->isEnabled());
            EXPECT_FALSE(Combo(dialog, pModal, Dialog::ID_EFFECT_NAME)->isEnabled());
        });
}

TEST_F(MaterialDialog, TranslucentFillsTheBlendStateDisabledUntilCustom)
{
    Run(kStone, FXDialogBox::ID_CANCEL,
        [&](Dialog &dialog, FXWindow *pModal)
        {
            const std::vector<FXRadioButton *> vPresets = Radios(dialog, pModal, Dialog::ID_BLEND_PRESET);
            ASSERT_EQ(5u, vPresets.size());
            EXPECT_TRUE(vPresets[0]->getCheck());
            // The preset reaches the scene at once, without Accept, and the dialog fills the
            // combos from it.
            Click(vPresets[1]);
            EXPECT_EQ(eBlendModeTranslucent, m_pScene->GetMaterialBlendMode(kStone));
            EXPECT_FALSE(vPresets[0]->getCheck());
            const char *const apszShown[6] = {"SRC_ALPHA", "ONE", "ONE_MINUS_SRC_ALPHA", "ZERO", "ADD", "ADD"};
            std::vector<FXWindow *> vOptions;
            for (int k = 0; k < 6; ++k)
            {
                FXComboBox *pBlend = Combo(dialog, pModal, Dialog::ID_BLEND_SOURCE_RGB + FXSelector(k));
                EXPECT_STREQ(apszShown[k], pBlend->getText().text());
                vOptions.push_back(pBlend);
            }
            // Walks the ids of the colour and factor fields. Ids without a text field give null
            // and are passed over, leaving 8 fields, which with the 6 combos make the 14 options
            // counted below.
            for (FXSelector nId = Dialog::ID_BLEND_COLOUR_RED; nId <= Dialog::ID_BLEND_FACTOR_ALPHA; ++nId)
                if (FXTextField *pField = Field(dialog, pModal, nId))
                {
                    EXPECT_STREQ("0", pField->getText().text());
                    vOptions.push_back(pField);
                }
            ASSERT_EQ(14u, vOptions.size());
            // Counts the enabled options after forcing the update pass; without it the count could
            // still be that of the previous preset.
            const auto enabled = [&]
            {
                pModal->getApp()->forceRefresh();
                int n = 0;
                for (FXWindow *p : vOptions)
                    n += p->isEnabled() ? 1 : 0;
                return n;
            };
            EXPECT_EQ(0, enabled());
            // Custom only unlocks the options: the values that Translucent filled in stay as the
            // starting point for editing.
            Click(vPresets[4]);
            EXPECT_EQ(14, enabled());
            EXPECT_STREQ("SRC_ALPHA", Combo(dialog, pModal, Dialog::ID_BLEND_SOURCE_RGB)->getText().text());
        });
}

TEST_F(MaterialDialog, BlendFunctionTextsAndTheAcceptCheck)
{
    // Answers the message boxes with OK and records them, so that their texts can be compared
    // after the dialog is closed.
    fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
    Run(kGlass, FXDialogBox::ID_CANCEL,
        [&](Dialog &dialog, FXWindow *pModal)
        {
            FXComboBox *pSource = Combo(dialog, pModal, Dialog::ID_BLEND_SOURCE_RGB);
            // A name found in no table is not marked red, and the scene's function becomes Zero
            // instead of staying at SRC_ALPHA.
            Enter(pSource, "NO_SUCH_FUNCTION");
            EXPECT_FALSE(IsRed(pSource));
            EXPECT_EQ(EMEKBlendFuncZero, m_pScene->GetMaterialBlendSourceRGB(kGlass));
            // Sets a value other than Zero first, so that the check after the refused SRC_COLOR
            // can tell "kept the last good value" from "fell back to Zero".
            Enter(pSource, "SRC_ALPHA");
            Enter(pSource, "SRC_COLOR");
            EXPECT_TRUE(IsRed(pSource));
            EXPECT_EQ(EMEKBlendFuncSrcAlpha, m_pScene->GetMaterialBlendSourceRGB(kGlass));
            // The combo is still red, so Accept must refuse: one box, and the dialog is still
            // shown.
            Accept(dialog);
            EXPECT_TRUE(pModal->shown());
        });
    EXPECT_EQ((std::vector<std::string>{"BlendSourceRGB not valid.\n"}), dialog_test::Texts(messages));
    EXPECT_EQ("Input Not Valid", messages.Shown().at(0).sCaption);
}

TEST_F(MaterialDialog, AcceptListsEveryInvalidFieldInOrderAndAppliesAnUndefinedEffectName)
{
    fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
    Run(kGlass, FXDialogBox::ID_CANCEL,
        [&](Dialog &dialog, FXWindow *pModal)
        {
            // setText sends no message, so the scene does not see these values and Accept is the
            // first to judge them. "2" serves for every field but the name: it is above the range
            // 0 to 1, and no file in the folder is called that.
            for (FXSelector nId = Dialog::ID_MATERIAL_NAME; nId <= Dialog::ID_BLEND_FACTOR_ALPHA; ++nId)
                if (FXTextField *pField = Field(dialog, pModal, nId))
                    pField->setText(nId == Dialog::ID_MATERIAL_NAME ? "" : "2");
            Accept(dialog);
        });
    // One box per invalid field, in the order of the checks: 4 here, 9 colour parts and 8 blend
    // parts, 21 in all.
    std::vector<std::string> vExpected = {"Material name must not be empty.", "Can't find Effect File.",
                                          "Opacity must be in the range 0.0 -> 1.0.\n",
                                          "Shininess must be in the range 0.0 -> 1.0.\n"};
    for (const char *pszColour : {"Ambient", "Diffuse", "Specular"})
        for (const char *pszPart : {"Red", "Green", "Blue"})
            vExpected.push_back(std::string(pszColour) + pszPart + " must be in the range 0.0 -> 1.0.\n");
    for (const char *pszKind : {"BlendColour", "BlendFactor"})
        for (const char *pszPart : {"R", "G", "B", "A"})
            vExpected.push_back(std::string(pszKind) + pszPart + " must be in the range 0.0 -> 1.0.\n");
    EXPECT_EQ(vExpected, dialog_test::Texts(messages));

    // The effect name is not checked on Accept: a name the file does not define is applied.
    EXPECT_TRUE(Run(kGlass, FXWindow::ID_NONE,
                    [&](Dialog &dialog, FXWindow *pModal)
                    {
                        FXComboBox *pEffect = Combo(dialog, pModal, Dialog::ID_EFFECT_NAME);
                        // Typing an unknown effect turns the combo red and leaves "Water" in the
                        // scene; it is Accept that writes "Snow".
                        Type(pEffect, "Snow");
                        EXPECT_TRUE(IsRed(pEffect));
                        EXPECT_STREQ("Water", m_pScene->GetMaterialEffectName(kGlass).text());
                        Accept(dialog);
                    }));
    EXPECT_STREQ("Snow", m_pScene->GetMaterialEffectName(kGlass).text());
    EXPECT_EQ(m_Dir / "water.gobo", m_pScene->GetMaterialEffectFileName(kGlass).text());
}

TEST_F(MaterialDialog, CancelRestoresTheMaterialByteForByteAndWithoutEditsChangesNothing)
{
    // The reference for the byte comparison at the end. Saving before and after from the same
    // scene makes any value that Cancel forgot show up, even one without a check of its own.
    m_pScene->SaveMek((m_Dir / "before.mek").c_str());
    // Empties the recorder, so that the check below sees only what the two dialogs without edits
    // caused.
    m_Controller.TakeCodes();

    // Opened and closed without an edit, accepted or cancelled: nothing is written.
    Run(kStone, FXDialogBox::ID_CANCEL, [](Dialog &, FXWindow *) {});
    EXPECT_TRUE(Run(kGlass, FXWindow::ID_NONE, [](Dialog &dialog, FXWindow *) { Accept(dialog); }));
    EXPECT_FALSE(m_pScene->GetModified());
    EXPECT_TRUE(m_Controller.TakeCodes().empty());

    Run(kStone, FXDialogBox::ID_CANCEL,
        [&](Dialog &dialog, FXWindow *pModal)
        {
            Type(Field(dialog, pModal, Dialog::ID_MATERIAL_NAME), "Marble");
            Type(Field(dialog, pModal, Dialog::ID_AMBIENT_RED), "0.75");
            Type(Field(dialog, pModal, Dialog::ID_SHININESS), "1");
            Click(Radios(dialog, pModal, Dialog::ID_BLEND_PRESET).at(2));
            // Switches Stone from its texture to an effect file, which takes effect with the file
            // name typed next: the scene gets the full path, the first effect of the file, and
            // loses the texture name.
            Click(Radios(dialog, pModal, Dialog::ID_EFFECT_SOURCE).at(0));
            Type(Field(dialog, pModal, Dialog::ID_EFFECT_FILE_NAME), "water.gobo");
            EXPECT_STREQ("Marble", m_pScene->GetMaterialName(kStone).text());
            EXPECT_EQ(0.75f, m_pScene->GetMaterialAmbient(kStone).x);
            EXPECT_EQ(eBlendModeAdditive, m_pScene->GetMaterialBlendMode(kStone));
            EXPECT_EQ(m_Dir / "water.gobo", m_pScene->GetMaterialEffectFileName(kStone).text());
            EXPECT_STREQ("Water", m_pScene->GetMaterialEffectName(kStone).text());
            EXPECT_STREQ("", m_pScene->GetMaterialTextureFileName(kStone).text());
        });
    // Cancel has to undo both sides of the switch: the texture returns and the additive preset
    // goes back to disabled.
    EXPECT_STREQ("rock.png", m_pScene->GetMaterialTextureFileName(kStone).text());
    EXPECT_EQ(eBlendModeDisable, m_pScene->GetMaterialBlendMode(kStone));

    // "No Effect File" with an empty texture field switches at once; Cancel gives the effect file back.
    Run(kGlass, FXDialogBox::ID_CANCEL,
        [&](Dialog &dialog, FXWindow *pModal)
        {
            Click(Radios(dialog, pModal, Dialog::ID_EFFECT_SOURCE).at(1));
            EXPECT_STREQ("", m_pScene->GetMaterialEffectFileName(kGlass).text());
        });
    EXPECT_STREQ("Water", m_pScene->GetMaterialEffectName(kGlass).text());
    m_pScene->SaveMek((m_Dir / "after.mek").c_str());
    EXPECT_TRUE(viewer_test::SameFileBytes(m_Dir / "before.mek", m_Dir / "after.mek"));
}

TEST_F(MaterialDialog, EffectNamesBelongToOneDialogAndAFailedLookupIsATaskListError)
{
    // The first dialog loads other.gobo last, then is cancelled.
    Run(kGlass, FXDialogBox::ID_CANCEL,
        [&](Dialog &dialog, FXWindow *pModal)
        {
            // A file name that resolves loads its effect names at once and selects the first,
            // "Fog".
            Type(Field(dialog, pModal, Dialog::ID_EFFECT_FILE_NAME), "other.gobo");
            EXPECT_EQ((std::vector<std::string>{"Fog", "Mist"}), Items(Combo(dialog, pModal, Dialog::ID_EFFECT_NAME)));
            EXPECT_STREQ("Fog", m_pScene->GetMaterialEffectName(kGlass).text());
        });
    EXPECT_STREQ("Water", m_pScene->GetMaterialEffectName(kGlass).text());

    Run(kGlass, FXDialogBox::ID_CANCEL,
        [&](Dialog &dialog, FXWindow *pModal)
        {
            FXTextField *pFile = Field(dialog, pModal, Dialog::ID_EFFECT_FILE_NAME);
            FXComboBox *pEffect = Combo(dialog, pModal, Dialog::ID_EFFECT_NAME);
            // The second dialog on the same text loads that file's names itself.
            Type(pFile, "other.gobo");
            EXPECT_EQ((std::vector<std::string>{"Fog", "Mist"}), Items(pEffect));
            EXPECT_STREQ("Fog", m_pScene->GetMaterialEffectName(kGlass).text());
            // The same text again keeps the names and the choice.
            pEffect->setCurrentItem(1, TRUE);
            // The choice was made with notification on, so the dialog has passed it to the scene.
            EXPECT_STREQ("Mist", m_pScene->GetMaterialEffectName(kGlass).text());
            // "Mist" is the second item on purpose: loading the names anew would select "Fog"
            // again, so a needless reload would show.
            Type(pFile, "other.gobo");
            EXPECT_STREQ("Mist", pEffect->getText().text());
            EXPECT_STREQ("Mist", m_pScene->GetMaterialEffectName(kGlass).text());

            // m_Output is shared by both dialogs, so this also covers the first one: successful
            // lookups add no line.
            EXPECT_TRUE(m_Output.m_vItems.empty());
            // The file exists, so it is applied to the scene, but with no effects the list and the
            // effect name become empty, and one error line is added.
            Type(pFile, "empty.gobo");
            EXPECT_EQ(0, pEffect->getNumItems());
            EXPECT_STREQ("", m_pScene->GetMaterialEffectName(kGlass).text());
            EXPECT_EQ(m_Dir / "empty.gobo", m_pScene->GetMaterialEffectFileName(kGlass).text());
            // A file that does not exist is refused before that point: the field turns red, the
            // scene keeps empty.gobo, and no second error line appears in the count below.
            Type(pFile, "missing.gobo");
            EXPECT_TRUE(IsRed(pFile));
            EXPECT_EQ(m_Dir / "empty.gobo", m_pScene->GetMaterialEffectFileName(kGlass).text());
        });
    ASSERT_EQ(1u, m_Output.m_vItems.size());
    EXPECT_EQ("Failed to get effects for empty.gobo", m_Output.m_vItems[0].first);
    EXPECT_EQ(TaskListType::eError, m_Output.m_vItems[0].second);
    EXPECT_STREQ("Water", m_pScene->GetMaterialEffectName(kGlass).text());
}

namespace
{
    // The chooser is a plain function and cannot capture anything, so the tests hand it the file
    // to pick through this variable.
    std::string g_sChosen;
    // Stands in for the file dialog and answers at once as if the user had picked g_sChosen. The
    // directory is given with a trailing slash: ".../lib/far.gobo" gives ".../lib/".
    bool ChooseFile(bool, const FXString &, FXApp *, const char **, FXString &sFile, FXString &sDirectory, bool, bool)
    {
        sFile = g_sChosen.c_str();
        sDirectory = FXPath::directory(sFile) + "/";
        return true;
    }
}

TEST_F(MaterialDialog, BrowsingElsewhereWarnsAndReturnsToTheModelsFolder)
{
    fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
    TovanUtils::SetFileChooser(ChooseFile);
    Run(kGlass, FXDialogBox::ID_CANCEL,
        [&](Dialog &dialog, FXWindow *pModal)
        {
            // A file in the model's own folder: no warning, and the first effect is selected as if
            // the name had been typed.
            g_sChosen = m_Dir / "other.gobo";
            dialog.handle(nullptr, FXSEL(SEL_COMMAND, Dialog::ID_BROWSE_EFFECT_FILE), nullptr);
            EXPECT_TRUE(messages.Shown().empty());
            EXPECT_STREQ("Fog", m_pScene->GetMaterialEffectName(kGlass).text());

            g_sChosen = m_Dir / "lib/far.gobo";
            // Leaves the current folder changed, as browsing to another folder may do. The dialog
            // has to go back to the model's folder, or bare names in its fields would be looked up
            // in lib.
            ASSERT_EQ(0, ::chdir("lib"));
            dialog.handle(nullptr, FXSEL(SEL_COMMAND, Dialog::ID_BROWSE_EFFECT_FILE), nullptr);
            EXPECT_EQ(g_sChosen, Field(dialog, pModal, Dialog::ID_EFFECT_FILE_NAME)->getText().text());
            EXPECT_EQ(g_sChosen, m_pScene->GetMaterialEffectFileName(kGlass).text());
            EXPECT_STREQ("Far", m_pScene->GetMaterialEffectName(kGlass).text());
        });
    // Reset before the ASSERT lines, because a failed one returns from the test and would leave
    // the chooser in place for later tests.
    TovanUtils::SetFileChooser(nullptr);
    ASSERT_EQ(1u, messages.Shown().size());
    EXPECT_EQ("Warning", messages.Shown()[0].sCaption);
    EXPECT_EQ(c_differentDirectoryWarning, messages.Shown()[0].sText);
    char szCwd[PATH_MAX];
    ASSERT_NE(nullptr, ::getcwd(szCwd, sizeof(szCwd)));
    // Adding "/x" and taking the directory part gives the model's folder without a trailing slash,
    // the form in which getcwd reports it.
    EXPECT_EQ(FXPath::directory(m_pScene->GetMekDirectory() + "/x").text(), std::string(szCwd));
}

TEST_F(MaterialDialog, OpenGLES1DisablesTheEffectFileAndKeepsItOnAccept)
{
    // Set before Run, which constructs the dialog, so the dialog sees this API from the start.
    m_Controller.m_eAPI = eAPIOGLES1;
    EXPECT_TRUE(Run(kGlass, FXWindow::ID_NONE,
                    [&](Dialog &dialog, FXWindow *pModal)
                    {
                        const std::vector<FXRadioButton *> vSource = Radios(dialog, pModal, Dialog::ID_EFFECT_SOURCE);
                        ASSERT_EQ(2u, vSource.size());
                        EXPECT_FALSE(vSource[0]->isEnabled());
                        EXPECT_FALSE(vSource[0]->getCheck());
                        EXPECT_TRUE(vSource[1]->getCheck());
                        Accept(dialog);
                    }));
    // The radio shows "no effect file" although Glass has one. Accept must not take that for an
    // edit and clear the name.
    EXPECT_EQ(m_Dir / "water.gobo", m_pScene->GetMaterialEffectFileName(kGlass).text());
    EXPECT_FALSE(m_pScene->GetModified());
}

TEST_F(MaterialDialog, EntryPointRefusesAnIndexOutsideTheMaterials)
{
    // No modal script is set up here, so the call has to return false without opening a dialog; an
    // open one would have nothing to end it. The two values are the nearest ones outside 0 to 1.
    EXPECT_FALSE(SceneDialogs::EditMaterial(m_pOwner, m_pScene.get(), &m_Output, 2));
    EXPECT_FALSE(SceneDialogs::EditMaterial(m_pOwner, m_pScene.get(), &m_Output, -1));
}
