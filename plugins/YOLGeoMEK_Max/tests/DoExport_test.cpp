// One export through DoExport: options from the output file or the configuration file, the dialog's
// outcomes, processing and write failures, host faults and errors, the final message and the
// post-export command.
#include <sys/stat.h>

#include "MaxPluginFixture.h"
#include "YOLExportConsole.h"
#include "YOLPluginSmallStack.h"
#include "YOLTestViewedModel.h"
#include "YOLTestExportedModel.h"
#include "YOLTestFileWritten.h"
#include "YOLTModelMEK.h"
#include "max/IGameObject.h"
#include "resource.h"

namespace
{
    using namespace maxtest;

    class DoExport : public MaxPluginTest
    {
    protected:
        // Suppressing prompts skips the options dialog but not the message boxes: tests that leave
        // bSuppress at TRUE still get the retry boxes and the final message. Pass FALSE to reach
        // the dialog.
        int Export(const std::string &sName, BOOL bSuppress = TRUE, DWORD dwOptions = 0)
        {
            ExpInterface sExp;
            return m_Exporter.DoExport(sName.c_str(), &sExp, GetCOREInterface(), bSuppress, dwOptions);
        }

        // The options a file holds, as text.
        static std::string OptionsIn(const std::string &sPath)
        {
            // Works on a model file as well as on a configuration file, since ReadConfig takes
            // either. The result is text that can be compared with Text().
            COptions o;
            // This text equals no options text, so a file that cannot be read fails the comparison
            // instead of passing as the defaults.
            if (!o.ReadConfig(sPath.c_str()))
                return "(unreadable)";
            CYOLTString s;
            o.WriteTo(s);
            return s.c_str();
        }

        static std::string Text(const COptions &o)
        {
            CYOLTString s;
            o.WriteTo(s);
            return s.c_str();
        }

        const yolwin32::SMessageBox &LastBox()
        {
            // Without a box the checks compare against an empty one and fail with a readable
            // message, where back() on an empty list would be undefined. Otherwise the reference
            // points into the recorded list, so call LastBox again after another export.
            static const yolwin32::SMessageBox s_None;
            return yolwin32::MessageBoxes().empty() ? s_None : yolwin32::MessageBoxes().back();
        }

        void AddBox(int nId)
        {
            SMaxNode n = Node(nId, "Box", -1, EMaxObject::Mesh);
            n.sObject.sMesh = Quad();
            Add(n);
        }

        // One exporter serves all exports of a test, and its options are read after DoExport
        // returns. A later export therefore has to replace what an earlier one loaded.
        yolgeomek_e::IGameExporter m_Exporter;
    };

    const UINT kFinalBox = MB_OK | MB_ICONINFORMATION | MB_TOPMOST | MB_SETFOREGROUND;
} // namespace

