// The exporter's shell: what its class descriptor and exporter answer the host.
#include "IGameExporter.h"

#include <new>

#include "IGameVersionGate.h"
#include "YOLGeoMEKMax.h"
#include "resource.h"

namespace YOLGEOMEK_NAMESPACE
{
    namespace
    {
        // Each index equals the format number ExportFormatOfName returns for that extension, so
        // the order of the two must stay in step. Ext checks its index against kExtensionCount, so
        // the count has to change with the list.
        const char *const kExtensions[] = {"mek", "h", "cpp"};
        const int kExtensionCount = 3;
        const ULONG kClassIdA = 0x732C13FA, kClassIdB = 0x609F3FB4;

        // Static storage keeps the descriptor handed to the host, and the name buffers inside it,
        // valid until the module unloads.
        IGameExporterClassDesc s_ClassDesc;

        // A string resource of the module, or null without one.
        const TCHAR *LoadResourceString(UINT nId, char *pBuffer, int nSize)
        {
            // LoadStringA returns the number of characters copied, so an empty resource gives null
            // just as an absent one does; longer text is cut to fit nSize.
            return LoadStringA(yolgeomek::ModuleHandle(), nId, pBuffer, nSize) > 0 ? pBuffer : nullptr;
        }
    } // namespace

    IGameExporter::IGameExporter() : m_pOptions(new COptions), m_bExportSelected(false)
    {
    }

    IGameExporter::~IGameExporter() = default;

    int IGameExporter::ExtCount()
    {
        return kExtensionCount;
    }

    const TCHAR *IGameExporter::Ext(int n)
    {
        return n >= 0 && n < kExtensionCount ? kExtensions[n] : "";
    }

    const TCHAR *IGameExporter::LongDesc()
    {
        return "CORVANE .MEK, .H and .CPP exporter";
    }

    const TCHAR *IGameExporter::ShortDesc()
    {
        return "CORVANE Exporter";
    }

    const TCHAR *IGameExporter::AuthorName()
    {
        return yolgeomek::kSupportAddress;
    }

    const TCHAR *IGameExporter::CopyrightMessage()
    {
        return "";
    }

    const TCHAR *IGameExporter::OtherMessage1()
    {
        return "";
    }

    const TCHAR *IGameExporter::OtherMessage2()
    {
        return "";
    }

    unsigned int IGameExporter::Version()
    {
        return yolgeomek::kExporterVersion;
    }

    void IGameExporter::ShowAbout(HWND)
    {
    }

    BOOL IGameExporter::SupportsOptions(int, DWORD)
    {
        return TRUE;
    }

    int IGameExporterClassDesc::IsPublic()
    {
        return 1;
    }

    void *IGameExporterClassDesc::Create(BOOL)
    {
        // The cast comes before the conversion to void *, so the address is that of the
        // SceneExport base.
        return static_cast<SceneExport *>(new (std::nothrow) IGameExporter);
    }

    const TCHAR *IGameExporterClassDesc::ClassName()
    {
        // The text is returned in a member buffer, separate from Category's, so neither call
        // overwrites the other's result.
        return LoadResourceString(IDS_CLASS_NAME, m_acClassName, kStringBufferSize);
    }

    const TCHAR *IGameExporterClassDesc::Category()
    {
        return LoadResourceString(IDS_CATEGORY, m_acCategory, kStringBufferSize);
    }

    SClass_ID IGameExporterClassDesc::SuperClassID()
    {
        return SCENE_EXPORT_CLASS_ID;
    }

    Class_ID IGameExporterClassDesc::ClassID()
    {
        return Class_ID(kClassIdA, kClassIdB);
    }

    const TCHAR *IGameExporterClassDesc::InternalName()
    {
        return "IGameExporter";
    }

    HINSTANCE IGameExporterClassDesc::HInstance()
    {
        return yolgeomek::ModuleHandle();
    }

    ClassDesc *GetIGameExporterDesc()
    {
        return &s_ClassDesc;
    }

    int ExportFormatOfName(const std::string &sName)
    {
        // Scans backwards and stops at index 1, so ".cpp" alone has no extension and an empty name
        // skips the loop.
        for (size_t i = sName.size(); i-- > 1;)
        {
            if (sName[i] != '.')
                continue;
            std::string sExt = sName.substr(i);
            // tolower is undefined for negative values other than EOF, which a plain char above
            // 127 can be.
            for (char &c : sExt)
                c = char(tolower(static_cast<unsigned char>(c)));
            // Only the last dot counts: "a.h.CPP" gives ".cpp" and 2, while "dir.h\scene" gives
            // ".h\scene" and 0.
            return sExt == ".cpp" ? 2 : sExt == ".h" ? 1 : 0;
        }
        return 0;
    }
} // namespace YOLGEOMEK_NAMESPACE
