// The options text as users' editors and earlier exports leave it, through maxhost as an artist exports: a
// configuration file on every line end, exported three times in a row; a post-export argument of 10,300 characters
// drawn as a short one; configuration files the rewrite would break; a failed export's post-export command; another
// user's link in a shared folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MaxSceneText.h"
#include "YOLExportOptions.h"
#include "YOLTModelMEK.h"
#include "YOLTestFileWritten.h"
#include "YOLTestNeedsRoot.h"
#include "YOLTestOrdinaryUser.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"
#include "YOLTestViewedModel.h"
#include "YOLTestViewedPicture.h"

namespace
{
    using maxscene::kFacingQuad;
    using maxscene::kQuad;
    using maxscene::Node;
    using maxscene::Scene;

    // A folder with cfg/, out/, the scene and tools/record.sh, which writes its arguments, one a line, to
    // record.txt.
    void MakeFolder(const yol_test::CScratchDir &dir, const std::string &sScene)
    {
        for (const char *psz : {"cfg", "out", "tools"})
            mkdir((dir / psz).c_str(), 0755);
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "scene.json", sScene));
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "tools/record.sh",
                                             "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done " +
                                                 yol_test::WriteWholeThenRename("record.txt") + "\n"));
        chmod((dir / "tools/record.sh").c_str(), 0755);
    }

    // maxhost --igame-version 8.0.1.24 --plugin YOLGeoMEK --scene scene.json --export out/<sModel>
    // --suppress-prompts --ticks 0,0 [more], in dir.
    yol_test::SRun Export(const yol_test::CScratchDir &dir, const std::string &sModel,
                          const std::vector<std::string> &vMore = {})
    {
        std::vector<std::string> v = {
            "--igame-version", "8.0.1.24",      "--plugin",           "YOLGeoMEK", "--scene", dir / "scene.json",
            "--export",        "out/" + sModel, "--suppress-prompts", "--ticks",   "0,0"};
        v.insert(v.end(), vMore.begin(), vMore.end());
        return yol_test::RunProgram(YOL_MAX_HARNESS, v, {dir.Path(), {}, ""});
    }

    // The options block of a model file as the reader gives it.
    std::string OptionsBlock(const std::string &sModel)
    {
        const std::string sBytes = yol_test::ReadFileBytes(sModel);
        SMEKTextBlock block;
        if (YOLTModelMEKReadTextBlock(sBytes.data(), sBytes.size(), MEK_OPTIONS, uint32_t(sBytes.size()), block) != 0)
            return "(no model)";
        return block.sBytes.c_str();
    }

    // The lines of sText (each ending in sEnd) that end otherwise, or hold another line end.
    bool EveryLineEndsIn(const std::string &sText, const std::string &sEnd)
    {
        for (size_t n = 0; n < sText.size();)
        {
            const size_t nEnd = sText.find_first_of("\r\n", n);
            if (nEnd == std::string::npos || sText.compare(nEnd, sEnd.size(), sEnd) != 0 ||
                (sEnd == "\r" && sText.compare(nEnd, 2, "\r\n") == 0))
                return false;
            n = nEnd + sEnd.size();
        }
        return true;
    }
} // namespace

