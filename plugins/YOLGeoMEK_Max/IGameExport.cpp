// One export: options, scene walk, the back end's build and write, the final message and the
// post-export command; and the IGame error callback.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "IGameExporter.h"
#include "IGameVersionGate.h"
#include "YOLExportConsole.h"
#include "YOLExportMEK.h"
#include "YOLGeoMEKMax.h"
#include "YOLPluginMemory.h"
#include "YOLPluginPlatform.h"
#include "YOLPluginPostExport.h"
#include "YOLTFormat.h"
#include "YOLTPrintable.h"
#include "YOLWin32Crt.h"
#include "resource.h"
#include "shellapi.h"

namespace YOLGEOMEK_NAMESPACE
{
    namespace
    {
        const char kDialogFailed[] = "Error displaying exporter dialog box!\n\nContinue with export?";
        const char kCrashed[] = "Crashed while interacting with 3ds max.\nThis is probably due to either a) this build "
                                "of the exporter is incompatible with this build of 3ds max; or b) a bug.";
        const char kWriteFailed[] = "File-write failed.";
        const double kSecondsPerTick = 0.001;

        std::string Caption(const char *pszWhat)
        {
            return std::string(yolgeomek::kPluginName) + ": " + pszWhat;
        }

        // The options step: false when the user cancels it.
        bool EditOptions(IGameExporter &sExporter, Interface &sInterface)
        {
            const INT_PTR nResult =
                DialogBoxParamA(yolgeomek::ModuleHandle(), MAKEINTRESOURCE(IDD_EXPORT_OPTIONS), sInterface.GetMAXHWnd(),
                                ExportOptionsDialog, reinterpret_cast<LPARAM>(&sExporter));
            if (nResult == -1)
                return MessageBoxA(sInterface.GetMAXHWnd(), kDialogFailed, yolgeomek::kPluginName,
                                   MB_YESNO | MB_ICONQUESTION) != IDNO;
            return nResult != 0;
        }

        // Writes the built scene until it succeeds or the user gives up; false when it was not written.
        bool WriteModel(CMEK &sMEK, const IGameExporter &sExporter, COptions &sOptions, Interface &sInterface)
        {
            char acHistory[512];
            snprintf(acHistory, sizeof(acHistory), "%s v%s | 3D Studio Max SDK v%i.%i | IGame v%s | %s",
                     yolgeomek::kPluginName, yolgeomek::kVersion, kSdkMajor, kSdkMinor,
                     yolgeomek::IGameVersionText().c_str(), yolgeomek::kBuild);
            const std::string sPath = yolwin32::CrtPath(sExporter.OutputName());
            // Options text that no reader would take: writing again cannot help.
            const std::string sTooLong = COptions::TextTooLong(sOptions.sConfigText.size());
            if (!sTooLong.empty())
            {
                Log(("File not written: " + YOLTPrintableText(sPath) + ": the export options text is " + sTooLong +
                     ".\n")
                        .c_str());
                return false;
            }
            for (;;)
            {
                errno = 0;
                if (sMEK.Write(sPath.c_str(), sOptions, acHistory))
                    return true;
                const std::string sReason = errno ? strerror(errno) : "the model could not be written";
                const int nAnswer = MessageBoxA(sInterface.GetMAXHWnd(), kWriteFailed, Caption("error").c_str(),
                                                MB_RETRYCANCEL | MB_ICONWARNING | MB_TOPMOST | MB_SETFOREGROUND);
                if (nAnswer != IDRETRY)
                {
                    // The box keeps its short text; the log names the file and the reason.
                    Log(("File not written: " + YOLTPrintableText(sPath) + ": " + sReason + ".\n").c_str());
                    return false;
                }
            }
        }

        // The error callback is the exporter's while an export runs, and removed on every way out, so the
        // host never calls it after the exporter is gone.
        class CErrorCallBackInstalled
        {
        public:
            explicit CErrorCallBackInstalled(IGameErrorCallBack &s) { SetErrorCallBack(&s); }
            ~CErrorCallBackInstalled() { SetErrorCallBack(nullptr); }
            CErrorCallBackInstalled(const CErrorCallBackInstalled &) = delete;
            CErrorCallBackInstalled &operator=(const CErrorCallBackInstalled &) = delete;
        };

        // Starts the post-export command, without waiting; a failed start is not reported.
        void PostExportCommand(const COptions &sOptions)
        {
            if (sOptions.sClPostTarget.length() == 0)
                return;
            ShellExecuteA(nullptr, nullptr, sOptions.sClPostTarget.c_str(), sOptions.sClPostArgs.c_str(),
                          sOptions.sClPostCWD.length() == 0 ? nullptr : sOptions.sClPostCWD.c_str(), SW_SHOWNORMAL);
        }

        // What the file the options were read from held that they do not take, by its lines: values out of range,
        // unknown keys, lines that are no option, lines with a zero byte, options set on several lines.
        void LogOptionLines(const COptions &sOptions, const std::string &sFile)
        {
            for (const std::string &sLine : sOptions.FaultMessages(YOLTPrintableText(sFile), sOptions.vLineFaults))
                Log(("Warning: " + sLine + "\n").c_str());
        }

        // Why a file gave no options, where it is there.
        void LogUnread(const std::string &sFile, const std::string &sProblem, const char *pszInstead)
        {
            Log(("Warning: the options could not be read from " + YOLTPrintableText(sFile) + ": it " + sProblem + "; " +
                 pszInstead + ".\n")
                    .c_str());
        }
    } // namespace

