// The older 3ds Max exporter: module handle and strings, class descriptor, the exporter's texts and its
// export run.
#include "HeaderExporter.h"

#include <cstdarg>
#include <cstring>

#include "ExportDialogs.h"
#include "YOLPluginOutputFile.h"
#include "YOLPluginSaveWait.h"
#include "YOLWin32Crt.h"
#include "resource.h"

namespace
{
    // Needed for loading strings and dialogs from this module; SetModuleHandle must run first, as
    // GetString returns null until then.
    HINSTANCE s_hInstance = nullptr;

    // Describes the plug-in to the host, which calls Create for each exporter object it wants.
    class HeaderExporterClassDesc : public ClassDesc
    {
    public:
        int IsPublic() override { return TRUE; }
        void *Create(BOOL) override { return new yolexp::HeaderExporter; }
        const TCHAR *ClassName() override { return yolexp::GetString(IDS_CLASS_NAME); }
        SClass_ID SuperClassID() override { return SCENE_EXPORT_CLASS_ID; }
        // The host identifies the plug-in class by this pair, so it must stay the same and be
        // unique among plug-ins.
        Class_ID ClassID() override { return Class_ID(0x3FD96D61, 0x02450CD1); }
        const TCHAR *Category() override { return yolexp::GetString(IDS_CATEGORY); }
    };

    // Static, because GetHeaderExporterDesc hands out its address.
    HeaderExporterClassDesc s_ClassDesc;

    // The progress display's cancel function: the exporter asks the host's cancel itself.
    DWORD WINAPI ProgressCallback(LPVOID)
    {
        return 0;
    }

    // The mesh operations' progress on the host's display (percentage shown, no title) and its cancel.
    class CHostProgress : public yolexp::IWorkProgress
    {
    public:
        explicit CHostProgress(Interface *p) : m_p(p) {}
        bool Cancelled() override { return m_p->GetCancel() != FALSE; }
        void Update(int nPercent) override { m_p->ProgressUpdate(nPercent, TRUE, nullptr); }

    private:
        // Not owned; the object lives only for the length of one mesh operation.
        Interface *m_p;
    };

    // While an export runs, the notices of its saves that wait for another save of their file are listed, for the
    // box that ends it: the host's thread waits in the save, so nothing the host would draw on its own shows while
    // it waits, and the progress display has ended before the header is put in place.
    class CSaveWaitsListed
    {
    public:
        // Registers Add for the object's lifetime. There is a single list pointer, so only one of
        // these may exist at a time.
        explicit CSaveWaitsListed(std::vector<std::string> &vList)
        {
            s_pList = &vList;
            YOLPluginSetSaveWaitNotice(&Add);
        }
        // The notice is removed before the pointer is cleared, and the list must outlive this
        // object.
        ~CSaveWaitsListed()
        {
            YOLPluginSetSaveWaitNotice(nullptr);
            s_pList = nullptr;
        }
        CSaveWaitsListed(const CSaveWaitsListed &) = delete;
        CSaveWaitsListed &operator=(const CSaveWaitsListed &) = delete;

    private:
        static void Add(const char *pszText)
        {
            if (s_pList)
                s_pList->push_back(pszText);
        }

        // Static because the notice is a plain function without a context argument, which leaves
        // Add no other way to find the list.
        static inline std::vector<std::string> *s_pList = nullptr;
    };
} // namespace

namespace yolexp
{
    HINSTANCE ModuleHandle()
    {
        return s_hInstance;
    }

    void SetModuleHandle(HINSTANCE hInstance)
    {
        s_hInstance = hInstance;
    }

    // Null before the module handle is set and for an ID with no text. Callers that need two texts
    // at once must copy the first, as both would share the buffer.
    const TCHAR *GetString(int nId)
    {
        // The loader's one buffer: a text stays valid until the next call.
        static TCHAR s_acBuffer[256];
        if (!s_hInstance)
            return nullptr;
        return LoadStringA(s_hInstance, UINT(nId), s_acBuffer, sizeof(s_acBuffer)) > 0 ? s_acBuffer : nullptr;
    }

    ClassDesc *GetHeaderExporterDesc()
    {
        return &s_ClassDesc;
    }

    HeaderExporter::HeaderExporter() : m_pInterface(GetCOREInterface())
    {
    }

    HeaderExporter::~HeaderExporter()
    {
        // DoExport clears m_pFile before it finishes the output, so after a completed run there is
        // nothing to close here.
        if (m_pFile)
            fclose(m_pFile);
    }