// A configuration file a user wrote on each line end (its first line an option, a note, a key of the user's own,
// trailing blanks, an option set twice): three exports in a row to one model each start the post-export command,
// the user's lines stay byte for byte, the options it did not name follow in its own line end, and nothing grows.
TEST(MaxHostOptionText, a_configuration_file_on_every_line_end_runs_its_command_on_every_export)
{
    for (const std::string sEnd : {"\n", "\r\n", "\r"})
    {
        SCOPED_TRACE(sEnd == "\n" ? "LF" : sEnd == "\r" ? "CR" : "CR LF");
        yol_test::CScratchDir dir;
        MakeFolder(dir, Scene(Node(1, "Box", kQuad)));
        const std::string sUser = "sClPostTarget=tools/record.sh" + sEnd + "; the studio's settings" + sEnd +
                                  "sClPostArgs=-x \"y z\"  " + sEnd + "studioTool=on" + sEnd + "dwBoneLimit=6   " +
                                  sEnd + "cS=0" + sEnd + "cS=1" + sEnd;
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "cfg/YOLGeoMEK.cfg", sUser));

        std::string sFirstSave;
        for (int nExport = 1; nExport <= 3; ++nExport)
        {
            SCOPED_TRACE("export " + std::to_string(nExport));
            remove((dir / "record.txt").c_str());
            const yol_test::SRun r = Export(dir, "scene.mek");
            ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
            EXPECT_TRUE(yol_test::SanitizerClean(r)) << r.sErr;
            // Started, it writes its arguments; a start that failed writes nothing to wait for.
            const bool bStarted =
                r.sOut.find("maxhost: program start [tools/record.sh] [-x] [y z], detached\n") != std::string::npos;
            EXPECT_TRUE(bStarted) << r.sOut;
            EXPECT_EQ(bStarted ? yol_test::WhenWritten(dir / "record.txt") : "", "-x\ny z\n");
            // The first export reads the file, which names cS twice; the next ones read the model's options.
            EXPECT_EQ(r.sOut.find("cfg/YOLGeoMEK.cfg, line 7: The option cS is set 2 times; this last one applies.") !=
                          std::string::npos,
                      nExport == 1)
                << r.sOut;

            // The model holds the options without a line end in a value.
            const std::string sBlock = OptionsBlock(dir / "out/scene.mek");
            EXPECT_EQ(sBlock.rfind("sClPostTarget=tools/record.sh\nsClPostArgs=-x \"y z\"  \n", 0), 0u) << sBlock;
            EXPECT_NE(sBlock.find("\ncS=1\n"), std::string::npos) << sBlock;
            EXPECT_NE(sBlock.find("\ndwBoneLimit=6\n"), std::string::npos) << sBlock;
            EXPECT_EQ(sBlock.find('\r'), std::string::npos);

            const std::string sSaved = yol_test::ReadFileBytes(dir / "cfg/YOLGeoMEK.cfg");
            if (nExport == 1)
            {
                ASSERT_EQ(sSaved.substr(0, sUser.size()), sUser);
                const std::string sAdded = sSaved.substr(sUser.size());
                EXPECT_TRUE(EveryLineEndsIn(sAdded, sEnd)) << sAdded;
                EXPECT_EQ(sAdded.rfind("bFixedPoint=0" + sEnd, 0), 0u) << sAdded;
                EXPECT_EQ(sAdded.find("cS="), std::string::npos) << sAdded;
                EXPECT_EQ(sAdded.find("dwBoneLimit="), std::string::npos) << sAdded;
                sFirstSave = sSaved;
            }
            else
                EXPECT_EQ(sSaved, sFirstSave);
        }
    }
}

// A post-export argument of 10,300 characters puts every other option past the first 10 KB of the model's options
// block: the DirectX model is drawn by render_scene as with a short argument, the viewer reads its coordinate
// system, and a second export to it keeps the user's options.
TEST(MaxHostOptionText, a_long_post_export_argument_keeps_every_option_of_the_model)
{
    // 20 single-sided quads in a row, each facing +z.
    std::string sNodes;
    for (int i = 0; i < 20; ++i)
        sNodes +=
            (i ? "," : "") + Node(i + 1, "Quad" + std::to_string(i), kFacingQuad,
                                  R"(, "keys": [{"time": 0, "position": [)" + std::to_string(2 * i) + ", 0, 0]}]");
    const std::string sLong(10300, 'a');
    std::vector<yol_test::SViewedPicture> vPictures;
    for (const std::string &sArgument : {std::string("-x"), sLong})
    {
        SCOPED_TRACE(std::to_string(sArgument.size()) + " characters");
        yol_test::CScratchDir dir;
        MakeFolder(dir, Scene(sNodes));
        COptions o;
        o.cS = 1;
        o.exportSkin = true;
        o.exportVertexColor = true;
        o.sClPostTarget = "tools/record.sh";
        o.sClPostArgs = sArgument.c_str();
        ASSERT_TRUE(o.WriteConfig((dir / "cfg/YOLGeoMEK.cfg").c_str()));
        const std::string sUser = yol_test::ReadFileBytes(dir / "cfg/YOLGeoMEK.cfg");

        const yol_test::SRun r = Export(dir, "scene.mek");
        ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
        EXPECT_TRUE(yol_test::SanitizerClean(r)) << r.sErr;
        EXPECT_EQ(yol_test::WhenWritten(dir / "record.txt"), sArgument + "\n");

        yol_test::CViewedModel m;
        std::string sError;
        ASSERT_TRUE(m.Read(dir / "out/scene.mek", sError)) << sError;
        EXPECT_EQ(m.CoordSystem(), 1);
        const std::vector<yol_test::SViewedFace> vFaces = m.Faces("Quad7");
        ASSERT_EQ(vFaces.size(), 2u);
        EXPECT_TRUE(
            yol_test::DrawnFromTheSideTheyFaceOnly(dir / "out/scene.mek", vFaces, {"--size=64x48"}, dir.Path(), sError))
            << sError;
        yol_test::SViewedPicture picture;
        ASSERT_TRUE(
            yol_test::DrawPicture(dir / "out/scene.mek", {"--size=160x120"}, dir / "fitted.png", picture, sError))
            << sError;
        vPictures.push_back(picture);

        // Again into the same model: its own options, whole, and the user's file as it was.
        const std::string sModel = yol_test::ReadFileBytes(dir / "out/scene.mek");
        remove((dir / "record.txt").c_str());
        const yol_test::SRun again = Export(dir, "scene.mek");
        ASSERT_EQ(again.nStatus, 0) << again.sOut << again.sErr;
        EXPECT_EQ(yol_test::WhenWritten(dir / "record.txt"), sArgument + "\n");
        EXPECT_EQ(yol_test::ReadFileBytes(dir / "out/scene.mek"), sModel);
        EXPECT_EQ(yol_test::ReadFileBytes(dir / "cfg/YOLGeoMEK.cfg"), sUser);
    }
    ASSERT_EQ(vPictures.size(), 2u);
    EXPECT_GT(vPictures[0].Drawn(), 0u);
    EXPECT_TRUE(vPictures[1].vPixels == vPictures[0].vPixels);
}

