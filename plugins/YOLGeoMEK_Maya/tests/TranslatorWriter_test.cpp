// The translator's writer: its option-variable MEL, safe for any file name, and the options window
// script it runs, checked against the C++ mirror of the window.
#include <regex>
#include <set>

#include "MayaPluginFixture.h"
#include "MelText.h"
#include "OptionsDialogScript.h"
#include "OptionsWindowMirror.h"
#include "YOLMelReader.h"
#include "YOLTestScratch.h"

namespace
{
    // Loads and initialises the 2009 build, then runs the writer as an export through the dialog would.
    void RunWriter(const std::string &sFile, MPxFileTranslator::FileAccessMode eMode)
    {
        CLoadedPlugin plugin;
        // Standard output is captured around initialisation and thrown away, so that what it
        // prints does not mix with the test's report. The ASSERT on the next line leaves this
        // helper only, which is why the tests check the size of the host's MEL before they index
        // it.
        testing::internal::CaptureStdout();
        ASSERT_TRUE(plugin.Initialize());
        testing::internal::GetCapturedStdout();
        // Drops whatever initialisation left in the host's records, so that index 0 of Mel() is
        // the first script of the writer itself.
        CMayaHost::Get().ClearRecords();
        EXPECT_TRUE(CMayaHost::Get().RunWriter("CORVANE Exporter", sFile, eMode));
        EXPECT_TRUE(plugin.Uninitialize());
    }

    // The text of a proc of the script, from its declaration to the next global proc.
    std::string ProcText(const std::string &sScript, const std::string &sProc)
    {
        std::smatch m;
        // The optional group takes a return type, also an array one such as "string[] ". The
        // bracket after the name keeps a proc whose name merely begins with sProc from matching.
        // sProc goes into the pattern as it is, so it must be a plain word.
        if (!std::regex_search(sScript, m, std::regex("global proc (\\w+(\\[\\])? )?" + sProc + "\\(")))
        {
            ADD_FAILURE() << "no proc " << sProc;
            return std::string();
        }
        const size_t nStart = size_t(m.position(0));
        // Searching from nStart + 1 steps over the proc's own declaration. For the last proc find
        // gives npos, and npos - nStart is still at least the length that is left, so substr cuts
        // at the end of the script.
        return sScript.substr(nStart, sScript.find("global proc ", nStart + 1) - nStart);
    }

    // Collects one capture group from successive matches, in the order of the text; group 0 is the
    // whole match. The iterator refers to s and r rather than copying them, so both must outlive
    // the loop, as a temporary passed by the caller does.
    std::vector<std::string> Matches(const std::string &s, const std::regex &r, int nGroup = 1)
    {
        std::vector<std::string> v;
        for (std::sregex_iterator it(s.begin(), s.end(), r), end; it != end; ++it)
            v.push_back((*it)[nGroup]);
        return v;
    }
} // namespace

TEST_F(MayaPluginTest, writer_sets_the_option_variables_then_runs_the_window_script)
{
    RunWriter("C:\\scenes\\ship \"A\".mek", MPxFileTranslator::kExportAccessMode);
    const CMayaHost &host = CMayaHost::Get();
    ASSERT_EQ(host.Mel().size(), 2u);
    EXPECT_EQ(host.Mel()[0].sText, yol_test::ReadFileBytes(YOL_TEST_DATA "/writer.mel"));
    EXPECT_TRUE(host.Mel()[0].bRun);
    EXPECT_EQ(host.Mel()[1].sText, OptionsDialogScript());
    for (const SMayaMel &m : host.Mel())
        EXPECT_FALSE(m.bDisplay || m.bUndo);

    // The maps must be equal, so an extra option variable fails the test as much as a missing one.
    // The file name is expected with its plain quotes and backslashes, which shows that the
    // escaping is undone when the script is read.
    const std::map<std::string, std::string> vExpected = {{"MEKFile", "C:\\scenes\\ship \"A\".mek"},
                                                          {"MEKBuild", "2.05.25.0755"},
                                                          {"MEKVersion", "1.12"},
                                                          {"MEKMode", "5"},
                                                          {"D3DPresent", "1"}};
    EXPECT_EQ(host.OptionVars(), vExpected);
}

