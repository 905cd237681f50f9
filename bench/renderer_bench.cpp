// Frame times of the viewer's renderer at 1280 x 1024 on the X display (run it under xvfb-run with a screen of at
// least that size): 1,000 small objects, all opaque and then half of them translucent (with the share of the
// farthest-first sort), and 1,000,000 triangles as one non-indexed mesh and as 16 indexed meshes.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <GL/gl.h>
#include <fx.h>

#include "BenchImage.h"
#include "BenchModel.h"
#include "BenchOptions.h"
#include "OGLEffectDefault.h"
#include "OGLRenderer.h"
#include "OutputController.h"
#include "Renderer.h"
#include "Scene.h"
#include "TovanData.h"
#include "YOLTModelMEK.h"

namespace
{
    constexpr int kWidth = 1280, kHeight = 1024;
    constexpr uint32_t kObjectsPerSide = 10; // 1,000 objects in a cube of 10 x 10 x 10
    constexpr uint32_t kBigTriangles = 1000000;
    constexpr uint32_t kIndexedMeshes = 16;
    constexpr uint32_t kGridSide = 178; // vertices per side: 2 x 177 x 177 triangles >= 1,000,000 / 16
    // Six floats of 4 bytes: the position at byte 0 and the normal at byte 12. The offsets given
    // to Channel in SetMesh depend on this layout.
    constexpr uint32_t kStride = 24;    // interleaved float position and normal

    using yolbench::Alloc;
    using yolbench::Channel;

    // Interleaved vertices (position, normal +z) and, when given, a 16-bit index list.
    void SetMesh(SMEKMesh &m, const std::vector<float> &vPositions, const std::vector<uint16_t> &vIndices,
                 uint32_t nFaces)
    {
        const uint32_t nVertices = uint32_t(vPositions.size() / 3);
        unsigned char *pBlock = Alloc<unsigned char>(size_t(nVertices) * kStride);
        for (uint32_t i = 0; i < nVertices; ++i)
        {
            // Every vertex gets the same +z normal, the cube corners included; the meshes are a
            // drawing load, not a lighting test.
            const float af[6] = {vPositions[i * 3], vPositions[i * 3 + 1], vPositions[i * 3 + 2], 0, 0, 1};
            memcpy(pBlock + size_t(i) * kStride, af, sizeof(af));
        }
        m.nVertices = nVertices;
        m.nFaces = nFaces;
        m.pInterleavedData = pBlock;
        Channel(m.sPosition, EYOLTDataTypeFloat, 3, 0, kStride);
        Channel(m.sNormal, EYOLTDataTypeFloat, 3, 12, kStride);
        // Returning before sFaceIndices is touched is what makes a mesh non-indexed: each three
        // consecutive vertices then form one triangle.
        if (vIndices.empty())
            return;
        // The mesh gets its own copy because the callers' vectors go out of scope before the model
        // is saved.
        uint16_t *pIndices = Alloc<uint16_t>(vIndices.size());
        memcpy(pIndices, vIndices.data(), vIndices.size() * 2);
        m.sFaceIndices.eDataType = EYOLTDataTypeUnsignedShort;
        m.sFaceIndices.nComponents = 1;
        m.sFaceIndices.nByteStride = 2;
        m.sFaceIndices.pData = reinterpret_cast<unsigned char *>(pIndices);
    }

    void SetNode(SMEKNode &n, const std::string &sName, int32_t nObject, float fX, float fY, float fZ)
    {
        // Duplicated because callers pass temporaries such as "Cube" + std::to_string(i), which
        // are gone after the call.
        n.pszNodeName = strdup(sName.c_str());
        n.nObject = nObject;
        // Every node starts opaque. Measure moves the odd objects to material 1 after loading,
        // which lets one file serve both the opaque and the half translucent case.
        n.nMaterial = 0;
        n.nParent = -1;
        n.pfPositionKeys = Alloc<float>(3);
        n.pfPositionKeys[0] = fX;
        n.pfPositionKeys[1] = fY;
        n.pfPositionKeys[2] = fZ;
        n.pfRotationKeys = Alloc<float>(4);
        // Only the fourth component is set; for an identity rotation the first three have to come
        // zeroed from Alloc.
        n.pfRotationKeys[3] = 1.0f;
        n.pfScaleKeys = Alloc<float>(7);
        n.pfScaleKeys[0] = n.pfScaleKeys[1] = n.pfScaleKeys[2] = 1.0f;
    }

