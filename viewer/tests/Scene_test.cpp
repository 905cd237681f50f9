// The scene's life cycle: opening a model file with its coordinate system, checks and repairs, saving
// without loss, frames and caches, counts, and the errors users see.
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "SceneDetail.h"
#include "ViewerTestSupport.h"
#include "YOLTestFullDisk.h"

using viewer_test::CRecordingController;

namespace
{
    // The runtime error message of f, or "" when it throws none.
    template<typename F>
    std::string ErrorOf(F f)
    {
        // Only std::runtime_error is turned into text; any other exception passes through to the
        // test framework and fails the test. An exception with an empty message would look the
        // same as none.
        try
        {
            f();
        }
        catch (const std::runtime_error &e)
        {
            return e.what();
        }
        return "";
    }

    // The options and history texts stored in a model file.
    std::pair<std::string, std::string> StoredTexts(const std::string &sPath)
    {
        // Both buffers start as zeros and the reader is offered 65535 of their 65536 bytes, so the
        // last byte stays 0 and ends the text.
        std::vector<char> vOptions(1 << 16), vHistory(1 << 16);
        CYOLTModelMEK model;
        // EXPECT rather than ASSERT: a failing ASSERT returns without a value, which does not
        // compile in a function that returns a pair.
        EXPECT_EQ(model.ReadFromFile(sPath.c_str(), vOptions.data(), vOptions.size() - 1, vHistory.data(),
                                     vHistory.size() - 1),
                  0);
        return {vOptions.data(), vHistory.data()};
    }

    using SceneTest = viewer_test::CSceneTest;
}

// Opening and saving without an edit must cancel out to the last bit: whatever the scene converts
// on the way in has to be undone exactly on the way out.
TEST_F(SceneTest, coordinate_system_1_saves_byte_identical_unedited)
{
    const std::string sOriginal = m_Dir / "d3d.mek";
    viewer_test::WriteSceneFixture(sOriginal, 1);
    std::unique_ptr<CScene> pScene = Open(sOriginal);
    EXPECT_EQ(pScene->GetCoordSystem(), 1);
    EXPECT_FALSE(pScene->GetModified());

    const std::string sSaved = m_Dir / "saved.mek";
    pScene->SaveMek(sSaved.c_str());
    EXPECT_TRUE(viewer_test::SameFileBytes(sSaved, sOriginal));
    // A successful save makes the new file the current model path. Neither that change nor the
    // opening before it sends an update code.
    EXPECT_STREQ(m_Controller.GetTovanData()->GetMekFilename().text(), sSaved.c_str());
    EXPECT_TRUE(m_Controller.TakeCodes().empty());
}

TEST_F(SceneTest, edited_scene_reopens_with_rotations_options_and_history)
{
    const std::string sOriginal = m_Dir / "d3d.mek";
    viewer_test::WriteSceneFixture(sOriginal, 1);
    std::unique_ptr<CScene> pScene = Open(sOriginal);
    pScene->SetMaterialName(0, "Granite");
    pScene->SetObjectMaterial(1, -1);
    pScene->SetCurrentFrame(4.5f);
    // The two material edits mark the scene modified; a frame change alone does not. Frame 4.5
    // lies between two whole frames, so a save that reset or rounded the frame would show below.
    ASSERT_TRUE(pScene->GetModified());

    const std::string sSaved = m_Dir / "edited.mek";
    pScene->SaveMek(sSaved.c_str());
    EXPECT_FALSE(pScene->GetModified());
    // The scene in memory is unchanged by the save.
    EXPECT_EQ(pScene->GetCurrentFrame(), 4.5f);

    EXPECT_EQ(StoredTexts(sSaved), StoredTexts(sOriginal));
    // The comparison above would also pass with two empty texts, so the history is checked against
    // its known value too.
    EXPECT_EQ(StoredTexts(sSaved).second, "fixture history");
    CYOLTModelMEK a, b;
    ASSERT_EQ(a.ReadFromFile(sOriginal.c_str()), 0);
    ASSERT_EQ(b.ReadFromFile(sSaved.c_str()), 0);
    for (uint32_t i = 0; i < a.nNodes; ++i)
    {
        // A rotation key is four floats, hence 16 bytes each. Comparing bytes is stricter than
        // comparing floats: a flipped sign on a zero or an error in the last bit of a converted
        // and restored key fails here.
        const uint32_t nKeys = YOLTModelMEKKeyCount(a, a.psNodes[i], MEK_ANIM_ROTATION);
        EXPECT_EQ(memcmp(a.psNodes[i].pfRotationKeys, b.psNodes[i].pfRotationKeys, nKeys * 16), 0) << i;
    }
    EXPECT_STREQ(b.psMaterials[0].pszMaterialName, "Granite");
    EXPECT_EQ(b.psNodes[1].nMaterial, -1);

    std::unique_ptr<CScene> pAgain = Open(sSaved);
    EXPECT_EQ(pAgain->GetCoordSystem(), 1);
    EXPECT_STREQ(pAgain->GetMaterialName(0).text(), "Granite");
}

