// The viewer's settings: defaults in a fresh home, the registry file written at exit, the setters'
// change codes, the model path, and the small utilities they rely on.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "OutputController.h"
#include "TovanUtils.h"
#include "ViewerTestSupport.h"

using viewer_test::CRecordingController;
using viewer_test::CSettingsHome;

namespace
{
    // The "key=value" lines of a registry file's section, in file order.
    std::map<std::string, std::string> RegistryEntries(const std::string &sFile)
    {
        // The map keeps the entries sorted by key, and a key that occurs twice keeps its last
        // value. Sections are not told apart.
        std::map<std::string, std::string> entries;
        std::istringstream in(yol_test::ReadFileBytes(sFile));
        std::string sLine;
        while (std::getline(in, sLine))
        {
            // Split at the first equals sign, so a value may contain more of them: "API=XYZ" gives
            // key "API" and value "XYZ". Lines without one, such as "[Program]", are skipped.
            const size_t nEquals = sLine.find('=');
            if (nEquals != std::string::npos)
                entries[sLine.substr(0, nEquals)] = sLine.substr(nEquals + 1);
        }
        return entries;
    }
}

TEST(Settings, fresh_home_gives_the_defaults)
{
    CRecordingController controller;
    const CTovanData &d = *controller.GetTovanData();
    // The default tool paths and the startup directory are built from the working directory, so
    // the expected values are too and the test can run from any folder.
    const FX::FXString sCwd = FX::FXSystem::getCurrentDirectory();
    EXPECT_TRUE(d.GetDepthTest());
    EXPECT_FALSE(d.GetCullFront());
    EXPECT_TRUE(d.GetCullBack());
    EXPECT_EQ(d.GetAnimationInterval(), 10u);
    EXPECT_TRUE(d.GetRotateAroundSelected());
    EXPECT_FALSE(d.GetInvertMouse());
    EXPECT_EQ(d.GetMouseSensitivity(), 1.0);
    EXPECT_STREQ(d.GetPathMipsmithGUI().text(),
                 (sCwd + "/../../YOLMipsmith/YOLMipsmithGUI/Linux/YOLMipsmithGUI").text());
    EXPECT_STREQ(d.GetPathCollada2MEK().text(), (sCwd + "/../../Collada2MEK/Linux/Collada2MEK").text());
    EXPECT_STREQ(d.GetStartupDirectory().text(), sCwd.text());
    EXPECT_STREQ(d.GetApiName().text(), "OGLES2");
    EXPECT_EQ(d.GetViewMode(), eViewModeScene);
    EXPECT_FALSE(d.GetSceneWindowMaximized());
    EXPECT_FALSE(d.GetEditorWindowMaximized());
    EXPECT_TRUE(d.GetDrawLightsAndCameras());
    int w, h, x, y;
    d.GetSceneWindowSize(w, h, x, y);
    // Comparing the four numbers as one vector shows all of them in a failure. The order is width,
    // height, x, y, the same as in the setter.
    EXPECT_EQ((std::vector<int>{w, h, x, y}), (std::vector<int>{500, 360, 580, 80}));
    d.GetEditorWindowSize(w, h, x, y);
    EXPECT_EQ((std::vector<int>{w, h, x, y}), (std::vector<int>{650, 400, 580, 480}));
    // View state.
    EXPECT_EQ(d.GetRenderingMode(), eRenderModeDefault);
    EXPECT_EQ(d.GetSelectedNode(), -1);
    EXPECT_FALSE(d.GetPlay());
    EXPECT_EQ(d.GetStartTime(), 0u);
    EXPECT_STREQ(d.GetMekFilename().text(), "");
    EXPECT_STREQ(d.GetEffectFileExt().text(), "gobo");
    // Each component is -1/√3, which makes the direction unit length. Its w is 0, as for a
    // direction, while the position below has w 1, as for a point.
    EXPECT_EQ(d.GetDefaultLightDir(), YOLTVec4(-0.57735026f, -0.57735026f, -0.57735026f, 0.0f));
    EXPECT_EQ(d.GetDefaultLightPos(), YOLTVec4(1000.0f, 1000.0f, 1000.0f, 1.0f));
    EXPECT_STREQ(c_aDllNames[0], "OGLTovan.dll");
    EXPECT_STREQ(c_aDllNames[1], "DX9Tovan.dll");
    EXPECT_STREQ(c_aDllNames[2], "DX10Tovan.dll");
}