TEST_F(DoExport, options_come_from_the_output_file_else_the_configuration_file_and_are_saved_back)
{
    AddBox(1);
    // Neither file: the defaults, saved.
    EXPECT_EQ(Export(Path("a.mek")), IMPEXP_SUCCESS);
    EXPECT_EQ(OptionsIn(ConfigFile()), Text(COptions()));

    // The configuration file.
    COptions fromConfig;
    fromConfig.exportControllers = true;
    fromConfig.dwBoneLimit = 5;
    ASSERT_TRUE(fromConfig.WriteConfig(ConfigFile().c_str()));
    // b.mek does not exist yet, which leaves the configuration file as the one source of options.
    // This export also puts those options into b.mek, and the next step relies on that.
    EXPECT_EQ(Export(Path("b.mek")), IMPEXP_SUCCESS);
    EXPECT_EQ(OptionsIn(Path("b.mek")), Text(fromConfig));

    // The output file's own options win over the configuration file's, and are saved back.
    COptions other;
    other.bFixedPoint = true;
    ASSERT_TRUE(other.WriteConfig(ConfigFile().c_str()));
    EXPECT_EQ(Export(Path("b.mek")), IMPEXP_SUCCESS);
    // The configuration file held bFixedPoint just before this export. It now reads as fromConfig
    // again, so the model's options have replaced it.
    EXPECT_EQ(OptionsIn(ConfigFile()), Text(fromConfig));
    EXPECT_EQ(m_Exporter.Options().nExportFormat, 0);

    // Format by the name; selection by the options' flag.
    const struct
    {
        const char *pszName;
        // The expected number follows the last extension, whatever its case: a.b.h gives 1. A name
        // that starts with its dot has no extension, and in a.h/x the dot belongs to the folder,
        // so both fall back to 0.
        int nFormat;
    } aNames[] = {{"x.cpp", 2}, {"x.CPP", 2}, {"X.H", 1},   {"x.mek", 0},
                  {".h", 0},    {"x", 0},     {"a.h/x", 0}, {"a.b.h", 1}};
    for (const auto &n : aNames)
        EXPECT_EQ(yolgeomek_e::ExportFormatOfName(n.pszName), n.nFormat) << n.pszName;
    EXPECT_EQ(Export(Path("c.h"), TRUE, SCENE_EXPORT_SELECTED), IMPEXP_SUCCESS);
    EXPECT_EQ(m_Exporter.Options().nExportFormat, 1);
    EXPECT_TRUE(m_Exporter.ExportSelected());
    EXPECT_NE(yol_test::ReadFileBytes(Path("c.h")).find("\tExpOpt{\n"), std::string::npos);
}

TEST_F(DoExport, the_final_message_gives_the_time_and_the_log_and_the_command_starts_after_it)
{
    AddBox(1);
    COptions o;
    // The relative path is resolved in the working directory set below, the scratch folder, where
    // args.txt is written as well.
    o.sClPostTarget = "./record.sh";
    o.sClPostArgs = "-x \"y z\"";
    o.sClPostCWD = m_Dir.Path().c_str();
    ASSERT_TRUE(o.WriteConfig(ConfigFile().c_str()));
    // The script prints each argument on its own line, which shows how the argument text was
    // split.
    yol_test::WriteFileBytes(Path("record.sh"), "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done " +
                                                    yol_test::WriteWholeThenRename("args.txt") + "\n");
    chmod(Path("record.sh").c_str(), 0755);
    // The first count is taken as the start and the second as the end: 1250 - 1000 = 250 ms, shown
    // as 0.250000s.
    yolwin32::ScriptTickCounts({1000, 1250});
    EXPECT_EQ(Export(Path("scene.mek")), IMPEXP_SUCCESS);

    ASSERT_EQ(yolwin32::MessageBoxes().size(), 1u);
    EXPECT_EQ(LastBox().sCaption, "YOLGeoMEK: export complete");
    EXPECT_EQ(LastBox().sText, "Time: 0.250000s");
    EXPECT_EQ(LastBox().uType, kFinalBox);
    ASSERT_EQ(yolwin32::ProgramStarts().size(), 1u);
    const yolwin32::SProgramStart &s = yolwin32::ProgramStarts()[0];
    // The quotes hold "y z" together as one argument and are themselves dropped.
    EXPECT_EQ(s.vArgv, (std::vector<std::string>{"./record.sh", "-x", "y z"}));
    EXPECT_FALSE(s.bWait);
    // Boxes and program starts share one running sequence number, so a larger number means the
    // command started after the final message.
    EXPECT_GT(s.nSequence, LastBox().nSequence);
    // The command is started without waiting, so its output may appear after Export has returned.
    // A plain read here could come too early.
    EXPECT_EQ(yol_test::WhenWritten(Path("args.txt")), "-x\ny z\n");

    // The history names the build's SDK and igame.dll's version.
    CYOLTModelMEK model;
    char acOptions[8192] = {}, acHistory[512] = {};
    ASSERT_EQ(model.ReadFromFile(Path("scene.mek").c_str(), acOptions, sizeof(acOptions), acHistory, sizeof(acHistory)),
              0);
    EXPECT_STREQ(acHistory, "YOLGeoMEK v1.12 | 3D Studio Max SDK v8.0 | IGame v8.0.1.24 | 2.05.25.0755");
    CYOLTModelMEK scene;
    ASSERT_EQ(scene.ReadFromFile(Path("scene.mek").c_str()), 0);
    EXPECT_EQ(scene.nNodes, 1u);

    // The progress display ends; the log shows once and is emptied.
    EXPECT_EQ(CMaxHost::Get().Progress().back().eKind, SMaxProgress::End);
    // Unsigned 32-bit subtraction carries across the wrap: 0x100 - 0xFFFFFF00 is 0x200, or 512 ms.
    yolwin32::ScriptTickCounts({0xFFFFFF00u, 0x00000100u}); // the count wraps
    EXPECT_EQ(Export(Path("scene.mek")), IMPEXP_SUCCESS);
    EXPECT_EQ(LastBox().sText, "Time: 0.512000s");

    // Progress texts are formatted before they reach the host.
    ProgressUpdate(5, "%d of %s", 3, "Box01");
    EXPECT_EQ(CMaxHost::Get().Progress().back().sTitle, "3 of Box01");
    EXPECT_FALSE(CMaxHost::Get().Progress().back().bShowPercent);

    // Each log text is a line of its own.
    Log("a line");
    Log("two\n");
    Log("");
    // A missing line end is added to the first text, the second keeps the one it has, and the
    // empty text adds nothing.
    EXPECT_EQ(yolgeomek::LogText(), "a line\ntwo\n");
    // The log belongs to the module, not to the exporter object, so text left here could turn up
    // in a later final message.
    yolgeomek::ClearLog();
}