    const TCHAR *HeaderExporter::LongDesc()
    {
        return GetString(IDS_LONG_DESC);
    }

    const TCHAR *HeaderExporter::ShortDesc()
    {
        return GetString(IDS_SHORT_DESC);
    }

    const TCHAR *HeaderExporter::CopyrightMessage()
    {
        return GetString(IDS_COPYRIGHT);
    }

    void HeaderExporter::ShowAbout(HWND hWnd)
    {
        RunHelpDialog(hWnd);
    }

    void HeaderExporter::SetIdTag(const std::string &sTyped)
    {
        // Cuts to the maximum length first, then passes the text through IdTagText; an empty
        // string is fine for substr.
        m_sIdTag = IdTagText(sTyped.substr(0, kMaxIdTagLength));
    }

    // Formats like printf into the header, and needs m_pFile, which DoExport sets for the length
    // of the run. Text from the scene belongs in an argument, as a '%' in the format would be read
    // as a conversion.
    void HeaderExporter::Out(const char *pszFormat, ...)
    {
        va_list args;
        va_start(args, pszFormat);
        vfprintf(m_pFile, pszFormat, args);
        va_end(args);
    }

    void HeaderExporter::Put(const std::string &s)
    {
        // Uses no format, so text containing '%' can go through here unchanged.
        fputs(s.c_str(), m_pFile);
    }

    void HeaderExporter::Fail(EFailure e)
    {
        // The first failure wins: if memory runs out and the user then cancels, WriteClosingNotes
        // still reports out of memory.
        if (m_eFailure == EFailure::None)
            m_eFailure = e;
    }

    // Also true after an earlier failure of another kind, so a loop needs just this one test to
    // know that it should stop.
    bool HeaderExporter::CancelRequested()
    {
        if (m_pInterface->GetCancel())
            Fail(EFailure::Cancelled);
        return Failed();
    }

    void HeaderExporter::ShareVertices(SMeshWork &w, const SShareKeys &sKeys)
    {
        if (Failed())
            return;
        CHostProgress progress(m_pInterface);
        // The namespace is needed: inside the class the bare name would find this method instead
        // of the free function.
        const EWorkResult e = yolexp::ShareVertices(w, sKeys, progress);
        // Cancelling fails the whole export, whereas lack of memory here only leaves a remark in
        // the header and the run goes on.
        if (e == EWorkResult::Cancelled)
            Fail(EFailure::Cancelled);
        else if (e == EWorkResult::OutOfMemory && m_pFile)
            Out("/* ERROR: (Share Vertices): Memory Allocation. */\n");
    }

    // Skipped once the export has failed; a cancel while the strips are built is recorded as the
    // export's failure.
    void HeaderExporter::MeshStripper(SMeshWork &w)
    {
        if (Failed())
            return;
        CHostProgress progress(m_pInterface);
        if (yolexp::BuildStrips(w, progress) == EWorkResult::Cancelled)
            Fail(EFailure::Cancelled);
    }

    void HeaderExporter::NumbersOf(INode *pNode)
    {
        // Names the object whose values are written next, so that values that are not finite can
        // be reported under it. A null or unnamed node gives an empty name. m_pNumbers must exist,
        // so this is for use during a run.
        m_pNumbers->SetObject(pNode && pNode->GetName() ? pNode->GetName() : "");
    }

    Point3 HeaderExporter::NodePosition(INode *pNode)
    {
        if (!pNode)
            return Point3();
        AffineParts parts;
        // Splits the node's world matrix at time 0 into its parts; t is the translation.
        decomp_affine(pNode->GetNodeTM(0), &parts);
        return parts.t;
    }

