// The options dialog on the Win32 stand-in's dialog model: options into controls and back, the enabling
// rules, the vertex-format list (rows, axis clicks, format menu), text fields and tooltips.
#include <functional>

#include "MaxPluginFixture.h"
#include "resource.h"

#include <map>

namespace
{
    using namespace maxtest;

    // Drives the exporter's real dialog procedure through scripted Win32 dialogs and checks what
    // the user would see and what the exporter keeps. Each test sets options on an IGameExporter
    // and hands Run a lambda. The lambda acts on the live controls and checks them, and the checks
    // after Run see only what OK or Cancel left behind. A script that returns with the dialog
    // still open has OK pressed for it, so most tests never click OK themselves. Message boxes,
    // popup menus and dialog scripts are process-wide records that the base fixture clears around
    // every test.
    class OptionsDialog : public MaxPluginTest
    {
    protected:
        // Runs the dialog on the exporter's options with the script; the dialog's result.
        INT_PTR Run(yolgeomek_e::IGameExporter &e, std::function<void(yolwin32::CDialogDriver &)> fn)
        {
            // The script must be in place before DialogBoxParamA, which is modal and returns only
            // when the dialog has ended. That is also why the lambdas may capture locals by
            // reference and why a plain pointer to e is enough as the dialog's parameter.
            yolwin32::SDialogScript s;
            s.fnRun = fn;
            yolwin32::ScriptDialogs({s});
            return DialogBoxParamA(Module(), MAKEINTRESOURCE(IDD_EXPORT_OPTIONS), nullptr,
                                   yolgeomek_e::ExportOptionsDialog, reinterpret_cast<LPARAM>(&e));
        }

        static std::vector<std::string> RowNames(const yolwin32::CDialogDriver &d)
        {
            // Only the first column is read, in display order, so a comparison checks both which
            // rows exist and how they are sorted.
            std::vector<std::string> v;
            for (const auto &r : d.ListRows(IDC_VECTOR_FORMATS))
                v.push_back(r[0].sText);
            return v;
        }

        // The row's cells as text: the type, then each axis as t (tick), x (cross) or - (none).
        static std::string RowCells(const yolwin32::CDialogDriver &d, size_t nRow)
        {
            // Rows are fetched afresh on each call, so the text shows the list as it stands after
            // the last click.
            const auto vRows = d.ListRows(IDC_VECTOR_FORMATS);
            // A missing row becomes a text that no expectation uses, so the check fails with a
            // readable message instead of indexing past the end.
            if (nRow >= vRows.size())
                return "(none)";
            std::string s = vRows[nRow][1].sText + " ";
            // Columns 2 to 5 are a0 to a3. The numbers 1 and 2 are positions in the list's image
            // list (cube, cross, tick), so reordering those bitmaps changes what this reads. Ticks
            // on the first three axes and no image on the last give "ttt-".
            for (int k = 2; k < 6; ++k)
                s += vRows[nRow][size_t(k)].nImage == 2 ? 't' : vRows[nRow][size_t(k)].nImage == 1 ? 'x' : '-';
            return s;
        }
    };

