// The container tree panel on the hierarchy fixture: the exact lines, the texture and effect switch, the
// effect's files, pictures made once per file and refused files, double clicks, the Delete key and the
// matching item of the scene tree.
#include "ContainerTreePanel.h"
#include "TovanData.h"
#include "TovanIcons.h"
#include "TreeTestSupport.h"
#include "YOLTexture.h"

#include <FXPNGImage.h>
#include <fxkeys.h>

#include <gtest/gtest.h>

namespace
{
    using tree_test::STreeRow;
    // Plain int copies of the item types keep the expected rows short. A row reads {depth, type,
    // label, number}, so {1, eLight, "Sun", 1} is light 1, one level below its group.
    constexpr int eGroup = CTreeItem::eGroup, eLight = CTreeItem::eLight, eLightProperty = CTreeItem::eLightProperty,
                  eCamera = CTreeItem::eCamera, eCameraProperty = CTreeItem::eCameraProperty,
                  eMaterial = CTreeItem::eMaterial, eMaterialProperty = CTreeItem::eMaterialProperty,
                  eTexture = CTreeItem::eTexture, eEffectFile = CTreeItem::eEffectFile,
                  eVertexShader = CTreeItem::eVertexShader, eFragmentShader = CTreeItem::eFragmentShader;

    // Puts a real container tree panel into the test window and turns what it asks of the rest of
    // the viewer into text lines in m_vCalls, which the tests compare in order. Messages the panel
    // prints go to m_Output instead.
    class ContainerTree : public tree_test::CTreeTest
    {
    protected:
        void SetUp() override
        {
            tree_test::CTreeTest::SetUp();
            // A skip in the base set-up only returns from that function, so this one must stop by
            // itself before it uses the window.
            if (IsSkipped())
                return;
            // The window owns the panel as its child, so the fixture keeps a plain pointer and
            // does not delete it.
            m_pTree = new CContainerTreePanel(m_pWindow, nullptr, 0, m_pController.get(), &m_Output,
                                              LAYOUT_FILL | TREELIST_BROWSESELECT | TREELIST_SHOWS_LINES |
                                                  TREELIST_SHOWS_BOXES | TREELIST_ROOT_BOXES);
            m_pController->m_vReceivers.push_back(m_pTree);
            STreePanelHooks &h = m_pTree->Hooks();
            // Makes a hook that logs a prefix and an index: record("light ") called with 2 logs
            // "light 2". Only the pointer psz is captured, so the prefix must outlive the hook, as
            // a string literal does.
            const auto record = [this](const char *psz)
            { return [this, psz](int n) { m_vCalls.push_back(psz + std::to_string(n)); }; };
            h.lightDialog = record("light ");
            h.cameraDialog = record("camera ");
            h.materialDialog = record("material ");
            h.openInEditor = [this](const FXString &s, int n)
            { m_vCalls.push_back("editor " + std::string(s.text()) + " " + std::to_string(n)); };
            h.openInTextureTool = [this](const FXString &s) { m_vCalls.push_back("tool " + std::string(s.text())); };
            h.deleteMaterial = [this](CTreeItem *p)
            { m_vCalls.push_back("delete " + std::string(p->getText().text())); };
        }

        CScene *OpenFixture()
        {
            // The order of the list sets the light indexes: Lamp is 0, Sun 1 and Spot 2.
            tree_test::WriteHierarchyFixture(
                m_Dir / "h.mek", {{"Lamp", EMEKLightPoint}, {"Sun", EMEKLightDirectional}, {"Spot", EMEKLightSpot}});
            return Open(m_Dir / "h.mek");
        }

        // The rows of the item's branch, with depth counted from 0 at its direct children. An
        // unknown label gives an empty list, so a size check fails cleanly while at(0) throws.
        std::vector<STreeRow> Children(const char *pszLabel)
        {
            CTreeItem *p = tree_test::FindItem(m_pTree, pszLabel);
            return p ? tree_test::DumpChildren(p) : std::vector<STreeRow>{};
        }

