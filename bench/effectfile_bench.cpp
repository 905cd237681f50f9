// Speed of effect-file materials: LoadEffects for 50 materials over 5 effect files (every effect read and
// compiled again after the files were touched, and with nothing changed), and the frame time of a scene of 1,000
// objects drawn with them, with the default-value uniform locations taken from the table made at load and asked
// of the program for every object. Needs an X display (run under xvfb-run).
//   effectfile_bench [--runs N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <fx.h>

#include "BenchImage.h"
#include "BenchOptions.h"
#include "OGLEffectGOBO.h"
#include "OGLRenderer.h"
#include "OutputController.h"
#include "Renderer.h"
#include "Scene.h"
#include "StandaloneController.h"
#include "TovanData.h"
#include "YOLExportOptions.h"
#include "YOLTModelMEK.h"

namespace
{
    const int kSize = 640;
    const unsigned kObjects = 1000, kMaterials = 50, kFiles = 5;
    const unsigned kGrid = 40; // objects per row

    // An effect with the matrix, light, material and time semantics and eight uniforms with default values.
    std::string EffectText(unsigned nFile)
    {
        std::string s =
            "[VERTEXSHADER]\nNAME vs\n[GLSL_CODE]\n"
            "attribute vec4 inVertex; attribute vec3 inNormal;\n"
            "uniform mat4 WVP; uniform mat3 WIT; uniform vec3 LightPos; uniform vec3 Diffuse;\n"
            "uniform float Time;\n"
            "varying vec3 Colour;\n"
            "void main() { vec3 n = normalize(WIT * inNormal);\n"
            "  Colour = Diffuse * max(dot(n, normalize(LightPos)), 0.2) + vec3(fract(Time));\n"
            "  gl_Position = WVP * inVertex; }\n"
            "[/GLSL_CODE]\n[/VERTEXSHADER]\n"
            "[FRAGMENTSHADER]\nNAME fs\n[GLSL_CODE]\n"
            "uniform vec4 k0; uniform vec4 k1; uniform vec4 k2; uniform vec4 k3;\n"
            "uniform float f0; uniform float f1; uniform float f2; uniform float f3;\n"
            "varying vec3 Colour;\n"
            "void main() { gl_FragColor = vec4(Colour, 1.0) * (k0 + k1 + k2 + k3) * (f0 + f1 + f2 + f3); }\n"
            "[/GLSL_CODE]\n[/FRAGMENTSHADER]\n";
        s += "[EFFECT]\nNAME Effect" + std::to_string(nFile) +
             "\nATTRIBUTE inVertex POSITION\nATTRIBUTE inNormal NORMAL\nUNIFORM WVP WORLDVIEWPROJECTION\n"
             "UNIFORM WIT WORLDIT\nUNIFORM LightPos LIGHTPOSWORLD0\nUNIFORM Diffuse MATERIALCOLORDIFFUSE\n"
             "UNIFORM Time TIME\n";
        for (int i = 0; i < 4; ++i)
            s += "UNIFORM k" + std::to_string(i) + " K vec4(0.25, 0.25, 0.25, 0.25)\nUNIFORM f" + std::to_string(i) +
                 " F float(0.25)\n";
        s += "VERTEXSHADER vs\nFRAGMENTSHADER fs\n[/EFFECT]\n";
        return s;
    }

    char *Text(const std::string &s)
    {
        return strdup(s.c_str());
    }

    float *Floats(std::initializer_list<float> v)
    {
        float *p = static_cast<float *>(calloc(v.size(), sizeof(float)));
        std::copy(v.begin(), v.end(), p);
        return p;
    }

    unsigned char *Bytes(const void *p, size_t n)
    {
        auto *q = static_cast<unsigned char *>(malloc(n));
        memcpy(q, p, n);
        return q;
    }

