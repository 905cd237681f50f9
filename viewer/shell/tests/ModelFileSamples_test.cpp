// Every COLLADA document of the sample package, copied with the package's pictures into a scratch folder, is
// imported through the real converter and opened again from the model file it wrote, each time with a scene
// panel drawing it; earthCylindrical's missing texture is asked about, and the converter's error about
// cube_tristrips' strips reaches the output log and the task list; documents it cannot convert show its error line.
#include "ColladaSamples.h"
#include "FOXTestMessages.h"
#include "GLTestHarness.h"
#include "ScenePanel.h"
#include "ShellTestSupport.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

namespace
{
    // The package's pictures (the documents' textures) into dir.
    void CopyPictures(const yol_test::CScratchDir &dir)
    {
        DIR *d = ::opendir(kSamples);
        ASSERT_NE(nullptr, d);
        while (dirent *e = ::readdir(d))
        {
            const std::string sName = e->d_name;
            const size_t nDot = sName.rfind('.');
            const std::string sExt = nDot == std::string::npos ? "" : sName.substr(nDot);
            if (sExt == ".tga" || sExt == ".jpg" || sExt == ".png")
            {
                ASSERT_TRUE(yol_test::WriteFileBytes(dir / sName,
                                                     yol_test::ReadFileBytes(std::string(kSamples) + "/" + sName)));
            }
        }
        ::closedir(d);
    }

    class ModelFileSamples : public shell_test::CShellTest, public testing::WithParamInterface<std::string>
    {
    };

    TEST_P(ModelFileSamples, ImportsAndOpensWithAScenePanel)
    {
#ifndef COLLADA2MEK_PROGRAM
        GTEST_SKIP() << "the converter is not built";
#else
        yol_test::CScratchDir dir;
        const std::string sName = GetParam().substr(GetParam().rfind('/') + 1);
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / sName, yol_test::ReadFileBytes(GetParam())));
        CopyPictures(dir);
        Make();
        m_pController->GetTovanData()->SetPathCollada2MEK(COLLADA2MEK_PROGRAM);
        fox_test::CScriptedMessages messages(MBOX_CLICKED_NO);

        m_pController->ImportCollada((dir / sName).c_str());
        ASSERT_NE(nullptr, m_pController->GetScene()) << sName;
        auto *pPanel = dynamic_cast<CScenePanel *>(m_pController->GetMainScenePanel());
        ASSERT_NE(nullptr, pPanel);
        pPanel->PaintNow();
        EXPECT_TRUE(pPanel->IsRendererReady());
        const size_t nImportBoxes = messages.Shown().size();
        if (sName == "cube_tristrips.dae")
        {
            // The converter's word on the strips: in the output log, and as an error row about the document.
            const std::string sError =
                "Error: No supported geometry data found for mesh \"BlueSG\": it has 1 tristrips, "
                "which are not converted.";
            const CTaskList *pList = m_pController->GetTaskList();
            EXPECT_NE(std::string::npos, std::string(pList->GetTranscript()->getText().text()).find(sError + "\n"));
            const auto &vItems = pList->GetItems();
            const auto it = std::find_if(vItems.begin(), vItems.end(),
                                         [&](const TaskListItem &item) { return item.sText == sError.c_str(); });
            ASSERT_NE(vItems.end(), it);
            EXPECT_EQ(TaskListType::eError, it->eKind);
            EXPECT_EQ(dir / sName, it->sFile.text());
        }

        // Opened again from the model file: the same questions, the panel replaced.
        const std::string sModel = dir / (sName.substr(0, sName.rfind('.')) + ".mek");
        m_pController->OpenMek(sModel.c_str());
        ASSERT_NE(nullptr, m_pController->GetScene());
        pPanel = dynamic_cast<CScenePanel *>(m_pController->GetMainScenePanel());
        ASSERT_NE(nullptr, pPanel);
        pPanel->PaintNow();
        EXPECT_TRUE(pPanel->IsRendererReady());
        EXPECT_EQ(2 * nImportBoxes, messages.Shown().size());
        for (const fox_test::SShownMessage &m : messages.Shown())
            EXPECT_EQ("File not found!", m.sCaption) << m.sText;
        if (sName == "earthCylindrical.DAE")
        {
            ASSERT_FALSE(messages.Shown().empty());
            EXPECT_EQ(0u, messages.Shown()[0].sText.find("Cannot find texture '")) << messages.Shown()[0].sText;
        }
#endif
    }

    // Documents the real converter cannot convert: its reason, an "Error:" line, is what the import's box and the
    // task list show, not only the converter's exit status.
    class ModelFileConverterReasons : public shell_test::CShellTest
    {
    };

    TEST_F(ModelFileConverterReasons, TheConvertersErrorLineIsTheReasonShown)
    {
#ifndef COLLADA2MEK_PROGRAM
        GTEST_SKIP() << "the converter is not built";
#else
        const struct
        {
            const char *pszName;
            std::string sDocument;
            std::string sReasonStart;
        } aCases[] = {
            {"cut.dae", "<?xml version=\"1.0\"?>\n<COLLADA><asset>\n<up_axis>Y_UP</up_axis\n", "Error: cut.dae:"},
            {"noscene.dae", "<COLLADA><library_visual_scenes/></COLLADA>",
             "Error: No visual scene to convert: the document has no <scene>."},
            {"archive.dae", std::string("PK\x03\x04\x14\0\0\0", 8),
             "Error: archive.dae: a zip archive; unzip it first"},
        };
        Make();
        m_pController->GetTovanData()->SetPathCollada2MEK(COLLADA2MEK_PROGRAM);
        for (const auto &c : aCases)
        {
            SCOPED_TRACE(c.pszName);
            yol_test::CScratchDir dir;
            ASSERT_TRUE(yol_test::WriteFileBytes(dir / c.pszName, c.sDocument));
            fox_test::CScriptedMessages messages(MBOX_CLICKED_OK);
            m_pController->ImportCollada((dir / c.pszName).c_str());
            EXPECT_EQ(nullptr, m_pController->GetScene());
            ASSERT_EQ(1u, messages.Shown().size());
            EXPECT_EQ("Collada2MEK", messages.Shown()[0].sCaption);
            const std::string sPrefix = "Conversion to MEK failed.\n\n";
            EXPECT_EQ(0u, messages.Shown()[0].sText.rfind(sPrefix + c.sReasonStart, 0)) << messages.Shown()[0].sText;
            const auto &vItems = m_pController->GetTaskList()->GetItems();
            ASSERT_FALSE(vItems.empty());
            EXPECT_EQ(messages.Shown()[0].sText.substr(sPrefix.size()), vItems.back().sText.text());
            EXPECT_EQ(TaskListType::eError, vItems.back().eKind);
        }
#endif
    }

    INSTANTIATE_TEST_SUITE_P(Package, ModelFileSamples, testing::ValuesIn(SampleDocuments()),
                             [](const testing::TestParamInfo<std::string> &info) { return SampleName(info.param); });
    GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ModelFileSamples);
}