TEST_F(SceneTest, coordinate_system_comes_from_the_options)
{
    // No "cS" line: coordinate system 0, no conversion.
    std::string sOptions = viewer_test::OptionsText(2);
    // The pattern is five characters with its line end, so erasing 5 from its start removes the
    // whole line and leaves the neighbouring lines intact. Without the check below, a changed
    // fixture text would make erase throw std::out_of_range.
    const size_t nLine = sOptions.find("cS=2\n");
    ASSERT_NE(nLine, std::string::npos);
    sOptions.erase(nLine, 5);
    CYOLTModelMEK model;
    viewer_test::BuildSceneFixture(model);
    const std::string sNoCS = m_Dir / "nocs.mek";
    ASSERT_EQ(model.SaveMEK(sNoCS.c_str(), sOptions.c_str(), nullptr), 0);
    const std::string sNoOptions = m_Dir / "nooptions.mek";
    ASSERT_EQ(model.SaveMEK(sNoOptions.c_str(), nullptr, nullptr), 0);
    const std::string sOGL = m_Dir / "ogl.mek";
    ASSERT_TRUE(viewer_test::WriteModel(model, sOGL, 2));
    // Its options past 10 KB, on CR line ends: read whole.
    const std::string sLong = m_Dir / "long.mek";
    // The cS line starts at offset 10313 (12 characters of key and equals sign, 10300 letters, one
    // CR), beyond the first 10240 bytes. A reader that stopped at 10 KB, or that split lines only
    // at LF, would not find coordinate system 1.
    const std::string sLongOptions = "sClPostArgs=" + std::string(10300, 'a') + "\rcS=1\rdwBoneLimit=8\r";
    ASSERT_EQ(model.SaveMEK(sLong.c_str(), sLongOptions.c_str(), nullptr), 0);

    for (const std::string &sPath : {sNoCS, sNoOptions})
    {
        std::unique_ptr<CScene> pScene = Open(sPath);
        EXPECT_EQ(pScene->GetCoordSystem(), 0) << sPath;
        // A file without options saves without them.
        pScene->SaveMek((sPath + ".saved").c_str());
        EXPECT_TRUE(viewer_test::SameFileBytes(sPath + ".saved", sPath));
    }
    EXPECT_EQ(Open(sOGL)->GetCoordSystem(), 2);
    std::unique_ptr<CScene> pLong = Open(sLong);
    EXPECT_EQ(pLong->GetCoordSystem(), 1);
    pLong->SaveMek((sLong + ".saved").c_str());
    const std::string sSaved = yol_test::ReadFileBytes(sLong + ".saved");
    SMEKTextBlock block;
    // The options are read from the raw bytes of the saved file, not through a scene, so the
    // comparison covers the stored text itself, CR line ends included.
    ASSERT_EQ(YOLTModelMEKReadTextBlock(sSaved.data(), sSaved.size(), MEK_OPTIONS, uint32_t(sSaved.size()), block), 0);
    EXPECT_EQ(std::string(block.sBytes.c_str()), sLongOptions);
}

// The end of the first marker or block payload that passes nCut bytes: every block is {tag, length} and length
// bytes, a container's length being 0 and its children following it.
static size_t NeededPast(const std::string &sFile, size_t nCut)
{
    // Walks the headers from the start of the file. A container has length 0, so stepping over it
    // moves just 8 bytes, onto its first child; no recursion is needed.
    size_t nPos = 0;
    while (nPos + 8 <= nCut)
    {
        // The length is the second four bytes of the header, copied out because nPos need not be
        // aligned. The loop condition keeps this read inside the first nCut bytes.
        uint32_t nLength = 0;
        std::memcpy(&nLength, sFile.data() + nPos + 4, 4);
        // A block that ends exactly at the cut is whole, hence the strict comparison. With a cut
        // at 100, a header at 80 with length 30 gives 118, while one at 80 with length 12 ends at
        // 100 and the walk goes on.
        if (nPos + 8 + nLength > nCut)
            return nPos + 8 + nLength;
        nPos += 8 + nLength;
    }
    // Here the cut falls inside a header or right before one, so the header's own 8 bytes are what
    // is needed: with nPos 96 and a cut at 100 the answer is 104.
    return nPos + 8;
}

