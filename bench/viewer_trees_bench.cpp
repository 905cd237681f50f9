// The viewer's tree panels and data viewer at scale: one scene tree update pass over 2,000 and 10,000 mesh
// nodes with the panel's item tables, against the item searches a pass made without them; pictures of 50
// generated 2048x2048 textures (PNG files, and 5 .yol ones), first made and then from the cache; the object
// data viewer's text of a 1M-vertex mesh (time, text size, peak memory). Needs an X display (xvfb-run).
#include "ObjectDataText.h"
#include "Scene.h"
#include "SceneTreePanel.h"
#include "TextureThumbnail.h"
#include "TovanController.h"
#include "TovanData.h"
#include "YOLTexture.h"

#include <FXPNGImage.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
    using Clock = std::chrono::steady_clock;
    // An odd count gives MedianMs a true middle sample: with 5 sorted times it returns the one at
    // index 2.
    constexpr int kRepeats = 5;
    constexpr int kThumbnails = 50, kYolThumbnails = 5, kSide = 2048;
    constexpr uint32_t kDataViewerVertices = 1000000;

    // The conversion to a floating-point duration keeps fractions, so a pass of 250 microseconds
    // gives 0.25 and not 0.
    double Ms(Clock::duration d)
    {
        return std::chrono::duration<double, std::milli>(d).count();
    }

    // Times each call to f separately, the first included, and returns the middle time, so one
    // slow call does not shift the result. f runs kRepeats times, so anything it accumulates adds
    // up over all the runs.
    template<typename F>
    double MedianMs(F f)
    {
        std::vector<double> v;
        for (int i = 0; i < kRepeats; ++i)
        {
            const Clock::time_point t0 = Clock::now();
            f();
            v.push_back(Ms(Clock::now() - t0));
        }
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }

    // On Linux ru_maxrss is in kilobytes and is the high-water mark of the whole process. It does
    // not fall when memory is freed, so the difference of two readings counts only growth past the
    // earlier peak.
    long PeakRssKb()
    {
        rusage r{};
        getrusage(RUSAGE_SELF, &r);
        return r.ru_maxrss;
    }

    // Serves one scene and the settings.
    class CBenchController : public TovanController
    {
    public:
        CBenchController() : m_Data(this, "YOLTovanTreesBench") {}
        void HandleUpdate(CScene::eUpdateType) override {}
        CTovanData *GetTovanData() override { return &m_Data; }
        CScene *GetScene() override { return m_pScene; }
        FX::FXApp *GetApp() override { return nullptr; }
        EViewMode GetViewMode() override { return eViewModeScene; }
        EAPIType GetAPIType() override { return eAPIOGLES2; }
        CScenePanelCamera *GetMainScenePanel() override { return nullptr; }
        void Play() override {}
        void Pause() override {}

        CTovanData m_Data;
        // Borrowed, not owned. It stays null until BenchSceneTree has loaded the scene, so
        // GetScene() returns null while Load runs.
        CScene *m_pScene = nullptr;
    };

    // Copies the name onto the malloc heap, so the pointer outlives the temporary string the
    // callers build.
    char *Text(const std::string &s)
    {
        return strdup(s.c_str());
    }

    // Zero filling matters: WriteTreeScene sets only the fields it needs and leaves the rest of
    // each struct at zero or null.
    template<typename T>
    T *Zeroed(size_t n)
    {
        return static_cast<T *>(calloc(n, sizeof(T)));
    }

    // The copy is needed because the array behind an initializer list is gone after the full
    // expression of the call.
    float *Floats(std::initializer_list<float> v)
    {
        float *p = Zeroed<float>(v.size());
        std::copy(v.begin(), v.end(), p);
        return p;
    }

    // nMeshNodes nodes over one triangle mesh as a binary tree (node i under node (i - 1) / 2), two materials,
    // two lights and a camera.
    void WriteTreeScene(const std::string &sPath, uint32_t nMeshNodes)
    {
        CYOLTModelMEK m;
        m.nMeshes = 1;
        m.nMeshNodes = nMeshNodes;
        m.nLights = 2;
        m.nCameras = 1;
        // The three extra nodes follow the mesh nodes: two for the lights, then one for the
        // camera.
        m.nNodes = nMeshNodes + 3;
        m.psMeshes = Zeroed<SMEKMesh>(1);
        m.psNodes = Zeroed<SMEKNode>(m.nNodes);
        m.psLights = Zeroed<SMEKLight>(2);
        m.psCameras = Zeroed<SMEKCamera>(1);
        SMEKMesh &mesh = m.psMeshes[0];
        // One triangle from three vertices. The face indices stay zeroed, and each position takes
        // 12 bytes, three floats of 4.
        mesh.nVertices = 3;
        mesh.nFaces = 1;
        mesh.sPosition = {EYOLTDataTypeFloat, 3, 12,
                          reinterpret_cast<unsigned char *>(Floats({0, 0, 0, 1, 0, 0, 0, 1, 0}))};
        for (uint32_t i = 0; i < m.nNodes; ++i)
        {
            SMEKNode &n = m.psNodes[i];
            const bool bMesh = i < nMeshNodes;
            n.pszNodeName = Text((bMesh ? "Node" : "Other") + std::to_string(i));
            // A mesh node refers to the single mesh 0. The nodes after them get 0, 1 and 0: the
            // two lights in order, then the camera.
            n.nObject = bMesh ? 0 : int32_t(i - nMeshNodes) % 2;
            n.nMaterial = bMesh ? int32_t(i % 2) : -1;
            // Nodes 1 and 2 go under node 0, nodes 3 and 4 under node 1. A parent's index is below
            // its child's, and the tree stays shallow: node 1999 is ten levels below the root. The
            // root, the lights and the camera have no parent, -1.
            n.nParent = bMesh && i > 0 ? int32_t((i - 1) / 2) : -1;
            n.pfPositionKeys = Floats({0, 0, 0});
            n.pfRotationKeys = Floats({0, 0, 0, 1});
            n.pfScaleKeys = Floats({1, 1, 1, 0, 0, 0, 0});
        }
        m.psNodes[nMeshNodes + 2].nObject = 0;
        for (uint32_t i = 0; i < 2; ++i)
            m.psLights[i] = {-1, {1, 1, 1}, EMEKLightPoint, 1, 0, 0, 0, 0};
        m.psCameras[0] = {-1, 0.8f, 1000, 1, nullptr};
        m.nMaterials = 2;
        m.psMaterials = Zeroed<SMEKMaterial>(2);
        for (uint32_t i = 0; i < 2; ++i)
        {
            SMEKMaterial &mat = m.psMaterials[i];
            mat.pszMaterialName = Text("Material" + std::to_string(i));
            // Zeroed memory would leave index 0 in each slot, but this model sets up no textures.
            for (int32_t &t : mat.anTextures)
                t = -1;
            mat.fOpacity = 1;
            // One and zero with an add make the source replace the destination, so the materials
            // are opaque.
            mat.eSrcColourBlend = mat.eSrcAlphaBlend = EMEKBlendFuncOne;
            mat.eDstColourBlend = mat.eDstAlphaBlend = EMEKBlendFuncZero;
            mat.eColourBlendOp = mat.eAlphaBlendOp = EMEKBlendOpAdd;
        }
        // Comes after the counts and arrays are filled in, and before the save.
        m.InitImpl();
        if (m.SaveMEK(sPath.c_str(), "", "bench") != 0)
        {
            std::fprintf(stderr, "cannot write %s\n", sPath.c_str());
            std::exit(1);
        }
    }

    // The first item (depth first) of the type with the number, found by walking the tree as a pass did
    // without the item tables.
    CTreeItem *Search(const FXTreeList *pTree, CTreeItem::eItemType eType, int nNumber)
    {
        // getBelow goes to the first child, else to the next sibling, else to the next sibling of
        // an ancestor, so the loop visits closed branches too. A search without a match costs a
        // walk of the whole tree.
        for (FXTreeItem *p = pTree->getFirstItem(); p; p = p->getBelow())
        {
            // The cast is unchecked: every item in the tree has to be a CTreeItem.
            auto *pItem = static_cast<CTreeItem *>(p);
            if (pItem->GetType() == eType && pItem->GetNumber() == nNumber)
                return pItem;
        }
        return nullptr;
    }

    // The searches one pass made without the tables: each object twice (objects, materials), the light and
    // camera counts and the first camera, and the selected node.
    size_t SearchPass(const CSceneTreePanel *pTree, const CScene &scene)
    {
        // Sums hits and item counts. The caller prints the total, which keeps the searches from
        // being optimised away.
        size_t nFound = 0;
        // Each search starts again at the first item, so the cost grows with objects times items:
        // five times the nodes means about 25 times the work.
        for (int nRound = 0; nRound < 2; ++nRound)
            for (unsigned i = 0; i < scene.NumberOfObjects(); ++i)
                nFound += Search(pTree, CTreeItem::eMesh, int(i)) != nullptr;
        nFound += pTree->GetNumberOfType(CTreeItem::eLight) + pTree->GetNumberOfType(CTreeItem::eCamera);
        nFound += pTree->GetFirstOfType(CTreeItem::eCamera) != nullptr;
        nFound += Search(pTree, CTreeItem::eMesh, int(scene.NumberOfObjects()) - 1) != nullptr;
        return nFound;
    }

    void BenchSceneTree(FXMainWindow *pWindow, const std::string &sDir)
    {
        for (uint32_t nNodes : {2000u, 10000u})
        {
            const std::string sPath = sDir + "/tree" + std::to_string(nNodes) + ".mek";
            WriteTreeScene(sPath, nNodes);
            CBenchController controller;
            CScene scene(&controller, sPath.c_str());
            controller.m_Data.SetMekFilename(sPath.c_str(), false);
            scene.Load();
            // Set only after Load, and before the first update pass, in which the panel can ask
            // the controller for the scene.
            controller.m_pScene = &scene;
            auto *pTree = new CSceneTreePanel(pWindow, nullptr, 0, &controller, LAYOUT_FILL | TREELIST_BROWSESELECT);
            // Selects the last mesh node, number 1999 of 2000.
            controller.m_Data.SetSelectedNode(int(nNodes) - 1);
            Clock::time_point t0 = Clock::now();
            // The update message is sent by hand, since no event loop runs here. This first pass
            // meets a new panel, so it is timed apart from the median of the later ones.
            pTree->handle(pTree, FXSEL(SEL_UPDATE, 0), nullptr);
            const double dFirst = Ms(Clock::now() - t0);
            const double dPass = MedianMs([pTree] { pTree->handle(pTree, FXSEL(SEL_UPDATE, 0), nullptr); });
            // Adds up over all kRepeats runs. With 2000 objects and every search a hit, one pass
            // gives 4000 + 3 + 1 + 1 = 4005, and five give 20025. A much smaller number means that
            // the searches missed.
            size_t nSink = 0;
            const double dSearches = MedianMs([&] { nSink += SearchPass(pTree, scene); });
            std::printf("scene tree, %u mesh nodes: first pass %.1f ms; later pass %.2f ms with the item tables, the "
                        "item searches alone of a pass without them %.1f ms (%.0fx) [%zu]\n",
                        nNodes, dFirst, dPass, dSearches, dSearches / dPass, nSink);
            // The panel holds a pointer to the controller, so it has to go before the controller
            // and the scene leave scope at the end of this round.
            delete pTree;
        }
    }

    void BenchThumbnails(FXApp &app, const std::string &sDir)
    {
        // A smooth picture with a little noise, as textures are.
        std::vector<std::string> vPng, vYol;
        // With no pixels passed, IMAGE_OWNED makes FOX allocate the buffer of kSide x kSide
        // colours that the loops below write into.
        FXPNGImage image(&app, nullptr, IMAGE_OWNED, kSide, kSide);
        for (int i = 0; i < kThumbnails; ++i)
        {
            // The index i shifts the first channel, so each file differs. The mask wraps the
            // noise: 255 + 7 = 262 becomes 6.
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x)
                    image.getData()[y * kSide + x] =
                        FXRGB((x + i) & 255, (y * 3) & 255, ((x ^ y) + (std::rand() & 7)) & 255);
            const std::string sPath = sDir + "/tex" + std::to_string(i) + ".png";
            // Declared inside the loop, so its destructor closes each file before the thumbnails
            // are read.
            FXFileStream stream;
            if (!stream.open(sPath.c_str(), FXStreamSave) || !image.savePixels(stream))
                std::exit(1);
            vPng.push_back(sPath);
        }
        for (int i = 0; i < kYolThumbnails; ++i)
        {
            using namespace yoltexlib;
            CYOLTextureHeader header(kSide, kSide, 0, 1, false, false, false, false, false, true, false,
                                     ePT_OGL_RGBA_8888, 0.0f);
            // Four bytes a texel, 16,777,216 in all, the same size as the image's buffer. The copy
            // below relies on that.
            CYOLTextureData data(unsigned(kSide) * kSide * 4);
            // The image still holds the last PNG picture, so the .yol files have equal pixels and
            // differ only by path.
            std::memcpy(data.getData(), image.getData(), data.getDataSize());
            const std::string sPath = sDir + "/tex" + std::to_string(i) + ".yol";
            CYOLTexture(header, data).writeToFile(sPath.c_str(), 0);
            vYol.push_back(sPath);
        }
        for (const auto *pList : {&vPng, &vYol})
        {
            // A new cache for each list, so the size and the load count printed below belong to
            // that list alone.
            CThumbnailCache cache(&app);
            Clock::time_point t0 = Clock::now();
            for (const std::string &s : *pList)
                cache.GetImageIcon(s.c_str(), "", nullptr);
            const double dFirst = Ms(Clock::now() - t0);
            t0 = Clock::now();
            // Asks for the same paths with the same arguments. The load count is read after both
            // rounds, so comparing it with the list's size shows whether this round loaded again.
            for (const std::string &s : *pList)
                cache.GetImageIcon(s.c_str(), "", nullptr);
            const double dAgain = Ms(Clock::now() - t0);
            std::printf("%zu pictures of %dx%d %s files: made in %.0f ms (%.1f ms each), %zu cached, asked again in "
                        "%.3f ms, %u loads\n",
                        pList->size(), kSide, kSide, pList == &vPng ? "PNG" : ".yol", dFirst,
                        dFirst / double(pList->size()), cache.Size(), dAgain, cache.GetLoadCount());
        }
    }

    void BenchDataViewer()
    {
        const uint32_t n = kDataViewerVertices;
        std::vector<float> vPositions(size_t(n) * 3), vNormals(size_t(n) * 3), vUV(size_t(n) * 2);
        std::vector<uint32_t> vColours(n);
        std::vector<uint16_t> vIndices(size_t(n) * 3);
        for (size_t i = 0; i < vPositions.size(); ++i)
        {
            vPositions[i] = float(i) * 0.001f;
            // The components of each normal are -0.5, 0.5 and 1.5. They are not unit length, which
            // is enough for values that are only printed as text.
            vNormals[i] = float(i % 3) - 0.5f;
        }
        for (size_t i = 0; i < vUV.size(); ++i)
            vUV[i] = float(i % 1024) / 1024.0f;
        for (uint32_t i = 0; i < n; ++i)
            vColours[i] = 0xFF000000u | i;
        for (size_t i = 0; i < vIndices.size(); ++i)
            vIndices[i] = uint16_t(i * 7);
        SMEKMesh m;
        // Clears the channels not set below. The mesh only borrows the vectors' buffers and uv,
        // which all outlive its use.
        std::memset(&m, 0, sizeof m);
        m.nVertices = n;
        m.nFaces = n;
        m.nUVWSets = 1;
        CMEKData uv = {EYOLTDataTypeFloat, 2, 8, reinterpret_cast<unsigned char *>(vUV.data())};
        m.psTexCoords = &uv;
        m.sPosition = {EYOLTDataTypeFloat, 3, 12, reinterpret_cast<unsigned char *>(vPositions.data())};
        m.sNormal = {EYOLTDataTypeFloat, 3, 12, reinterpret_cast<unsigned char *>(vNormals.data())};
        m.sColour = {EYOLTDataTypeRGBA, 1, 4, reinterpret_cast<unsigned char *>(vColours.data())};
        m.sFaceIndices = {EYOLTDataTypeUnsignedShort, 1, 2, reinterpret_cast<unsigned char *>(vIndices.data())};

        // Read after the input vectors are filled, so their memory is not charged to the text.
        const long nRssBefore = PeakRssKb();
        const Clock::time_point t0 = Clock::now();
        const ObjectDataText::SObjectData d = ObjectDataText::BuildObjectData(m);
        const double dMs = Ms(Clock::now() - t0);
        size_t nChars = 0;
        for (const ObjectDataText::SPane *p : {&d.vertices, &d.normals, &d.uvs, &d.colours, &d.indices})
            nChars += size_t(p->sText.length());
        // The text is counted in millions of characters, the memory in units of 1024 kilobytes.
        std::printf("data viewer text of a %u-vertex, %u-triangle mesh: %.0f ms, %.1f MB of text, peak memory up "
                    "%.1f MB\n",
                    n, n, dMs, double(nChars) / 1e6, double(PeakRssKb() - nRssBefore) / 1024.0);
    }
}

int main(int argc, char *argv[])
{
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
    // X's.
    char acHome[] = "/tmp/yol-trees-bench-XXXXXX";
    if (!mkdtemp(acHome))
        return 1;
    // Both are set before the FXApp exists, because FOX looks for its settings files through them.
    // The user's own settings are neither read nor changed.
    setenv("HOME", acHome, 1);
    setenv("FOXDIR", acHome, 1);
    {
        FXApp app("TreesBench", "Tessaline Technologies");
        app.init(argc, argv);
        FXMainWindow *pWindow = new FXMainWindow(&app, "bench", nullptr, nullptr, DECOR_ALL, 0, 0, 400, 600);
        app.create();
        BenchSceneTree(pWindow, acHome);
        BenchThumbnails(app, acHome);
        BenchDataViewer();
        // Has to come before the end of the block, as a FOX window needs its application while it
        // is destroyed.
        delete pWindow;
    }
    std::filesystem::remove_all(acHome);
    return 0;
}