    // Two materials: 0 opaque, 1 translucent (by the benchmark's effects).
    void SetMaterials(CYOLTModelMEK &model)
    {
        model.nMaterials = 2;
        model.psMaterials = Alloc<SMEKMaterial>(2);
        for (uint32_t i = 0; i < 2; ++i)
        {
            SMEKMaterial &m = model.psMaterials[i];
            m.pszMaterialName = strdup(i == 0 ? "Opaque" : "Translucent");
            // -1 in each slot leaves the material without textures.
            for (int32_t &n : m.anTextures)
                n = -1;
            m.fOpacity = i == 0 ? 1.0f : 0.5f;
            // The opaque factors, one and zero, just replace the destination. The translucent ones
            // mix by source alpha: at alpha 0.5, a source of 0.8 over 0.2 gives 0.8 x 0.5 + 0.2 x
            // 0.5 = 0.5.
            m.eSrcColourBlend = m.eSrcAlphaBlend = i == 0 ? EMEKBlendFuncOne : EMEKBlendFuncSrcAlpha;
            m.eDstColourBlend = m.eDstAlphaBlend = i == 0 ? EMEKBlendFuncZero : EMEKBlendFuncOneMinusSrcAlpha;
            m.eColourBlendOp = m.eAlphaBlendOp = EMEKBlendOpAdd;
            m.dwMaterialFlags = i == 0 ? 0u : uint32_t(MEK_MATERIAL_BLEND_ENABLED);
        }
    }

    // A grid of side x side vertices in the xy plane from (x0, y0), cells of the given size, two triangles a cell
    // for the first nTriangles triangles.
    void Grid(uint32_t nSide, float x0, float y0, float fCell, uint32_t nTriangles, std::vector<float> &vPositions,
              std::vector<uint16_t> &vIndices)
    {
        // Vertices go in row by row, so vertex (x, y) has the index y * nSide + x, on which the
        // triangle loop below relies.
        for (uint32_t y = 0; y < nSide; ++y)
            for (uint32_t x = 0; x < nSide; ++x)
                vPositions.insert(vPositions.end(), {x0 + fCell * float(x), y0 + fCell * float(y), 0.0f});
        for (uint32_t t = 0; t < nTriangles; ++t)
        {
            // Two triangles share a cell, and cells run along x first. With 178 vertices a side, t
            // = 355 is cell 177, so x = 0 and y = 1: the corners are a = 178, b = 179, c = 356 and
            // d = 357, and the odd t adds {179, 357, 356}.
            const uint32_t nCell = t / 2, x = nCell % (nSide - 1), y = nCell / (nSide - 1);
            // Indices must fit 16 bits. A side of 178 ends at 178 x 178 - 1 = 31,683; a side above
            // 256 would wrap around.
            const uint16_t a = uint16_t(y * nSide + x), b = uint16_t(a + 1), c = uint16_t(a + nSide),
                           d = uint16_t(c + 1);
            // Both halves run counter-clockwise seen from +z and meet along the edge from b to c,
            // so a cell faces one way throughout.
            if (t % 2 == 0)
                vIndices.insert(vIndices.end(), {a, b, c});
            else
                vIndices.insert(vIndices.end(), {b, d, c});
        }
    }

    void Write(CYOLTModelMEK &model, const std::string &sPath)
    {
        SetMaterials(model);
        // The model is initialised before it is saved, and a nonzero result from either step ends
        // the program, since no case can be measured without its file.
        if (model.InitImpl() != 0 || model.SaveMEK(sPath.c_str(), "cS=2\n", nullptr) != 0)
        {
            fprintf(stderr, "cannot write %s\n", sPath.c_str());
            exit(1);
        }
    }

