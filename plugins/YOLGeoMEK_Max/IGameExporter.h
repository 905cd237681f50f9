// One build of the 3ds Max exporter YOLGeoMEK: its scene exporter IGameExporter, the class descriptor
// that creates it, the IGame error callback, the options dialog and the scene walk. The source is
// compiled once per build, each in the build's namespace (IGameBuild.h).
#pragma once

#include <memory>
#include <string>

#include "IGameBuild.h"
#include "YOLExportContent.h"
#include "YOLExportOptions.h"
#include "max/ClassDesc.h"
#include "max/IGame.h"

namespace YOLGEOMEK_NAMESPACE
{
    // Writes each IGame error with its text to the host's debug output.
    class MyErrorProc : public IGameErrorCallBack
    {
    public:
        void ErrorProc(IGameError nError) override;
    };

    class IGameExporter : public SceneExport
    {
    public:
        IGameExporter();
        // Releases the options record.
        ~IGameExporter() override;

        int ExtCount() override;
        // "mek", "h", "cpp" for 0, 1, 2; empty for any other index.
        const TCHAR *Ext(int n) override;
        const TCHAR *LongDesc() override;
        const TCHAR *ShortDesc() override;
        const TCHAR *AuthorName() override;
        const TCHAR *CopyrightMessage() override;
        const TCHAR *OtherMessage1() override;
        const TCHAR *OtherMessage2() override;
        unsigned int Version() override;
        void ShowAbout(HWND hWnd) override;
        // One export: options (read from the output file or the configuration file, edited in the
        // options dialog unless prompts are suppressed, saved to the configuration file keeping its other lines), the scene
        // walk, the back end's build and write, the final message, the post-export command. Returns
        // IMPEXP_CANCEL when the options step is cancelled, else IMPEXP_SUCCESS, also after a failure
        // (the final message says so). An exception the host throws during the walk is shown and
        // passed on.
        int DoExport(const TCHAR *pszName, ExpInterface *pExp, Interface *pInterface, BOOL bSuppressPrompts = FALSE,
                     DWORD dwOptions = 0) override;
        BOOL SupportsOptions(int nExt, DWORD dwOptions) override;

        COptions &Options() { return *m_pOptions; }
        const std::string &OutputName() const { return m_sOutputName; }
        bool ExportSelected() const { return m_bExportSelected; }
        // The configuration file: the host's plug-in configuration folder, "\", the plug-in name, ".cfg".
        static std::string ConfigPath(Interface &sInterface);

    private:
        std::unique_ptr<COptions> m_pOptions;
        std::string m_sOutputName;
        bool m_bExportSelected;
        MyErrorProc m_ErrorProc;
    };

    class IGameExporterClassDesc : public ClassDesc2
    {
    public:
        int IsPublic() override;
        // A new IGameExporter, or null when there is no memory for one.
        void *Create(BOOL bLoading = FALSE) override;
        // The module's string resources 3 and 2, or null when it has none.
        const TCHAR *ClassName() override;
        const TCHAR *Category() override;
        SClass_ID SuperClassID() override;
        Class_ID ClassID() override;
        const TCHAR *InternalName() override;
        HINSTANCE HInstance() override;

    private:
        static const int kStringBufferSize = 256;
        char m_acClassName[kStringBufferSize] = {};
        char m_acCategory[kStringBufferSize] = {};
    };

    // The build's class descriptor (one per build, static).
    ClassDesc *GetIGameExporterDesc();

    // The export format an output name asks for: 2 for ".cpp", 1 for ".h" (without regard to case, the
    // extension after the last '.' that is not the first character), else 0.
    int ExportFormatOfName(const std::string &sName);

    // The dialog procedure of the options dialog; its init parameter is the exporter.
    INT_PTR CALLBACK ExportOptionsDialog(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam);

    // Fills the content from the host's IGame scene under the exporter's options; false, with a line of the log,
    // when the export cannot get the memory for its animation. The host may throw from inside; the IGame scene is
    // released on every way out.
    bool IGameSceneWalker(IGameExporter &sExporter, SContent &sContent);
} // namespace YOLGEOMEK_NAMESPACE