// Options text an export cannot take whole, each left as it is and named: a configuration file its rewrite would
// push past the 1 MiB its reader takes, one in UTF-16, one whose post-export argument makes the options longer than
// readers take (the model is not written), and a model to export over whose options block is longer than that (the
// configuration file's options are taken). maxhost fails a run that saved no options, as it does for any.
TEST(MaxHostOptionText, options_an_export_cannot_take_whole_are_left_and_named)
{
    std::string sNotes;
    while (sNotes.size() < 1048000)
        sNotes += "; a note of the studio's, kept as written\r\n";
    const std::string sLarge = "cS=1\r\n" + sNotes.substr(0, 1048000 - 6);
    std::string sUTF16 = "\xFF\xFE";
    for (char c : std::string("cS=1\r\n"))
        sUTF16 += std::string(1, c) + '\0';
    const std::string sLongArgument =
        "cS=1\nsClPostArgs=" + std::string(COptions::s_nMaxConfigFileBytes - 200, 'a') + "\n";
    const std::string sLongBlock = "cS=0\n" + std::string(COptions::s_nMaxConfigFileBytes, 'a');
    const std::string sSaved = "Warning: the options could not be saved to cfg/YOLGeoMEK.cfg: it ";
    const std::string sUTF16Named = "is UTF-16 text; an options file is read as UTF-8 (or ASCII) text";
    const struct
    {
        const char *pszName;
        std::string sConfig;
        std::string sModel; // the options block of a model in out/first.mek before the first export, or empty
        int nStatus;
        int cS;                          // what the model holds; -1: no model is written
        std::vector<std::string> vNamed; // <model>: the model's name
    } cases[] = {
        {"past 1 MiB",
         sLarge,
         "",
         1,
         1,
         {sSaved + "would grow to 1049096 bytes, more than the 1048576 bytes an options text may hold."}},
        {"UTF-16",
         sUTF16,
         "",
         1,
         0,
         {"Warning: the options could not be read from cfg/YOLGeoMEK.cfg: it " + sUTF16Named +
              "; the defaults are kept.",
          sSaved + sUTF16Named + "."}},
        {"long post-export argument",
         sLongArgument,
         "",
         1,
         -1,
         {sSaved + "would grow to 1049436 bytes, more than the 1048576 bytes an options text may hold.",
          "File not written: out/<model>: the export options text is 1049436 bytes, more than the 1048576 bytes "
          "an options text may hold."}},
        {"model with a long options block",
         "cS=1\n",
         sLongBlock,
         0,
         1,
         {"Warning: the options could not be read from out/first.mek: it has an options block of 1048582 bytes, "
          "more than the 1048576 bytes an options text may hold; those of the configuration file are used."}},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.pszName);
        yol_test::CScratchDir dir;
        MakeFolder(dir, Scene(Node(1, "Box", kQuad)));
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "cfg/YOLGeoMEK.cfg", c.sConfig));
        if (!c.sModel.empty())
        {
            CYOLTModelMEK earlier;
            ASSERT_EQ(earlier.SaveMEK((dir / "out/first.mek").c_str(), c.sModel.c_str(), "history"), 0);
        }
        const std::string sConfig = yol_test::ReadFileBytes(dir / "cfg/YOLGeoMEK.cfg");
        for (const std::string sModel : {"first.mek", "second.mek"})
        {
            SCOPED_TRACE(sModel);
            const yol_test::SRun r = Export(dir, sModel);
            EXPECT_EQ(r.nStatus, c.nStatus) << r.sOut << r.sErr;
            EXPECT_TRUE(yol_test::SanitizerClean(r)) << r.sErr;
            EXPECT_NE(r.sOut.find(c.cS < 0 ? "\"YOLGeoMEK: export failed\"" : "\"YOLGeoMEK: export complete\""),
                      std::string::npos)
                << r.sOut;
            // The earlier model is only there for the first export.
            const bool bNamed = c.sModel.empty() || sModel == "first.mek";
            for (std::string sNamed : c.vNamed)
            {
                if (sNamed.find("<model>") != std::string::npos)
                    sNamed.replace(sNamed.find("<model>"), 7, sModel);
                EXPECT_EQ(r.sOut.find(sNamed) != std::string::npos, bNamed) << sNamed << "\n" << r.sOut;
            }
            if (c.nStatus != 0)
            {
                EXPECT_EQ(yol_test::ReadFileBytes(dir / "cfg/YOLGeoMEK.cfg"), sConfig);
            }
            yol_test::CViewedModel m;
            std::string sError;
            EXPECT_EQ(m.Read(dir / ("out/" + sModel), sError), c.cS >= 0) << sError;
            if (c.cS >= 0)
            {
                EXPECT_EQ(m.CoordSystem(), c.cS);
            }
        }
    }
}