    // 1,000 cubes of side 1 (12 triangles each) two units apart.
    void WriteObjects(const std::string &sPath)
    {
        // The corner number encodes the position: bit 0 picks +x, bit 1 +y and bit 2 +z. Corner 5
        // is binary 101, hence (0.5, -0.5, 0.5).
        static const float afCube[] = {-0.5f, -0.5f, -0.5f, 0.5f, -0.5f, -0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f,
                                       -0.5f, -0.5f, 0.5f,  0.5f, -0.5f, 0.5f,  -0.5f, 0.5f, 0.5f,  0.5f, 0.5f, 0.5f};
        // Two triangles for each of the six faces, wound counter-clockwise seen from outside; a
        // changed order would turn a face inwards.
        static const uint16_t anCube[] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                          2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
        const uint32_t n = kObjectsPerSide * kObjectsPerSide * kObjectsPerSide;
        CYOLTModelMEK model;
        model.nMeshes = model.nMeshNodes = model.nNodes = n;
        model.psMeshes = Alloc<SMEKMesh>(n);
        model.psNodes = Alloc<SMEKNode>(n);
        for (uint32_t i = 0; i < n; ++i)
        {
            // Each object gets a mesh of its own rather than sharing one, so the scene holds 1,000
            // separate meshes of 8 vertices.
            SetMesh(model.psMeshes[i], std::vector<float>(std::begin(afCube), std::end(afCube)),
                    std::vector<uint16_t>(std::begin(anCube), std::end(anCube)), 12);
            // h / 2 centres the block on the origin, with cube centres from -9 to 9 on each axis.
            // For i = 123 the grid position is (3, 2, 1), which gives the centre (-3, -5, -7).
            const float c = 2.0f, h = float(kObjectsPerSide - 1);
            SetNode(model.psNodes[i], "Cube" + std::to_string(i), int32_t(i), c * (float(i % kObjectsPerSide) - h / 2),
                    c * (float(i / kObjectsPerSide % kObjectsPerSide) - h / 2),
                    c * (float(i / (kObjectsPerSide * kObjectsPerSide)) - h / 2));
        }
        Write(model, sPath);
    }

    // 1,000,000 triangles over a square of side 20 about the origin: one non-indexed mesh, or 16 indexed meshes of
    // 62,500 triangles side by side.
    void WriteTriangles(const std::string &sPath, bool bIndexed)
    {
        const uint32_t nMeshes = bIndexed ? kIndexedMeshes : 1;
        CYOLTModelMEK model;
        model.nMeshes = model.nMeshNodes = model.nNodes = nMeshes;
        model.psMeshes = Alloc<SMEKMesh>(nMeshes);
        model.psNodes = Alloc<SMEKNode>(nMeshes);
        if (bIndexed)
        {
            // Four tiles of 5 units span the side of 20. A tile has 177 cells between its 178
            // vertices, so a cell measures 5 / 177, about 0.028.
            const float fTile = 5.0f, fCell = fTile / float(kGridSide - 1);
            for (uint32_t i = 0; i < nMeshes; ++i)
            {
                std::vector<float> vPositions;
                std::vector<uint16_t> vIndices;
                // Tiles fill a 4 x 4 layout along x first: i = 6 starts at x = -10 + 5 x 2 = 0 and
                // y = -10 + 5 x 1 = -5. The offset is already in the vertices, which is why the
                // node stays at the origin.
                Grid(kGridSide, -10.0f + fTile * float(i % 4), -10.0f + fTile * float(i / 4), fCell,
                     kBigTriangles / nMeshes, vPositions, vIndices);
                SetMesh(model.psMeshes[i], vPositions, vIndices, kBigTriangles / nMeshes);
                SetNode(model.psNodes[i], "Tile" + std::to_string(i), int32_t(i), 0, 0, 0);
            }
        }
        else
        {
            // The same cells as separate triangles, 3 vertices each.
            const uint32_t nSide = 708; // 2 x 707 x 707 triangles >= 1,000,000
            std::vector<float> vPositions;
            const float fCell = 20.0f / float(nSide - 1);
            for (uint32_t t = 0; t < kBigTriangles; ++t)
            {
                const uint32_t nCell = t / 2, x = nCell % (nSide - 1), y = nCell / (nSide - 1);
                const float x0 = -10.0f + fCell * float(x), y0 = -10.0f + fCell * float(y);
                // Corners are written out in the same order as in Grid, but nothing is shared:
                // 3,000,000 vertices, or 72,000,000 bytes once SetMesh has interleaved them with
                // normals.
                if (t % 2 == 0)
                    vPositions.insert(vPositions.end(), {x0, y0, 0, x0 + fCell, y0, 0, x0, y0 + fCell, 0});
                else
                    vPositions.insert(vPositions.end(),
                                      {x0 + fCell, y0, 0, x0 + fCell, y0 + fCell, 0, x0, y0 + fCell, 0});
            }
            SetMesh(model.psMeshes[0], vPositions, {}, kBigTriangles);
            SetNode(model.psNodes[0], "Triangles", 0, 0, 0, 0);
        }
        Write(model, sPath);
    }