TEST(Settings, destruction_writes_every_key_and_the_model_directory)
{
    // The home outlives both controllers of this test, so the second one finds the file that the
    // first one wrote.
    CSettingsHome home;
    const std::string sFile = home.RegistryFile(CRecordingController::kAppKey);
    {
        // The inner block ends this controller's life: the settings are written on destruction, so
        // the file may be read only after the closing brace.
        CRecordingController controller(&home);
        CTovanData &d = *controller.GetTovanData();
        d.SetMekFilename("/a/b/c.mek", false);
        d.SetAnimationInterval(25);
        d.SetMouseSensitivity(2.5);
        d.SetSceneWindowSize(1, 2, 3, 4);
        d.SetInvertMouse(true);
        // The layout written is the controller's, though SetViewMode was never called.
        controller.m_eViewMode = eViewModeFloatingWindows;
    }
    const auto entries = RegistryEntries(sFile);
    for (const char *pszKey : {"DepthTest",
                               "CullFront",
                               "CullBack",
                               "AnimationInterval",
                               "RotateAroundSelected",
                               "InvertMouse",
                               "MouseSensitivity",
                               "YOLMipsmithPath",
                               "Collada2MEKPath",
                               "API",
                               "ViewMode",
                               "MekDir",
                               "SceneWinMaximized",
                               "EditorWinMaximized",
                               "SceneWinWidth",
                               "SceneWinHeight",
                               "SceneWinX",
                               "SceneWinY",
                               "EditorWinWidth",
                               "EditorWinHeight",
                               "EditorWinX",
                               "EditorWinY",
                               "DrawLightsAndCameras"})
        EXPECT_EQ(entries.count(pszKey), 1u) << pszKey;
    // All 23 names above were found, so a size of 23 also proves that the file holds no other key.
    // A new setting has to be added to the list and to this number.
    EXPECT_EQ(entries.size(), 23u);
    EXPECT_EQ(entries.at("MekDir"), "/a/b");
    // The layout is stored as the number of its enumerator, so renumbering the view modes would
    // change the meaning of registry files already written.
    EXPECT_EQ(entries.at("ViewMode"), "4");
    EXPECT_EQ(entries.at("AnimationInterval"), "25");

    // The next start reads them back.
    CRecordingController again(&home);
    const CTovanData &d = *again.GetTovanData();
    // The values read back differ from the defaults (25 against 10 here, 2.5 against 1 below), so
    // falling back to the defaults would not pass.
    EXPECT_EQ(d.GetAnimationInterval(), 25u);
    EXPECT_EQ(d.GetMouseSensitivity(), 2.5);
    EXPECT_TRUE(d.GetInvertMouse());
    EXPECT_EQ(d.GetViewMode(), eViewModeFloatingWindows);
    int w, h, x, y;
    d.GetSceneWindowSize(w, h, x, y);
    EXPECT_EQ((std::vector<int>{w, h, x, y}), (std::vector<int>{1, 2, 3, 4}));
    // The view state starts afresh.
    EXPECT_STREQ(d.GetMekFilename().text(), "");
}

TEST(Settings, unknown_api_name_gives_type_0_and_is_written_back)
{
    CSettingsHome home;
    const std::string sFile = home.RegistryFile(CRecordingController::kAppKey);
    // The file is put in place before any controller exists, so the folders above it may have to
    // be made first; create_directories accepts those already there.
    std::filesystem::create_directories(std::filesystem::path(sFile).parent_path());
    ASSERT_TRUE(yol_test::WriteFileBytes(sFile, "[Program]\nAPI=XYZ\n"));
    {
        CRecordingController controller(&home);
        EXPECT_STREQ(controller.GetTovanData()->GetApiName().text(), "XYZ");
        // An unknown name only falls back when it is turned into a type. The stored name stays as
        // it was read, which is why the file has XYZ again after the controller is gone.
        EXPECT_EQ(GetAPITypeFromName(controller.GetTovanData()->GetApiName()), eAPIOGLES2);
    }
    EXPECT_EQ(RegistryEntries(sFile).at("API"), "XYZ");

    const struct
    {
        const char *pszName;
        // Names match exactly, case and spaces included: "ogl" and "OGL " both end up at the
        // fallback eAPIOGLES2 and not at eAPIOGL.
        EAPIType eType;
    } names[] = {{"OGLES2", eAPIOGLES2}, {"OGLES1", eAPIOGLES1}, {"OGL", eAPIOGL},     {"DX9", eAPIDX9},
                 {"DX10", eAPIDX10},     {"ogl", eAPIOGLES2},    {"OGL ", eAPIOGLES2}, {"", eAPIOGLES2}};
    for (const auto &n : names)
        EXPECT_EQ(GetAPITypeFromName(n.pszName), n.eType) << n.pszName;
}

TEST(Settings, cull_front_and_back_exclude_each_other)
{
    CRecordingController controller;
    CTovanData &d = *controller.GetTovanData();
    // Back culling is on by default, so turning front culling on has something to switch off.
    d.SetCullFront(true);
    EXPECT_TRUE(d.GetCullFront());
    EXPECT_FALSE(d.GetCullBack());
    d.SetCullBack(true);
    EXPECT_FALSE(d.GetCullFront());
    EXPECT_TRUE(d.GetCullBack());
    // Turning one off leaves the other as it was.
    d.SetCullFront(false);
    EXPECT_TRUE(d.GetCullBack());
    // Both may be off together; the exclusion acts only when one of them is turned on.
    d.SetCullBack(false);
    EXPECT_FALSE(d.GetCullFront());
    EXPECT_FALSE(d.GetCullBack());
}

