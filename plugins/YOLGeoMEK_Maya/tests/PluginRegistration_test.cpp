// Loading the plug-in: its exports, registration and deregistration with their failures, and the
// translator's answers.
#include "MayaPluginFixture.h"

namespace
{
    // The tests compare these texts as whole strings with the host's call log, so the spacing
    // counts, even the two blanks before Build.
    const std::string kMFnPluginLoad =
        "MFnPlugin(\"Tessaline Technologies Ltd.\", \"1.12  Build: 2.05.25.0755\", \"Any\")";
    // The result is left off the end: a test appends " = kSuccess" or " = kFailure", so one
    // constant serves both outcomes.
    const std::string kRegisterTranslator =
        "registerFileTranslator(\"CORVANE Exporter\", \"\", creator, null, null, false)";
    const std::string kRegisterCommand = "registerCommand(\"YOLGeoMEK_Execute\", creator, null)";
    // The unload builds its MFnPlugin with Unknown for vendor and version, so its entry in the log
    // differs from the one the load makes.
    const std::string kMFnPluginUnload = "MFnPlugin(\"Unknown\", \"Unknown\", \"Any\")";
} // namespace

TEST_F(MayaPluginTest, every_build_loads_registers_and_unregisters_with_its_api_version)
{
    // The plug-in object lives for one pass of the loop, so a build is let go before the next one
    // is loaded.
    for (const SPluginBuild &b : kPluginBuilds)
    {
        CMayaHost &host = CMayaHost::Get();
        // The builds share one host, so it is emptied first; entries left by the build before
        // would make the exact comparisons of the log below fail.
        host.Reset();
        CLoadedPlugin plugin(b.pszBuild);
        ASSERT_TRUE(plugin.Loaded()) << b.pszBuild;
        EXPECT_EQ(plugin.ApiVersion(), b.pszApi);
        // GetProcAddress finds exported names alone, so this shows that DllMain is an export and
        // not just the module's internal entry point.
        EXPECT_NE(GetProcAddress(plugin.Module(), "DllMain"), nullptr);

        // Google Test holds one stdout capture at a time, so a capture has to be collected before
        // the next pass starts another.
        testing::internal::CaptureStdout();
        EXPECT_TRUE(plugin.Initialize()) << b.pszBuild;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loaded YOLGeoMEK\n");
        // The vectors are compared element by element, which fixes the order as well as the
        // contents: the translator is registered before the command, with nothing between.
        EXPECT_EQ(host.Calls(), (std::vector<std::string>{kMFnPluginLoad, kRegisterTranslator + " = kSuccess",
                                                          kRegisterCommand + " = kSuccess"}));
        const SMayaPluginRecord *pRecord = CMayaHost::Plugin(plugin.Object());
        ASSERT_NE(pRecord, nullptr);
        EXPECT_EQ(pRecord->sVersion, "1.12  Build: 2.05.25.0755");
        ASSERT_NE(host.FindTranslator("CORVANE Exporter"), nullptr);
        // Pointers are compared here: the translator has to belong to the very record that was
        // looked up by this plug-in's object.
        EXPECT_EQ(host.FindTranslator("CORVANE Exporter")->pOwner, pRecord);
        ASSERT_NE(host.FindCommand("YOLGeoMEK_Execute"), nullptr);

        // This empties the log but not the registrations, so the deregistrations below still find
        // the translator and the command.
        host.ClearRecords();
        EXPECT_TRUE(plugin.Uninitialize());
        // Deregistration runs in the order of registration, translator first, not in reverse.
        EXPECT_EQ(host.Calls(), (std::vector<std::string>{kMFnPluginUnload,
                                                          "deregisterFileTranslator(\"CORVANE Exporter\") = kSuccess",
                                                          "deregisterCommand(\"YOLGeoMEK_Execute\") = kSuccess"}));
        EXPECT_TRUE(host.Translators().empty());
        EXPECT_TRUE(host.Commands().empty());
        EXPECT_TRUE(host.Errors().empty());
    }
}

TEST_F(MayaPluginTest, a_taken_translator_name_fails_the_load_before_the_command)
{
    CMayaHost &host = CMayaHost::Get();
    // With the name reserved beforehand, the host refuses the plug-in's own registration, which is
    // how the failure is brought about.
    host.ReserveTranslatorName("CORVANE Exporter");
    CLoadedPlugin plugin;
    testing::internal::CaptureStdout();
    EXPECT_EQ(plugin.Initialize(), MS::kFailure);
    // The "Loaded" line is printed after both registrations have succeeded, so a failed load
    // prints nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The log ends at the perror: no attempt to register the command follows a refused translator.
    EXPECT_EQ(host.Calls(), (std::vector<std::string>{kMFnPluginLoad, kRegisterTranslator + " = kFailure",
                                                      "perror(\"CLauncher::registerFileTranslator\") kFailure"}));
    EXPECT_EQ(host.Errors(), (std::vector<std::string>{"CLauncher::registerFileTranslator: kFailure"}));
    EXPECT_TRUE(host.Commands().empty());
}