// An export that writes no model (its folder missing, the retry declined) starts no post-export command and its final
// message names the command; one that writes the model starts it.
TEST(MaxHostOptionText, a_failed_export_starts_no_post_export_command_and_names_it)
{
    const std::string kNotStarted = "\\nThe post-export command \\\"tools/record.sh\\\" is not started: the export "
                                    "failed.\\n\"";
    const struct
    {
        const char *pszModel; // in out/
        bool bWritten;
        std::string sNamed; // in the final message
    } aCases[] = {
        {"scene.mek", true, ""},
        {"missing/scene.mek", false,
         "File not written: out/missing/scene.mek: No such file or directory." + kNotStarted},
    };
    for (const auto &c : aCases)
    {
        SCOPED_TRACE(c.pszModel);
        yol_test::CScratchDir dir;
        MakeFolder(dir, Scene(Node(1, "Box", kQuad)));
        ASSERT_TRUE(
            yol_test::WriteFileBytes(dir / "cfg/YOLGeoMEK.cfg", "sClPostTarget=tools/record.sh\nsClPostArgs=-x\n"));
        const yol_test::SRun r = Export(dir, c.pszModel);
        EXPECT_EQ(r.nStatus, c.bWritten ? 0 : 1) << r.sOut << r.sErr;
        EXPECT_TRUE(yol_test::SanitizerClean(r)) << r.sErr;
        EXPECT_NE(r.sOut.find(c.bWritten ? "\"YOLGeoMEK: export complete\": \"Time: 0.000000s\" -> 1\n"
                                         : "\"YOLGeoMEK: export failed\": \"Time: 0.000000s\\n\\nConsole log:\\n"),
                  std::string::npos)
            << r.sOut;
        if (!c.bWritten)
        {
            EXPECT_NE(r.sOut.find(c.sNamed), std::string::npos) << r.sOut;
        }
        EXPECT_EQ(r.sOut.find("maxhost: program start [tools/record.sh] [-x], detached\n") != std::string::npos,
                  c.bWritten)
            << r.sOut;
        // A command started by mistake would be named above; it is detached, so only a started one is waited for.
        EXPECT_EQ(c.bWritten ? yol_test::WhenWritten(dir / "record.txt") : yol_test::ReadFileBytes(dir / "record.txt"),
                  c.bWritten ? "-x\n" : "");
    }
}