    // The default look, drawn in the blended pass for material 1.
    class CBenchEffect : public COGLEffectDefault
    {
    public:
        CBenchEffect(CScene &scene, bool bAlpha) : COGLEffectDefault(scene), m_bAlpha(bAlpha) {}
        // The answer is fixed when the effect is built and does not look at the material's opacity
        // or blend flags.
        bool HasAlpha() override { return m_bAlpha; }

    private:
        bool m_bAlpha;
    };

    // Tells the materials apart by index alone, so it has to agree with SetMaterials, where 1 is
    // the translucent one.
    std::unique_ptr<CEffect> BenchFactory(CScene &scene, const SYOLTContext *, CTextureManager *, unsigned nMaterial,
                                          COutputController *)
    {
        return std::make_unique<CBenchEffect>(scene, nMaterial == 1);
    }


    struct SCase
    {
        const char *pszName;
        std::string sPath;
        bool bHalfTranslucent;
        float fEye; // distance of the eye on +z (with a little x and y) from the origin
    };

    // Median frame time in ms (DoRender and glFinish), and with translucent objects the sort's median in ms.
    void Measure(FXApp &app, FXCanvas *pCanvas, CTovanData &settings, const SCase &c, int nFrames)
    {
        COutputController &output = *COutputControllerNull::Instance();
        // Each case loads its own scene, so the materials changed for the half translucent case do
        // not carry over to another case that uses the same file.
        CScene scene(nullptr, c.sPath.c_str());
        scene.Load();
        std::vector<unsigned> vTranslucent;
        for (unsigned i = 0; i < scene.NumberOfObjects(); ++i)
            if (c.bHalfTranslucent && i % 2 == 1)
            {
                scene.SetObjectMaterial(i, 1);
                // Remembers the translucent objects, 500 of the 1,000, as the input for timing the
                // sort by itself; the list stays empty for the other cases.
                vTranslucent.push_back(i);
            }
        CRenderer renderer(new COGLRenderer(pCanvas, &scene, &output), pCanvas, &app, settings, &scene, &output);
        renderer.LoadEffects();
        SCamera camera{};
        camera.nIndex = -1;
        camera.fFOV = camera.fEffectiveFOV = 0.9f;
        camera.fNear = 0.1f;
        camera.fFar = 1000.0f;
        // For fEye = 40 the eye sits at (4, 6, 40). The cubes reach no further than 9.5 from the
        // origin on each axis, so they lie well between the near and far planes.
        camera.vFrom = YOLTVec3(0.1f * c.fEye, 0.15f * c.fEye, c.fEye);
        camera.vUp = YOLTVec3(0.0f, 1.0f, 0.0f);
        const std::vector<bool> vHidden(scene.NumberOfObjects(), false);
        auto frame = [&]
        {
            renderer.DoRender(kWidth, kHeight, camera, SMouseData{}, vHidden);
            // Waits until the queued GL commands are complete; without it the clock could stop
            // while the frame is still being drawn.
            glFinish();
        };
        // Three untimed frames take the one-off costs of first use, so that these stay out of the
        // median.
        for (int i = 0; i < 3; ++i)
            frame();
        const double fFrame = yolbench::medianSeconds(nFrames, frame);
        printf("%-48s %8.2f ms", c.pszName, fFrame * 1e3);
        if (!vTranslucent.empty())
        {
            const double fSort = yolbench::medianSeconds(nFrames,
                                                         [&]
                                                         {
                                                             // Each run sorts a fresh copy, because from the
                                                             // second run on the list would already be in order
                                                             // and the sort would see different work. The time of
                                                             // the copy is included.
                                                             std::vector<unsigned> v = vTranslucent;
                                                             CRenderer::SortFarthestFirst(scene, camera.vFrom, v);
                                                         });
            // The sort is timed apart from the frame and then set against it: 0.1 ms beside a
            // frame of 5 ms prints 2.0%.
            printf("   sort of %zu: %.3f ms (%.1f%% of the frame)", vTranslucent.size(), fSort * 1e3,
                   100.0 * fSort / fFrame);
        }
        printf("\n");
    }
}