    // Options unlike the defaults in every field the dialog shows.
    COptions Unusual()
    {
        COptions o;
        o.exportGeom = true;
        o.exportSplines = true;
        o.exportMaterials = false;
        o.exportBoneGeometry = true;
        o.bFixedPoint = true;
        o.exportControllers = true;
        // A negative frame shows that the field is written and parsed as a signed number.
        o.staticFrame = -25;
        // The value doubles as the combo box index: 2 is the third entry, OpenGL.
        o.cS = 2;
        // With normals off here and mapping off below, the vector list must show neither a Normal
        // row nor the UVW rows.
        o.exportNormals = false;
        o.exportVertexColor = true;
        o.exportMappingChannel = false;
        o.bFlipTextureV = true;
        o.bTangentSpace = true;
        // A quarter is exact in binary, so the trip through the text "0.25" gives back the same
        // float and the comparison can be exact.
        o.fTangentSpaceVtxSplit = 0.25f;
        o.bInterleaved = true;
        o.exportMatrices = true;
        o.exportSkin = true;
        o.dwBoneLimit = 12;
        o.ePrimType = 1;
        o.bIndexed = false;
        o.eTriSort = 3;
        o.bSortVtx = true;
        o.exportObjectSpace = false;
        o.sVcOptCol.eType = EYOLTDataTypeD3DCOLOR;
        // Bits 0 and 2 tick a0 and a2, the clear bit 1 gives a1 a cross, and 128 hides a3, so the
        // row reads "txt-".
        o.sVcOptTan.nEnable = 5 | 128;
        o.sClPostTarget = "notepad.exe";
        // Quotes and a blank inside the arguments must pass through the edit control unchanged.
        o.sClPostArgs = "-a \"b c\"";
        o.sClPostCWD = "C:\\work";
        return o;
    }
} // namespace

TEST_F(OptionsDialog, options_fill_the_controls_and_ok_gives_them_back)
{
    yolgeomek_e::IGameExporter e;
    // Kept apart from the exporter's copy, which OK overwrites, so that there is something to
    // compare with afterwards.
    const COptions o = Unusual();
    e.Options() = o;
    const INT_PTR n =
        Run(e,
            [](yolwin32::CDialogDriver &d)
            {
                EXPECT_EQ(d.Title(), " - YOLGeoMEK");
                EXPECT_TRUE(d.Checked(IDC_EXPORT_SPLINES));
                EXPECT_FALSE(d.Checked(IDC_EXPORT_MATERIALS));
                EXPECT_FALSE(d.Checked(IDC_INDEXED));
                EXPECT_EQ(d.Text(IDC_STATIC_FRAME), "-25");
                EXPECT_EQ(d.Text(IDC_VTX_SPLIT), "0.25");
                EXPECT_EQ(d.Text(IDC_BONE_LIMIT), "12");
                // The order of the entries is part of the contract, because the selected index is
                // stored as cS: 0 for MAX, 1 for DirectX, 2 for OpenGL.
                EXPECT_EQ(d.ComboItems(IDC_COORD_SYSTEM), (std::vector<std::string>{"MAX", "DirectX", "OpenGL"}));
                EXPECT_EQ(d.ComboSelection(IDC_COORD_SYSTEM), 2);
                EXPECT_EQ(d.ComboSelection(IDC_PRIM_TYPE), 1);
                // Here too the index is the stored value, so eTriSort 3 selects the last entry.
                EXPECT_EQ(d.ComboItems(IDC_TRI_SORT),
                          (std::vector<std::string>{"None", "YOLTGeometrySort", "D3DX", "YOLTTriStrip"}));
                EXPECT_EQ(d.ComboSelection(IDC_TRI_SORT), 3);
                EXPECT_EQ(d.Text(IDC_POST_ARGS), "-a \"b c\"");
                EXPECT_FALSE(d.Enabled(IDC_HELP_BUTTON));
                EXPECT_EQ(d.ListColumns(IDC_VECTOR_FORMATS),
                          (std::vector<std::string>{"Vector", "Type", "a0", "a1", "a2", "a3"}));
                EXPECT_EQ(d.ListColumnWidths(IDC_VECTOR_FORMATS), (std::vector<int>{100, 100, 30, 30, 30, 30}));
                // The order gives the image numbers: 0 for the row symbol, 1 for a cross, 2 for a
                // tick.
                EXPECT_EQ(d.ListImages(IDC_VECTOR_FORMATS),
                          (std::vector<std::string>{"BMP_CUBE13", "BMP_CROSS13", "BMP_TICK13"}));
                EXPECT_EQ(d.ListExtendedStyle(IDC_VECTOR_FORMATS),
                          DWORD(LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES));
                // Tangent and Binormal come from bTangentSpace, Colour from exportVertexColor and
                // both bone rows from exportSkin.
                EXPECT_EQ(RowNames(d), (std::vector<std::string>{"Position", "Tangent", "Binormal", "Colour",
                                                                 "Bone indices", "Bone weights"}));
                EXPECT_EQ(RowCells(d, 0), "float ttt-"); // 0x87: axes 0 to 2, a3 hidden by 0x80
                EXPECT_EQ(RowCells(d, 1), "float txt-");
                // The colour carries no hiding bit, so all four axes show.
                EXPECT_EQ(RowCells(d, 3), "D3DCOLOR tttt");
                EXPECT_EQ(d.ListRows(IDC_VECTOR_FORMATS)[0][0].nImage, 0);
            });
    // The script never pressed OK, so the 1 comes from the OK that ends a dialog left open.
    EXPECT_EQ(n, 1);
    COptions expected = o;
    // exportObjectSpace goes in false and is expected back true; it is the one field that does not
    // return as given.
    expected.exportObjectSpace = true;
    CYOLTString sGot, sExpected;
    // Comparing the written text covers every option that WriteTo writes in one check, and a
    // failure shows both texts in full.
    e.Options().WriteTo(sGot);
    expected.WriteTo(sExpected);
    EXPECT_STREQ(sGot.c_str(), sExpected.c_str());
}