// Another user's link as the configuration file, in a shared sticky folder: the export reads it as its save would
// (not at all), names it, and keeps the defaults; the file it points to is neither read nor written.
TEST(MaxHostOptionText, another_users_link_in_a_shared_folder_is_not_read_as_the_configuration_file)
{
    if (geteuid() != 0)
        GTEST_SKIP() << yol_test::SNeedsRoot{"a link of another user in a shared sticky folder"};
    yol_test::CScratchDir dir;
    MakeFolder(dir, Scene(Node(1, "Box", kQuad)));
    const std::string sTheirs = "cS=1\nsClPostTarget=tools/record.sh\n";
    ASSERT_TRUE(yol_test::WriteFileBytes(dir / "theirs.cfg", sTheirs));
    const std::string sShared = dir / "shared";
    ASSERT_EQ(mkdir(sShared.c_str(), 01777), 0);
    ASSERT_EQ(chmod(sShared.c_str(), 01777), 0);
    ASSERT_EQ(symlink((dir / "theirs.cfg").c_str(), (sShared + "/YOLGeoMEK.cfg").c_str()), 0);
    const yol_test::SOrdinaryUser user = yol_test::OrdinaryUser();
    ASSERT_EQ(lchown((sShared + "/YOLGeoMEK.cfg").c_str(), user.uid, user.gid), 0);

    const yol_test::SRun r = Export(dir, "scene.mek", {"--cfg-dir", "shared"});
    EXPECT_EQ(r.nStatus, 1) << r.sOut << r.sErr;
    EXPECT_TRUE(yol_test::SanitizerClean(r)) << r.sErr;
    EXPECT_NE(r.sOut.find("Warning: the options could not be read from shared/YOLGeoMEK.cfg: it cannot be read: "
                          "Permission denied; the defaults are kept."),
              std::string::npos)
        << r.sOut;
    EXPECT_NE(r.sOut.find("Warning: the options could not be saved to shared/YOLGeoMEK.cfg: it cannot be read: "
                          "Permission denied."),
              std::string::npos)
        << r.sOut;
    EXPECT_EQ(r.sOut.find("program start"), std::string::npos) << r.sOut;
    EXPECT_EQ(yol_test::ReadFileBytes(dir / "theirs.cfg"), sTheirs);
    yol_test::CViewedModel m;
    std::string sError;
    ASSERT_TRUE(m.Read(dir / "out/scene.mek", sError)) << sError;
    EXPECT_EQ(m.CoordSystem(), 0);
}

namespace
{
    // The model's bytes with the length of its options block set to nLength.
    std::string WithOptionsLength(std::string sModel, uint32_t nLength)
    {
        const std::string sTag("\xEA\x03\x00\x00", 4); // MEK_OPTIONS
        const size_t n = sModel.find(sTag);
        if (n == std::string::npos)
            return "(no options block)";
        for (size_t i = 0; i < 4; ++i)
            sModel[n + 4 + i] = char((nLength >> (8 * i)) & 0xFF);
        return sModel;
    }

    // Why the viewer's model reading refuses the bytes, as the end of a sentence; empty when it reads them.
    std::string ViewerRefusal(const std::string &sBytes)
    {
        CYOLTModelMEK model;
        SMEKReadFailure failure;
        if (model.ReadFromMemory(sBytes.data(), sBytes.size(), nullptr, 0, nullptr, 0, &failure) == 0)
            return std::string();
        std::string s = YOLTModelMEKReadFailureText(failure);
        s[0] = char(tolower(static_cast<unsigned char>(s[0])));
        s.pop_back();
        return s;
    }
} // namespace