int main(int argc, char **argv)
{
    int nFrames = 15;
    const int nStatus = yolbench::parseCommandLine(
        argc, argv, "usage: renderer_bench [--frames N]   (on an X display of at least 1280 x 1024)",
        {yolbench::intOption("--frames", nFrames, 1, 1000)});
    if (nStatus >= 0)
        return nStatus;
    // Checked before the temporary folder is made, so leaving here has nothing to remove.
    if (!getenv("DISPLAY"))
    {
        fprintf(stderr, "renderer_bench needs an X display (run it under xvfb-run -s '-screen 0 1280x1024x24')\n");
        return 1;
    }
    std::string sTemplate = (std::filesystem::temp_directory_path() / "renderer_bench_XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the string must be writable; afterwards
    // it holds the real folder name.
    if (!mkdtemp(sTemplate.data()))
    {
        fprintf(stderr, "cannot make a temporary folder\n");
        return 1;
    }
    const std::string sDir = sTemplate;
    // The settings registry stays in the temporary folder.
    setenv("HOME", sDir.c_str(), 1);
    // Both variables must be set before the FXApp below is initialised, as the toolkit looks up
    // its registry locations from the environment.
    setenv("FOXDIR", sDir.c_str(), 1);

    // The order matters: the writers below pick their paths by the positions 0, 2 and 3, while
    // case 1 reuses the file of case 0.
    const std::vector<SCase> vCases = {{"1,000 small objects, opaque", sDir + "/objects.mek", false, 40.0f},
                                       {"1,000 small objects, half translucent", sDir + "/objects.mek", true, 40.0f},
                                       {"1,000,000 triangles, one non-indexed mesh", sDir + "/flat.mek", false, 24.0f},
                                       {"1,000,000 triangles, 16 indexed meshes", sDir + "/tiles.mek", false, 24.0f}};
    WriteObjects(vCases[0].sPath);
    WriteTriangles(vCases[2].sPath, false);
    WriteTriangles(vCases[3].sPath, true);
    // Has to come before Measure calls LoadEffects, so that the scenes are drawn with
    // CBenchEffect.
    CEffectManager::SetFactoriesForTest(&BenchFactory, &BenchFactory);

    {
        // The enclosing block ends the settings and the application before the folder that serves
        // as their home is deleted.
        FXApp app("renderer_bench", "Tessaline Technologies");
        // The toolkit gets only the program name, which keeps --frames away from its own argument
        // parsing.
        int nArgc = 1;
        char *apszArgs[] = {argv[0], nullptr};
        app.init(nArgc, apszArgs);
        // No decorations, padding or spacing, so the canvas that fills the window comes out at the
        // full kWidth x kHeight.
        auto *pWindow = new FXMainWindow(&app, "renderer_bench", nullptr, nullptr, DECOR_NONE, 0, 0, kWidth, kHeight, 0,
                                         0, 0, 0, 0, 0);
        auto *pCanvas = new FXCanvas(pWindow, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        app.create();
        pWindow->show(PLACEMENT_DEFAULT);
        app.flush(true);
        // Works off the pending events after the window is shown, so that the first frames do not
        // compete with its mapping and layout.
        app.runWhileEvents();
        CTovanData settings(nullptr, "YOLTovan renderer_bench");
        // Keeps the helper drawings for lights and cameras out of the frames, which leaves the
        // objects as the load.
        settings.SetDrawLightsAndCameras(false);
        printf("median frame time at %d x %d of %d frames (render, swap and glFinish):\n", kWidth, kHeight, nFrames);
        for (const SCase &c : vCases)
            Measure(app, pCanvas, settings, c, nFrames);
    }

    std::error_code ec;
    // The error_code overload does not throw on a file system error, and ec is not read: a folder
    // that cannot be removed does not change the exit code.
    std::filesystem::remove_all(sDir, ec);
    return 0;
}
