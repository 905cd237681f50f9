// The surfaces bar's labels for a texture and the surface and level chosen labels name.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SurfaceList.h"
#include "YOLTextureHeader.h"
#include "YOLTextureUtilities.h"

using namespace texturetool;
using yoltexlib::CYOLTextureHeader;

namespace
{

    // CountMipMaps gives the levels below the top one: 8 for 256 by 64, which the bar then lists
    // as nine, 0 to 8. A cube gets six surfaces along with its cube flag.
    CYOLTextureHeader headerOf(unsigned int width, unsigned int height, yoltexlib::PixelType type, bool cube = false)
    {
        const unsigned int levels = yoltexlib::YOLTextureUtilities::CountMipMaps(width, height);
        return CYOLTextureHeader(width, height, levels, cube ? 6 : 1, false, false, cube, false, false, false, false,
                                 type, 0.0f);
    }

    // Copies the labels into standard strings, so that a whole list can be compared at once and a
    // failure prints it.
    std::vector<std::string> texts(const std::vector<FXString> &labels)
    {
        std::vector<std::string> out;
        for (const FXString &label : labels)
            out.push_back(label.text());
        return out;
    }

    // Each level halves both sides, and neither drops below the pixel type's block. RGBA 8888 has
    // a block of one texel, so 256 by 64 reaches 4 X 1 at level 6 and 1 X 1 at level 8.
    TEST(SurfaceList, ATextureListsItsLevelsNoSmallerThanItsPixelTypesBlock)
    {
        const std::vector<SurfaceListItem> rgba =
            surfaceListItems(headerOf(256, 64, yoltexlib::ePT_DX10_R8G8B8A8_UNORM));
        ASSERT_EQ(rgba.size(), 1u);
        EXPECT_STREQ(rgba[0].label.text(), "Texture: 256 X 64");
        EXPECT_EQ(texts(rgba[0].levels),
                  (std::vector<std::string>{"MIP-map 0: 256 X 64", "MIP-map 1: 128 X 32", "MIP-map 2: 64 X 16",
                                            "MIP-map 3: 32 X 8", "MIP-map 4: 16 X 4", "MIP-map 5: 8 X 2",
                                            "MIP-map 6: 4 X 1", "MIP-map 7: 2 X 1", "MIP-map 8: 1 X 1"}));

        // DXT blocks are 4 by 4: the small levels show the block.
        const std::vector<SurfaceListItem> dxt = surfaceListItems(headerOf(256, 64, yoltexlib::ePT_DXT5));
        // The levels part from the RGBA list at number 5: halving gives 8 X 2, and the height is
        // raised to the block's 4. From level 6 on, both sides show 4.
        EXPECT_EQ(texts(dxt[0].levels),
                  (std::vector<std::string>{"MIP-map 0: 256 X 64", "MIP-map 1: 128 X 32", "MIP-map 2: 64 X 16",
                                            "MIP-map 3: 32 X 8", "MIP-map 4: 16 X 4", "MIP-map 5: 8 X 4",
                                            "MIP-map 6: 4 X 4", "MIP-map 7: 4 X 4", "MIP-map 8: 4 X 4"}));
    }

    // 64 by 64 has six levels below the top, hence seven entries for each face. The order of the
    // face names is the order of the surfaces, which LabelsNameTheirLevelAndFace relies on too.
    TEST(SurfaceList, ACubeMapListsSixFacesEachWithEveryLevel)
    {
        const std::vector<SurfaceListItem> items =
            surfaceListItems(headerOf(64, 64, yoltexlib::ePT_DX10_R8G8B8A8_UNORM, true));
        ASSERT_EQ(items.size(), 6u);
        const char *const faces[] = {"FRONT", "BACK", "RIGHT", "LEFT", "TOP", "BASE"};
        for (int face = 0; face < 6; ++face)
        {
            EXPECT_EQ(std::string(items[face].label.text()), std::string(faces[face]) + " Face: 64 X 64");
            EXPECT_EQ(items[face].levels.size(), 7u) << "count + 1 levels";
        }
    }

    TEST(SurfaceList, LabelsNameTheirLevelAndFace)
    {
        struct Case
        {
            const char *label;
            bool isLevel;
            // Compared only when isLevel is true; face depends on hasFace in the same way.
            int level;
            bool hasFace;
            int face;
        };
        const Case cases[] = {
            {"MIP-map 3: 32 X 8", true, 3, false, 0},  {"MIP-map 10: 1 X 1", true, 10, false, 0},
            {"Texture: 256 X 64", false, 0, false, 0}, {"FRONT Face: 64 X 64", false, 0, true, 0},
            {"LEFT Face: 64 X 64", false, 0, true, 3}, {"BASE Face: 64 X 64", false, 0, true, 5},
            {"Mystery", false, 0, false, 0},
        };
        for (const Case &c : cases)
        {
            // Both start at -1, a value no label gives, so the checks also prove that a lookup
            // returning false leaves its output argument alone. "Mystery" must leave both
            // untouched.
            int level = -1, face = -1;
            EXPECT_EQ(levelOfLabel(c.label, level), c.isLevel) << c.label;
            EXPECT_EQ(level, c.isLevel ? c.level : -1) << c.label;
            EXPECT_EQ(surfaceOfLabel(c.label, face), c.hasFace) << c.label;
            EXPECT_EQ(face, c.hasFace ? c.face : -1) << c.label;
        }
    }

} // namespace