TEST_F(OptionsDialog, controls_are_enabled_by_geometry_skin_and_tangent_space)
{
    // These controls depend on geometry alone. The bone limit and the vertex split need a second
    // option as well and are checked separately below.
    const int aGeometryControls[] = {IDC_EXPORT_NORMALS, IDC_EXPORT_COLOURS, IDC_EXPORT_MAPPING, IDC_TANGENT_SPACE,
                                     IDC_INTERLEAVE,     IDC_VECTOR_FORMATS, IDC_EXPORT_SKIN,    IDC_PRIM_TYPE,
                                     IDC_INDEXED,        IDC_TRI_SORT,       IDC_SORT_VERTICES};
    const struct
    {
        // The first case has everything on and each of the others turns one option off. The last
        // shows that geometry overrides skin and tangent space even when both are checked.
        bool bGeom, bSkin, bTangents;
    } aCases[] = {{true, true, true}, {true, false, true}, {true, true, false}, {false, true, true}};
    for (const auto &c : aCases)
    {
        // A new exporter for each case, because the OK that ends a run writes the controls back
        // into the options.
        yolgeomek_e::IGameExporter e;
        e.Options().exportGeom = c.bGeom;
        e.Options().exportSkin = c.bSkin;
        e.Options().bTangentSpace = c.bTangents;
        Run(e,
            [&](yolwin32::CDialogDriver &d)
            {
                for (int nId : aGeometryControls)
                    EXPECT_EQ(d.Enabled(nId), c.bGeom) << nId;
                // The edit field and its label must change together, or a grey field would keep an
                // active caption.
                EXPECT_EQ(d.Enabled(IDC_BONE_LIMIT), c.bGeom && c.bSkin);
                EXPECT_EQ(d.Enabled(IDC_BONE_LIMIT_LABEL), c.bGeom && c.bSkin);
                EXPECT_EQ(d.Enabled(IDC_VTX_SPLIT), c.bGeom && c.bTangents);
                EXPECT_EQ(d.Enabled(IDC_VTX_SPLIT_LABEL), c.bGeom && c.bTangents);
                // Splines and the static frame do not depend on the meshes, so they stay enabled
                // in the case without geometry too.
                EXPECT_TRUE(d.Enabled(IDC_EXPORT_SPLINES));
                EXPECT_TRUE(d.Enabled(IDC_STATIC_FRAME));
            });
    }
    // A click runs the rules again.
    yolgeomek_e::IGameExporter e;
    // Starts from the default options: geometry on, skin off.
    Run(e,
        [](yolwin32::CDialogDriver &d)
        {
            EXPECT_TRUE(d.Enabled(IDC_EXPORT_SKIN));
            EXPECT_FALSE(d.Enabled(IDC_BONE_LIMIT));
            EXPECT_TRUE(d.Click(IDC_EXPORT_SKIN));
            EXPECT_TRUE(d.Enabled(IDC_BONE_LIMIT));
            // Skin is still checked at this point, yet turning geometry off must disable both the
            // skin box and the bone limit that hangs on it.
            EXPECT_TRUE(d.Click(IDC_EXPORT_GEOMETRY));
            EXPECT_FALSE(d.Enabled(IDC_EXPORT_SKIN));
            EXPECT_FALSE(d.Enabled(IDC_BONE_LIMIT));
            EXPECT_FALSE(d.Click(IDC_EXPORT_NORMALS)); // disabled now
        });
}