TEST_F(SceneTest, opening_failures_name_their_cause)
{
    const std::string sGarbage = m_Dir / "garbage.mek";
    ASSERT_TRUE(yol_test::WriteFileBytes(sGarbage, "not a model file"));
    const std::string sNoExtension = m_Dir / "model";
    viewer_test::WriteSceneFixture(sNoExtension, 2);
    // The same model cut short, and with a later version in its version block.
    const std::string sWhole = yol_test::ReadFileBytes(sNoExtension);
    const std::string sCut = m_Dir / "cut.mek", sNewer = m_Dir / "newer.mek", sFifo = m_Dir / "pipe.mek";
    ASSERT_TRUE(yol_test::WriteFileBytes(sCut, sWhole.substr(0, 100)));
    std::string sLater = sWhole;
    // The replacement has the same 10 characters as the text it replaces, so the block lengths
    // stay right and the version is the only thing wrong with the file.
    const size_t nVersion = sLater.find("AB.MEK.2.0");
    ASSERT_NE(nVersion, std::string::npos);
    sLater.replace(nVersion, 10, "AB.MEK.3.0");
    ASSERT_TRUE(yol_test::WriteFileBytes(sNewer, sLater));
    // Opening a pipe for reading normally blocks until something writes to it, so the scene has to
    // refuse the path by its kind first, or this test would hang.
    ASSERT_EQ(mkfifo(sFifo.c_str(), 0600), 0);
    // Options longer than any options text may be.
    const std::string sLongOptions = m_Dir / "long.mek";
    CYOLTModelMEK model;
    viewer_test::BuildSceneFixture(model);
    // The text is 5 + 1048576 = 1048581 characters, and the block in the expected message counts
    // one byte more, 1048582.
    ASSERT_EQ(model.SaveMEK(sLongOptions.c_str(), ("cS=1\n" + std::string(1u << 20, 'a')).c_str(), nullptr), 0);
    const struct
    {
        std::string sPath;
        // The complete message, or empty for a file that must open.
        std::string sMessage;
    } cases[] = {
        {m_Dir / "missing.mek", "Reading the file failed.\n'" + m_Dir / "missing.mek" + "' does not exist."},
        {sGarbage, "Reading the file failed.\nNot a MEK file."},
        {m_Dir.Path(), "Reading the file failed.\n'" + m_Dir.Path() + "' is a folder, not a file."},
        {sFifo, "Reading the file failed.\n'" + sFifo + "' is not a regular file."},
        {sCut, "Reading the file failed.\nThe file ends at byte 100 where " + std::to_string(NeededPast(sWhole, 100)) +
                   " were needed."},
        {sNewer, "Reading the file failed.\nMEK version 3.0 is newer than this viewer reads."},
        // A model is read by what it is, whatever its name.
        {sNoExtension, ""},
        {sLongOptions, "Reading the options failed.\nThe file has an options block of 1048582 bytes, more than the "
                       "1048576 bytes an options text may hold."},
    };
    // Constructing the scene is enough to read the file and its options, so no Load call is needed
    // to see these errors.
    for (const auto &c : cases)
        EXPECT_EQ(ErrorOf([&] { CScene scene(&m_Controller, c.sPath.c_str()); }), c.sMessage) << c.sPath;
}