    // Runs in a fixed order: settle the options, reset the state, write into output, finish the
    // files, put them in place together, save the options, then report. The steps before the files
    // are opened can return early.
    int HeaderExporter::DoExport(const TCHAR *pszName, ExpInterface *, Interface *pInterface, BOOL bSuppressPrompts,
                                 DWORD)
    {
        m_pInterface = pInterface;
        const std::string sOptionsFile = std::string(pInterface->GetDir(APP_PLUGCFG_DIR)) + "\\" + kOptionsFileName;
        // The result is not needed: when the file cannot be used, m_Options keeps the values it
        // had.
        ReadOptionsFile(sOptionsFile, m_Options);
        // An export without prompts takes none of the values just read.
        if (bSuppressPrompts)
            m_Options = SilentOptions();
        else
        {
            const INT_PTR nAnswer = RunOptionsDialog(*this, pInterface->GetMAXHWnd());
            // Cancel: nothing written. A dialog that cannot be shown exports nothing either.
            if (nAnswer != 1)
                return nAnswer == 0 ? IMPEXP_SUCCESS : IMPEXP_FAIL;
        }

        // Every export starts afresh: lists, materials and the failed flag.
        m_vMeshes.clear();
        m_vBones.clear();
        m_vLights.clear();
        m_vCameras.clear();
        m_vPaths.clear();
        m_Materials.Clear();
        m_eFailure = EFailure::None;
        m_nFrames = 0;
        m_vWriteFailures.clear();
        m_vLeftOut.clear();
        m_vMotionLeftOut.clear();
        m_vSaveWaits.clear();
        // Declared before the output files and so destroyed after them; a wait in any save of this
        // run still finds the list.
        const CSaveWaitsListed sSaveWaits(m_vSaveWaits);

        // Owns the header's stream; m_pFile merely borrows it.
        CPluginOutputFile output;
        if (!output.Open(pszName ? pszName : "", true))
        {
            m_vWriteFailures.push_back(output.Failure());
            ReportWriteFailures(bSuppressPrompts);
            return IMPEXP_FAIL;
        }
        m_pFile = output.File();
        // Made after the options are final, since it takes its number format from them. A new one
        // for each export also starts its saturation count and its list of objects afresh.
        m_pNumbers.reset(new CNumberText(m_Options.bFixedPoint, m_Options.bOpenGL));
        // GetString may give null when the text cannot be loaded; the host then gets an empty
        // title.
        const TCHAR *pszTitle = GetString(IDS_PROGRESS_TITLE);
        pInterface->ProgressStart(pszTitle ? pszTitle : "", TRUE, ProgressCallback, nullptr);
        CollectNodes(pInterface->GetRootNode());
        NameObjects();
        CollectTextureRefs();
        WriteSections();
        // Runs after a cancel or lack of memory too, so an incomplete header says so at its end.
        WriteClosingNotes();
        // The header and its HTX file go in place together or not at all: both are finished first.
        CPluginOutputFile htx;
        bool bHtx = false, bHtxFailed = false;
        if (m_Options.bExportTextures)
        {
            if (m_Options.bBmpOutput)
                TextureBitmapWriter(pszName);
            else
            {
                // A false return alone does not mean failure, so a growth of the failure list is
                // what marks it. False with no new entry means there is no HTX file to put in
                // place, and the header goes out alone.
                const size_t nBefore = m_vWriteFailures.size();
                bHtx = TextureHeaderWriter(pszName, htx);
                bHtxFailed = m_vWriteFailures.size() != nBefore;
            }
        }
        pInterface->ProgressEnd();

        // Cleared before the stream is finished, so neither Out nor the destructor can use a file
        // that output has closed.
        m_pFile = nullptr;
        const bool bHeaderFinished = output.Finish();
        if (!bHeaderFinished)
            m_vWriteFailures.push_back(output.Failure());
        // Stays true with BMP output or without texture export, where no HTX file can hold the
        // header back.
        bool bHtxFinished = !bHtxFailed;
        if (bHtx && !htx.Finish())
        {
            m_vWriteFailures.push_back(htx.Failure());
            bHtxFinished = false;
        }
        // With either file unfinished, neither is put in place. If the header itself was good, its
        // own line in the failure list explains why it is missing.
        bool bWritten = bHeaderFinished && bHtxFinished;
        if (bWritten)
        {
            CPluginOutputFile *apFiles[] = {&output, &htx};
            // The header stands first in the array, so a count of 1 commits it alone and 2 adds
            // the HTX file.
            bWritten = CPluginOutputFile::CommitTogether(apFiles, bHtx ? 2 : 1);
            for (const CPluginOutputFile *pFile : apFiles)
                if (!bWritten && pFile->Error() != 0)
                    m_vWriteFailures.push_back(pFile->Failure());
        }
        else if (bHeaderFinished)
            m_vWriteFailures.push_back(yolwin32::CrtPath(pszName) + ": not written, as its texture file could not be");
        std::string sFailure;
        // The options are saved even if the header could not be written. A failure here is shown
        // in the box but does not change the result, which depends on bWritten alone.
        if (!WriteOptionsFile(sOptionsFile, m_Options, sFailure))
            m_vWriteFailures.push_back(sFailure);
        // The reports come last so that they also cover the options file's save, which can wait or
        // fail like the others.
        ReportSaveWaits(bSuppressPrompts);
        ReportWriteFailures(bSuppressPrompts);
        ReportNonFinite(bSuppressPrompts);
        return bWritten ? IMPEXP_SUCCESS : IMPEXP_FAIL;
    }