    // kObjects cubes on a grid, material i % kMaterials naming file (i % kMaterials) % kFiles; one point light.
    bool WriteScene(const std::string &sPath)
    {
        CYOLTModelMEK m;
        m.nFrames = 1;
        m.nMeshes = 1;
        m.nMeshNodes = kObjects;
        m.nLights = 1;
        m.nNodes = kObjects + 1;
        m.nMaterials = kMaterials;
        SafeAlloc(m.psMeshes, 1);
        SafeAlloc(m.psNodes, m.nNodes);
        SafeAlloc(m.psLights, 1);
        SafeAlloc(m.psMaterials, kMaterials);

        // A cube of side 1 with a normal per face: 24 vertices, 12 triangles.
        std::vector<float> vPositions, vNormals;
        std::vector<uint16_t> vIndices;
        for (int nAxis = 0; nAxis < 3; ++nAxis)
            for (float fSide : {-0.5f, 0.5f})
            {
                const uint16_t nBase = uint16_t(vPositions.size() / 3);
                for (int k = 0; k < 4; ++k)
                {
                    float v[3];
                    v[nAxis] = fSide;
                    v[(nAxis + 1) % 3] = (k & 1) ? 0.5f : -0.5f;
                    v[(nAxis + 2) % 3] = (k & 2) ? 0.5f : -0.5f;
                    vPositions.insert(vPositions.end(), v, v + 3);
                    float n[3] = {0, 0, 0};
                    n[nAxis] = fSide * 2.0f;
                    vNormals.insert(vNormals.end(), n, n + 3);
                }
                for (int i : {0, 1, 2, 1, 3, 2})
                    vIndices.push_back(uint16_t(nBase + i));
            }
        SMEKMesh &mesh = m.psMeshes[0];
        mesh.nVertices = 24;
        mesh.nFaces = 12;
        mesh.sPosition = {EYOLTDataTypeFloat, 3, 12, Bytes(vPositions.data(), vPositions.size() * 4)};
        mesh.sNormal = {EYOLTDataTypeFloat, 3, 12, Bytes(vNormals.data(), vNormals.size() * 4)};
        mesh.sFaceIndices = {EYOLTDataTypeUnsignedShort, 1, 2, Bytes(vIndices.data(), vIndices.size() * 2)};

        for (unsigned i = 0; i <= kObjects; ++i)
        {
            SMEKNode &n = m.psNodes[i];
            const bool bLight = i == kObjects;
            n.pszNodeName = Text(bLight ? "Light" : "Cube" + std::to_string(i));
            n.nObject = bLight ? 0 : 0;
            n.nMaterial = bLight ? -1 : int32_t(i % kMaterials);
            n.nParent = -1;
            const float fX = float(i % kGrid) * 1.5f - kGrid * 0.75f, fY = float(i / kGrid) * 1.5f - 18.0f;
            n.pfPositionKeys = bLight ? Floats({0, 0, 50}) : Floats({fX, fY, 0});
            n.pfRotationKeys = Floats({0, 0, 0, 1});
            n.pfScaleKeys = Floats({1, 1, 1, 0, 0, 0, 0});
        }
        m.psLights[0].nTarget = -1;
        m.psLights[0].eLightType = EMEKLightPoint;
        m.psLights[0].afColour[0] = m.psLights[0].afColour[1] = m.psLights[0].afColour[2] = 1.0f;
        for (unsigned i = 0; i < kMaterials; ++i)
        {
            SMEKMaterial &mat = m.psMaterials[i];
            mat.pszMaterialName = Text("Material" + std::to_string(i));
            for (int32_t &t : mat.anTextures)
                t = -1;
            mat.fOpacity = 1.0f;
            mat.afMatDiffuse[0] = float(i) / kMaterials;
            mat.afMatDiffuse[1] = mat.afMatDiffuse[2] = 0.8f;
            const unsigned nFile = i % kFiles;
            mat.pszEffectFileName = Text("fx" + std::to_string(nFile) + ".gobo");
            mat.pszEffectEntryName = Text("Effect" + std::to_string(nFile));
            mat.eSrcColourBlend = mat.eSrcAlphaBlend = EMEKBlendFuncOne;
            mat.eDstColourBlend = mat.eDstAlphaBlend = EMEKBlendFuncZero;
            mat.eColourBlendOp = mat.eAlphaBlendOp = EMEKBlendOpAdd;
        }
        m.InitImpl();
        COptions options;
        options.cS = 2; // OpenGL coordinates
        CYOLTString sOptions;
        options.WriteTo(sOptions);
        return m.SaveMEK(sPath.c_str(), sOptions.c_str(), "effectfile_bench") == 0;
    }

    // The effects are drawn as desktop OpenGL.
    class CController : public CStandaloneController
    {
    public:
        explicit CController(FXApp *pApp) : CStandaloneController(pApp, "YOLTovan effectfile_bench") {}
        EAPIType GetAPIType() override { return eAPIOGL; }
    };

    // Counts the effects that passed and prints the errors.
    class CCountingOutput : public COutputControllerNull
    {
    public:
        void TaskListAddItem(FX::FXString s, TaskListType::EType e) override
        {
            if (e == TaskListType::eError)
                fprintf(stderr, "error: %s\n", s.text());
        }
        void TaskListAddItem(FX::FXString s, FX::FXString, int, int, TaskListType::EType e) override
        {
            if (s.find("passed.") >= 0)
                ++m_nPassed;
            TaskListAddItem(s, e);
        }
        // Compile and link logs; the warnings on the eight default-only uniforms are expected.
        void TaskListAddItemParseGOBOString(FX::FXString s, FX::FXString, int) override
        {
            if (s.find("WARNING: ") != 0)
                fprintf(stderr, "%s", s.text());
        }
        int m_nPassed = 0;
    };
}