TEST_F(OptionsDialog, the_rows_follow_the_check_boxes)
{
    yolgeomek_e::IGameExporter e;
    Run(e,
        [this](yolwin32::CDialogDriver &d)
        {
            // All eight UVW rows are there by default, and a single check box, IDC_EXPORT_MAPPING,
            // removes them together.
            const std::vector<std::string> vUVW = {"UVW0", "UVW1", "UVW2", "UVW3", "UVW4", "UVW5", "UVW6", "UVW7"};
            std::vector<std::string> v = {"Position", "Normal"};
            v.insert(v.end(), vUVW.begin(), vUVW.end());
            EXPECT_EQ(RowNames(d), v);
            const struct
            {
                // The steps build on each other, so each row list holds the result of all clicks
                // so far. Geometry comes last because it disables the other boxes, which would
                // then refuse their clicks.
                int nClick;
                std::vector<std::string> vRows;
            } aSteps[] = {
                {IDC_EXPORT_MAPPING, {"Position", "Normal"}},
                {IDC_TANGENT_SPACE, {"Position", "Normal", "Tangent", "Binormal"}},
                {IDC_EXPORT_COLOURS, {"Position", "Normal", "Tangent", "Binormal", "Colour"}},
                {IDC_EXPORT_SKIN,
                 {"Position", "Normal", "Tangent", "Binormal", "Colour", "Bone indices", "Bone weights"}},
                {IDC_EXPORT_NORMALS, {"Position", "Tangent", "Binormal", "Colour", "Bone indices", "Bone weights"}},
                {IDC_EXPORT_GEOMETRY, {}},
            };
            for (const auto &s : aSteps)
            {
                // Click returns false for a disabled control, so this also proves that each box
                // was still usable at its step.
                EXPECT_TRUE(d.Click(s.nClick));
                EXPECT_EQ(RowNames(d), s.vRows) << s.nClick;
            }
        });
}

TEST_F(OptionsDialog, axis_clicks_toggle_their_bit_and_hidden_axes_show_nothing)
{
    yolgeomek_e::IGameExporter e;
    // Without the UVW rows the list is short and its numbering plain: 0 is the position, 1 the
    // normal, 2 the colour.
    e.Options().exportMappingChannel = false;
    e.Options().exportVertexColor = true;
    // The low four bits switch the axes on and 16 << axis hides an axis. The value is 0xA7: a0 to
    // a2 are on, 0x20 hides a1 and 0x80 hides a3, which shows as "t-t-".
    e.Options().sVcOptNor.nEnable = 0x87 | (16 << 1); // a1 hidden too
    Run(e,
        [this](yolwin32::CDialogDriver &d)
        {
            // Rows of three-component vectors carry 0x80, which hides a3.
            EXPECT_EQ(RowCells(d, 0), "float ttt-");
            EXPECT_EQ(RowCells(d, 1), "float t-t-");
            EXPECT_EQ(RowCells(d, 2), "ARGB tttt");
            // The arguments are the row and the column, and the axes start at column 2.
            EXPECT_TRUE(d.ListClick(IDC_VECTOR_FORMATS, 1, 2)); // a0
            EXPECT_EQ(RowCells(d, 1), "float x-t-");
            EXPECT_TRUE(d.ListClick(IDC_VECTOR_FORMATS, 1, 3)); // a1: hidden, nothing happens
            EXPECT_TRUE(d.ListClick(IDC_VECTOR_FORMATS, 0, 5)); // a3 of the position: hidden
            // Column 5 is a3. The colour does not hide it, so this click counts, unlike the same
            // column on the position row.
            EXPECT_TRUE(d.ListClick(IDC_VECTOR_FORMATS, 2, 5));
            EXPECT_TRUE(d.ListClick(IDC_VECTOR_FORMATS, 2, 1)); // the type column toggles nothing
            EXPECT_EQ(RowCells(d, 0), "float ttt-");
            EXPECT_EQ(RowCells(d, 1), "float x-t-");
            EXPECT_EQ(RowCells(d, 2), "ARGB tttx");
        });
    // The click on the hidden a3 must leave the mask as it was, not set a bit that nobody can see.
    EXPECT_EQ(e.Options().sVcOptPos.nEnable, 0x87);
    // Only bit 0 went, from 0x87 to 0x86; the bits that hide axes are not touched by a toggle.
    EXPECT_EQ(e.Options().sVcOptNor.nEnable, 0x86 | (16 << 1));
    // From 15 to 7: the click on a3 cleared bit 3.
    EXPECT_EQ(e.Options().sVcOptCol.nEnable, 7);
}