// A skin the back end cannot use (here its vertex count differs from the mesh's) costs only that skin: the
// rest is exported, the log names the mesh and the reason, and the command starts.
TEST_F(DoExport, an_unusable_skin_is_left_out_with_a_line_naming_the_mesh)
{
    SMaxNode n = Node(1, "Skinned", -1, EMaxObject::Mesh);
    n.sObject.sMesh = Quad();
    SMaxModifier sSkin;
    sSkin.sName = "Skin";
    sSkin.bSkin = true;
    // Three entries against the four vertices of Quad() make the mismatch that the log line
    // reports.
    sSkin.vVerts.resize(3, SMaxSkinVertex{true, {{1, 1.0f}}});
    n.sObject.vModifiers = {sSkin};
    Add(n);
    COptions o;
    // Skins are off by default; without this the bad skin would not be looked at and no warning
    // would appear.
    o.exportSkin = true;
    o.sClPostTarget = "true";
    ASSERT_TRUE(o.WriteConfig(ConfigFile().c_str()));
    // Equal counts give a time of zero, so the whole message can be compared as fixed text.
    yolwin32::ScriptTickCounts({0, 0});
    EXPECT_EQ(Export(Path("scene.mek")), IMPEXP_SUCCESS);
    CYOLTModelMEK sModel;
    ASSERT_EQ(sModel.ReadFromFile(Path("scene.mek").c_str()), 0);
    ASSERT_EQ(sModel.nMeshes, 1u);
    EXPECT_EQ(sModel.psMeshes[0].sBoneIdx.nComponents, 0u);
    EXPECT_EQ(LastBox().sCaption, "YOLGeoMEK: export complete");
    EXPECT_EQ(LastBox().sText, "Time: 0.000000s\n\nConsole log:\n"
                               "Warning: Not exporting the skin of 'Skinned' as it has 3 influence lists for 4 "
                               "vertices.\n");
    EXPECT_EQ(yolwin32::ProgramStarts().size(), 1u);
    EXPECT_TRUE(yolgeomek::LogText().empty());
}

