// A model that a conversion killed in the middle of its save left torn, with two names: the conversions after it,
// through either name, as the ordinary user makes them.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConversionTestUtil.h"
#include "YOLTestOrdinaryUser.h"
#include "YOLTestTornFile.h"

using conversion_test::SConversion;

namespace
{
    // A flat grid of n by n vertices with their normals, its first vertex at x = fX; its middle vertex raised (a
    // moved part of a mesh) where bMoved.
    std::string Grid(const std::string &sId, int n, double fX, bool bMoved)
    {
        std::string sPositions, sNormals, sIndices;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
            {
                char ac[96];
                std::snprintf(ac, sizeof(ac), "%g %g %g ", fX + i * 0.1, j * 0.1,
                              bMoved && i == n / 2 && j == n / 2 ? 0.05 : 0.0);
                sPositions += ac;
                sNormals += "0 0 1 ";
            }
        for (int j = 0; j + 1 < n; ++j)
            for (int i = 0; i + 1 < n; ++i)
            {
                const int a = j * n + i, b = a + 1, c = a + n, d = c + 1;
                for (const int v : {a, b, d, a, d, c})
                    sIndices += std::to_string(v) + " " + std::to_string(v) + " ";
            }
        const std::string sCount = std::to_string(n * n), sFloats = std::to_string(3 * n * n);
        const auto source = [&](const std::string &sSuffix, const std::string &sValues)
        {
            return "<source id=\"" + sId + sSuffix + "\"><float_array id=\"" + sId + sSuffix + "a\" count=\"" +
                   sFloats + "\">" + sValues + "</float_array><technique_common><accessor source=\"#" + sId + sSuffix +
                   "a\" count=\"" + sCount +
                   "\" stride=\"3\"><param name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param "
                   "name=\"Z\" type=\"float\"/></accessor></technique_common></source>";
        };
        return "<geometry id=\"" + sId + "\" name=\"" + sId + "\"><mesh>" + source("-p", sPositions) +
               source("-n", sNormals) + "<vertices id=\"" + sId + "-v\"><input semantic=\"POSITION\" source=\"#" + sId +
               "-p\"/></vertices><triangles count=\"" + std::to_string(2 * (n - 1) * (n - 1)) +
               "\"><input semantic=\"VERTEX\" source=\"#" + sId +
               "-v\" offset=\"0\"/><input semantic=\"NORMAL\" source=\"#" + sId + "-n\" offset=\"1\"/><p>" + sIndices +
               "</p></triangles></mesh></geometry>";
    }

    // Two meshes side by side, each of them moved where asked: a model of about 1.6 MB, each mesh in a part of its
    // own, so that a moved mesh changes only its own 4 KiB blocks.
    std::string TwoMeshes(bool bFirstMoved, bool bSecondMoved)
    {
        const int n = 150;
        return collada_test::Document(
            "<library_geometries>" + Grid("first", n, 0, bFirstMoved) + Grid("second", n, 100, bSecondMoved) +
                "</library_geometries><library_visual_scenes><visual_scene id=\"s\"><node id=\"a\" "
                "name=\"a\"><instance_geometry url=\"#first\"/></node><node id=\"b\" name=\"b\"><instance_geometry "
                "url=\"#second\"/></node></visual_scene></library_visual_scenes><scene><instance_visual_scene "
                "url=\"#s\"/></scene>",
            "Z_UP");
    }

    // Writes the model of the conversion into sPath as the program does, as the ordinary user, killed at its nth
    // write (yol_test::KillAtWrite; 0: never): "killed", "written" or "not written".
    std::string WriteAsTheUser(const SConversion &r, const std::string &sPath, int nWrite = 0)
    {
        const std::string sResult = yol_test::RunAsOrdinaryUser(
            [&]
            {
                yol_test::KillAtWrite(nWrite);
                return std::string(r.pConverter->GetCMEK()->Write(sPath.c_str(), g_ExportOptions, g_App::szHistory)
                                       ? "written"
                                       : "not written");
            });
        return sResult == "the child did not end normally" ? "killed" : sResult;
    }

    // The copy the ordinary user's programs name on opening the model (yol_test::CopyTheNoticeNames).
    std::string CopyNamedOnOpening(const std::string &sPath)
    {
        return yol_test::RunAsOrdinaryUser([&] { return yol_test::CopyTheNoticeNames(sPath); });
    }
} // namespace