TEST_F(OptionsDialog, the_format_menu_checks_the_rows_type_and_sets_the_chosen_one)
{
    yolgeomek_e::IGameExporter e;
    e.Options().exportMappingChannel = false;
    e.Options().exportVertexColor = true;
    Run(e,
        [this](yolwin32::CDialogDriver &d)
        {
            EXPECT_EQ(RowCells(d, 2), "ARGB tttt");
            // The click lands on an axis column, yet the menu sets the type of the whole row and
            // leaves the four ticks alone.
            EXPECT_TRUE(d.ListRightClick(IDC_VECTOR_FORMATS, 2, 4, ID_FORMAT_FIXED));
            EXPECT_EQ(RowCells(d, 2), "fixed 16.16 tttt");
            // A choice of 0 stands for a menu closed without picking anything, which must not
            // change the row.
            EXPECT_TRUE(d.ListRightClick(IDC_VECTOR_FORMATS, 0, 0, 0)); // dismissed
            EXPECT_EQ(RowCells(d, 0), "float ttt-");
        });
    EXPECT_EQ(e.Options().sVcOptCol.eType, int32_t(EYOLTDataTypeFixed16_16));
    // The dismissed menu is recorded as well, hence two. The assertion stops the test before the
    // indexing below could run past the end.
    ASSERT_EQ(yolwin32::PopupMenus().size(), 2u);
    const yolwin32::SPopupRecord &p = yolwin32::PopupMenus()[0];
    std::vector<std::string> vTexts, vChecked;
    for (const yolwin32::SPopupItem &i : p.vItems)
    {
        // Texts and check marks are gathered separately, so the order of the menu and the checked
        // entry can each be compared as a whole.
        vTexts.push_back(i.sText);
        if (i.bChecked)
            vChecked.push_back(i.sText);
    }
    const std::vector<std::string> vMenu = {"Float",
                                            "Fixed 16.16",
                                            "Int",
                                            "Byte",
                                            "Byte, normalised",
                                            "Unsigned Byte",
                                            "Short",
                                            "Short, normalised",
                                            "Unsigned Short",
                                            "RGBA",
                                            "ARGB",
                                            "D3DCOLOR",
                                            "UBYTE4",
                                            "DEC3N"};
    EXPECT_EQ(vTexts, vMenu);
    // The mark shows the type the row had when the menu opened, before Fixed 16.16 was chosen, and
    // exactly one entry carries it.
    EXPECT_EQ(vChecked, std::vector<std::string>{"ARGB"});
    EXPECT_EQ(p.nChoice, UINT(ID_FORMAT_FIXED));
    EXPECT_EQ(yolwin32::PopupMenus()[1].nChoice, 0u);
}