        FXIcon *DefaultIcon() const { return TovanIcons::ppIcon16only[TovanIcons::eBlur]; }

        // Hands a key press straight to the panel, without focus or an event loop. The result is
        // what the handler returned: 1 when the panel took the key, 0 when it left it to others.
        long Key(FXuint nCode, FXuint nState = 0)
        {
            FXEvent ev{};
            ev.type = SEL_KEYPRESS;
            ev.code = nCode;
            ev.state = nState;
            return m_pTree->handle(m_pTree, FXSEL(SEL_KEYPRESS, 0), &ev);
        }

        // A 4x4 .yol texture of the pixel type (bytes per texel given), written whole or cut short.
        std::string WriteYol(const char *pszName, yoltexlib::PixelType eType, unsigned nBytesPerTexel, size_t nCut = 0)
        {
            using namespace yoltexlib;
            CYOLTextureHeader header(4, 4, 0, 1, false, false, false, false, false, true, false, eType, 0.0f);
            // 4 x 4 gives 16 texels, so 4 bytes per texel make 64 bytes and 8 make 128. The byte
            // count must fit eType, because the header is built from the type alone.
            std::vector<uint8_t> vBytes(16 * nBytesPerTexel, 0x80);
            CYOLTexture texture(header, CYOLTextureData(vBytes.data(), unsigned(vBytes.size())));
            const std::string sPath = m_Dir / pszName;
            EXPECT_GT(texture.writeToFile(sPath.c_str(), 0), 0u);
            if (nCut)
            {
                // The file is written whole and then rewritten without its last nCut bytes, so
                // what comes before the cut is unchanged. nCut must not exceed the file size: the
                // subtraction is unsigned and would wrap, leaving the file whole.
                const std::string s = yol_test::ReadFileBytes(sPath);
                EXPECT_TRUE(yol_test::WriteFileBytes(sPath, s.substr(0, s.size() - nCut)));
            }
            return sPath;
        }

        // Returns nothing because the ASSERT macros of googletest can only be used in a function
        // that returns void.
        void WritePng(const std::string &sPath)
        {
            // With no pixels given, IMAGE_OWNED makes the image allocate its own 8 x 8 buffer,
            // which the loop then fills.
            FXPNGImage image(m_pApp, nullptr, IMAGE_OWNED, 8, 8);
            for (int i = 0; i < 8 * 8; ++i)
                image.getData()[i] = FXRGB(200, 40, 40);
            FXFileStream stream;
            ASSERT_TRUE(stream.open(sPath.c_str(), FXStreamSave));
            ASSERT_TRUE(image.savePixels(stream));
        }

        tree_test::CRecordingOutput m_Output;
        CContainerTreePanel *m_pTree = nullptr;
        std::vector<std::string> m_vCalls;
    };