    // Puts a single file in place; a failure is collected for the box at the end of the run
    // instead of stopping it.
    void HeaderExporter::CommitOutput(CPluginOutputFile &output)
    {
        if (!output.Commit())
            m_vWriteFailures.push_back(output.Failure());
    }

    void HeaderExporter::ReportWriteFailures(BOOL bSuppressPrompts) const
    {
        if (m_vWriteFailures.empty() || bSuppressPrompts)
            return;
        std::string sText;
        // All the failures go into one box, one per line; the line break is added only when some
        // text is already there.
        for (const std::string &s : m_vWriteFailures)
            sText += (sText.empty() ? "" : "\n") + ("Could not write " + s);
        MessageBoxA(nullptr, sText.c_str(), "Corvane Exporter", MB_OK | MB_ICONERROR);
    }

    void HeaderExporter::ReportSaveWaits(BOOL bSuppressPrompts) const
    {
        if (m_vSaveWaits.empty() || bSuppressPrompts)
            return;
        std::string sText;
        for (const std::string &s : m_vSaveWaits)
            sText += (sText.empty() ? "" : "\n") + s;
        MessageBoxA(nullptr, sText.c_str(), "Corvane Exporter", MB_OK | MB_ICONINFORMATION);
    }

    void HeaderExporter::ReportNonFinite(BOOL bSuppressPrompts) const
    {
        // Needs m_pNumbers, so DoExport does not call this when the header could not be opened.
        const std::vector<std::string> &vZeros = m_pNumbers->NonFiniteObjects();
        if ((m_vLeftOut.empty() && m_vMotionLeftOut.empty() && vZeros.empty()) || bSuppressPrompts)
            return;
        std::string sText;
        for (const std::string &s : m_vLeftOut)
            sText += (sText.empty() ? "" : "\n") + ("WARNING: The mesh data of '" + s +
                                                    "' is left out: it holds values that are not finite numbers.");
        for (const std::string &s : m_vMotionLeftOut)
            sText += (sText.empty() ? "" : "\n") +
                     ("WARNING: The motion of '" + s + "' is left out: it holds values that are not finite numbers.");
        for (const std::string &s : vZeros)
            sText += (sText.empty() ? "" : "\n") +
                     ("WARNING: Values of '" + s + "' that are not finite numbers are written as 0.");
        MessageBoxA(nullptr, sText.c_str(), "Corvane Exporter", MB_OK | MB_ICONWARNING);
    }

    // Everything is appended to one stream, so the order of these calls decides the order of the
    // sections in the header.
    void HeaderExporter::WriteSections()
    {
        HeaderWriter();
        WriteMaterials();
        WriteLights();
        WriteCameras();
        WritePaths();
        CollectUVTransforms();
        WriteMeshes();
        WriteMeshAnimation();
        WriteCameraAnimation();
        WriteBones();
    }

    void HeaderExporter::StartProgress(const std::string &sTitle)
    {
        m_pInterface->ProgressStart(sTitle.c_str(), TRUE, ProgressCallback, nullptr);
    }

    void HeaderExporter::WriteClosingNotes()
    {
        if (m_eFailure == EFailure::Cancelled)
            Out("\n/* ERROR: export cancelled */\n");
        else if (m_eFailure == EFailure::OutOfMemory)
            Out("\n/* ERROR: out of memory */\n");
        // Counted over the whole run and written once, after the last section.
        if (m_pNumbers->Saturated() > 0)
            Out("\n/* WARNING: %d values saturated to the 16.16 range */\n", m_pNumbers->Saturated());
        // The name comes from the scene and goes inside a C comment, which is why it passes
        // through CommentText first.
        for (const std::string &s : m_pNumbers->NonFiniteObjects())
            Out("\n/* WARNING: values of '%s' that are not finite numbers are written as 0 */\n",
                CommentText(s).c_str());
        // Gives the user the link from a scene name to the spellings in the header, in lower and
        // upper case.
        for (const std::string &s : m_vRenamed)
            Out("\n/* NOTE: identifiers spell the name '%s' as %s or %s: a C name holds only letters, digits and "
                "'_' */\n",
                CommentText(s).c_str(), LowerIdentifier(s).c_str(), UpperIdentifier(s).c_str());
    }
} // namespace yolexp
