// Real documents: every COLLADA document of the system's sample package, converted by the converter
// program for the OpenGL and the Direct3D coordinate systems, opens as a scene with the file's counts,
// finite bounds and walks of exactly each mesh's triangles, and saves unedited byte for byte.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ColladaSamples.h"
#include "PolyGrabber.h"
#include "ViewerTestSupport.h"
#include "YOLTestProgram.h"

using viewer_test::CRecordingController;

namespace
{
    const char *const kConverter = YOL_BINARY_DIR "/collada/Collada2MEK";

    struct SCoordinateSystem
    {
        const char *pszOption; // the converter's -cs value
        int nCoordSystem;
    };
    const SCoordinateSystem kSystems[] = {{"ogl", 2}, {"d3d", 1}};

    bool Finite(const YOLTVECTOR3f &v)
    {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    }

    bool Finite(const YOLTBOUNDINGBOX_TAG &box)
    {
        for (const YOLTVECTOR3f &p : box.Point)
            if (!Finite(p))
                return false;
        return true;
    }

    // Triangles the walker yields for the object.
    uint32_t WalkCount(CScene &scene, unsigned nObject)
    {
        PolyGrabber walker(&scene, nObject);
        YOLTVec4 av[3];
        uint32_t n = 0;
        while (walker.NextPoly(av))
            ++n;
        return n;
    }

    class SceneRealDocuments : public testing::TestWithParam<std::string>
    {
    protected:
        // Converts the document into the scratch folder; the model file's path, or "" after a failure.
        std::string Convert(const SCoordinateSystem &cs)
        {
            const std::string sOut = m_Dir / (std::string("out_") + cs.pszOption + ".mek");
            const yol_test::SRun r =
                yol_test::RunProgram(kConverter, {"-i=" + GetParam(), "-o=" + sOut, std::string("-cs=") + cs.pszOption},
                                     {m_Dir.Path(), {}, {}});
            // A model written with errors (a mesh of strips only) is written all the same.
            const bool bWritten =
                r.nStatus == 0 || (r.nStatus == 1 && r.sOut.find("written with errors.") != std::string::npos);
            EXPECT_TRUE(bWritten) << r.sOut << r.sErr;
            return bWritten ? sOut : "";
        }

        yol_test::CScratchDir m_Dir;
        CRecordingController m_Controller;
    };
}

// The documents below come from a package the setup installs: without it the run fails here.
TEST(SceneRealDocumentsPackage, sample_documents_are_installed)
{
    EXPECT_EQ(std::vector<std::string>{}, MissingNamedSamples())
        << "missing in " << kSamples << ": install the package assimp-testmodels (scripts/setup.sh)";
}

TEST_P(SceneRealDocuments, opens_with_the_files_counts_and_saves_unedited)
{
    for (const SCoordinateSystem &cs : kSystems)
    {
        SCOPED_TRACE(cs.pszOption);
        const std::string sPath = Convert(cs);
        ASSERT_FALSE(sPath.empty());
        CYOLTModelMEK file;
        ASSERT_EQ(file.ReadFromFile(sPath.c_str()), 0);

        CScene scene(&m_Controller, sPath.c_str());
        m_Controller.GetTovanData()->SetMekFilename(sPath.c_str(), false);
        scene.Load();
        EXPECT_EQ(scene.GetCoordSystem(), cs.nCoordSystem);
        EXPECT_FALSE(scene.GetModified());
        EXPECT_EQ(scene.NumberOfObjects(), file.nMeshNodes);
        EXPECT_EQ(scene.NumberOfMaterials(), file.nMaterials);
        EXPECT_EQ(scene.NumberOfLights(), file.nLights);
        EXPECT_EQ(scene.NumberOfCameras(), file.nCameras);
        EXPECT_EQ(scene.InternalData_GetTotalNumberOfNodes(), file.nNodes);
        EXPECT_EQ(scene.GetTotalFrames(), float(file.nFrames));
        EXPECT_FALSE(scene.IsFixedPoint());

        EXPECT_TRUE(Finite(scene.GetSceneCentre()));
        EXPECT_TRUE(Finite(scene.GetSceneBoundingBox()));
        for (unsigned i = 0; i < scene.NumberOfObjects(); ++i)
        {
            EXPECT_TRUE(Finite(scene.GetObjectBoundingBox(i))) << i;
            const SBoundingBoxData data = scene.GetBoundingBoxData(i);
            EXPECT_TRUE(Finite(YOLTVec3(data.vBoxSize)) && std::isfinite(data.fSphereRadius)) << i;
            const SMEKMesh mesh = scene.GetObjectMesh(i);
            EXPECT_EQ(WalkCount(scene, i), mesh.sPosition.nComponents ? mesh.nFaces : 0u) << i;
        }
        if (scene.NumberOfObjects() == 0)
        {
            EXPECT_EQ(scene.GetSceneCentre(), YOLTVec3());
        }

        const std::string sSaved = sPath + ".saved.mek";
        scene.SaveMek(sSaved.c_str());
        EXPECT_TRUE(viewer_test::SameFileBytes(sSaved, sPath));

        printf("[ figures  ] %s -cs=%s: nodes %u (mesh %u, lights %u, cameras %u), materials %u, textures %u, "
               "frames %u, coordinate system %d\n",
               SampleName(GetParam()).c_str(), cs.pszOption, file.nNodes, file.nMeshNodes, file.nLights, file.nCameras,
               file.nMaterials, file.nTextures, file.nFrames, scene.GetCoordSystem());
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, SceneRealDocuments, testing::ValuesIn(SampleDocuments()),
                         [](const testing::TestParamInfo<std::string> &info) { return SampleName(info.param); });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(SceneRealDocuments);
