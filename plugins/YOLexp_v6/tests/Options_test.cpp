// The exporter's options: defaults, the options file's bytes and what it refuses, the silent values, and
// the options and texture setup dialogs as a user works them.
#include "ExporterFixture.h"

using exptest::ExporterTest;
using exptest::Lines;
using yolexp::HeaderExportOptions;

namespace
{
    std::string Bytes(std::initializer_list<int> v)
    {
        // Bytes are appended one by one, so zeros stay in the string; building it from a C string
        // would stop at the first zero. Plain int arguments spare each test a cast.
        std::string s;
        for (int n : v)
            s += char(n);
        return s;
    }

    // The 36 bytes of the default options: version 2, bytes 4 to 24, size 256, bytes 27 to 35.
    const std::string kDefaultFile = Bytes(
        {2, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
} // namespace

TEST_F(ExporterTest, without_an_options_file_the_defaults_are_shown_and_kept_in_36_bytes)
{
    yolwin32::SDialogScript s;
    // The checks inside the script run only if the dialog opens, so this flag keeps the test from
    // passing when none is shown.
    bool bShown = false;
    s.fnRun = [&bShown](yolwin32::CDialogDriver &d)
    {
        bShown = true;
        EXPECT_TRUE(d.Checked(1008) && d.Checked(1022) && d.Checked(1093) && d.Checked(1006));
        EXPECT_FALSE(d.Checked(1021) || d.Checked(1023) || d.Checked(1010) || d.Checked(1091));
        // 1091 and 1092 are a pair for the number format: with 1092 checked, fixed point is off.
        EXPECT_TRUE(d.Checked(1092));
        EXPECT_EQ(d.Text(1042), "");
        // Button 1031 accepts the dialog and lets the export go on.
        d.Click(1031);
    };
    const std::string sHeader = Lines(Export(false, {s}));
    EXPECT_TRUE(bShown);
    EXPECT_EQ(m_nResult, IMPEXP_SUCCESS);
    EXPECT_NE(sHeader.find(" *   Meshes        = ON\n *   Mesh Anim     = OFF\n"), std::string::npos);
    // Accepting without a change still writes the file, so the defaults are stored from the first
    // export on.
    EXPECT_EQ(yol_test::ReadFileBytes(OptionsFile()), kDefaultFile);
    EXPECT_EQ(m_Exporter.IdTag(), "");
}

TEST_F(ExporterTest, options_files_that_are_newer_short_or_of_a_foreign_size_are_ignored)
{
    HeaderExportOptions o;
    // Values that differ from the defaults, so a file that was read can be told from one that was
    // ignored.
    o.bPaths = true;
    o.bFixedPoint = true;
    o.nMaxTextureSize = 64;
    WriteOptions(o);
    std::string sFile = yol_test::ReadFileBytes(OptionsFile());
    // The byte checks below index up to 33, so a shorter file must end the test here.
    ASSERT_EQ(sFile.size(), 36u);
    EXPECT_EQ(sFile[13], 1); // Paths
    // The size takes two bytes, low byte first: 64 is 64, 0 and the default 256 is 0, 1.
    EXPECT_EQ(sFile[25], 64);
    EXPECT_EQ(sFile[26], 0);
    EXPECT_EQ(sFile[33], 1); // Fixed point

    HeaderExportOptions r;
    ASSERT_TRUE(yolexp::ReadOptionsFile(OptionsFile(), r));
    EXPECT_TRUE(r.bPaths && r.bFixedPoint);
    EXPECT_EQ(r.nMaxTextureSize, 64u);

    const struct
    {
        // Except for the empty one, each case starts from the valid file and breaks one thing,
        // either the version or the length. The 35 bytes lack only the last option.
        const char *pszCase;
        std::string sBytes;
    } aIgnored[] = {
        {"version 3", Bytes({3, 0, 0, 0}) + sFile.substr(4)},
        {"10 bytes", sFile.substr(0, 10)},
        {"35 bytes", sFile.substr(0, 35)},
        {"empty", ""},
    };
    for (const auto &c : aIgnored)
    {
        SCOPED_TRACE(c.pszCase);
        ASSERT_TRUE(yol_test::WriteFileBytes(OptionsFile(), c.sBytes));
        // A fresh set of defaults each time. The 35 bytes still hold Paths and the size 64, so
        // finding the defaults here shows that a refused file is not taken over in part.
        HeaderExportOptions d;
        EXPECT_FALSE(yolexp::ReadOptionsFile(OptionsFile(), d));
        EXPECT_FALSE(d.bPaths);
        EXPECT_EQ(d.nMaxTextureSize, 256u);
    }
    // A size of 300 (0x012C) is ignored; the other bytes count, any non-zero byte as on.
    sFile[25] = 0x2C;
    // Low byte 0x2C and high byte 0x01 are 44 + 256 = 300, which is none of the sizes the exporter
    // offers.
    sFile[26] = 0x01;
    // Byte 14 is the mesh animation option; 7 must read as on.
    sFile[14] = 7;
    ASSERT_TRUE(yol_test::WriteFileBytes(OptionsFile(), sFile));
    HeaderExportOptions d;
    // Neither the default 256 nor the file's 300, so the result shows that the caller's size is
    // kept rather than reset.
    d.nMaxTextureSize = 128;
    ASSERT_TRUE(yolexp::ReadOptionsFile(OptionsFile(), d));
    EXPECT_EQ(d.nMaxTextureSize, 128u);
    EXPECT_TRUE(d.bPaths && d.bMeshAnim);
    EXPECT_FALSE(yolexp::ReadOptionsFile(m_Dir / "missing.cfg", d));
}

TEST_F(ExporterTest, a_silent_export_uses_the_silent_column_and_saves_it)
{
    HeaderExportOptions o;
    // The file asks for the opposite of what a silent export uses, so anything read from it would
    // show in the options below.
    o.bPaths = o.bStrips = o.bFixedPoint = true;
    o.nMaxTextureSize = 1024;
    WriteOptions(o);
    const std::string sHeader = Lines(Export());
    EXPECT_EQ(m_nResult, IMPEXP_SUCCESS);
    // No dialog may open in a silent export, as nobody is there to close it.
    EXPECT_TRUE(yolwin32::Dialogs().empty());
    const HeaderExportOptions &s = m_Exporter.Options();
    EXPECT_TRUE(s.bMeshes && s.bMaterials && s.bNormals && s.bUVs && s.bCameras && s.bLights && s.bDwordLists &&
                s.bShrink);
    EXPECT_FALSE(s.bPaths || s.bStrips || s.bFixedPoint || s.bUVs2 || s.bExportTextures || s.bPatches);
    EXPECT_EQ(s.nMaxTextureSize, 256u);
    EXPECT_NE(sHeader.find(" *   Strips        = OFF\n"), std::string::npos);
    // The file now holds the silent values, and the choices written above are gone. Compared with
    // the default file, bytes 5, 9, 10 and 20 are on and byte 16 is off.
    EXPECT_EQ(yol_test::ReadFileBytes(OptionsFile()), Bytes({2, 0, 0, 0, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0,
                                                             0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ExporterTest, the_options_dialog_reads_every_box_and_the_id_tag)
{
    // Every check box of dialog 103 and its option.
    const struct
    {
        // Pairing each control with a pointer to its option lets one table drive both the clicks
        // and the checks. A new check box needs a row here to be covered.
        int nId;
        bool HeaderExportOptions::*pOption;
    } aBoxes[] = {
        {1008, &HeaderExportOptions::bMeshes},         {1021, &HeaderExportOptions::bMaterials},
        {1022, &HeaderExportOptions::bNormals},        {1093, &HeaderExportOptions::bUVs},
        {1023, &HeaderExportOptions::bUVs2},           {1010, &HeaderExportOptions::bCameras},
        {1019, &HeaderExportOptions::bLights},         {1020, &HeaderExportOptions::bVertexColors},
        {1032, &HeaderExportOptions::bVertexMaterial}, {1038, &HeaderExportOptions::bPaths},
        {1039, &HeaderExportOptions::bMeshAnim},       {1046, &HeaderExportOptions::bCameraAnim},
        {1006, &HeaderExportOptions::bStrips},         {1045, &HeaderExportOptions::bTransformUVs},
        {1034, &HeaderExportOptions::bNoFaceList},     {1043, &HeaderExportOptions::bPacked},
        {1037, &HeaderExportOptions::bDwordLists},     {1068, &HeaderExportOptions::bExportTextures},
        {1084, &HeaderExportOptions::bPatches},        {1087, &HeaderExportOptions::bForceTriToRect},
        {1085, &HeaderExportOptions::bPatchMeshData},  {1086, &HeaderExportOptions::bPatchUVs},
        {1088, &HeaderExportOptions::bOpenGL},         {1089, &HeaderExportOptions::bBones},
        {1090, &HeaderExportOptions::bVertexWeights},
    };
    // A copy, because the export changes the options that the exporter holds.
    const HeaderExportOptions sBefore = m_Exporter.Options();
    yolwin32::SDialogScript s;
    s.fnRun = [&](yolwin32::CDialogDriver &d)
    {
        // One click turns each box to its opposite, whether it starts on or off, so each option
        // must differ from its earlier value afterwards.
        for (const auto &b : aBoxes)
            EXPECT_TRUE(d.Click(b.nId)) << b.nId;
        // Choosing 1091 clears 1092, as the two exclude each other.
        EXPECT_TRUE(d.Click(1091));
        EXPECT_FALSE(d.Checked(1092));
        // 303 characters are typed. The tag keeps 255 of them, which are the first three and 252
        // of the x, and the space becomes an underscore.
        d.Type(1042, "t2 " + std::string(300, 'x'));
        d.Click(1031);
    };
    Export(false, {s});
    EXPECT_EQ(m_nResult, IMPEXP_SUCCESS);
    for (const auto &b : aBoxes)
        EXPECT_NE(m_Exporter.Options().*b.pOption, sBefore.*b.pOption) << b.nId;
    EXPECT_TRUE(m_Exporter.Options().bFixedPoint);
    // At most 255 characters, made an identifier.
    EXPECT_EQ(m_Exporter.IdTag(), "t2_" + std::string(252, 'x'));
}

TEST_F(ExporterTest, cancelling_the_options_dialog_answers_success_and_writes_nothing)
{
    // The old content shows whether the output was touched: a cancelled export must leave it as it
    // is, not even emptied.
    ASSERT_TRUE(yol_test::WriteFileBytes(Output(), "kept"));
    // The Cancel button, and Escape (or the close box), which send IDCANCEL.
    for (int nButton : {1025, int(IDCANCEL)})
    {
        yolwin32::SDialogScript s;
        s.fnRun = [nButton](yolwin32::CDialogDriver &d)
        {
            // Changes a box before cancelling, so the check on bPaths proves that the dialog's
            // state is thrown away.
            d.Click(1038);
            // 1025 is a button of the dialog and can be clicked. For Escape the dialog manager
            // sends a command message with IDCANCEL, which is sent by hand here.
            if (nButton == 1025)
                d.Click(1025);
            else
                SendMessageA(d.Dialog(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        };
        EXPECT_EQ(Export(false, {s}), "kept");
        // Cancelling is the user's choice and not an error for the host, unlike the dialog that
        // cannot be shown below.
        EXPECT_EQ(m_nResult, IMPEXP_SUCCESS);
        EXPECT_FALSE(m_Exporter.Options().bPaths);
        EXPECT_TRUE(yol_test::ReadFileBytes(OptionsFile()).empty());
    }
    // A dialog that cannot be shown exports nothing and fails.
    yolwin32::SDialogScript s;
    s.bCannotShow = true;
    EXPECT_EQ(Export(false, {s}), "kept");
    EXPECT_EQ(m_nResult, IMPEXP_FAIL);
}

TEST_F(ExporterTest, the_texture_setup_dialog_maps_the_combo_index_to_the_size)
{
    // Setup from dialog 103, then dialog 112: what it shows, and the size it keeps.
    const struct
    {
        // The list doubles from 8 to 1024, so entry i is 8 * 2^i: entry 3 is 64 and entry 5 is
        // 256. Typed text counts if it equals an entry, such as 512; 300 or nothing leaves the
        // starting size.
        unsigned nStart;
        int nShownIndex;
        std::function<void(yolwin32::CDialogDriver &)> fnAct;
        unsigned nKept;
    } aCases[] = {
        {256, 5, [](yolwin32::CDialogDriver &d) { d.Select(1056, 0); }, 8},
        {8, 0, [](yolwin32::CDialogDriver &d) { d.Select(1056, 7); }, 1024},
        {64, 3, [](yolwin32::CDialogDriver &d) { d.Type(1056, "512"); }, 512},
        {64, 3, [](yolwin32::CDialogDriver &d) { d.Type(1056, "300"); }, 64},
        {64, 3, [](yolwin32::CDialogDriver &d) { d.Type(1056, ""); }, 64},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.nKept);
        // The start values are written anew for each case, because the export before has saved its
        // own changes to the options file.
        HeaderExportOptions o;
        o.nMaxTextureSize = c.nStart;
        WriteOptions(o);
        yolwin32::SDialogScript sOptions, sSetup;
        sOptions.fnRun = [](yolwin32::CDialogDriver &d)
        {
            // Opens the setup dialog, which runs to its end before this script goes on to accept
            // the options dialog.
            d.Click(1050);
            d.Click(1031);
        };
        sSetup.fnRun = [&c](yolwin32::CDialogDriver &d)
        {
            EXPECT_EQ(d.Title(), "Textures Exporter Setup");
            EXPECT_EQ(d.ComboSelection(1056), c.nShownIndex);
            EXPECT_EQ(d.ComboItems(1056).size(), 8u);
            EXPECT_TRUE(d.Checked(1062) && d.Checked(1071));
            EXPECT_FALSE(d.Checked(1063) || d.Checked(1072) || d.Checked(1083));
            c.fnAct(d);
            // 1063 is the other half of the pair with 1062, so this click turns enlarging on and
            // shrinking off. 1072 replaces 1071 in the same way, while 1083 stands alone.
            d.Click(1063);
            d.Click(1072);
            d.Click(1083);
            d.Click(IDOK);
        };
        Export(false, {sOptions, sSetup});
        const HeaderExportOptions &r = m_Exporter.Options();
        EXPECT_EQ(r.nMaxTextureSize, c.nKept);
        EXPECT_TRUE(r.bEnlarge && r.bBmpOutput && r.bInvertOpacity);
        EXPECT_FALSE(r.bShrink);
    }
    // Cancel keeps the five values; a size no entry has selects none.
    HeaderExportOptions o;
    o.nMaxTextureSize = 300;
    // The dialog is run directly here, because a size of 300 would be ignored on its way through
    // an options file.
    yolexp::STextureSetup t = {true, false, false, 300, false};
    yolwin32::SDialogScript sSetup;
    sSetup.fnRun = [](yolwin32::CDialogDriver &d)
    {
        EXPECT_EQ(d.ComboSelection(1056), -1);
        d.Select(1056, 2);
        d.Click(1072);
        d.Click(IDCANCEL);
    };
    yolwin32::ScriptDialogs({sSetup});
    // The script chose another size and BMP output before Cancel, so the unchanged values show
    // that the dialog works on its own copy until OK.
    EXPECT_FALSE(yolexp::RunTextureSetupDialog(t, nullptr));
    EXPECT_EQ(t.nMaxTextureSize, 300u);
    EXPECT_FALSE(t.bBmpOutput);
}

TEST_F(ExporterTest, help_shows_the_help_dialog_from_the_options_dialog)
{
    yolwin32::SDialogScript sOptions, sHelp;
    sOptions.fnRun = [](yolwin32::CDialogDriver &d)
    {
        // The help dialog is modal: its script runs inside this click, and only then is the
        // options dialog cancelled.
        d.Click(1030);
        d.Click(1025);
    };
    std::string sText;
    sHelp.fnRun = [&sText](yolwin32::CDialogDriver &d)
    {
        // The text is taken while the dialog is open, since its controls are gone once it closes.
        sText = d.Text(1082);
        d.Click(IDOK);
    };
    Export(false, {sOptions, sHelp});
    // Guards the two indexed checks that follow.
    ASSERT_EQ(yolwin32::Dialogs().size(), 2u);
    EXPECT_EQ(yolwin32::Dialogs()[0].sTemplate, "#102");
    EXPECT_EQ(yolwin32::Dialogs()[1].sTitle, "Corvane SDK Exporter");
    EXPECT_LT(sText.size(), 20000u);
    for (const char *psz : {"OVERVIEW", "ID TAG:", "Mesh Anim:", "M14 = M24 = M34 = 0", "8A8R8G8B", "M1W1M2W2",
                            "Generate Strips:", "TEXTURES SETUP", "STRUCTURE DEFINITIONS", "FLAGS AND DEFINES"})
        EXPECT_NE(sText.find(psz), std::string::npos) << psz;
    // The control must hold the whole help text, not a part cut off by a length limit.
    EXPECT_EQ(sText, yolexp::HelpText());
    // Every line ends in a carriage return and a line feed.
    for (size_t i = sText.find('\n'); i != std::string::npos; i = sText.find('\n', i + 1))
        ASSERT_EQ(sText[i - 1], '\r');
}