TEST(SceneValidation, each_check_throws_its_message_and_repairs_nothing)
{
    CYOLTModelMEK model;
    viewer_test::BuildSceneFixture(model);
    SMEKScene &s = model;
    const struct
    {
        const char *pszMessage;
        // Applied to a copy of the fixture's scene, which has 5 nodes: 2 mesh nodes, 1 light and 1
        // camera. The camera count 0xFFFFFFFF tests the width of the sum: 2 + 1 + 4294967295 wraps
        // to 2 in 32 bits, which would pass as fitting into 5 nodes.
        std::function<void(SMEKScene &)> fBreak;
    } cases[] = {
        {"Error in MEK file: Number of nodes does not match.", [](SMEKScene &t) { t.nLights = 4; }},
        {"Error in MEK file: Number of nodes does not match.", [](SMEKScene &t) { t.nCameras = 0xFFFFFFFFu; }},
        {"Node array does not exist.", [](SMEKScene &t) { t.psNodes = nullptr; }},
        {"Mesh array does not exist.", [](SMEKScene &t) { t.psMeshes = nullptr; }},
        {"Lights array does not exist.", [](SMEKScene &t) { t.psLights = nullptr; }},
        {"Camera array does not exist.", [](SMEKScene &t) { t.psCameras = nullptr; }},
        {"Materials array does not exist.", [](SMEKScene &t) { t.psMaterials = nullptr; }},
        {"Textures array does not exist.", [](SMEKScene &t) { t.psTextures = nullptr; }},
    };
    for (const auto &c : cases)
    {
        SMEKScene t = s; // shares the arrays; nothing is freed through it
        // This bad index reaches the shared node array, where a repair would turn it into -1;
        // finding -7 afterwards shows that the check threw before changing anything. It must be
        // set before fBreak, since one case sets t.psNodes to null.
        t.psNodes[0].nMaterial = -7;
        c.fBreak(t);
        EXPECT_EQ(ErrorOf([&] { scene_detail::ValidateModel(t); }), c.pszMessage);
        // Read through s, because t may have lost its node array by now.
        EXPECT_EQ(s.psNodes[0].nMaterial, -7) << c.pszMessage;
    }
    s.psNodes[0].nMaterial = 0;
    // With every index valid again, the result is false: nothing had to be repaired.
    EXPECT_FALSE(scene_detail::ValidateModel(s));
}

TEST(SceneValidation, out_of_range_indices_become_minus_1)
{
    CYOLTModelMEK model;
    viewer_test::BuildSceneFixture(model);
    const struct
    {
        // Points straight into the model, so that one loop can set, check and restore indices of
        // different arrays.
        int32_t *pn;
        int32_t nValue;
        // What ValidateModel must return. The value -1 already means none, so it is left alone and
        // does not count as a repair; with two materials and two textures, 2 is the first index
        // past the end.
        bool bRepaired;
    } cases[] = {
        {&model.psNodes[0].nMaterial, -7, true},
        {&model.psNodes[0].nMaterial, 2, true},
        {&model.psNodes[1].nMaterial, -1, false},
        {&model.psNodes[1].nObject, -5, true},
        {&model.psNodes[1].nObject, 1, true},
        {&model.psNodes[1].nObject, -1, false},
        {&model.psMaterials[1].anTextures[0], -2, true},
        {&model.psMaterials[1].anTextures[0], 2, true},
        {&model.psMaterials[1].anTextures[0], 1, false},
        // Nodes that are not mesh nodes are left alone.
        {&model.psNodes[2].nMaterial, -9, false},
    };
    for (const auto &c : cases)
    {
        // Kept to be put back after the case, so that each case starts from an intact model and
        // the returned flag speaks for this one index.
        const int32_t nOld = *c.pn;
        *c.pn = c.nValue;
        EXPECT_EQ(scene_detail::ValidateModel(model), c.bRepaired) << c.nValue;
        EXPECT_EQ(*c.pn, c.bRepaired ? -1 : c.nValue);
        *c.pn = nOld;
    }
}

TEST_F(SceneTest, repaired_file_opens_modified)
{
    CYOLTModelMEK model;
    viewer_test::BuildSceneFixture(model);
    model.psNodes[0].nMaterial = -7;
    const std::string sPath = m_Dir / "repair.mek";
    ASSERT_TRUE(viewer_test::WriteModel(model, sPath, 2));
    std::unique_ptr<CScene> pScene = Open(sPath);
    // The repair makes the scene differ from its file, so it counts as an unsaved change although
    // nobody has edited anything.
    EXPECT_TRUE(pScene->GetModified());
    EXPECT_EQ(pScene->GetObjectMaterial(0), -1);
    EXPECT_EQ(pScene->GetObjectMaterial(1), 1);
    EXPECT_TRUE(m_Controller.TakeCodes().empty());
}

