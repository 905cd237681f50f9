// The older 3ds Max exporter YOLexp_v6: the scene exporter HeaderExporter, which writes the whole scene
// as one C header of initialised arrays and structures (and, on request, its bitmaps as an include file
// or BMP files), its class descriptor, and the module's handle and strings.
//
// Failure is the exporter's sticky failed flag, set by a cancel in the host's progress display or a
// failed allocation; every section writer checks it first and writes nothing once it is set, a comment
// at the end of the header says why it stopped, and the export still answers success. Errors inside
// the output are written as C comments.
//
// Every file the export writes (the header, the HTX include file, the BMP files, the options file) is written
// whole or not at all (CPluginOutputFile): one that cannot be written keeps its old contents, and at the end of
// the export one error box (unless prompts are suppressed) lists "Could not write <path>: <reason>" for each. A
// save that had to wait for another save of its file says so ("Waiting for another save of <path> to end ...") in
// an information box at the end of the export, unless prompts are suppressed.
#pragma once

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "HeaderExportOptions.h"
#include "HeaderText.h"
#include "MaterialTable.h"
#include "MeshStripper.h"
#include "VertexSharing.h"
#include "max/ClassDesc.h"
#include "max/INode.h"
#include "max/Interface.h"
#include "max/Mtl.h"

class CPluginOutputFile;

namespace yolexp
{
    // The module handle the entry point recorded (null before), and the module's string by number: copied
    // into one static 256-byte buffer, or null when the module or the string is unknown.
    HINSTANCE ModuleHandle();
    void SetModuleHandle(HINSTANCE hInstance);
    const TCHAR *GetString(int nId);

    // The class descriptor, one for the life of the module.
    ClassDesc *GetHeaderExporterDesc();

    // The author credit.
    const char kAuthorName[] = "Tessaline Technologies";
    const unsigned kExporterVersion = 340;
    // The longest ID tag the options dialog takes.
    const size_t kMaxIdTagLength = 255;
    // The standard material's map slots.
    const int kTextureSlots = 11;

    class HeaderExporter : public SceneExport
    {
    public:
        enum class EFailure
        {
            None,
            Cancelled,
            OutOfMemory
        };

        HeaderExporter();
        ~HeaderExporter() override;

        int ExtCount() override { return 1; }
        const TCHAR *Ext(int n) override { return n == 0 ? "H" : ""; }
        const TCHAR *LongDesc() override;
        const TCHAR *ShortDesc() override;
        const TCHAR *AuthorName() override { return kAuthorName; }
        const TCHAR *CopyrightMessage() override;
        const TCHAR *OtherMessage1() override { return ""; }
        const TCHAR *OtherMessage2() override { return ""; }
        unsigned int Version() override { return kExporterVersion; }
        // Runs the help dialog 102.
        void ShowAbout(HWND hWnd) override;
        // Reads the options file, asks for the options (dialog 103) or takes the silent ones, writes the
        // header and the textures, keeps the options. IMPEXP_FAIL when the output cannot be opened or
        // written; IMPEXP_SUCCESS otherwise, after a cancelled dialog (nothing written) or a cancelled
        // export (a partial file) too.
        int DoExport(const TCHAR *pszName, ExpInterface *pExp, Interface *pInterface, BOOL bSuppressPrompts = FALSE,
                     DWORD dwOptions = 0) override;

        HeaderExportOptions &Options() { return m_Options; }
        // The ID tag as typed (at most 255 characters); its identifier form is IdTag().
        void SetIdTag(const std::string &sTyped);
        const std::string &IdTag() const { return m_sIdTag; }

        // Vertex sharing and strips of a mesh's working arrays with the host's progress display and
        // cancel; nothing once the failed flag is set. A cancel sets the failed flag. Sharing without
        // memory writes "/* ERROR: (Share Vertices): Memory Allocation. */" into the header (when one
        // is open) and leaves the vertices unshared; strips without memory are none.
        void ShareVertices(SMeshWork &w, const SShareKeys &sKeys);
        void MeshStripper(SMeshWork &w);