TEST_F(OptionsDialog, numbers_and_command_texts_are_taken_and_survive_clicks)
{
    yolgeomek_e::IGameExporter e;
    // The bone limit is enabled only with skin, and the vertex split only with tangent space.
    e.Options().exportSkin = true;
    e.Options().bTangentSpace = true;
    // Far longer than a usual path or command line, to show that the text is not cut on its way to
    // the options.
    const std::string sLong(3000, 'x');
    Run(e,
        [&](yolwin32::CDialogDriver &d)
        {
            // Blanks around a number are accepted: " -0.75 " is taken as -0.75.
            EXPECT_TRUE(d.Type(IDC_VTX_SPLIT, " -0.75 "));
            EXPECT_TRUE(d.Type(IDC_STATIC_FRAME, "160"));
            EXPECT_TRUE(d.Type(IDC_BONE_LIMIT, "16"));
            EXPECT_TRUE(d.Type(IDC_POST_COMMAND, "tools/run.sh"));
            EXPECT_TRUE(d.Type(IDC_POST_ARGS, sLong));
            // A click runs the enabling rules and rebuilds the rows. It must not refill the text
            // fields from the exporter's options, which do not hold the typed text yet.
            EXPECT_TRUE(d.Click(IDC_EXPORT_NORMALS));
            EXPECT_EQ(d.Text(IDC_POST_COMMAND), "tools/run.sh");
        });
    EXPECT_EQ(e.Options().fTangentSpaceVtxSplit, -0.75f);
    EXPECT_EQ(e.Options().staticFrame, 160);
    EXPECT_EQ(e.Options().dwBoneLimit, 16u);
    EXPECT_STREQ(e.Options().sClPostTarget.c_str(), "tools/run.sh");
    EXPECT_EQ(std::string(e.Options().sClPostArgs.c_str()), sLong);
    // Every value was within its range, so OK had nothing to report.
    EXPECT_TRUE(yolwin32::MessageBoxes().empty());
}