    // Checks the whole tree at once, then two changes to the scene. The kind of light decides its
    // lines: a point light has a position, a directional light a direction, and a spot light both,
    // plus attenuation and falloff.
    TEST_F(ContainerTree, ListsEveryLineExactly)
    {
        Show();
        // An update pass with no model open must leave the tree empty.
        UpdatePass(m_pTree);
        EXPECT_TRUE(tree_test::DumpTree(m_pTree).empty());
        CScene *pScene = OpenFixture();
        UpdatePass(m_pTree);
        // The light and camera nodes have no rotation, so a node's negative second axis is (-0, -1, -0): the
        // lights point along it, and the camera at (0, 0, 50) looks at (0, -1, 50) with its negative third axis,
        // (-0, -0, -1), up ("%G" prints a negated zero as -0).
        const std::vector<STreeRow> expected = {
            {0, eGroup, "Lights", -1},
            {1, eLight, "Lamp", 0},
            {2, eLightProperty, "Colour = (1, 1, 1)", 0},
            {2, eLightProperty, "Type = Point Light", 0},
            {2, eLightProperty, "Position = (0, 100, 0)", 0},
            {1, eLight, "Sun", 1},
            {2, eLightProperty, "Colour = (1, 1, 1)", 1},
            {2, eLightProperty, "Type = Directional Light", 1},
            {2, eLightProperty, "Direction = (-0, -1, -0)", 1},
            {1, eLight, "Spot", 2},
            {2, eLightProperty, "Colour = (1, 1, 1)", 2},
            {2, eLightProperty, "Type = Spot Light", 2},
            {2, eLightProperty, "Direction = (-0, -1, -0)", 2},
            {2, eLightProperty, "Position = (0, 100, 0)", 2},
            {2, eLightProperty, "Attenuation:  Const=1, Lin=0.5, Quad=0.25", 2},
            {2, eLightProperty, "Falloff: Angle=0.7, Exponent=2", 2},
            {0, eGroup, "Cameras", -1},
            {1, eCamera, "Camera", 0},
            {2, eCameraProperty, "FOV = 0.8", 0},
            {2, eCameraProperty, "Far = 1000", 0},
            {2, eCameraProperty, "Near = 1", 0},
            {2, eCameraProperty, "From = (0, 0, 50)", 0},
            {2, eCameraProperty, "To = (0, -1, 50)", 0},
            {2, eCameraProperty, "Up = (-0, -0, -1)", 0},
            {0, eGroup, "Materials", -1},
            {1, eMaterial, "Stone", 0},
            {2, eTexture, "rock.png", 0},
            {2, eMaterialProperty, "Opacity = 1", 0},
            {2, eMaterialProperty, "Shininess = 0.25", 0},
            {2, eMaterialProperty, "Ambient = (0, 0, 0)", 0},
            {2, eMaterialProperty, "Diffuse = (0, 0, 0)", 0},
            {2, eMaterialProperty, "Specular = (0, 0, 0)", 0},
            {2, eMaterialProperty, "Blending: Disabled", 0},
            {1, eMaterial, "Glass", 1},
            {2, eEffectFile, "water.gobo (Water)", 1},
            {2, eMaterialProperty, "Opacity = 1", 1},
            {2, eMaterialProperty, "Shininess = 0.25", 1},
            {2, eMaterialProperty, "Ambient = (0, 0, 0)", 1},
            {2, eMaterialProperty, "Diffuse = (0, 0, 0)", 1},
            {2, eMaterialProperty, "Specular = (0, 0, 0)", 1},
            {2, eMaterialProperty, "Blending: Custom", 1},
            {2, eMaterialProperty, "Blend Src: RGB=SRC_ALPHA, Alpha=ONE", 1},
            {2, eMaterialProperty, "Blend Dest: RGB=ONE_MINUS_SRC_ALPHA,  Alpha=ZERO", 1},
            {2, eMaterialProperty, "Blend Op: RGB=ADD,  Alpha=ADD", 1},
            {2, eMaterialProperty, "Blend Colour = (0, 0, 0, 0)", 1},
            {2, eMaterialProperty, "Blend Factor = (0, 0, 0, 0)", 1},
        };
        EXPECT_EQ(expected, tree_test::DumpTree(m_pTree));
        // A missing texture shows the default picture.
        EXPECT_EQ(DefaultIcon(), tree_test::FindItem(m_pTree, "rock.png")->getOpenIcon());

        // A point light made a spot light keeps its three lines and gains the spot's after them; the blend
        // mode away from custom drops the five blend lines.
        SLight l = pScene->GetLight(0);
        l.eType = EMEKLightSpot;
        pScene->SetLightParameters(0, l);
        pScene->SetMaterialBlendMode(1, eBlendModeAdditive);
        // The scene calls alone are not expected to change the tree; the test looks at it only
        // after another update pass.
        UpdatePass(m_pTree);
        std::vector<std::string> lamp, glass;
        // Cuts each label at its first space or colon, so "Position = (0, 100, 0)" becomes
        // "Position" and "Falloff: Angle=0.7, Exponent=2" becomes "Falloff". Only the kinds of
        // line and their order are compared, not the values.
        for (const STreeRow &r : Children("Lamp"))
            lamp.push_back(r.sLabel.substr(0, r.sLabel.find_first_of(" :")));
        for (const STreeRow &r : Children("Glass"))
            glass.push_back(r.sLabel);
        // Position stands before Direction here, while the light that was a spot from the start
        // lists Direction first: lines that are kept hold their place and new ones go after them.
        EXPECT_EQ((std::vector<std::string>{"Colour", "Type", "Position", "Direction", "Attenuation", "Falloff"}),
                  lamp);
        // Glass had twelve children in custom mode: the effect, five properties, the blending line
        // and five blend details. Without the details seven remain.
        EXPECT_EQ(
            (std::vector<std::string>{"water.gobo (Water)", "Opacity = 1", "Shininess = 0.25", "Ambient = (0, 0, 0)",
                                      "Diffuse = (0, 0, 0)", "Specular = (0, 0, 0)", "Blending: Additive"}),
            glass);
    }