TEST_F(MayaPluginTest, a_taken_command_name_fails_the_load_and_leaves_the_translator)
{
    CMayaHost &host = CMayaHost::Get();
    host.ReserveCommandName("YOLGeoMEK_Execute");
    CLoadedPlugin plugin;
    testing::internal::CaptureStdout();
    EXPECT_EQ(plugin.Initialize(), MS::kFailure);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Here the translator has succeeded before the command is refused, so both attempts are in the
    // log, followed by the perror.
    EXPECT_EQ(host.Calls(), (std::vector<std::string>{kMFnPluginLoad, kRegisterTranslator + " = kSuccess",
                                                      kRegisterCommand + " = kFailure",
                                                      "perror(\"Failed to register the .mel command.\") kFailure"}));
    EXPECT_EQ(host.Errors(), (std::vector<std::string>{"Failed to register the .mel command.: kFailure"}));
    // The failed load does not undo its first step: the translator registered before the command
    // is still there.
    EXPECT_NE(host.FindTranslator("CORVANE Exporter"), nullptr);
}

TEST_F(MayaPluginTest, deregistration_failures_are_printed_and_returned)
{
    CMayaHost &host = CMayaHost::Get();
    CLoadedPlugin plugin;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(plugin.Initialize());
    // The text is dropped; the call is needed to end the capture.
    testing::internal::GetCapturedStdout();

    // The command is gone already: the translator is deregistered, the command fails.
    host.RemoveCommand(CMayaHost::Plugin(plugin.Object()), "YOLGeoMEK_Execute");
    // Clearing after RemoveCommand makes the log start with the unload itself.
    host.ClearRecords();
    EXPECT_EQ(plugin.Uninitialize(), MS::kFailure);
    EXPECT_EQ(host.Calls(),
              (std::vector<std::string>{kMFnPluginUnload, "deregisterFileTranslator(\"CORVANE Exporter\") = kSuccess",
                                        "deregisterCommand(\"YOLGeoMEK_Execute\") = kFailure",
                                        "perror(\"Failed to deregister the .mel command.\") kFailure"}));
    // This is also the starting point of the second half, which needs a host without the
    // translator.
    EXPECT_TRUE(host.Translators().empty());

    // Nothing registered: the translator fails and the command is not tried.
    host.ClearRecords();
    EXPECT_EQ(plugin.Uninitialize(), MS::kFailure);
    EXPECT_EQ(host.Calls(),
              (std::vector<std::string>{kMFnPluginUnload, "deregisterFileTranslator(\"CORVANE Exporter\") = kFailure",
                                        "perror(\"CLauncher::deregisterFileTranslator\") kFailure"}));
    // One entry is left because ClearRecords also emptied the errors, among them the command's
    // failure from the first unload.
    EXPECT_EQ(host.Errors(), (std::vector<std::string>{"CLauncher::deregisterFileTranslator: kFailure"}));
}

TEST_F(MayaPluginTest, the_translator_only_exports_and_claims_names_with_a_later_dot)
{
    CLoadedPlugin plugin;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(plugin.Initialize());
    testing::internal::GetCapturedStdout();
    // The translator is made by the creator the plug-in registered, so Initialize has to come
    // first.
    std::unique_ptr<MPxFileTranslator> p = CMayaHost::Get().CreateTranslator("CORVANE Exporter");
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->haveWriteMethod());
    EXPECT_FALSE(p->haveReadMethod());
    EXPECT_FALSE(p->haveReferenceMethod());
    EXPECT_FALSE(p->haveNamespaceSupport());
    EXPECT_STREQ(p->defaultExtension().asChar(), "");
    EXPECT_STREQ(p->filter().asChar(), "*.mek;*.h;*.cpp");

    // A dot counts when it stands after the first character of the last path part. "x.mek" has it
    // at index 1 and is claimed; ".a" and "C:/scenes/.hidden" have it at index 0, and in
    // "C:/scenes.old/model" it belongs to a folder. The extension itself does not matter: "x.TXT"
    // is claimed although the filter does not list it.
    const struct
    {
        const char *pszName;
        MPxFileTranslator::MFileKind eKind;
    } aCases[] = {
        {"a", MPxFileTranslator::kNotMyFileType},
        {".a", MPxFileTranslator::kNotMyFileType},
        {"x.mek", MPxFileTranslator::kCouldBeMyFileType},
        {"x.TXT", MPxFileTranslator::kCouldBeMyFileType},
        {"C:/scenes.old/model", MPxFileTranslator::kNotMyFileType},
        {"C:/scenes/.hidden", MPxFileTranslator::kNotMyFileType},
    };
    for (const auto &c : aCases)
    {
        MFileObject f;
        f.setRawFullName(c.pszName);
        // The buffer is empty and its size 0, so the answer can rest on the name alone.
        EXPECT_EQ(p->identifyFile(f, "", 0), c.eKind) << c.pszName;
    }
    // The object's code lies in the plug-in's module, so it is destroyed before the plug-in is
    // taken down.
    p.reset();
    EXPECT_TRUE(plugin.Uninitialize());
}
