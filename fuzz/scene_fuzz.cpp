// Fuzz target of the viewer's scene: a model file the tools library accepts is opened as a scene, completed,
// walked triangle by triangle at several frames, queried for its lights and cameras, given a camera from
// the view, saved and opened again, which must succeed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "PolyGrabber.h"
#include "Scene.h"

namespace
{
    // A private folder for the input and the saved file, removed at exit.
    class CFolder
    {
    public:
        CFolder()
        {
            std::string s = (std::filesystem::temp_directory_path() / "scene_fuzz_XXXXXX").string();
            if (!mkdtemp(s.data()))
                abort();
            m_sPath = s;
        }
        ~CFolder()
        {
            std::error_code ec;
            std::filesystem::remove_all(m_sPath, ec);
        }
        std::string m_sPath;
    };

    void Exercise(CScene &scene)
    {
        for (float fFrame : {0.0f, 0.5f, 1.0f, scene.GetTotalFrames() - 1.5f})
        {
            scene.SetCurrentFrame(fFrame);
            for (unsigned i = 0; i < scene.NumberOfObjects(); ++i)
            {
                PolyGrabber walker(&scene, i);
                YOLTVec4 av[3];
                while (walker.NextPoly(av))
                {
                }
                scene.GetObjectCentre(i);
                scene.GetObjectObjectMatrix(i);
                scene.GetObjectBoneWorldMatrix(i, 0);
            }
            for (unsigned i = 0; i <= scene.NumberOfLights(); ++i)
            {
                scene.GetLight(i);
                for (int j = -1; j <= int(scene.NumberOfObjects()); ++j)
                {
                    scene.GetLightPosition(i, j);
                    scene.GetLightDirection(i, j);
                }
            }
            for (unsigned i = 0; i <= scene.NumberOfCameras(); ++i)
                scene.GetCamera(i);
            scene.GetSceneBoundingBox();
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    static CFolder s_Folder;
    const std::string sIn = s_Folder.m_sPath + "/in.mek", sOut = s_Folder.m_sPath + "/out.mek";
    FILE *pFile = fopen(sIn.c_str(), "wb");
    if (!pFile || fwrite(pData, 1, nSize, pFile) != nSize || fclose(pFile) != 0)
        abort();
    try
    {
        CScene scene(nullptr, sIn.c_str());
        scene.Load();
        Exercise(scene);
        if (scene.NumberOfLights() > 0)
            scene.SetLightDirection(0, 0.0f, -1.0f, 0.0f);
        scene.SaveCurrentViewAsNewCamera();
        scene.SaveMek(sOut.c_str());
        CScene again(nullptr, sOut.c_str());
        again.Load();
        Exercise(again);
    }
    catch (const std::runtime_error &e)
    {
        // A file the reader refuses, or a save that failed on its way back in: the latter must not happen.
        if (std::filesystem::exists(sOut))
        {
            fprintf(stderr, "the saved scene does not open again: %s\n", e.what());
            abort();
        }
    }
    std::error_code ec;
    std::filesystem::remove(sIn, ec);
    std::filesystem::remove(sOut, ec);
    return 0;
}