// OK with a number field that does not take its text names the field, the text and the values it takes, and keeps
// the dialog open with nothing taken; the user then cancels.
TEST_F(OptionsDialog, ok_names_each_number_field_that_does_not_take_its_text)
{
    // The messages quote the field's caption in the dialog, so changing a caption means changing
    // these texts too.
    const std::string kBoneLimit = "\"Max simultaneous matrices\": ";
    const std::string kSplit = "\"Vertex-splitting (-1..1)\": ";
    // The cases keep four complaints apart: empty, not a number, not finite and out of range.
    // "-1e39" is too large for a float but must still be called outside -1 to 1, not infinite.
    const struct
    {
        int nId;
        const char *pszText;
        std::string sNamed;
    } aCases[] = {
        {IDC_BONE_LIMIT, "0", kBoneLimit + "\"0\" is outside 1 to 1024."},
        {IDC_BONE_LIMIT, "1025", kBoneLimit + "\"1025\" is outside 1 to 1024."},
        {IDC_BONE_LIMIT, "-1", kBoneLimit + "\"-1\" is outside 1 to 1024."},
        {IDC_BONE_LIMIT, "", kBoneLimit + "\"\" is empty, not a whole number from 1 to 1024."},
        {IDC_BONE_LIMIT, "8x", kBoneLimit + "\"8x\" is not a whole number from 1 to 1024."},
        {IDC_BONE_LIMIT, "2000", kBoneLimit + "\"2000\" is outside 1 to 1024."},
        {IDC_VTX_SPLIT, "nan", kSplit + "\"nan\" is not a finite number."},
        {IDC_VTX_SPLIT, "inf", kSplit + "\"inf\" is not a finite number."},
        {IDC_VTX_SPLIT, "-1e39", kSplit + "\"-1e39\" is outside -1 to 1."},
        {IDC_VTX_SPLIT, "2", kSplit + "\"2\" is outside -1 to 1."},
        {IDC_VTX_SPLIT, "-2", kSplit + "\"-2\" is outside -1 to 1."},
        {IDC_VTX_SPLIT, "abc", kSplit + "\"abc\" is not a number."},
        {IDC_STATIC_FRAME, "ten", "\"Static frame\": \"ten\" is not a whole number from -2147483648 to 2147483647."},
        {IDC_STATIC_FRAME, "1.5", "\"Static frame\": \"1.5\" is not a whole number from -2147483648 to 2147483647."},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(std::string(c.pszText));
        // Boxes of the previous case would otherwise still be first in the record, and the first
        // one is checked below.
        yolwin32::ClearMessageBoxes();
        yolgeomek_e::IGameExporter e;
        e.Options().exportSkin = true;
        e.Options().bTangentSpace = true;
        e.Options().fTangentSpaceVtxSplit = 0.5f;
        e.Options().staticFrame = 3;
        CYOLTString sBefore;
        // A text snapshot of all options, taken before the dialog can touch them.
        e.Options().WriteTo(sBefore);
        bool bOpenAfterOk = false;
        const INT_PTR n = Run(e,
                              [&](yolwin32::CDialogDriver &d)
                              {
                                  // A valid change made next to the bad field: if OK took the
                                  // options piece by piece, this one would show up in the
                                  // comparison at the end.
                                  EXPECT_TRUE(d.Click(IDC_EXPORT_MATERIALS));
                                  EXPECT_TRUE(d.Type(c.nId, c.pszText));
                                  EXPECT_TRUE(d.Click(IDOK));
                                  // Must be read inside the script, because by the time Run
                                  // returns the dialog has ended either way.
                                  bOpenAfterOk = !d.Ended();
                              });
        EXPECT_TRUE(bOpenAfterOk);
        EXPECT_EQ(n, 0); // Enter is refused again, then Escape
        // Only tested for not being empty: the OK pressed after the script is refused too and can
        // add a second box with the same complaint.
        ASSERT_FALSE(yolwin32::MessageBoxes().empty());
        const yolwin32::SMessageBox &b = yolwin32::MessageBoxes()[0];
        EXPECT_EQ(b.sCaption, "YOLGeoMEK");
        EXPECT_EQ(b.sText, c.sNamed + "\n\nCorrect the field and press OK again.");
        EXPECT_EQ(b.uType, UINT(MB_OK | MB_ICONWARNING));
        CYOLTString sAfter;
        e.Options().WriteTo(sAfter);
        EXPECT_STREQ(sAfter.c_str(), sBefore.c_str());
    }

    // Every field that does not take its text is named in the one box; corrected, OK takes the dialog.
    yolwin32::ClearMessageBoxes();
    yolgeomek_e::IGameExporter e;
    e.Options().exportSkin = true;
    e.Options().bTangentSpace = true;
    const INT_PTR n = Run(e,
                          [&](yolwin32::CDialogDriver &d)
                          {
                              // Typed in the opposite order to the one the message uses: the box
                              // names the vertex split first, whatever was edited first.
                              d.Type(IDC_BONE_LIMIT, "8x");
                              d.Type(IDC_VTX_SPLIT, "inf");
                              // Refused, and the dialog stays open with both texts in place, so
                              // the script can go on and correct them.
                              d.Click(IDOK);
                              d.Type(IDC_BONE_LIMIT, "12");
                              d.Type(IDC_VTX_SPLIT, "0.25");
                          });
    EXPECT_EQ(n, 1);
    // One box for two bad fields, and none for the OK that follows the corrections.
    ASSERT_EQ(yolwin32::MessageBoxes().size(), 1u);
    EXPECT_EQ(yolwin32::MessageBoxes()[0].sText,
              kSplit + "\"inf\" is not a finite number.\n" + kBoneLimit +
                  "\"8x\" is not a whole number from 1 to 1024.\n\nCorrect the field and press OK again.");
    EXPECT_EQ(e.Options().dwBoneLimit, 12u);
    EXPECT_EQ(e.Options().fTangentSpaceVtxSplit, 0.25f);
}