        // What the last export collected and how it ended.
        const std::vector<INode *> &Meshes() const { return m_vMeshes; }
        const std::vector<INode *> &Bones() const { return m_vBones; }
        const std::vector<INode *> &Lights() const { return m_vLights; }
        const std::vector<INode *> &Cameras() const { return m_vCameras; }
        const std::vector<INode *> &Paths() const { return m_vPaths; }
        const MaterialTable &Materials() const { return m_Materials; }
        int FrameCount() const { return m_nFrames; }
        bool Failed() const { return m_eFailure != EFailure::None; }
        EFailure Failure() const { return m_eFailure; }

    private:
        // The export run's steps.
        void CollectNodes(INode *pRoot);
        void ClassifyNode(INode *pNode);
        void NameObjects();
        void WriteSections();
        void HeaderWriter();
        void WriteBanner();
        void WriteStructures();
        void WriteDefinitions();
        void WriteIndexNames();
        void WriteMaterials();
        void WriteMaterialEntry(int i);
        void WriteLights();
        void WriteLightEntry(INode *pNode);
        void WriteCameras();
        void WriteCameraEntry(INode *pNode);
        void WritePaths();
        void WritePathData(int i, INode *pNode);
        void WritePathEntry(int i);
        void WriteClosingNotes();

        // Mesh sections (MeshWriter.cpp, PatchWriter.cpp).
        struct SMeshArrays;
        void CollectUVTransforms();
        void WriteMeshes();
        void WriteMeshData(int a, INode *pNode);
        void WriteStripOrderedData(int a, const SMeshWork &w, const SMeshArrays &arrays, int nFaces, int nMaterial,
                                   unsigned nFlags);
        void WriteMeshMacros(const char *pszPrefix, int nVerts, int nFaces, int nStrips, unsigned nFlags,
                             int nMaterial);
        void WriteVertexArrays(int a, const SMeshWork &w, const SMeshArrays &arrays,
                               const std::vector<uint32_t> &vOrder, bool bStripOrder);
        void WriteStripLengths(const char *pszPrefix, const SMeshWork &w);
        // Writes the error comment when a number of the list needs more than 16 bits without DWORD lists.
        void WriteNumberWarning(const std::vector<uint32_t> &vNumbers);
        void WriteMeshEntry(int a, INode *pNode);
        void WritePatchData(int a, INode *pNode);
        // The packed skin value of each of the node's nPoints host vertices (0 without a skin);
        // bOutOfRange tells whether a vertex packed 0 for a bone outside the packable range.
        std::vector<uint32_t> ReadSkinWeights(INode *pNode, int nPoints, bool &bOutOfRange);
        // The patch bits of a mesh's flags for its object.
        unsigned PatchFlags(Object *pObject);
        // The table entry of a mesh node's material (a multi/sub-object material's first sub-material),
        // -1 for none; the multi/sub-object material and its number of sub-materials, or null and 0.
        int MeshMaterial(INode *pNode, Mtl **ppMulti, int *pnSubMaterials);

        // Animation sections (AnimationWriter.cpp).
        struct SAnimationSection;
        struct SRange
        {
            TimeValue tStart = 0;
            int nTicks = 1;
            int nFrames = 0; // N: samples 0 to N + 1 are written
        };
        SRange AnimationRange();
        void WriteAnimationSection(const SAnimationSection &s, const std::vector<INode *> &vNodes);
        void WriteMeshAnimation();
        void WriteCameraAnimation();
        void WriteBones();
        void WriteMeshAnimationData(int a, INode *pNode);
        void WriteMeshAnimationEntry(int a, INode *pNode);
        void WriteCameraAnimationData(int a, INode *pNode);
        void WriteCameraAnimationEntry(int a, INode *pNode);
        void WriteBonesData(int a, INode *pNode);
        void WriteBonesEntry(int a, INode *pNode);