// The file an export goes over gives its options only as the model it is, by its bytes, whatever its name, read as
// the viewer reads it: a model the viewer refuses (an options block of 20 or 0 bytes, a file cut short), a text named
// as a model, a UTF-16 header are each named once, and the configuration file's options are taken, its command
// alone run, the file as it was; a model named model.dat gives its options, and a missing one nothing to name.
TEST(MaxHostOptionText, the_file_exported_over_gives_options_only_as_a_model_the_viewer_reads)
{
    std::string sUTF16 = "\xFF\xFE";
    for (char c : std::string("\tExpOpt{\r\ncS=1\r\n\t}ExpOpt\r\n"))
        sUTF16 += std::string(1, c) + '\0';
    const std::string sUnread = "Warning: the options could not be read from out/";
    const std::string sInstead = "; those of the configuration file are used.";
    enum EEarlier
    {
        Exported, // written by an export whose options start tools/record.sh with cS=1
        Given,    // sBytes
        None,
    };
    const struct
    {
        const char *pszName;
        std::string sOutput;
        EEarlier eEarlier;
        std::string (*pfDamage)(const std::string &); // the exported model's bytes as the case has them
        std::string sBytes;
        std::string sNamed; // after "out/<output>: it "; "<viewer>": the viewer's reason
        bool bModelOptions; // the model's options are taken, its command run
    } cases[] = {
        {"options block of 20 bytes", "model.mek", Exported,
         [](const std::string &s) { return WithOptionsLength(s, 20); }, "", "cannot be read as a model file: <viewer>",
         false},
        {"options block of 0 bytes", "model.mek", Exported,
         [](const std::string &s) { return WithOptionsLength(s, 0); }, "", "cannot be read as a model file: <viewer>",
         false},
        {"cut short", "model.mek", Exported, [](const std::string &s) { return s.substr(0, s.size() / 2); }, "",
         "cannot be read as a model file: <viewer>", false},
        {"model named model.dat", "model.dat", Exported, nullptr, "", "", true},
        {"nothing there", "model.dat", None, nullptr, "", "", false},
        {"text named as a model", "model.mek", Given, nullptr, "sClPostTarget=tools/record.sh\ncS=1\n",
         "is not a model file", false},
        {"text named model.dat", "model.dat", Given, nullptr, "sClPostTarget=tools/record.sh\ncS=1\n",
         "is not a model file", false},
        {"UTF-16 header", "model.h", Given, nullptr, sUTF16,
         "is UTF-16 text; an options file is read as UTF-8 (or ASCII) text", false},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.pszName);
        yol_test::CScratchDir dir;
        MakeFolder(dir, Scene(Node(1, "Box", kQuad)));
        if (c.eEarlier == Exported)
        {
            ASSERT_TRUE(yol_test::WriteFileBytes(dir / "cfg/YOLGeoMEK.cfg", "sClPostTarget=tools/record.sh\ncS=1\n"));
            ASSERT_EQ(Export(dir, c.sOutput).nStatus, 0);
            yol_test::WhenWritten(dir / "record.txt");
            remove((dir / "record.txt").c_str());
            const std::string sModel = yol_test::ReadFileBytes(dir / ("out/" + c.sOutput));
            ASSERT_TRUE(yol_test::WriteFileBytes(dir / ("out/" + c.sOutput), c.pfDamage ? c.pfDamage(sModel) : sModel));
        }
        else if (c.eEarlier == Given)
        {
            ASSERT_TRUE(yol_test::WriteFileBytes(dir / ("out/" + c.sOutput), c.sBytes));
        }
        std::string sNamed = c.sNamed;
        if (sNamed.find("<viewer>") != std::string::npos)
        {
            const std::string sWhy = ViewerRefusal(yol_test::ReadFileBytes(dir / ("out/" + c.sOutput)));
            ASSERT_FALSE(sWhy.empty());
            sNamed.replace(sNamed.find("<viewer>"), 8, sWhy);
        }
        // The user's options: OpenGL with skins, no command.
        COptions user;
        user.cS = 2;
        user.exportSkin = true;
        ASSERT_TRUE(user.WriteConfig((dir / "cfg/YOLGeoMEK.cfg").c_str()));
        const std::string sConfig = yol_test::ReadFileBytes(dir / "cfg/YOLGeoMEK.cfg");

        const yol_test::SRun r = Export(dir, c.sOutput);
        ASSERT_EQ(r.nStatus, 0) << r.sOut << r.sErr;
        EXPECT_TRUE(yol_test::SanitizerClean(r)) << r.sErr;
        if (sNamed.empty())
        {
            EXPECT_EQ(r.sOut.find("Warning"), std::string::npos) << r.sOut;
        }
        else
        {
            const std::string sLine = sUnread + c.sOutput + ": it " + sNamed + sInstead;
            const size_t nAt = r.sOut.find(sLine);
            EXPECT_NE(nAt, std::string::npos) << sLine << "\n" << r.sOut;
            EXPECT_EQ(r.sOut.find("Warning", r.sOut.find("Warning") + 1), std::string::npos) << r.sOut;
        }
        const bool bStarted = r.sOut.find("maxhost: program start [tools/record.sh]") != std::string::npos;
        EXPECT_EQ(bStarted, c.bModelOptions) << r.sOut;
        if (bStarted)
            yol_test::WhenWritten(dir / "record.txt");
        if (!c.bModelOptions)
        {
            EXPECT_EQ(yol_test::ReadFileBytes(dir / "cfg/YOLGeoMEK.cfg"), sConfig);
        }
        if (c.sOutput != "model.h")
        {
            yol_test::CViewedModel m;
            std::string sError;
            ASSERT_TRUE(m.Read(dir / ("out/" + c.sOutput), sError)) << sError;
            EXPECT_EQ(m.CoordSystem(), c.bModelOptions ? 1 : 2);
        }
    }
}