TEST_F(MayaPluginTest, a_hostile_file_name_reads_back_exactly_in_five_statements)
{
    // Unescaped, the quote and semicolon in this name would end the MEL string and turn the rest
    // into a system statement. Backslashes, a newline and a tab are there because they need
    // escapes of their own.
    const std::string sName = "C:\\work\\\"; system(\"touch x\"); \"\\\\a\nb\t.mek";
    RunWriter(sName, MPxFileTranslator::kExportActiveAccessMode);
    const CMayaHost &host = CMayaHost::Get();
    ASSERT_FALSE(host.Mel().empty());

    std::vector<SMelStatement> vStatements;
    std::string sError;
    ASSERT_TRUE(ReadMelStatements(host.Mel()[0].sText, vStatements, sError)) << sError;
    // Text that broke out of the string would show up as a further statement, so the exact count
    // matters here.
    ASSERT_EQ(vStatements.size(), 5u);
    for (const SMelStatement &s : vStatements)
    {
        // The four tokens are the command, its flag, the variable's name and its value. The size
        // is asserted first because the checks below index up to 3. The last two must be quoted
        // strings, so even the mode number is passed as text.
        ASSERT_EQ(s.size(), 4u);
        EXPECT_EQ(s[0].sText, "optionVar");
        EXPECT_TRUE(s[2].bString && s[3].bString);
    }
    EXPECT_EQ(vStatements[0][3].sText, sName);
    EXPECT_EQ(host.OptionVars().at("MEKFile"), sName);
    EXPECT_EQ(host.OptionVars().at("MEKMode"), "6");
    // The input is the four characters a, backslash, quote, b. The backslash is doubled, the quote
    // gets a backslash before it, and a pair of quotes goes round the whole, which makes eight
    // characters.
    EXPECT_EQ(MelString("a\\\"b"), "\"a\\\\\\\"b\"");
}

TEST(OptionsDialogScript, passes_values_as_arguments_and_never_evaluates_text)
{
    const std::string sScript = OptionsDialogScript();
    EXPECT_EQ(sScript.find("eval"), std::string::npos);
    const std::string sOk = ProcText(sScript, "onOK");
    // The match includes the line break and indent, so the window must be deleted in the statement
    // directly before the export starts.
    EXPECT_NE(sOk.find("deleteUI -window YOL_Window;\n    YOLGeoMEK_Execute $file $options $mode $command "
                       "$arguments $directory;"),
              std::string::npos);
    // The six values are read from the option variables the writer and Ok set.
    for (const char *psz : {"MEKFile", "MEKMode", "MEKCommand", "MEKArgs", "MEKDir"})
        EXPECT_NE(sOk.find(std::string("`optionVar -query \"") + psz + "\"`"), std::string::npos) << psz;
    EXPECT_NE(sOk.find("optionVar -stringValue \"MEKOptions\" $options;"), std::string::npos);

    const std::string sAbout = ProcText(sScript, "onAbout");
    for (const char *psz : {"\"YOLGeoMEK Version \"", "\"Data exporter from CORVANE.\\n\"",
                            "\"Tessaline Technologies Ltd.\\n\"", "\"https://developer.tessaline.example\\n\"",
                            "\"devtools@tessaline.example\"", "-title \"About YOLGeoMEK\"", "-button \"Ok\""})
        EXPECT_NE(sAbout.find(psz), std::string::npos) << psz;
    for (const char *psz : {"VectorFormat", "exportSkin", "exportControllers", "exportGeometry", "exportColour",
                            "exportNormals", "exportTangent", "mappingChannels", "onOK", "onAbout", "onCancel"})
        EXPECT_NE(sScript.find(std::string("global proc ") + psz + "("), std::string::npos) << psz;
}