TEST_F(DoExport, a_failed_write_asks_to_retry_and_cancel_ends_in_a_failed_export)
{
    AddBox(1);
    // Retry answers the first failure and leads to a second attempt; Cancel answers the second.
    // The third box is the final message, which needs no scripted answer.
    yolwin32::ScriptAnswers({IDRETRY, IDCANCEL});
    // The return code is IMPEXP_SUCCESS here too; the failure shows in the caption of the final
    // box.
    EXPECT_EQ(Export(Path("missing/scene.mek")), IMPEXP_SUCCESS);
    ASSERT_EQ(yolwin32::MessageBoxes().size(), 3u);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(yolwin32::MessageBoxes()[size_t(i)].sCaption, "YOLGeoMEK: error");
        EXPECT_EQ(yolwin32::MessageBoxes()[size_t(i)].sText, "File-write failed.");
        EXPECT_EQ(yolwin32::MessageBoxes()[size_t(i)].uType,
                  UINT(MB_RETRYCANCEL | MB_ICONWARNING | MB_TOPMOST | MB_SETFOREGROUND));
    }
    EXPECT_EQ(LastBox().sCaption, "YOLGeoMEK: export failed");
    // The box keeps its short text; the log names the file and the reason.
    EXPECT_NE(LastBox().sText.find("\n\nConsole log:\nFile not written: " + Path("missing/scene.mek") +
                                   ": No such file or directory.\n"),
              std::string::npos)
        << LastBox().sText;
    // Each write attempt reports a "Save" step, so two of them prove that Retry really wrote
    // again.
    int nSaves = 0;
    for (const SMaxProgress &p : CMaxHost::Get().Progress())
        nSaves += p.sTitle == "Save";
    EXPECT_EQ(nSaves, 2);
}

// A configuration file larger than an options file may be is neither read nor rewritten, and the message says so.
TEST_F(DoExport, a_configuration_file_too_large_to_read_is_kept_as_it_is)
{
    AddBox(1);
    // The line ends alone fill the limit, which puts the option past it. If the file were read
    // despite its size, exportSkin would come out true below.
    const std::string sLarge = std::string(COptions::s_nMaxConfigFileBytes, '\n') + "exportSkin=1\n";
    yol_test::WriteFileBytes(ConfigFile(), sLarge);
    EXPECT_EQ(Export(Path("scene.mek")), IMPEXP_SUCCESS);
    EXPECT_EQ(yol_test::ReadFileBytes(ConfigFile()), sLarge);
    EXPECT_FALSE(m_Exporter.Options().exportSkin);
    // The limit is spelled out as the user sees it, so a change to s_nMaxConfigFileBytes needs a
    // change here.
    const std::string sLimit = ": it is larger than the 1048576 bytes an options file may hold";
    EXPECT_NE(LastBox().sText.find("Warning: the options could not be read from " + ConfigFile() + sLimit +
                                   "; the defaults are kept.\nWarning: the options could not be saved to " +
                                   ConfigFile() + sLimit + ".\n"),
              std::string::npos)
        << LastBox().sText;
}

