// The properties window of a document: its facts for a texture with its MIP chain, the groups per display tab,
// rebuilding on the document's update command and an unknown pixel type.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MipsmithTestSupport.h"
#include "PropertiesDialog.h"
#include "YOLTextureFile.h"
#include "YOLTextureUtilities.h"

using namespace texturetool;
using mipsmith_test::MipsmithTest;

namespace
{

    // The texts of every label under `root`, depth first, with whether each is enabled.
    void collectLabels(FXWindow *root, std::vector<std::string> &texts, std::vector<bool> &enabled)
    {
        // Siblings are visited in their order in the window, and each child before its own
        // children, so a group's title comes ahead of its labels and fixed indices can be used in
        // the tests.
        for (FXWindow *child = root->getFirst(); child; child = child->getNext())
        {
            // The cast also matches classes derived from FXLabel, such as buttons.
            if (FXLabel *label = dynamic_cast<FXLabel *>(child))
            {
                // Group boxes are left to the branch below, so none is listed twice.
                if (!dynamic_cast<FXGroupBox *>(child))
                {
                    texts.push_back(label->getText().text());
                    enabled.push_back(label->isEnabled());
                }
            }
            if (FXGroupBox *group = dynamic_cast<FXGroupBox *>(child))
            {
                texts.push_back(std::string("group ") + group->getText().text());
                // The box's real state isn't read; the entry keeps both vectors the same length,
                // so an index means the same line in each.
                enabled.push_back(true);
            }
            collectLabels(child, texts, enabled);
        }
    }

    class PropertiesDialogTest : public MipsmithTest
    {
    protected:
        // Reads the document's current properties window on every call, so it still works after
        // the window is rebuilt or replaced. The window must exist, as its children are walked
        // without a null check.
        std::vector<std::string> labels(TexViewWindow *document, std::vector<bool> *enabled = nullptr)
        {
            std::vector<std::string> texts;
            std::vector<bool> states;
            collectLabels(document->propertiesDialog, texts, states);
            // Assigned, not appended, so a vector used before holds only the latest states.
            if (enabled)
                *enabled = states;
            return texts;
        }
    };

    TEST_F(PropertiesDialogTest, ATextureWithItsChainShowsItsSizesAndTheTabsGroups)
    {
        REQUIRE_PHOTOGRAPHS();
        const mipsmith_test::Picture picture = mipsmith_test::cropOf(m_pApp, "baboon.jpg", 0, 0, 256, 256);
        yoltexlib::CYOLTextureHeader header;
        yoltexlib::CYOLTextureData data;
        mipsmith_test::textureOf(picture, header, data);
        // Eight levels below the top one, from 128 x 128 down to 1 x 1.
        yoltexlib::YOLTextureUtilities::getPointer()->RegenerateMIPMaps(header, data, 8, 0);
        // Set before saving, so the flag travels through the file and shows up as the enabled
        // "Alpha" label.
        header.setAlpha(true);
        const std::string path = scratch / "chain.yol";
        ASSERT_GT(yoltexlib::SaveYOL(header, data, CYOLTString(path.c_str())), 0u);
        TexViewWindow *document = open(path);
        ASSERT_NE(document, nullptr);

        // This window isn't modal: the command returns with it open, and no script is needed.
        document->handle(nullptr, FXSEL(SEL_COMMAND, TexViewWindow::ID_PROPERTIES), nullptr);
        ASSERT_NE(document->propertiesDialog, nullptr);
        EXPECT_STREQ(document->propertiesDialog->getTitle().text(), "Properties: chain.yol");
        std::vector<bool> enabled;
        const std::vector<std::string> shown = labels(document, &enabled);
        // Asked of the library, so the test doesn't depend on how the type is spelled.
        const std::string typeName =
            yoltexlib::YOLTextureUtilities::getPointer()->getPixelTypeId(header.getPixelType()).c_str();
        // The nine levels hold 65536 + 16384 + ... + 4 + 1 = 87381 texels; at 4 bytes each that is
        // 349524 for the surface, and the file has 52 bytes more. The flags at the end are listed
        // whether set or not; only their enabled state tells.
        const std::vector<std::string> expected = {
            "File: " + path,
            "Number of Surfaces: 1",
            "group Original (before preprocessing)",
            "Dimensions: 256 x 256",
            "Pixel Type: " + typeName,
            "Bits Per Pixel: 32",
            "File Size: 349576 bytes",
            "Individual Surface Size: 349524 bytes",
            "Current Number of MIP-maps: 8",
            "Maximum Possible Number of MIP-map levels: 8",
            "Twiddled",
            "Normal Map",
            "Coloured MIP-maps",
            "Bordered",
            "Alpha",
            "Vertical Flip",
        };
        EXPECT_EQ(shown, expected);
        // Guards the fixed indices below: 10 is "Twiddled" and 14 is "Alpha".
        ASSERT_EQ(enabled.size(), expected.size());
        EXPECT_FALSE(enabled[10]) << "not twiddled";
        EXPECT_TRUE(enabled[14]) << "alpha";

        // The "Both" tab: both groups, the loaded one first, at the next update command.
        document->tabBook->setCurrent(TexViewWindow::kBothTab);
        EXPECT_EQ(labels(document).size(), expected.size()) << "no change before the update";
        // Switching the tab changes nothing by itself; this brings the update on which the window
        // is rebuilt.
        document->ReDraw();
        const std::vector<std::string> both = labels(document);
        // The file and surface lines appear once, the 14 entries of a group twice: 2 + 2 * 14 =
        // 30. The first group fills 2 to 15, so the second starts at 16.
        ASSERT_EQ(both.size(), 2 + 2 * (expected.size() - 2));
        EXPECT_EQ(both[2], "group Original (before preprocessing)");
        EXPECT_EQ(both[16], "group Output");
        // Back to one group before the command, or the new window would list 30 entries instead of
        // 16.
        document->tabBook->setCurrent(TexViewWindow::kInputTab);

        // A new command replaces the window.
        document->handle(nullptr, FXSEL(SEL_COMMAND, TexViewWindow::ID_PROPERTIES), nullptr);
        EXPECT_EQ(labels(document).size(), expected.size());
    }

    TEST_F(PropertiesDialogTest, AnUnknownPixelTypeShowsUnknownAndNoSizes)
    {
        REQUIRE_PHOTOGRAPHS();
        TexViewWindow *document = open(photoCrop("wide.png", "fruits.jpg", 0, 0, 100, 60));
        ASSERT_NE(document, nullptr);
        // Changed in memory after loading, so the picture itself opens normally and only the facts
        // shown are affected.
        document->fileHeader.setPixelType(yoltexlib::PixelType(0x7FFF));
        document->handle(nullptr, FXSEL(SEL_COMMAND, TexViewWindow::ID_PROPERTIES), nullptr);
        const std::vector<std::string> shown = labels(document);
        // The highest index read below is 9.
        ASSERT_GE(shown.size(), 10u);
        // The dimensions don't depend on the pixel type and stay readable; the sizes need its bits
        // per pixel and become "n/a".
        EXPECT_EQ(shown[3], "Dimensions: 100 x 60");
        EXPECT_EQ(shown[4], "Pixel Type: Unknown");
        EXPECT_EQ(shown[5], "Bits Per Pixel: n/a");
        EXPECT_EQ(shown[6], "File Size: n/a bytes");
        EXPECT_EQ(shown[9], "Maximum Possible Number of MIP-map levels: 0");
    }

} // namespace