TEST(OptionsDialogScript, creates_the_controls_the_mirror_starts_from)
{
    const std::string sScript = OptionsDialogScript();
    const SOptionsWindow w = OptionsWindowDefaults();

    std::map<std::string, bool> Checks;
    // The greedy run to the end of the line makes the second group the last word before a
    // semicolon, which is the control's name. A check box split over lines after its value would
    // not match and would be missing from the map.
    const std::regex checkBox(R"re(checkBox -label "[^"]*" -value (\d)[^\n]* (\w+);)re");
    for (std::sregex_iterator it(sScript.begin(), sScript.end(), checkBox), end; it != end; ++it)
        Checks[(*it)[2]] = (*it)[1] == "1";
    EXPECT_EQ(Checks, w.Checks);

    std::map<std::string, std::pair<int, bool>> Rows, MirrorRows;
    const std::regex row(R"re(VectorFormat\("(\w+)", "[^"]+", (\d+), (\d)\);)re");
    for (std::sregex_iterator it(sScript.begin(), sScript.end(), row), end; it != end; ++it)
        Rows[(*it)[1]] = {std::stoi((*it)[2]), (*it)[3] == "1"};
    for (const SVectorRowControls &r : w.vRows)
    {
        MirrorRows[r.sName] = {r.nType, r.bA3Shown};
        // The first three axes must be on in the mirror, and the fourth on exactly when the row
        // shows A3; == binds tighter than &&.
        EXPECT_TRUE(r.abAxis[0] && r.abAxis[1] && r.abAxis[2] && r.abAxis[3] == r.bA3Shown) << r.sName;
    }
    EXPECT_EQ(Rows, MirrorRows);

    // Just one menu is given a selection by the script. MEL counts menu items from 1, so the
    // mirror's 1 for the other two menus means their first item.
    EXPECT_EQ(Matches(sScript, std::regex(R"re(optionMenu -edit -select (\d) (\w+);)re"), 0),
              (std::vector<std::string>{"optionMenu -edit -select 2 cS;"}));
    EXPECT_EQ(w.nCoordinateItem, 2);
    EXPECT_EQ(w.nPrimTypeItem, 1);
    EXPECT_EQ(w.nTriSortItem, 1);
    EXPECT_EQ(Matches(sScript, std::regex(R"re(intField -value (\d+) )re")), (std::vector<std::string>{"8"}));
    EXPECT_EQ(w.nBoneLimit, 8);
    // The bone limit's field takes the values the writers take, and says which.
    EXPECT_EQ(Matches(sScript, std::regex(R"re(-minValue (\d+) -maxValue (\d+) [^;]*1 to 1024" dwBoneLimit;)re"), 0),
              (std::vector<std::string>{"-minValue 1 -maxValue 1024 -enable 0 -annotation \"Enter how large a palette "
                                        "of bones may be indexed into when rendering, 1 to 1024\" dwBoneLimit;"}));
    EXPECT_NE(sScript.find("if (`optionVar -query \"D3DPresent\"` == \"1\")\n"
                           "                            menuItem -label \"D3DX\";"),
              std::string::npos);
}

TEST(OptionsDialogScript, builds_the_option_string_in_the_order_of_the_mirror)
{
    const std::string sScript = OptionsDialogScript();
    const std::string sOkString = OptionsWindowOkString(OptionsWindowDefaults());
    const std::vector<std::string> vMirrorKeys = Matches(sOkString, std::regex(R"re(([\w.]+)=)re"));

    // The keys in the order onOK appends them, then two per vector row in the rows' order.
    std::set<std::string> Known(vMirrorKeys.begin(), vMirrorKeys.end());
    std::vector<std::string> vScriptKeys;
    // The pattern also catches quoted words that are not option keys, such as "MEKFile" in the
    // optionVar queries; the filter on the mirror's keys drops those.
    for (const std::string &s : Matches(ProcText(sScript, "onOK"), std::regex(R"re("\s?(\w+)=?")re")))
        if (Known.count(s))
            vScriptKeys.push_back(s);
    // A row named sVcOptPos adds sVcOptPos.eType and then sVcOptPos.nEnable, the pair order the
    // mirror's string must have too.
    for (const std::string &sRow : Matches(ProcText(sScript, "YOL_VectorRows"), std::regex(R"re("(\w+)")re")))
    {
        vScriptKeys.push_back(sRow + ".eType");
        vScriptKeys.push_back(sRow + ".nEnable");
    }
    EXPECT_EQ(vScriptKeys, vMirrorKeys);
    EXPECT_EQ(Matches(ProcText(sScript, "YOL_DialogBit"), std::regex(R"re("(\w+)")re")),
              (std::vector<std::string>{"sVcOptCol", "sVcOptBoneInd", "sVcOptBoneWt"}));
}

// The script restores a control from a saved value within the same range as the mirror, and names another as the
// mirror does.
TEST(OptionsDialogScript, restores_within_the_ranges_of_the_mirror)
{
    const std::string sScript = OptionsDialogScript();
    const std::string sRestore = ProcText(sScript, "YOL_RestoreOptions");
    // The limits are in the units of the saved value. eTriSort counts from 0, so four menu items
    // give 0 to 3, while cS and eType hold item numbers that count from 1.
    const struct
    {
        const char *pszKey;
        const char *pszCall; // in the script's restore
        int nMin, nMax;      // what the mirror restores
    } aCases[] = {
        {"bIndexed", "YOL_Restorable($key, $text, 0, 1)", 0, 1},
        {"eTriSort", "YOL_Restorable($key, $text, 0, `optionMenu -query -numberOfItems $key` - 1)", 0, 3},
        {"cS", "YOL_Restorable($key, $text, 1, `optionMenu -query -numberOfItems cS`)", 1, 2},
        {"dwBoneLimit", "YOL_Restorable($key, $text, 1, 1024)", 1, 1024},
        {"sVcOptPos.eType",
         "YOL_Restorable($key, $text, 1, `optionMenu -query -numberOfItems ($parts[0] + \"_eType\")`)", 1, 14},
        {"sVcOptPos.nEnable", "YOL_Restorable($key, $text, 0, 255)", 0, 255},
    };
    for (const auto &c : aCases)
    {
        EXPECT_NE(sRestore.find(c.pszCall), std::string::npos) << c.pszKey;
        // Tries both limits and their outer neighbours: for dwBoneLimit 0, 1, 1024 and 1025, where
        // 0 and 1025 must give one entry in the result and the other two none.
        for (const int nValue : {c.nMin - 1, c.nMin, c.nMax, c.nMax + 1})
        {
            // A new window for each value, so that one restore cannot affect the next.
            SOptionsWindow w = OptionsWindowDefaults();
            const bool bInside = nValue >= c.nMin && nValue <= c.nMax;
            EXPECT_EQ(
                RestoreOptionsWindow(w, std::string(c.pszKey) + "=" + std::to_string(nValue), nullptr, nullptr, nullptr)
                    .size(),
                bInside ? 0u : 1u)
                << c.pszKey << "=" << nValue;
        }
    }
    const std::string sRestorable = ProcText(sScript, "YOL_Restorable");
    for (const char *psz : {"\"a whole number from \" + $min + \" to \" + $max", "$min + \" or \" + $max",
                            "\"is outside \" + $min + \" to \" + $max",
                            "warning (\"The saved option \" + $key + \"=\" + $value + \" \" + $why + \"; it is not "
                            "restored.\");"})
        EXPECT_NE(sRestorable.find(psz), std::string::npos) << psz;
}