TEST_F(OptionsDialog, cancel_leaves_the_options_alone)
{
    yolgeomek_e::IGameExporter e;
    e.Options().exportMappingChannel = false;
    EXPECT_EQ(Run(e,
                  [](yolwin32::CDialogDriver &d)
                  {
                      // Changes both a check box and an axis in the list, because either could
                      // write to the exporter's options straight away instead of waiting for OK.
                      d.Click(IDC_EXPORT_SPLINES);
                      d.ListClick(IDC_VECTOR_FORMATS, 0, 2);
                      d.Click(IDCANCEL);
                  }),
              0);
    EXPECT_FALSE(e.Options().exportSplines);
    // Bit 0 is still set although a0 was clicked, so the list works on values of its own until OK.
    EXPECT_EQ(e.Options().sVcOptPos.nEnable, 0x87);
}

TEST_F(OptionsDialog, tooltips_and_the_about_box)
{
    yolgeomek_e::IGameExporter e;
    std::vector<yolwin32::STooltip> vTips;
    Run(e,
        [&](yolwin32::CDialogDriver &d)
        {
            // Copied out of the script, since the driver belongs to a dialog that no longer exists
            // once Run returns.
            vTips = d.Tooltips();
            EXPECT_TRUE(d.Click(IDC_ABOUT));
        });
    // A single tooltip window serves the whole dialog, with one tool for each control that has a
    // text.
    ASSERT_EQ(vTips.size(), 1u);
    const yolwin32::STooltip &t = vTips[0];
    EXPECT_EQ(t.dwExStyle, DWORD(WS_EX_TOPMOST));
    EXPECT_EQ(t.dwStyle, DWORD(WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP));
    // In milliseconds, the time a tip stays up while the pointer rests on its control.
    EXPECT_EQ(t.nAutoPop, 5000);
    // In pixels. Setting a maximum width is what lets a tooltip control wrap long texts over
    // several lines.
    EXPECT_EQ(t.nMaxTipWidth, 300);
    ASSERT_EQ(t.vTools.size(), 24u);
    std::map<int, std::string> tips;
    for (const yolwin32::STool &s : t.vTools)
    {
        // The first flag says that a tool is identified by its window handle, the second lets the
        // tooltip catch the control's mouse messages itself, so the dialog need not relay them.
        EXPECT_EQ(s.uFlags, UINT(TTF_IDISHWND | TTF_SUBCLASS));
        tips[s.nControlId] = s.sText;
    }
    EXPECT_EQ(tips[IDC_EXPORT_GEOMETRY], "Export the meshes - vertex and triangle data");
    EXPECT_EQ(tips[IDC_STATIC_FRAME], "Select a frame of animation to use as the basic position of all objects");
    EXPECT_EQ(tips[IDC_POST_CWD], "The command will be executed in this directory");
    EXPECT_EQ(tips[IDC_BONE_LIMIT], "Enter how large a palette of bones may be indexed into when rendering, 1 to 1024");
    // Uses count, because operator[] would insert an empty entry for a control that has no tip.
    EXPECT_EQ(tips.count(IDC_FLIP_V), 0u);
    EXPECT_EQ(tips.count(IDC_VTX_SPLIT), 0u);

    // The About button raises this box from inside the open dialog, and the OK that ends the
    // dialog adds none.
    ASSERT_EQ(yolwin32::MessageBoxes().size(), 1u);
    const yolwin32::SMessageBox &b = yolwin32::MessageBoxes()[0];
    EXPECT_EQ(b.sCaption, "About YOLGeoMEK");
    EXPECT_EQ(b.sText, "YOLGeoMEK  Version 1.12\nBuild 2.05.25.0755\n\nData exporter from CORVANE.\n\n"
                       "https://developer.tessaline.example\ndevtools@tessaline.example\nTessaline Technologies Ltd.");
    EXPECT_EQ(b.uType, UINT(MB_OK | MB_ICONINFORMATION));
}