TEST_F(DoExport, cancelling_the_options_writes_nothing)
{
    AddBox(1);
    COptions o;
    o.exportSkin = true;
    ASSERT_TRUE(o.WriteConfig(ConfigFile().c_str()));
    const std::string sConfig = yol_test::ReadFileBytes(ConfigFile());

    yolwin32::SDialogScript sCancel;
    // The box is checked because the options were loaded before the dialog opened. The click then
    // changes it, so the later checks can tell whether a cancelled edit leaked out.
    sCancel.fnRun = [](yolwin32::CDialogDriver &d)
    {
        EXPECT_TRUE(d.Checked(IDC_EXPORT_SKIN));
        d.Click(IDC_EXPORT_SKIN);
        d.Click(IDCANCEL);
    };
    yolwin32::ScriptDialogs({sCancel});
    EXPECT_EQ(Export(Path("scene.mek"), FALSE), IMPEXP_CANCEL);
    ASSERT_EQ(yolwin32::Dialogs().size(), 1u);
    EXPECT_EQ(yolwin32::Dialogs()[0].sTitle, Path("scene.mek") + " - YOLGeoMEK");

    // The dialog cannot be shown: asked whether to go on; No cancels.
    yolwin32::SDialogScript sCannot;
    sCannot.bCannotShow = true;
    yolwin32::ScriptDialogs({sCannot});
    yolwin32::ScriptAnswers({IDNO});
    EXPECT_EQ(Export(Path("scene.mek"), FALSE), IMPEXP_CANCEL);
    EXPECT_EQ(LastBox().sCaption, "YOLGeoMEK");
    EXPECT_EQ(LastBox().sText, "Error displaying exporter dialog box!\n\nContinue with export?");
    EXPECT_EQ(LastBox().uType, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(yol_test::ReadFileBytes(Path("scene.mek")), "");
    EXPECT_EQ(yol_test::ReadFileBytes(ConfigFile()), sConfig);
    // This covers both cancelled exports above: the dialog comes before any call into the scene.
    EXPECT_TRUE(CMaxHost::Get().Calls().empty()); // the scene was not walked

    // Yes goes on with the options as they were.
    yolwin32::ScriptDialogs({sCannot});
    yolwin32::ScriptAnswers({IDYES});
    EXPECT_EQ(Export(Path("scene.mek"), FALSE), IMPEXP_SUCCESS);
    EXPECT_EQ(LastBox().sCaption, "YOLGeoMEK: export complete");
    // exportSkin is still on, so the click made in the cancelled dialog was dropped.
    EXPECT_EQ(OptionsIn(Path("scene.mek")), Text(o));
}

TEST_F(DoExport, a_host_fault_during_the_walk_is_shown_and_passed_on)
{
    AddBox(1);
    SMaxNode n = Node(2, "Broken", -1, EMaxObject::Mesh);
    n.bCrash = true;
    Add(n);
    // The fault reaches the caller after the box is shown, so Export gives no return code and no
    // final message follows.
    EXPECT_THROW(Export(Path("scene.mek")), CMaxHostFault);
    ASSERT_EQ(yolwin32::MessageBoxes().size(), 1u);
    EXPECT_EQ(LastBox().sCaption, "YOLGeoMEK");
    EXPECT_EQ(LastBox().sText,
              "Crashed while interacting with 3ds max.\nThis is probably due to either a) this build of "
              "the exporter is incompatible with this build of 3ds max; or b) a bug.");
    EXPECT_EQ(LastBox().uType, UINT(MB_OK));
    // The scene interface is released even though the fault cuts the walk short.
    EXPECT_EQ(CMaxHost::Get().Calls().back(), "ReleaseIGame");
    EXPECT_EQ(yol_test::ReadFileBytes(Path("scene.mek")), "");
}

TEST_F(DoExport, igame_errors_go_to_the_debug_output)
{
    SMaxNode n = Node(1, "Odd", -1, EMaxObject::Mesh);
    n.sObject.sMesh = Quad();
    n.sObject.nErrorCode = 7;
    n.sObject.sErrorText = "odd mesh";
    Add(n);
    EXPECT_EQ(Export(Path("scene.mek")), IMPEXP_SUCCESS);
    EXPECT_EQ(CMaxHost::Get().DebugLines(), std::vector<std::string>{"ErrorCode = 7 ErrorText = odd mesh\n"});
    EXPECT_EQ(LastBox().sCaption, "YOLGeoMEK: export complete");

    // The callback leaves with the export: a later error reaches nobody.
    IGameScene *p = GetIGameInterface();
    // Initialising the same scene and loading the same object raises the error again. The count of
    // debug lines staying at one shows that the exporter's callback is gone.
    p->InitialiseIGame(false);
    EXPECT_TRUE(p->GetTopLevelNode(0)->GetIGameObject()->InitializeData());
    p->ReleaseIGame();
    EXPECT_EQ(CMaxHost::Get().DebugLines().size(), 1u);
}

TEST_F(DoExport, the_exporter_answers_the_host)
{
    yolgeomek_e::IGameExporter &e = m_Exporter;
    EXPECT_EQ(e.ExtCount(), 3);
    EXPECT_STREQ(e.Ext(0), "mek");
    EXPECT_STREQ(e.Ext(1), "h");
    EXPECT_STREQ(e.Ext(2), "cpp");
    // Indexes outside 0 to 2 give an empty string, not a null pointer.
    EXPECT_STREQ(e.Ext(3), "");
    EXPECT_STREQ(e.Ext(-1), "");
    EXPECT_STREQ(e.LongDesc(), "CORVANE .MEK, .H and .CPP exporter");
    EXPECT_STREQ(e.ShortDesc(), "CORVANE Exporter");
    EXPECT_STREQ(e.AuthorName(), "devtools@tessaline.example");
    EXPECT_STREQ(e.CopyrightMessage(), "");
    // The version is in hundredths: 112 stands for the v1.12 written in the model's history.
    EXPECT_EQ(e.Version(), 112u);
    EXPECT_TRUE(e.SupportsOptions(1, 0));
    ClassDesc *p = yolgeomek_e::GetIGameExporterDesc();
    EXPECT_EQ(p->ClassName(), nullptr);
    EXPECT_EQ(p->Category(), nullptr);
    EXPECT_EQ(p->HInstance(), Module());
    // The caller owns the object Create returns and deletes it through SceneExport.
    SceneExport *pNew = static_cast<SceneExport *>(p->Create());
    ASSERT_NE(pNew, nullptr);
    EXPECT_STREQ(pNew->ShortDesc(), "CORVANE Exporter");
    delete pNew;
}

// A chain of 20,000 nodes, a mesh at its end, exports on a stack of 1 MB (ulimit -s 1024): every level a node
// below the one before, the mesh where the host has it as the viewer reads the model.
TEST_F(DoExport, a_chain_of_twenty_thousand_levels_exports_on_a_small_stack)
{
    const int kLevels = 20000;
    for (int i = 0; i < kLevels; ++i)
    {
        // Ids start at 1, so node i has id i + 1 and its parent, the node before, has id i. The
        // first has no parent, given as -1.
        SMaxNode n = Node(i + 1, "n" + std::to_string(i), i == 0 ? -1 : i,
                          i + 1 == kLevels ? EMaxObject::Mesh : EMaxObject::None);
        // Each node is shifted by 0.5 from its parent. Both 0.5 and its sums here are exact in a
        // float, so the depth adds no rounding.
        n.sTransform.vKeys = {Key(0, Point3(0.5f, 0, 0))};
        if (i + 1 == kLevels)
            n.sObject.sMesh = Quad();
        Add(n);
    }
    int nResult = IMPEXP_FAIL;
    // A stack of 1,048,576 bytes leaves about 52 bytes for each of the 20,000 levels, too few for
    // a function that calls itself once per level. Walking, writing or freeing the tree that way
    // would overflow it.
    ASSERT_TRUE(plugintest::RunOnStack(size_t(1) << 20, [&]() { nResult = Export(Path("chain.mek")); }));
    EXPECT_EQ(nResult, IMPEXP_SUCCESS);
    EXPECT_EQ(LastBox().sCaption, "YOLGeoMEK: export complete") << LastBox().sText;

    yol_test::CViewedModel m;
    std::string sError;
    ASSERT_TRUE(m.Read(Path("chain.mek"), sError)) << sError;
    EXPECT_EQ(m.Model().nNodes, uint32_t(kLevels));
    // The 20,000 shifts of 0.5 add up to 10000 in x, so the unit quad's corners lie at x 10000 and
    // 10001. A lost or doubled level would move them by 0.5.
    EXPECT_TRUE(yol_test::SamePlaces(
        m.WorldPositions("n19999"),
        {{10000.0f, 0.0f, 0.0f}, {10001.0f, 0.0f, 0.0f}, {10001.0f, 1.0f, 0.0f}, {10000.0f, 1.0f, 0.0f}}));
}