    // Switches material 0 from a texture to an effect and back. The first child must change its
    // type as well as its label.
    TEST_F(ContainerTree, TextureAndEffectFileSwapTheFirstChild)
    {
        Show();
        CScene *pScene = OpenFixture();
        UpdatePass(m_pTree);
        pScene->SetMaterialToUseEffectFile(0, "water.gobo", "Water");
        UpdatePass(m_pTree);
        EXPECT_EQ((STreeRow{0, eEffectFile, "water.gobo (Water)", 0}), Children("Stone").at(0));
        // The seven are the file line, five properties and the blending line. A larger count would
        // mean that the old file line was left behind.
        EXPECT_EQ(7u, Children("Stone").size());
        pScene->SetMaterialToUseNoEffectFileEffect(0, "rock.png");
        UpdatePass(m_pTree);
        EXPECT_EQ((STreeRow{0, eTexture, "rock.png", 0}), Children("Stone").at(0));
        EXPECT_EQ(7u, Children("Stone").size());
    }

    TEST_F(ContainerTree, EffectFilesListAndOpenTheirFiles)
    {
        Show();
        OpenFixture();
        // The fixture leaves this hook empty, so it is set here, before the first update pass that
        // builds the rows.
        m_pTree->Hooks().effectDetails = [](unsigned n, std::vector<FXString> &vVertex,
                                            std::vector<FXString> &vFragment, std::vector<FXString> &vTextures)
        {
            // Material 1 is Glass, the only one of the fixture with an effect file.
            if (n != 1)
                return;
            vVertex = {"vs.vert"};
            vFragment = {"fs.frag", "/elsewhere/fs2.frag"};
            vTextures = {"tex.png"};
        };
        UpdatePass(m_pTree);
        // Vertex shaders come first, then fragment shaders, then textures. Each row carries the
        // material's index, not its own place in the list, and an absolute path is shown in full.
        EXPECT_EQ((std::vector<STreeRow>{{0, eVertexShader, "vs.vert", 1},
                                         {0, eFragmentShader, "fs.frag", 1},
                                         {0, eFragmentShader, "/elsewhere/fs2.frag", 1},
                                         {0, eTexture, "tex.png", 1}}),
                  Children("water.gobo (Water)"));

        // Of the shader and effect files clicked below, only this one is created, so vs.vert and
        // water.gobo take the error path.
        ASSERT_TRUE(yol_test::WriteFileBytes(m_Dir / "fs.frag", "void main() {}\n"));
        // Twelve double clicks give nine hook calls and two error lines; the group "Materials"
        // does nothing.
        for (const char *psz : {"vs.vert", "fs.frag", "tex.png", "rock.png", "water.gobo (Water)", "Glass",
                                "Blending: Custom", "Camera", "Far = 1000", "Sun", "Type = Spot Light", "Materials"})
            m_pTree->handle(m_pTree, FXSEL(SEL_DOUBLECLICKED, 0), tree_test::FindItem(m_pTree, psz));
        // A property row opens the dialog of the object it belongs to: "Far = 1000" gives camera 0
        // and "Type = Spot Light" gives light 2. Textures reach the tool although tex.png was not
        // written, so the panel does not check for the file first. In these strings / binds
        // tighter than +, so the path is joined before the text.
        EXPECT_EQ((std::vector<std::string>{"editor " + m_Dir / "fs.frag" + " 2", "tool " + m_Dir / "tex.png",
                                            "tool " + m_Dir / "rock.png", "material 1", "material 1", "camera 0",
                                            "camera 0", "light 1", "light 2"}),
                  m_vCalls);
        // A double click on a camera row also switches the scene panel to that camera.
        EXPECT_EQ(0, m_pController->m_Panel.m_sCamera.nIndex);
        EXPECT_EQ((std::vector<std::string>{"0:Can't open file: " + m_Dir / "vs.vert" + ".",
                                            "0:Can't open file: " + m_Dir / "water.gobo" + "."}),
                  m_Output.m_vLines);
    }