int main(int argc, char **argv)
{
    int nRuns = 5;
    const int nParsed = yolbench::parseCommandLine(argc, argv, "usage: effectfile_bench [--runs N]",
                                                   {yolbench::intOption("--runs", nRuns, 1, 100)}, nullptr, false);
    if (nParsed >= 0)
        return nParsed;
    if (!std::getenv("DISPLAY"))
    {
        fprintf(stderr, "effectfile_bench: needs an X display (run it under xvfb-run)\n");
        return 1;
    }

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("effectfile_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (unsigned i = 0; i < kFiles; ++i)
        std::ofstream(dir / ("fx" + std::to_string(i) + ".gobo")) << EffectText(i);
    const std::string sModel = (dir / "scene.mek").string();
    if (!WriteScene(sModel))
    {
        fprintf(stderr, "effectfile_bench: cannot write %s\n", sModel.c_str());
        return 1;
    }

    FXApp app("effectfile_bench", "Tessaline Technologies");
    int nArgc = 1;
    char *apszArgs[] = {argv[0], nullptr};
    app.init(nArgc, apszArgs);
    auto *pWindow = new FXMainWindow(&app, "effectfile_bench", nullptr, nullptr, DECOR_NONE, 0, 0, kSize, kSize);
    auto *pCanvas = new FXCanvas(pWindow, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    app.create();
    pWindow->show(PLACEMENT_DEFAULT);
    app.flush(true);
    app.runWhileEvents();

    CController controller(&app);
    CTovanData &settings = *controller.GetTovanData();
    settings.SetDrawLightsAndCameras(false);
    settings.SetMekFilename(sModel.c_str(), false);
    CScene scene(&controller, sModel.c_str());
    controller.m_pScene = &scene;
    scene.Load();
    CCountingOutput output;
    {
        CRenderer renderer(new COGLRenderer(pCanvas, &scene, &output), pCanvas, &app, settings, &scene, &output);
        printf("effect-file materials loaded: %d of %u\n", output.m_nPassed, kMaterials);

        // LoadEffects: every effect read again after its file was touched, and with nothing changed.
        const double fTouched = yolbench::medianSeconds(
            nRuns,
            [&]
            {
                for (unsigned i = 0; i < kFiles; ++i)
                {
                    const std::filesystem::path file = dir / ("fx" + std::to_string(i) + ".gobo");
                    std::filesystem::last_write_time(file,
                                                     std::filesystem::last_write_time(file) + std::chrono::seconds(1));
                }
                renderer.LoadEffects();
            });
        const double fUnchanged = yolbench::medianSeconds(nRuns, [&] { renderer.LoadEffects(); });
        printf("LoadEffects, %u materials over %u files, files touched: %.1f ms\n", kMaterials, kFiles, fTouched * 1e3);
        printf("LoadEffects, %u materials over %u files, nothing changed: %.2f ms\n", kMaterials, kFiles,
               fUnchanged * 1e3);

        SCamera camera{};
        camera.nIndex = -1;
        camera.fFOV = camera.fEffectiveFOV = 1.2f;
        camera.fNear = 1.0f;
        camera.fFar = 500.0f;
        camera.vFrom = YOLTVec3(0.0f, 0.0f, 45.0f);
        camera.vUp = YOLTVec3(0.0f, 1.0f, 0.0f);
        const std::vector<bool> vHidden(kObjects, false);
        const auto frame = [&] { renderer.DoRender(kSize, kSize, camera, SMouseData{}, vHidden); };
        for (int i = 0; i < 5; ++i)
            frame(); // the driver compiles its code for each program at its first draws
        // The two ways alternate, so that a change of machine load affects both alike.
        std::vector<double> vTimes[2];
        for (int i = 0; i < nRuns * 4; ++i)
            for (int nCached = 0; nCached < 2; ++nCached)
            {
                COGLEffectGOBO::UseCachedDefaultLocations(nCached == 1);
                vTimes[nCached].push_back(yolbench::medianSeconds(1, frame));
            }
        for (int nCached = 1; nCached >= 0; --nCached)
        {
            std::vector<double> &v = vTimes[nCached];
            std::sort(v.begin(), v.end());
            printf("frame of %u objects at %dx%d, %s: %.2f ms\n", kObjects, kSize, kSize,
                   nCached ? "default locations cached at load" : "default locations asked per object",
                   v[v.size() / 2] * 1e3);
        }
        COGLEffectGOBO::UseCachedDefaultLocations(true);
    }
    std::filesystem::remove_all(dir);
    return 0;
}
