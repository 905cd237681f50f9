// Fixtures of the viewer shell's GUI tests: a controller with its main window on the test application, the
// viewer's registry seeded or read back, and recording receivers of the change codes.
#pragma once

#include "FOXTestApp.h"
#include "FOXTestX11.h"
#include "TovanAppController.h"
#include "TovanWindow.h"

#include <fx.h>

#include <cstdint>
#include <string>
#include <vector>

namespace shell_test
{
    // The viewer's versioned name, which names its registry.
    constexpr const char *kAppKey = "YOLTovan v1.7 ";

    // The two-quad fixture (coordinate system 2, no cameras, lights or materials): object 0 a near quad at z = 1
    // over x in [-1, 1], y in [0.2, 1]; object 1 a far quad at z = -1 over x and y in [-1, 1]; both
    // counter-clockwise seen from +z. Background kQuadsBackground. bFixedPoint stores positions as 16.16 fixed
    // point, which the renderer refuses. nFrames frames, no node animated.
    constexpr unsigned char kQuadsBackground[3] = {51, 102, 153};
    void WriteQuadsFixture(const std::string &sPath, bool bFixedPoint = false, uint32_t nFrames = 0);

    // The viewer's registry file under the test home.
    std::string RegistryPath();
    // Deletes the viewer's registry file.
    void RemoveRegistry();
    // Writes entries of section "Program" into the viewer's registry file.
    void SeedRegistry(const std::vector<std::pair<std::string, std::string>> &vEntries);
    // The registry file read back (empty registry when missing).
    int ReadInt(const char *pszKey, int nDefault);
    bool HasEntry(const char *pszKey);

    // Records the change codes it receives, with an order number shared by every recorder.
    class CRecorder
    {
    public:
        explicit CRecorder(std::vector<std::string> *pLog, std::string sName) : m_pLog(pLog), m_sName(std::move(sName))
        {
        }
        void Record(FXSelector sel)
        {
            if (FXSELTYPE(sel) == SEL_UPDATE)
                m_pLog->push_back(m_sName + ":" + std::to_string(FXSELID(sel)));
        }

    private:
        std::vector<std::string> *m_pLog;
        std::string m_sName;
    };

    // A scene panel that records change codes, cursors and first-person calls.
    class CRecordingPanel : public FXObject, public CShellScenePanel
    {
    public:
        CRecordingPanel(std::vector<std::string> *pLog, const std::string &sName) : m_Recorder(pLog, sName) {}
        long handle(FXObject *, FXSelector sel, void *) override
        {
            m_Recorder.Record(sel);
            return 1;
        }
        SCamera GetCamera() const override { return {}; }
        void SetCamera(const SCamera *) override {}
        void SetCameraNumber(int) override {}
        FXObject *GetUpdateReceiver() override { return this; }
        void SetCursor(FXCursor *pCursor) override { m_pCursor = pCursor; }
        void SetQuakeMode() override { ++m_nQuake; }
        void ExitQuakeMode() override { --m_nQuake; }

        FXCursor *m_pCursor = nullptr;
        int m_nQuake = 0;

    private:
        CRecorder m_Recorder;
    };

    // Base of the shell's GUI tests: a fresh viewer registry; Make builds the controller and creates its
    // window (which runs the start-up events); TearDown destroys both in the program's order and returns to the
    // working folder the test started in (opening a model file enters its folder, which the test may delete).
    class CShellTest : public fox_test::CAppTest
    {
    protected:
        void SetUp() override;
        void TearDown() override;

        CTovanAppController *Make(const char *pszApi = "");
        // Closes the main window as Quit does; true when it closed (it is then gone).
        bool Quit();
        void Send(FXObject *pTarget, FXSelector nType, FXSelector nId, void *pData = nullptr)
        {
            pTarget->handle(nullptr, FXSEL(nType, nId), pData);
        }
        void Command(FXSelector nId) { Send(m_pWindow, SEL_COMMAND, nId); }

        CTovanAppController *m_pController = nullptr;
        YOLTovanWindow *m_pWindow = nullptr;
        std::string m_sStartDir;
    };

    // The process's working folder.
    std::string WorkingDir();
}