    TEST_F(ContainerTree, PicturesAreMadeOncePerFile)
    {
        // Written before the first update pass, because a texture that is missing then would show
        // the default picture.
        WritePng(m_Dir / "rock.png");
        Show();
        OpenFixture();
        UpdatePass(m_pTree);
        CThumbnailCache &cache = m_pTree->GetThumbnails();
        FXIcon *pIcon = tree_test::FindItem(m_pTree, "rock.png")->getOpenIcon();
        EXPECT_NE(DefaultIcon(), pIcon);
        EXPECT_EQ(16, pIcon->getWidth());
        EXPECT_EQ(1u, cache.GetLoadCount());

        // Cleared and rebuilt, asked by name and by absolute path: the same picture, never loaded again.
        m_pTree->ClearAll();
        // ClearAll deletes the items but not the cached pictures, so the rebuilt row gets the same
        // icon pointer and the load count stays at 1.
        UpdatePass(m_pTree);
        EXPECT_EQ(pIcon, tree_test::FindItem(m_pTree, "rock.png")->getOpenIcon());
        EXPECT_EQ(pIcon, m_pTree->GetImageIcon("rock.png"));
        EXPECT_EQ(pIcon, m_pTree->GetImageIcon((m_Dir / "rock.png").c_str()));
        EXPECT_EQ(1u, cache.GetLoadCount());
    }

    // Separates files that are tried and refused, which raise the load count on every request,
    // from files turned away before a load, which do not. Neither kind may enter the cache.
    TEST_F(ContainerTree, RefusedFilesGiveTheDefaultPictureUncached)
    {
        Show();
        OpenFixture();
        CThumbnailCache &cache = m_pTree->GetThumbnails();
        // A good texture first proves that the format loads at all, so the refusals below come
        // from the faults of those files.
        const std::string sGood = WriteYol("good.yol", yoltexlib::ePT_OGL_RGBA_8888, 4);
        FXIcon *pGood = m_pTree->GetImageIcon(sGood.c_str());
        EXPECT_NE(DefaultIcon(), pGood);
        EXPECT_EQ(16, pGood->getHeight());
        EXPECT_EQ(1u, cache.GetLoadCount());

        // One file is cut short, one is whole but has 8 bytes per texel, and one has a picture's
        // extension but no picture inside.
        WriteYol("cut.yol", yoltexlib::ePT_OGL_RGBA_8888, 4, 10);
        WriteYol("wide.yol", yoltexlib::ePT_A16B16G16R16, 8);
        ASSERT_TRUE(yol_test::WriteFileBytes(m_Dir / "bad.png", "not a picture"));
        ASSERT_TRUE(yol_test::WriteFileBytes(m_Dir / "notes.txt", "text"));
        unsigned nLoads = cache.GetLoadCount();
        for (const char *psz : {"cut.yol", "wide.yol", "bad.png"})
            for (int nTry = 0; nTry < 2; ++nTry)
            {
                EXPECT_EQ(DefaultIcon(), m_pTree->GetImageIcon(psz)) << psz;
                // Three files tried twice each raise the count from 1 to 7. If a refusal were
                // cached, the second try would not add to it.
                EXPECT_EQ(++nLoads, cache.GetLoadCount()) << psz << ": tried again, not cached";
            }
        // An extension that is no picture and a file that does not exist cost no load.
        EXPECT_EQ(DefaultIcon(), m_pTree->GetImageIcon("notes.txt"));
        EXPECT_EQ(DefaultIcon(), m_pTree->GetImageIcon("missing.png"));
        EXPECT_EQ(nLoads, cache.GetLoadCount());
        // Only good.yol is kept.
        EXPECT_EQ(1u, cache.Size());
    }