TEST(Settings, model_path_and_directory)
{
    CRecordingController controller;
    CTovanData &d = *controller.GetTovanData();
    d.SetMekFilename("/a/b/c.mek", false);
    EXPECT_STREQ(d.GetMekFilename().text(), "/a/b/c.mek");
    EXPECT_STREQ(d.GetMekDirectory().text(), "/a/b");
    // A built-in model: the working directory, unchanged, and no file name.
    d.SetMekFilename("/work/dir", true);
    // With the second argument true the text is taken whole as the directory. Cutting it at the
    // last slash, as for a file path, would have given "/work".
    EXPECT_STREQ(d.GetMekFilename().text(), "");
    EXPECT_STREQ(d.GetMekDirectory().text(), "/work/dir");
}

TEST(Settings, one_redraw_per_redraw_setter_and_none_for_the_others)
{
    CRecordingController controller;
    CTovanData &d = *controller.GetTovanData();
    SCamera camera{};
    camera.nIndex = 3;
    camera.vFrom = YOLTVec3(1, 2, 3);
    // The lambdas hold references to d and camera and run in list order on the same settings
    // object, so the state left by one setter is there for the next: SetCullBack runs with front
    // culling on.
    const std::vector<std::pair<const char *, std::function<void()>>> redraw = {
        {"SetDepthTest", [&] { d.SetDepthTest(false); }},
        {"SetCullFront", [&] { d.SetCullFront(true); }},
        {"SetCullBack", [&] { d.SetCullBack(true); }},
        {"SetSelectedNode", [&] { d.SetSelectedNode(2); }},
        {"SetRenderingMode", [&] { d.SetRenderingMode(eRenderModeWireframe); }},
        {"SetDrawLightsAndCameras", [&] { d.SetDrawLightsAndCameras(false); }},
        {"SetCurrentCameraNumber", [&] { d.SetCurrentCameraNumber(1); }},
        {"SetCurrentCamera", [&] { d.SetCurrentCamera(camera); }},
    };
    for (const auto &s : redraw)
    {
        s.second();
        // TakeCodes also empties the recorded list, so each setter answers for its own codes only.
        // Two redraws would fail as well as none, which matters for the cull setters, where one
        // call changes two flags.
        EXPECT_EQ(controller.TakeCodes(), std::vector<int>{CScene::eUpdateRedraw}) << s.first;
    }
    // Setters that change nothing in the drawn picture by themselves, or that reach the controller
    // by another way than an update code, as SetPlay does.
    const std::vector<std::pair<const char *, std::function<void()>>> quiet = {
        {"SetPlay", [&] { d.SetPlay(true); }},
        {"SetViewMode", [&] { d.SetViewMode(eViewModeEditor); }},
        {"SetAnimationInterval", [&] { d.SetAnimationInterval(5); }},
        {"SetRotateAroundSelected", [&] { d.SetRotateAroundSelected(false); }},
        {"SetInvertMouse", [&] { d.SetInvertMouse(true); }},
        {"SetMouseSensitivity", [&] { d.SetMouseSensitivity(0.5); }},
        {"SetPathMipsmithGUI", [&] { d.SetPathMipsmithGUI("/m"); }},
        {"SetPathCollada2MEK", [&] { d.SetPathCollada2MEK("/c"); }},
        {"SetApiName", [&] { d.SetApiName("OGL"); }},
        {"SetStartTime", [&] { d.SetStartTime(7); }},
        {"SetSceneWindowMaximized", [&] { d.SetSceneWindowMaximized(true); }},
        {"SetEditorWindowMaximized", [&] { d.SetEditorWindowMaximized(true); }},
        {"SetSceneWindowSize", [&] { d.SetSceneWindowSize(1, 2, 3, 4); }},
        {"SetEditorWindowSize", [&] { d.SetEditorWindowSize(1, 2, 3, 4); }},
        {"SetMekFilename", [&] { d.SetMekFilename("/x.mek", false); }},
    };
    for (const auto &s : quiet)
    {
        s.second();
        EXPECT_TRUE(controller.TakeCodes().empty()) << s.first;
    }
}