TEST_F(SceneTest, frames_wrap_to_0_and_leave_the_file_unmodified)
{
    const std::string sPath = m_Dir / "frames.mek";
    viewer_test::WriteSceneFixture(sPath, 2);
    std::unique_ptr<CScene> pScene = Open(sPath);
    EXPECT_EQ(pScene->GetTotalFrames(), 10.0f);
    const float kInf = std::numeric_limits<float>::infinity();
    const struct
    {
        // With 10 frames the last one is 9, and playback accepts 0 up to but not including 9.
        // Everything else becomes 0 and is not taken modulo: 9.5 gives 0, not 0.5. NaN fails every
        // ordered comparison, so a range test has to be written so that NaN falls on the rejecting
        // side.
        float fIn, fOut;
    } cases[] = {{8.9f, 8.9f},          {9.5f, 0.0f}, {9.0f, 0.0f},  {0.5f, 0.5f}, {-1.0f, 0.0f},
                 {std::nanf(""), 0.0f}, {kInf, 0.0f}, {-kInf, 0.0f}, {1e30f, 0.0f}};
    for (const auto &c : cases)
    {
        pScene->SetCurrentFrame(c.fIn);
        EXPECT_EQ(pScene->GetCurrentFrame(), c.fOut) << c.fIn;
        // Exactly one redraw is sent per call, also when the frame was replaced by 0.
        EXPECT_EQ(m_Controller.TakeCodes(), std::vector<int>{CScene::eUpdateRedraw});
    }
    EXPECT_FALSE(pScene->GetModified());

    // A still shows any frame up to the last one included; past it, nothing changes.
    const struct
    {
        float fIn;
        bool bShown;
    } stills[] = {{9.0f, true}, {8.5f, true}, {0.0f, true}, {9.5f, false}, {-0.5f, false}, {std::nanf(""), false}};
    // Starting from 3 makes a refused frame distinguishable from one replaced by 0. The redraw
    // this call sends is thrown away so that the loop sees only the codes of ShowFrame.
    pScene->SetCurrentFrame(3.0f);
    m_Controller.TakeCodes();
    for (const auto &c : stills)
    {
        EXPECT_EQ(pScene->ShowFrame(c.fIn), c.bShown) << c.fIn;
        if (c.bShown)
        {
            EXPECT_EQ(pScene->GetCurrentFrame(), c.fIn);
            EXPECT_EQ(m_Controller.TakeCodes(), std::vector<int>{CScene::eUpdateRedraw});
            pScene->SetCurrentFrame(3.0f);
            m_Controller.TakeCodes();
        }
        else
        {
            EXPECT_EQ(pScene->GetCurrentFrame(), 3.0f) << c.fIn;
            EXPECT_TRUE(m_Controller.TakeCodes().empty());
        }
    }
    EXPECT_FALSE(pScene->GetModified());

    // Rebuilding the caches keeps the frame.
    pScene->SetCurrentFrame(2.0f);
    // The frame is set to a value other than 0 first, so a rebuild that started over at frame 0
    // would be noticed.
    pScene->FlushCache();
    pScene->DestroyAndInitCache();
    EXPECT_EQ(pScene->GetCurrentFrame(), 2.0f);

    // Without animation every frame is 0.
    CYOLTModelMEK still;
    viewer_test::BuildSceneFixture(still);
    // With a single frame the last one is 0, so 0.5 is already past the end and gives 0.
    still.nFrames = 1;
    still.psNodes[0].dwAnimFlags = 0;
    const std::string sStill = m_Dir / "still.mek";
    ASSERT_TRUE(viewer_test::WriteModel(still, sStill, 2));
    std::unique_ptr<CScene> pStill = Open(sStill);
    pStill->SetCurrentFrame(0.5f);
    EXPECT_EQ(pStill->GetCurrentFrame(), 0.0f);
}