// A conversion into model f killed halfway leaves f torn, its old bytes kept. A conversion into g, another name of
// the model, whose every 4 KiB is, at its place, the old model's or the killed conversion's (of the two meshes the
// killed one moved, it moves one), puts the old bytes back, writes its model and removes the copy: nothing calls the
// model torn. A conversion into f killed at any of its writes then leaves that newer model in the file or in a copy,
// and the notice names no other bytes as the model's old ones.
TEST(TornModel, a_conversion_through_the_other_name_settles_what_a_killed_one_left)
{
    conversion_test::ScopedWorkDir work("torn_model");
    SConversion old, killed, newer, last;
    conversion_test::Convert(old, TwoMeshes(false, false));
    conversion_test::Convert(killed, TwoMeshes(true, true));
    conversion_test::Convert(newer, TwoMeshes(true, false));
    conversion_test::Convert(last, TwoMeshes(false, true));
    // Each model as a new file holds it.
    std::vector<std::string> vBytes;
    for (const SConversion *p : {&old, &killed, &newer, &last})
    {
        const std::string sPath = work.Path("model.mek");
        ASSERT_TRUE(p->pScene && p->pConverter->GetCMEK()->Write(sPath.c_str(), g_ExportOptions, g_App::szHistory));
        vBytes.push_back(yol_test::ReadFileBytes(sPath));
        ASSERT_EQ(std::remove(sPath.c_str()), 0);
    }
    const std::string &sOld = vBytes[0], &sKilled = vBytes[1], &sNewer = vBytes[2], &sLast = vBytes[3];
    ASSERT_GT(sOld.size(), size_t(1) << 20) << "a model written in more than one piece";
    ASSERT_TRUE(sKilled.size() == sOld.size() && sNewer.size() == sOld.size());
    for (size_t nAt = 0; nAt < sOld.size(); nAt += 4096)
        ASSERT_TRUE(sNewer.compare(nAt, 4096, sOld, nAt, 4096) == 0 ||
                    sNewer.compare(nAt, 4096, sKilled, nAt, 4096) == 0)
            << "block " << nAt / 4096 << " of the newer model is neither the old model's nor the killed one's";

    const auto user = yol_test::OrdinaryUser();
    const std::string sPrivate = yol_test::RunAsOrdinaryUser(yol_test::PrivateFolderOfSaves);
    for (int nWrite = 1;; ++nWrite)
    {
        SCOPED_TRACE("the last conversion killed at its write " + std::to_string(nWrite));
        ASSERT_LT(nWrite, 20) << "a conversion that never ends";
        const yol_test::COpenScratchDir scratch;
        yol_test::SetOwnerAndMode(scratch.Path(), user.uid, user.gid, 0755);
        const std::string sF = scratch / "f.mek", sG = scratch / "g.mek";
        ASSERT_TRUE(yol_test::WriteFileBytes(sF, sOld));
        ASSERT_EQ(link(sF.c_str(), sG.c_str()), 0);
        yol_test::SetOwnerAndMode(sF, user.uid, user.gid, 0644);
        ASSERT_EQ(WriteAsTheUser(killed, sF, 2), "killed"); // its first piece written
        ASSERT_NE(CopyNamedOnOpening(sF), "");

        EXPECT_EQ(WriteAsTheUser(newer, sG), "written");
        EXPECT_TRUE(yol_test::ReadFileBytes(sF) == sNewer);
        EXPECT_EQ(yol_test::CopiedBytes(sPrivate, {sF, sG}).size(), 0u);
        EXPECT_EQ(CopyNamedOnOpening(sF), "");
        EXPECT_EQ(CopyNamedOnOpening(sG), "");

        const std::string sWritten = WriteAsTheUser(last, sF, nWrite);
        const std::vector<std::string> vCopied = yol_test::CopiedBytes(sPrivate, {sF, sG});
        if (sWritten == "written")
        {
            EXPECT_TRUE(yol_test::ReadFileBytes(sF) == sLast);
            EXPECT_EQ(vCopied.size(), 0u);
            break;
        }
        ASSERT_EQ(sWritten, "killed");
        EXPECT_TRUE(yol_test::ReadFileBytes(sF) == sNewer ||
                    std::find(vCopied.begin(), vCopied.end(), sNewer) != vCopied.end())
            << "the newer model lost";
        const std::string sNamed = CopyNamedOnOpening(sF);
        EXPECT_TRUE(sNamed.empty() || yol_test::ReadFileBytes(sNamed) == sNewer) << sNamed << " holds other bytes";
        for (const std::string &sCopied : vCopied)
            EXPECT_TRUE(sCopied == sNewer) << "a copy of other bytes than the newer model";
    }
}
