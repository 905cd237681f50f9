// Every COLLADA document of the sample package, converted for OpenGL and for DirectX and written as the program does
// and read back as the viewer reads the model file, is the scene an independent reader, Debian's python3-collada,
// reads from the document (mirrored in z for DirectX): every triangle with its normals and texture coordinates,
// every camera and every light in world space. Each document is a row in each system; a row leaves out only what
// it names, with the reason.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ColladaSamples.h"
#include "OracleScene.h"
#include "YOLTestScratch.h"

using oracle_test::SCompare;

namespace
{
    // The rows that leave something out, why, and the warning of the conversion that says so (null where the
    // conversion is faithful and the reader is not).
    struct SExcuse
    {
        const char *pszDocument;
        SCompare sCompare;
        const char *pszReason;
        const char *pszSaid;
    };
    const SExcuse kExcuses[] = {
        {"cube_tristrips.dae",
         {false, true, false},
         "its mesh is made of tristrips, which the converter reports as unsupported geometry (README); each of its "
         "lights repeats the id of an empty light element before it, which the converter takes (the first of an id, "
         "named in a warning) and leaves out, where python-collada takes the later one",
         "Warning: Node \"Light\": its instance_light names \"#light\", the id of 2 lights; the first is used."},
        // python-collada reads a controller as its bind shape; the model's first frame holds a skin where its joints
        // put it at the animation's first key (Timeline_test compares every frame with assimp).
        {"box_nested_animation.dae",
         {false, true, true},
         "its skin's joint is posed by the animation at the first key, away from the bind shape",
         nullptr},
        {"library_animation_clips.dae",
         {false, true, true},
         "its skin's vertices of weights that sum to less than 1 lie nearer the origin than the bind shape",
         nullptr},
    };

    const SExcuse *ExcuseOf(const std::string &sName)
    {
        for (const SExcuse &e : kExcuses)
            if (sName == e.pszDocument)
                return &e;
        return nullptr;
    }

    std::string Lines(const std::vector<std::string> &v)
    {
        std::string s;
        for (const std::string &l : v)
            s += "  " + l + "\n";
        return s;
    }
} // namespace

// A concave polygon is compared by its area and its winding, not triangle by triangle: python-collada fans every
// polygon from its first corner, which is not a concave polygon's surface. A polygon with a corner off its plane by
// more than 1 % of its size is split as that fan on both sides (README).
TEST(OracleDocuments, every_sample_document_converts_to_the_scene_python_collada_reads)
{
    const std::vector<std::string> vDocuments = SampleDocuments();
    ASSERT_FALSE(vDocuments.empty()) << "no documents in " << kSamples
                                     << ": install the package assimp-testmodels (scripts/setup.sh)";
    const std::vector<oracle_test::SScene> vRead = oracle_test::ReadDocuments(vDocuments);
    const yol_test::CScratchDir dir;
    for (size_t i = 0; i < vDocuments.size(); ++i)
        for (const oracle_test::ECoordSystem eSystem : oracle_test::kCoordSystems)
        {
            const std::string sName = vDocuments[i].substr(vDocuments[i].rfind('/') + 1);
            const std::string sSystem = oracle_test::SystemName(eSystem);
            SCOPED_TRACE(sName + " " + sSystem);
            const SExcuse *pExcuse = ExcuseOf(sName);
            const std::string sModel = dir / (SampleName(vDocuments[i]) + "-" + sSystem + ".mek");
            // A document with an error (a mesh it cannot convert) is written all the same.
            std::string sOutput;
            ASSERT_TRUE(oracle_test::ConvertToModel(vDocuments[i], sModel, sOutput, eSystem)) << sOutput;
            oracle_test::SScene sModelScene;
            ASSERT_TRUE(oracle_test::ReadModel(sModel, sModelScene)) << sModelScene.sFailed;
            const oracle_test::SScene sDocument = oracle_test::InSystem(vRead[i], eSystem);
            const std::vector<std::string> vDiff =
                oracle_test::Differences(sDocument, sModelScene, pExcuse ? pExcuse->sCompare : SCompare{});
            EXPECT_TRUE(vDiff.empty()) << Lines(vDiff);
            if (pExcuse && pExcuse->pszSaid)
            {
                EXPECT_NE(sOutput.find(pExcuse->pszSaid), std::string::npos) << sOutput;
            }
            // A camera the model cannot hold is named.
            for (const oracle_test::SCamera &c : sDocument.vCameras)
            {
                if (!c.bPerspective)
                {
                    EXPECT_NE(sOutput.find("(orthographic cameras are not converted); it is left out."),
                              std::string::npos)
                        << sOutput;
                }
            }
            printf("[ row      ] %s %s: %zu triangles, %zu concave polygons, %zu cameras, %zu lights%s%s\n",
                   sName.c_str(), sSystem.c_str(), sDocument.vTriangles.size(), sDocument.vConcave.size(),
                   sDocument.vCameras.size(), sDocument.vLights.size(), pExcuse ? "; not compared: " : "",
                   pExcuse ? pExcuse->pszReason : "");
        }
}