// What a configuration file holds that the export cannot apply is named by its line, as Collada2MEK names it, at
// most ten lines and a count of the rest; the user's lines stay as they are.
TEST(MaxHostOptionText, what_a_configuration_file_cannot_apply_is_named_by_its_line)
{
    std::string sMany, sManyNamed;
    for (int i = 1; i <= 200000; ++i)
        sMany += "cS=9\n";
    for (int i = 1; i <= 10; ++i)
        sManyNamed += "Warning: cfg/YOLGeoMEK.cfg, line " + std::to_string(i) +
                      ": The option cS=9 is outside 0 to 2; 0 is kept instead.\\n";
    sManyNamed += "Warning: cfg/YOLGeoMEK.cfg: 199990 more lines that could not be applied are not listed.\\n";
    const std::string sAt = "Warning: cfg/YOLGeoMEK.cfg, line ";
    const struct
    {
        const char *pszName;
        std::string sConfig;
        std::string sNamed; // the console log's warnings, as the message box shows them
        int cS;
    } cases[] = {
        {"blanks around the key", "cS = 1\r\n", sAt + "1: Unknown option \\\"cS \\\".\\n", 0},
        {"a line that is no option", "; notes\r\ncS=1\r\nexportGeom\r\n",
         sAt + "1: \\\"; notes\\\" is not an option (key=value).\\n" + sAt +
             "3: \\\"exportGeom\\\" is not an option (key=value).\\n",
         1},
        {"values refused", "cS=1\ndwBoneLimit=8x\nexportSkin=2\n",
         sAt + "2: The option dwBoneLimit=8x is not a whole number from 1 to 1024; 8 is kept instead.\\n" + sAt +
             "3: The option exportSkin=2 is not 0 or 1; 0 is kept instead.\\n",
         1},
        {"200,000 values refused", sMany, sManyNamed, 0},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.pszName);
        yol_test::CScratchDir dir;
        MakeFolder(dir, Scene(Node(1, "Box", kQuad)));
        ASSERT_TRUE(yol_test::WriteFileBytes(dir / "cfg/YOLGeoMEK.cfg", c.sConfig));
        const yol_test::SRun r = Export(dir, "scene.mek");
        ASSERT_EQ(r.nStatus, 0) << r.sOut.substr(0, 4000) << r.sErr;
        EXPECT_TRUE(yol_test::SanitizerClean(r)) << r.sErr;
        const size_t nLog = r.sOut.find("Console log:\\n");
        ASSERT_NE(nLog, std::string::npos) << r.sOut.substr(0, 4000);
        EXPECT_EQ(r.sOut.substr(nLog + 14, c.sNamed.size() + 1), c.sNamed + "\"") << r.sOut.substr(0, 4000);
        EXPECT_LT(r.sOut.size(), 20000u);
        // Lines that name no option stay first, as written (a refused value's line gets the value kept).
        if (c.sNamed.find("kept instead") == std::string::npos)
        {
            EXPECT_EQ(yol_test::ReadFileBytes(dir / "cfg/YOLGeoMEK.cfg").substr(0, c.sConfig.size()), c.sConfig);
        }
        yol_test::CViewedModel m;
        std::string sError;
        ASSERT_TRUE(m.Read(dir / "out/scene.mek", sError)) << sError;
        EXPECT_EQ(m.CoordSystem(), c.cS);
    }
}