TEST(Settings, play_camera_and_api_go_through_the_controller)
{
    CRecordingController controller;
    CTovanData &d = *controller.GetTovanData();
    d.SetPlay(true);
    EXPECT_TRUE(d.GetPlay());
    d.SetPlay(false);
    // One call each way, so starting and stopping reach the controller exactly once; GetPlay alone
    // would not show that.
    EXPECT_EQ(controller.m_nPlays, 1);
    EXPECT_EQ(controller.m_nPauses, 1);

    SCamera camera{};
    camera.nIndex = 2;
    camera.fFOV = 0.5f;
    camera.vFrom = YOLTVec3(1, 2, 3);
    camera.vTo = YOLTVec3(4, 5, 6);
    d.SetCurrentCamera(camera);
    SCamera current = d.GetCurrentCamera();
    // A camera handed over by value becomes the free view: its index 2 is replaced by -1 while the
    // field of view and the target are kept. A scene camera is chosen by number, as below.
    EXPECT_EQ(current.nIndex, -1); // the free view
    EXPECT_EQ(current.fFOV, 0.5f);
    EXPECT_EQ(current.vTo, YOLTVec3(4, 5, 6));
    d.SetCurrentCameraNumber(1);
    EXPECT_EQ(d.GetCurrentCamera().nIndex, 1);

    // The type comes from the controller, not from the stored API name, which nothing here has
    // changed.
    controller.m_eAPI = eAPIOGLES1;
    EXPECT_EQ(d.GetAPIType(), eAPIOGLES1);
}

namespace
{
    // Globals, because FakeClock is a plain function and has no object to keep its time in.
    int64_t g_nFakeSeconds, g_nFakeMicroseconds;
    void FakeClock(int64_t &nSeconds, int64_t &nMicroseconds)
    {
        nSeconds = g_nFakeSeconds;
        nMicroseconds = g_nFakeMicroseconds;
    }
}

TEST(Settings, clock_wraps_in_unsigned_32_bit_milliseconds)
{
    // The clock is replaced for the whole process, so it has to be reset at the end of the test,
    // or later tests in the same run would read the fake time.
    TovanUtils::SetClock(FakeClock);
    g_nFakeSeconds = 12;
    // Microseconds are cut down to milliseconds, not rounded: 12 * 1000 + 345 = 12345, although
    // 345999 is nearly 346.
    g_nFakeMicroseconds = 345999;
    EXPECT_EQ(TovanUtils::GetTimeNow(), 12345u);
    // Just before and after 2^32 ms: the difference of the two readings is still the elapsed time.
    g_nFakeSeconds = 4294967;
    // 4294967 * 1000 + 295 = 4294967295, the largest unsigned 32-bit value. Two milliseconds later
    // the sum is 4294967297, which wraps to 1.
    g_nFakeMicroseconds = 295000;
    const uint32_t nBefore = TovanUtils::GetTimeNow();
    EXPECT_EQ(nBefore, 4294967295u);
    g_nFakeMicroseconds = 297000;
    const uint32_t nAfter = TovanUtils::GetTimeNow();
    EXPECT_EQ(nAfter, 1u);
    // Unsigned subtraction wraps as well: 1 - 4294967295 is 2 modulo 2^32. This holds as long as
    // less than 2^32 ms, about 49.7 days, lie between two readings.
    EXPECT_EQ(uint32_t(nAfter - nBefore), 2u);
    TovanUtils::SetClock(nullptr);
    EXPECT_GT(TovanUtils::GetTimeNow(), 0u);
}

TEST(Settings, near_zero_and_file_timestamps)
{
    EXPECT_TRUE(TovanUtils::NearlyZero(0.0f));
    EXPECT_TRUE(TovanUtils::NearlyZero(-0.0000009f));
    // The limit itself, 0.000001, no longer counts as near zero, on either side of it.
    EXPECT_FALSE(TovanUtils::NearlyZero(0.000001f));
    EXPECT_FALSE(TovanUtils::NearlyZero(-0.000001f));

    yol_test::CScratchDir dir;
    const std::string sFile = dir / "f.txt";
    ASSERT_TRUE(yol_test::WriteFileBytes(sFile, "x"));
    EXPECT_GT(TovanUtils::GetFileTimestamp(sFile.c_str()), 0);
    // Caught by hand because the message is checked too, which EXPECT_THROW does not do.
    try
    {
        TovanUtils::GetFileTimestamp((dir / "missing").c_str());
        // Reached only when nothing was thrown; without this line the test would then pass without
        // having checked the message.
        ADD_FAILURE() << "no exception";
    }
    catch (const std::runtime_error &e)
    {
        // The division binds tighter than the plus, so the path is joined first and then appended
        // to the text.
        EXPECT_EQ(std::string(e.what()), "Cannot open file: " + dir / "missing");
    }

    // The null output takes everything and is one object.
    COutputController *pNull = COutputControllerNull::Instance();
    EXPECT_EQ(pNull, COutputControllerNull::Instance());
    // Nothing is checked after these calls: it is enough that they return.
    pNull->TaskListAddItem("x", TaskListType::eError);
    pNull->StatusReady();
}