TEST_F(SceneTest, failed_save_reports_the_path_and_changes_nothing)
{
    const std::string sPath = m_Dir / "d3d.mek";
    viewer_test::WriteSceneFixture(sPath, 1);
    std::unique_ptr<CScene> pScene = Open(sPath);
    // An edit before the failing save, so that there is a modified flag to lose; its update codes
    // are dropped on the next line.
    pScene->SetMaterialOpacity(0, 0.5f);
    m_Controller.TakeCodes();

    const std::string sBad = m_Dir / "no-such-dir/x.mek";
    EXPECT_EQ(ErrorOf([&] { pScene->SaveMek(sBad.c_str()); }),
              "Cannot save file:\n " + sBad + ": No such file or directory");
    EXPECT_TRUE(pScene->GetModified());
    EXPECT_STREQ(m_Controller.GetTovanData()->GetMekFilename().text(), sPath.c_str());
    EXPECT_TRUE(m_Controller.TakeCodes().empty());
    // The rotations are the viewer's again: a good save still writes the file's keys.
    pScene->SetMaterialOpacity(0, 1.0f);
    // Opacity 1 is the fixture's own value, so after the edit and its reversal the file must again
    // match the original byte for byte, even though a save failed in between.
    pScene->SaveMek((m_Dir / "good.mek").c_str());
    EXPECT_TRUE(viewer_test::SameFileBytes(m_Dir / "good.mek", sPath));

    // Saving over a directory fails the same way and leaves the original file as it was.
    const std::string sBytes = yol_test::ReadFileBytes(sPath);
    EXPECT_EQ(ErrorOf([&] { pScene->SaveMek(m_Dir.Path().c_str()); }),
              "Cannot save file:\n " + m_Dir.Path() + ": Is a directory");
    // Compared inside EXPECT_TRUE, so a failure does not print two whole binary files.
    EXPECT_TRUE(yol_test::ReadFileBytes(sPath) == sBytes);

    // A file system that fills up partway through the save.
    const std::string sFull = m_Dir / "full.mek";
    // ErrorOf catches the save's exception inside the lambda, so the helper gets the message as a
    // string and no runtime_error passes through it.
    const std::string sError = yol_test::ExpectFullDiskKeepsTheOldFile(
        {sFull, 64, [&] { return ErrorOf([&] { pScene->SaveMek(sFull.c_str()); }); }});
    EXPECT_EQ(sError, "Cannot save file:\n " + sFull + ": " + yol_test::FileTooLarge());
}

TEST_F(SceneTest, counts_and_queries)
{
    const std::string sPath = m_Dir / "counts.mek";
    viewer_test::WriteSceneFixture(sPath, 2);
    std::unique_ptr<CScene> pScene = Open(sPath);
    EXPECT_EQ(pScene->NumberOfObjects(), 2u);
    EXPECT_EQ(pScene->NumberOfMaterials(), 2u);
    EXPECT_EQ(pScene->NumberOfLights(), 1u);
    EXPECT_EQ(pScene->NumberOfCameras(), 1u);
    EXPECT_EQ(pScene->NumberOfInstancedMeshes(), 1);
    EXPECT_EQ(pScene->InternalData_GetTotalNumberOfNodes(), 5u);
    // The 5 nodes are 2 mesh nodes, 1 light, 1 camera and this one helper, which is also the
    // camera's target counted below.
    EXPECT_EQ(pScene->InternalData_GetNumberOfHelperNodes(), 1u);
    EXPECT_EQ(pScene->InternalData_GetNumberOfLightTargetNodes(), 0u);
    EXPECT_EQ(pScene->InternalData_GetNumberOfCameraTargetNodes(), 1u);
    EXPECT_EQ(pScene->InternalData_GetNumberOfMeshNodesWithoutMaterials(), 0u);
    EXPECT_FALSE(pScene->IsFixedPoint());
    EXPECT_STREQ(pScene->GetEffectFileExt().text(), "gobo");
    EXPECT_STREQ(pScene->GetMekDirectory().text(), m_Dir.Path().c_str());

    const SMEKMesh mesh = pScene->GetObjectMesh(1);
    EXPECT_EQ(mesh.nFaces, 12u);
    EXPECT_EQ(mesh.nVertices, 8u);
    // An object outside the list has an empty mesh.
    const SMEKMesh none = pScene->GetObjectMesh(2);
    EXPECT_EQ(none.nFaces, 0u);
    EXPECT_EQ(none.sPosition.nComponents, 0u);

    // A fixed seed makes whatever draws from rand repeatable, so the inequality at the end does
    // not depend on the run.
    srand(7);
    pScene->InitRandomNumbers();
    for (unsigned i = 0; i < 2; ++i)
    {
        EXPECT_GE(pScene->GetObjectRandomNumber(i), 0.0f);
        EXPECT_LT(pScene->GetObjectRandomNumber(i), 1.0f);
    }
    EXPECT_NE(pScene->GetObjectRandomNumber(0), pScene->GetObjectRandomNumber(1));
}