    void MyErrorProc::ErrorProc(IGameError nError)
    {
        DebugPrint("ErrorCode = %d ErrorText = %s\n", nError, GetLastIGameErrorText());
    }

    std::string IGameExporter::ConfigPath(Interface &sInterface)
    {
        const TCHAR *pszDir = sInterface.GetDir(APP_PLUGCFG_DIR);
        return std::string(pszDir ? pszDir : "") + "\\" + yolgeomek::kPluginName + ".cfg";
    }

    int IGameExporter::DoExport(const TCHAR *pszName, ExpInterface *, Interface *pInterface, BOOL bSuppressPrompts,
                                DWORD dwOptions)
    {
        Interface &sInterface = pInterface ? *pInterface : *GetCOREInterface();
        const CErrorCallBackInstalled sErrors(m_ErrorProc);
        m_sOutputName = pszName ? pszName : "";
        // Lines a previous export left behind (one the host broke off) belong to no message.
        yolgeomek::ClearLog();

        // Options: from the output file, else the configuration file; edited; saved.
        const std::string sConfig = yolwin32::CrtPath(ConfigPath(sInterface));
        std::string sRead = yolwin32::CrtPath(m_sOutputName);
        const bool bFromOutput = m_pOptions->ReadExported(sRead.c_str());
        if (!bFromOutput && m_pOptions->eConfigFile != EYOLTInputFile::Missing && !m_pOptions->sConfigProblem.empty())
            LogUnread(sRead, m_pOptions->sConfigProblem, "those of the configuration file are used");
        if (!bFromOutput)
            sRead = m_pOptions->ReadConfig(sConfig.c_str()) ? sConfig : "";
        if (!sRead.empty())
            LogOptionLines(*m_pOptions, sRead);
        if (!bFromOutput && m_pOptions->eConfigFile != EYOLTInputFile::Missing && !m_pOptions->sConfigProblem.empty())
            LogUnread(sConfig, m_pOptions->sConfigProblem, "the defaults are kept");
        m_bExportSelected = (dwOptions & SCENE_EXPORT_SELECTED) != 0;
        m_pOptions->nExportFormat = ExportFormatOfName(m_sOutputName);
        if (!bSuppressPrompts && !EditOptions(*this, sInterface))
            return IMPEXP_CANCEL;
        if (!m_pOptions->UpdateConfig(sConfig.c_str()))
        {
            const std::string sReason = errno ? strerror(errno) : "it " + m_pOptions->sConfigProblem;
            Log(("Warning: the options could not be saved to " + YOLTPrintableText(sConfig) + ": " + sReason + ".\n")
                    .c_str());
        }

        // The scene walk; a failure of the host inside it is shown and passed on. Memory that runs out ends the
        // export with a message, the host running on and nothing written.
        const DWORD dwStart = GetTickCount();
        bool bProcessed = false, bWritten = false;
        std::unique_ptr<SContent> pContent;
        std::unique_ptr<CMEK> pMEK;
        CPluginPlatform sPlatform;
        try
        {
            pContent.reset(new SContent);
            bool bWalked = false;
            try
            {
                bWalked = IGameSceneWalker(*this, *pContent);
            }
            catch (const std::bad_alloc &)
            {
                throw;
            }
            catch (...)
            {
                MessageBoxA(sInterface.GetMAXHWnd(), kCrashed, yolgeomek::kPluginName, MB_OK);
                throw;
            }

            // Build and write.
            if (bWalked)
            {
                pMEK.reset(new CMEK);
                pMEK->SetPlatform(&sPlatform);
                bProcessed = pMEK->Process(*pContent, *m_pOptions);
            }
            pContent.reset();
            if (bProcessed)
                bWritten = WriteModel(*pMEK, *this, *m_pOptions, sInterface);
            else
                Log("File not written - scene processing for export failed.\n");
        }
        catch (const std::bad_alloc &)
        {
            Log((YOLPluginOutOfMemoryMessage(pContent.get(), *m_pOptions, pContent ? pContent->vNodes.size() : 0) +
                 "\n")
                    .c_str());
            Log("File not written - scene processing for export failed.\n");
            bWritten = false;
        }
        pContent.reset();
        pMEK.reset();
        sInterface.ProgressEnd();

        // A model not written starts no post-export command: the command would act on an old file or none.
        if (!bWritten && m_pOptions->sClPostTarget.length() != 0)
            Log((YOLPluginPostExportNotStarted(m_pOptions->sClPostTarget.c_str()) + "\n").c_str());

        // The final message: the time and the log.
        char acTime[64];
        snprintf(acTime, sizeof(acTime), "Time: %fs", double(DWORD(GetTickCount() - dwStart)) * kSecondsPerTick);
        std::string sMessage = acTime;
        if (!yolgeomek::LogText().empty())
        {
            sMessage += "\n\nConsole log:\n" + yolgeomek::LogText();
            yolgeomek::ClearLog();
        }
        MessageBoxA(sInterface.GetMAXHWnd(), sMessage.c_str(),
                    Caption(bWritten ? "export complete" : "export failed").c_str(),
                    MB_OK | MB_ICONINFORMATION | MB_TOPMOST | MB_SETFOREGROUND);

        if (bWritten)
            PostExportCommand(*m_pOptions);
        return IMPEXP_SUCCESS;
    }
} // namespace YOLGEOMEK_NAMESPACE