    TEST_F(ContainerTree, DeleteKeyActsOnAMaterialOnly)
    {
        Show();
        OpenFixture();
        UpdatePass(m_pTree);
        // A light, a camera, a group and a property of a material: none of them may reach the
        // delete hook, not even the property row.
        for (const char *psz : {"Lamp", "Camera", "Materials", "Opacity = 1"})
        {
            m_pTree->setCurrentItem(tree_test::FindItem(m_pTree, psz));
            Key(KEY_Delete);
        }
        m_pTree->setCurrentItem(tree_test::FindItem(m_pTree, "Glass"));
        // A key other than Delete on the material does nothing, so the single logged call comes
        // from the next line.
        Key(KEY_a);
        Key(KEY_Delete);
        // With the scene gone, Delete on the same row must be ignored, which is why "delete Glass"
        // is expected once and not twice.
        m_pController->m_pScene = nullptr;
        Key(KEY_Delete);
        EXPECT_EQ((std::vector<std::string>{"delete Glass"}), m_vCalls);
    }

    // Plain keys must count as handled. Keys with Control or Alt, and the function keys, must
    // return 0 so that the window can still use them as shortcuts.
    TEST_F(ContainerTree, TakesPlainKeysAndLeavesShortcutsToTheWindow)
    {
        Show();
        OpenFixture();
        UpdatePass(m_pTree);
        FXTreeItem *pLamp = tree_test::FindItem(m_pTree, "Lamp");
        m_pTree->setCurrentItem(pLamp);
        const struct
        {
            FXuint nCode, nState;
            long nHandled;
        } aKeys[] = {{KEY_Down, 0, 1},    {KEY_a, 0, 1},           {KEY_Tab, 0, 1},
                     {KEY_Return, 0, 1},  {KEY_s, CONTROLMASK, 0}, {KEY_q, CONTROLMASK, 0},
                     {KEY_f, ALTMASK, 0}, {KEY_F5, 0, 0},          {KEY_F1, SHIFTMASK, 0}};
        for (const auto &k : aKeys)
            EXPECT_EQ(k.nHandled, Key(k.nCode, k.nState)) << "key " << k.nCode << " state " << k.nState;
        // KEY_Down was among the keys sent, so an unchanged current item shows that the panel
        // takes such keys without moving the selection. The text is printed only on failure.
        EXPECT_EQ(pLamp, m_pTree->getCurrentItem()) << "the list's own navigation ran";
    }

    TEST_F(ContainerTree, ShowsTheItemOfTheSceneTree)
    {
        Show();
        OpenFixture();
        UpdatePass(m_pTree);
        // A free-standing item plays the part of the scene tree's item; it belongs to no tree, so
        // the panel has to find its own match by content, not by pointer.
        CTreeItem glass(CTreeItem::eMaterial, "Glass", 1, nullptr);
        m_pTree->SetItemToCurrent(&glass);
        EXPECT_EQ(tree_test::FindItem(m_pTree, "Glass"), m_pTree->getCurrentItem());
        EXPECT_TRUE(m_pTree->getCurrentItem()->isExpanded());

        // The first item of that label is another kind: nothing is selected.
        CTreeItem lamp(CTreeItem::eMaterial, "Lamp", 0, nullptr);
        // Lamp exists here only as a light, so asking for a material of that name must leave Glass
        // current.
        m_pTree->SetItemToCurrent(&lamp);
        EXPECT_EQ(tree_test::FindItem(m_pTree, "Glass"), m_pTree->getCurrentItem());
    }
}