        // Textures (TextureExport.cpp).
        void CollectTextureRefs();
        bool IsRepeatedTexture(int i, int j) const;
        bool InvertFlag(BitmapTex *pMap, int nSlot) const;
        // Writes the HTX file into htx (opened here) without putting it in place; false when there is no
        // texture to write or the file cannot be made (its failure then noted in m_vWriteFailures).
        bool TextureHeaderWriter(const std::string &sOutput, CPluginOutputFile &htx);
        bool TextureBitmapWriter(const std::string &sOutput);
        // Puts a written file in place, or adds its failure to m_vWriteFailures.
        void CommitOutput(CPluginOutputFile &output);
        // Shows the error box of m_vWriteFailures, when there is any and prompts are allowed.
        void ReportWriteFailures(BOOL bSuppressPrompts) const;
        // Shows the warning box that names the objects with values that are not finite numbers, when there are
        // any and prompts are allowed.
        void ReportNonFinite(BOOL bSuppressPrompts) const;
        // Shows the information box of m_vSaveWaits, when there is any and prompts are allowed.
        void ReportSaveWaits(BOOL bSuppressPrompts) const;
        int WriteBitmapData(FILE *pFile, Bitmap *pBitmap, bool bInvert);

        // Starts the host's progress display with a title and the bar.
        void StartProgress(const std::string &sTitle);

        // Output of the header; Out formats like printf.
        void Out(const char *pszFormat, ...)
#if defined(__GNUC__)
            __attribute__((format(printf, 2, 3)))
#endif
            ;
        void Put(const std::string &s);
        // Sets the failed flag with its reason (the first reason stays).
        void Fail(EFailure e);
        // Asks the host whether the user cancelled; a cancel sets the failed flag.
        bool CancelRequested();

        // The numbers written next are the node's (CNumberText::SetObject with its name).
        void NumbersOf(INode *pNode);
        // NodePosition: the translation of the node's transform at time 0, (0, 0, 0) for none.
        Point3 NodePosition(INode *pNode);

        HeaderExportOptions m_Options;
        std::string m_sIdTag;
        EFailure m_eFailure = EFailure::None;
        Interface *m_pInterface;
        FILE *m_pFile = nullptr;
        std::unique_ptr<CNumberText> m_pNumbers;
        // "<path>: <reason>" of each file of this export that could not be written, in order.
        std::vector<std::string> m_vWriteFailures;
        // The meshes whose data, and the meshes and bones whose motion, was left out for values that are not
        // finite numbers, by name, in order.
        std::vector<std::string> m_vLeftOut, m_vMotionLeftOut;
        // The notice of each save of this export that waited for another save of its file, in order.
        std::vector<std::string> m_vSaveWaits;

        std::vector<INode *> m_vMeshes, m_vBones, m_vLights, m_vCameras, m_vPaths;
        int m_nFrames = 0;
        MaterialTable m_Materials;

        // The identifiers of the file, per object of a list: its index name (meshes, materials, lights,
        // cameras, paths), its array prefix (meshes, bones, cameras, paths) and where its row labels start
        // (the index of the first object of its list with its name).
        struct SNames
        {
            std::string sIndexName;
            std::string sPrefix;
            int nLabel = 0;
        };
        CIdentifierSet m_Identifiers;
        std::vector<SNames> m_vMeshNames, m_vMaterialNames, m_vLightNames, m_vCameraNames, m_vPathNames, m_vBoneNames;
        // The names identifiers had to change, each once, in the order they were first changed.
        std::vector<std::string> m_vRenamed;
        void WriteMatrixRows(INode *pNode, const SNames &names, const char *pszArray);

        // What each mesh's data wrote, for its Mesh entry.
        struct SMeshState
        {
            bool bMeshData = false;  // its mesh arrays and macros
            bool bPatchData = false; // its patch macros (and arrays)
            bool bUVs = false, bColours = false, bVertexMaterials = false, bPatchUVs = false;
        };
        std::vector<SMeshState> m_vMeshStates;
        // Per material table entry: the diffuse map's UV transform.
        struct SUVTransform
        {
            float fUOffset = 0.0f, fVOffset = 0.0f, fUTiling = 1.0f, fVTiling = 1.0f, fSin = 0.0f, fCos = 1.0f;
        };
        std::vector<SUVTransform> m_vUVTransforms;
        // Per material table entry (up to the first that is not a standard material): its bitmap maps by slot.
        struct STextureRecord
        {
            std::array<BitmapTex *, kTextureSlots> apMaps = {};
        };
        std::vector<STextureRecord> m_vTextureRefs;
    };
} // namespace yolexp
